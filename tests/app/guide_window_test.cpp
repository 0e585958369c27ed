// The user's guide in a window of the program: headings, text kept as written, the find
// box, and the dialog service that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <map>
#include <memory>

#include "app/guide_window.h"
#include "app/qt_dialogs.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

// The heading level of each block of the shown document whose level is not 0.
std::map<QString, int> headings(const QTextDocument& doc) {
  std::map<QString, int> out;
  // The text is the key, so two headings with the same words become one entry with the later
  // level, and the map is ordered by text, not by place in the document.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().headingLevel() > 0) out[b.text()] = b.blockFormat().headingLevel();
  return out;
}

// Runs the markup from guideHtml through Qt's own HTML reader, so the tests below judge the
// headings and text Qt builds from it and not the spelling of the tags.
std::unique_ptr<QTextDocument> shown(const QString& text) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setHtml(guideHtml(text));
  return doc;
}

// Each row is compared as a whole map, so a heading too many fails just as a missing one does. In
// the first row "=====" gives Title level 1 and "----" gives Part level 2.
TEST(GuideHtml, UnderlinedLinesBecomeHeadingsAndNothingElseDoes) {
  struct Case {
    const char* name;
    const char* text;
    std::map<QString, int> headings;
  };
  const Case cases[] = {
      {"both kinds", "Title\n=====\n\nintro\n\nPart\n----\nbody\n", {{"Title", 1}, {"Part", 2}}},
      {"CR LF rows", "Title\r\n=====\r\nPart\r\n----\r\n", {{"Title", 1}, {"Part", 2}}},
      {"underline longer or indented", "Saving\n  ------------\n", {{"Saving", 2}}},
      // A rule after a blank line, two dashes, a mixed rule and a list dash are text.
      {"not headings", "text\n\n-----\n\nA\n--\nB\n-=-=-\n- item\n- item\n", {}},
      {"a rule under a rule", "=====\n-----\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer keeps its own name because the document lives only as long as it does;
    // dereferencing the result of shown() directly would leave doc referring to a deleted object.
    const auto shownDoc = shown(QString::fromUtf8(c.text));
    const QTextDocument& doc = *shownDoc;
    EXPECT_EQ(headings(doc), c.headings);
    // The underlines themselves are not shown under the headings.
    if (!c.headings.empty()) {
      // Checked only for rows with headings: the other rows hold dashes that are plain text and
      // may well stay in view.
      EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("===")));
      EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("----")));
    }
  }
}

// The sample mixes what an HTML reader would act on (tags, an ampersand, a script element) with
// marks that look like places to fill in, such as %1. All of it has to come through letter for
// letter.
TEST(GuideHtml, TextIsShownAsWrittenNeverAsMarkup) {
  const QString text = QStringLiteral(
      "Tags <b>bold</b> & <a href=\"x\">link</a>\n"
      "<script> %1 %CONTENTS%\n"
      "  Active Color        the colour\n"
      "                      second line\n");
  // The added heading has tags in its own text, so the last check shows that heading text is kept
  // as written too.
  const auto shownDoc = shown(text + QStringLiteral("A <i>heading</i>\n---------------\n"));
  const QTextDocument& doc = *shownDoc;
  // toPlainText gives line breaks as \n and non-breaking spaces as ordinary ones, so the checks
  // can compare with the source text whichever way the spaces were kept.
  const QString plain = doc.toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("Tags <b>bold</b> & <a href=\"x\">link</a>"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QStringLiteral("<script> %1 %CONTENTS%")));
  // Columns keep their spaces.
  EXPECT_TRUE(plain.contains(QStringLiteral("  Active Color        the colour\n                      second line")));
  EXPECT_EQ(headings(doc), (std::map<QString, int>{{"A <i>heading</i>", 2}}));
}

// The guide this program ships: its title and sections are headings, with a table of
// contents whose links lead to them.
TEST(GuideWindow, TheShippedGuideShowsItsHeadingsAndContents) {
  GuideWindow guide;
  QString error;
  // The guide is read from the build directory, so the build must have put readme.txt there before
  // this test runs.
  ASSERT_TRUE(guide.load(QString::fromStdString(std::string(CARTOVANE_BINARY_DIR) + "/readme.txt"), error))
      << error.toStdString();
  const std::map<QString, int> found = headings(*guide.browser()->document());
  // at() throws when the title is missing, which fails the test at once. The loop below asks
  // count() first, so a missing section is reported by name as level 0 against 2.
  EXPECT_EQ(found.at(QStringLiteral("Cartovane - user's guide")), 1);
  for (const char* section : {"The window", "Tools", "Colours", "Layers", "Saving", "Help"})
    EXPECT_EQ(found.count(QString::fromLatin1(section)) ? found.at(QString::fromLatin1(section)) : 0, 2) << section;
  // toHtml writes the markup anew from the loaded document, so a link found here really reached
  // the browser.
  const QString html = guide.browser()->toHtml();
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"#section"))) << "a table of contents";
  // A link of the contents scrolls to its section.
  guide.resize(600, 300);
  guide.show();
  // Lets the window be shown and laid out first. The height of 300 is kept small so that the guide
  // is longer than the view and the scroll bar has somewhere to go.
  QApplication::processEvents();
  ASSERT_EQ(guide.browser()->verticalScrollBar()->value(), 0);
  // An anchor that does not exist would leave the bar at 0, so the check after this also proves
  // that the section's anchor is there.
  guide.browser()->scrollToAnchor(QStringLiteral("section10"));
  EXPECT_GT(guide.browser()->verticalScrollBar()->value(), 0);
}

// A shown guide with three matches for "lake", one of them in capitals, spread over two sections.
// GoogleTest builds the fixture anew for each test, so no selection or find text carries over.
class GuideFind : public ::testing::Test {
 protected:
  void SetUp() override {
    path = QString::fromStdString(testing::makeTempDir() + "/readme.txt");
    testing::writeFileBytes(path.toStdString(),
                            "Guide\n=====\n\nThe first lake.\n\nWater\n-----\nA second LAKE and a third lake.\n");
    QString error;
    ASSERT_TRUE(guide.load(path, error)) << error.toStdString();
    guide.show();
    // A widget has the keyboard focus only in the active window, which the find box test depends
    // on.
    guide.activateWindow();
    QApplication::processEvents();
  }
  QString selected() { return guide.browser()->textCursor().selectedText(); }
  // Where the match starts tells one "lake" from another, which the selected text alone cannot.
  int at() { return guide.browser()->textCursor().selectionStart(); }
  QLabel* result() { return guide.findChild<QLabel*>(QStringLiteral("lblGuideFind")); }

  QString path;
  GuideWindow guide;
};

// Four searches give the first, second, third and again the first match. One step back from there
// must land on the third, forward[2].
TEST_F(GuideFind, FindsEachMatchInTurnRoundTheEndsAndBack) {
  std::vector<int> forward;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(guide.find(QStringLiteral("lake")));
    // Lower case on purpose: the second match is written LAKE and must be found as well.
    EXPECT_EQ(selected().toLower(), QStringLiteral("lake"));
    forward.push_back(at());
  }
  EXPECT_LT(forward[0], forward[1]);
  EXPECT_LT(forward[1], forward[2]);
  EXPECT_EQ(forward[3], forward[0]) << "the search goes round the end";
  ASSERT_TRUE(guide.find(QStringLiteral("lake"), true));
  EXPECT_EQ(at(), forward[2]) << "backwards from the first match goes round to the last";

  // Text the guide does not hold keeps the selection where it was.
  EXPECT_FALSE(guide.find(QStringLiteral("volcano")));
  EXPECT_EQ(at(), forward[2]);
}

TEST_F(GuideFind, CtrlFGoesToTheFindBoxAndTypingFindsAsItGoes) {
  guide.browser()->setFocus();
  // The key goes to the window while the browser has the focus, so the shortcut has to work from
  // the text.
  QTest::keyClick(&guide, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(guide.findBox()->hasFocus());

  QTest::keyClicks(guide.findBox(), QStringLiteral("second"));
  EXPECT_EQ(selected(), QStringLiteral("second"));
  EXPECT_TRUE(result()->text().isEmpty());

  // The box now holds "secondx", which is nowhere in the guide.
  QTest::keyClicks(guide.findBox(), QStringLiteral("x"));
  EXPECT_EQ(result()->text(), QStringLiteral("Not found"));
  EXPECT_EQ(selected(), QStringLiteral("second")) << "a failed search moves nothing";

  // Enter finds the next match.
  guide.findBox()->clear();
  QTest::keyClicks(guide.findBox(), QStringLiteral("lake"));
  const int first = at();
  QTest::keyClick(guide.findBox(), Qt::Key_Return);
  // Holds only while the typed search stops before the last "lake"; from the last one Enter would
  // go round to a smaller position.
  EXPECT_GT(at(), first);
  EXPECT_TRUE(result()->text().isEmpty());
}

// Escape closes the guide from wherever its keys are, the find box included.
TEST_F(GuideFind, EscapeClosesTheWindow) {
  for (QWidget* from : {static_cast<QWidget*>(guide.browser()), static_cast<QWidget*>(guide.findBox())}) {
    guide.show();
    guide.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&guide));
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Escape);
    EXPECT_FALSE(guide.isVisible()) << from->objectName().toStdString();
  }
}

// The second load fails after a good one, so the text on show must be replaced only once the new
// file has been read.
TEST(GuideWindow, AnUnreadableFileKeepsTheTextShownAndSaysWhy) {
  GuideWindow guide;
  const std::string folder = testing::makeTempDir();
  testing::writeFileBytes(folder + "/readme.txt", "kept\n");
  QString error;
  ASSERT_TRUE(guide.load(QString::fromStdString(folder + "/readme.txt"), error));
  EXPECT_FALSE(guide.load(QString::fromStdString(folder + "/missing.txt"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(guide.browser()->toPlainText().contains(QStringLiteral("kept")));
}

TEST(GuideService, OneGuideWindowOverTheMainWindowShownAndRaisedAgain) {
  QWidget main;
  main.show();
  QtDialogs dialogs(&main);
  const std::string folder = testing::makeTempDir();
  testing::writeFileBytes(folder + "/readme.txt", "Guide\n=====\nfirst\n");
  std::string error;

  ASSERT_TRUE(dialogs.showGuide(folder + "/readme.txt", error)) << error;
  // A window with a parent is still its child object, so it can be found and counted through the
  // main window.
  QList<GuideWindow*> guides = main.findChildren<GuideWindow*>();
  ASSERT_EQ(guides.size(), 1);
  GuideWindow* guide = guides[0];
  EXPECT_TRUE(guide->isWindow()) << "a window of its own, not a part of the main window";
  EXPECT_TRUE(guide->isVisible());
  EXPECT_FALSE(guide->isModal()) << "the user reads it while working on the map";
  EXPECT_TRUE(guide->browser()->toPlainText().contains(QStringLiteral("first")));

  // Asked again, the same window shows the guide again, read afresh.
  testing::writeFileBytes(folder + "/readme.txt", "Guide\n=====\nsecond\n");
  ASSERT_TRUE(dialogs.showGuide(folder + "/readme.txt", error));
  // Compares the pointers: the window must be the very same object, not a new one in its place.
  EXPECT_EQ(main.findChildren<GuideWindow*>(), QList<GuideWindow*>{guide});
  EXPECT_TRUE(guide->browser()->toPlainText().contains(QStringLiteral("second")));

  // Closed, it goes; the next request opens a new one.
  guide->close();
  // Closing only schedules the deletion, and that event is not delivered by itself here, so it is
  // sent by hand. After this line guide points to a deleted window and must not be used.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main.findChildren<GuideWindow*>().isEmpty());
  ASSERT_TRUE(dialogs.showGuide(folder + "/readme.txt", error));
  EXPECT_EQ(main.findChildren<GuideWindow*>().size(), 1);

  // A file that cannot be read is refused with the reason, and opens no window.
  QWidget other;
  // A service with a parent of its own, so the guide still open over the first window does not
  // count here.
  QtDialogs fresh(&other);
  EXPECT_FALSE(fresh.showGuide(folder + "/missing.txt", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(other.findChildren<GuideWindow*>().isEmpty());
}

}  // namespace
}  // namespace cartovane
