#include "app/guide_window.h"

#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/app_info.h"

namespace cartovane {

namespace {

// "=====" or "-----": one of the two characters, at least three times, nothing else.
QChar underlineCharacter(const QString& line) {
  const QString t = line.trimmed();
  if (t.size() < 3 || (t[0] != QLatin1Char('=') && t[0] != QLatin1Char('-'))) return {};
  for (QChar c : t)
    if (c != t[0]) return {};
  return t[0];
}

struct Heading {
  int level;
  QString text;
};

QString preBlock(const QStringList& lines) {
  // Blank lines at the ends of a block only add space the headings already give.
  qsizetype first = 0, last = lines.size();
  while (first < last && lines[first].trimmed().isEmpty()) ++first;
  while (last > first && lines[last - 1].trimmed().isEmpty()) --last;
  if (first == last) return {};
  return QStringLiteral("<pre style=\"white-space: pre-wrap\">") +
         lines.mid(first, last - first).join(QLatin1Char('\n')).toHtmlEscaped() +
         QStringLiteral("</pre>");
}

}  // namespace

QString guideHtml(const QString& text) {
  QString normalised = text;
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = normalised.split(QLatin1Char('\n'));

  // The parts in order: a heading, or a block of text lines.
  struct Part {
    bool heading = false;
    Heading h;
    QStringList body;
  };
  std::vector<Part> parts;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const QChar under = i + 1 < lines.size() ? underlineCharacter(lines[i + 1]) : QChar();
    if (!under.isNull() && !line.trimmed().isEmpty() && underlineCharacter(line).isNull()) {
      parts.push_back({true, {under == QLatin1Char('=') ? 1 : 2, line.trimmed()}, {}});
      ++i;  // the underline itself
      continue;
    }
    if (parts.empty() || parts.back().heading) parts.push_back({});
    parts.back().body << line;
  }

  // The contents go before the first section, after the title and its introduction.
  QString introduction, contents, sections;
  int anchor = 0;
  for (const Part& p : parts) {
    QString& out = contents.isEmpty() && !(p.heading && p.h.level > 1) ? introduction : sections;
    if (!p.heading) {
      out += preBlock(p.body);
      continue;
    }
    const QString name = QStringLiteral("section%1").arg(++anchor);
    const QString title = p.h.text.toHtmlEscaped();
    if (p.h.level > 1) contents += QStringLiteral("<li><a href=\"#%1\">%2</a></li>").arg(name, title);
    out += QStringLiteral("<h%1><a name=\"%2\"></a>%3</h%1>").arg(p.h.level).arg(name, title);
  }
  // No white space between the elements: the HTML reader would add it to the headings.
  if (!contents.isEmpty()) contents = QStringLiteral("<ul>") + contents + QStringLiteral("</ul>");
  return QStringLiteral("<html><body>") + introduction + contents + sections + QStringLiteral("</body></html>");
}

GuideWindow::GuideWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmGuide"));
  setWindowTitle(QStringLiteral("User's guide - ") + QString::fromLatin1(kApplicationName));

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("txtGuide"));
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);

  findBox_ = new QLineEdit(this);
  findBox_->setObjectName(QStringLiteral("txtGuideFind"));
  findBox_->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
  findBox_->setClearButtonEnabled(true);
  findBox_->setAccessibleName(QStringLiteral("Find in the guide"));
  auto* previous = new QPushButton(QStringLiteral("&Previous"), this);
  auto* next = new QPushButton(QStringLiteral("&Next"), this);
  findResult_ = new QLabel(this);
  findResult_->setObjectName(QStringLiteral("lblGuideFind"));

  auto* findRow = new QHBoxLayout;
  findRow->addWidget(new QLabel(QStringLiteral("Find:"), this));
  findRow->addWidget(findBox_, 1);
  findRow->addWidget(previous);
  findRow->addWidget(next);
  findRow->addWidget(findResult_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(findRow);
  layout->addWidget(browser_, 1);

  // Typing searches from where the last match started, so each letter narrows it in place;
  // a letter that matches nothing leaves the last match selected.
  connect(findBox_, &QLineEdit::textEdited, this, [this] {
    const QTextCursor before = browser_->textCursor();
    QTextCursor at = before;
    at.setPosition(before.selectionStart());
    browser_->setTextCursor(at);
    if (!findFromBox(false)) browser_->setTextCursor(before);
  });
  connect(findBox_, &QLineEdit::returnPressed, this, [this] {
    findFromBox(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
  });
  connect(next, &QPushButton::clicked, this, [this] { findFromBox(false); });
  connect(previous, &QPushButton::clicked, this, [this] { findFromBox(true); });
  auto* focusFind = new QShortcut(QKeySequence::Find, this);
  connect(focusFind, &QShortcut::activated, this, [this] {
    findBox_->setFocus(Qt::ShortcutFocusReason);
    findBox_->selectAll();
  });
  auto* findNext = new QShortcut(QKeySequence::FindNext, this);
  connect(findNext, &QShortcut::activated, this, [this] { findFromBox(false); });
  auto* findPrevious = new QShortcut(QKeySequence::FindPrevious, this);
  connect(findPrevious, &QShortcut::activated, this, [this] { findFromBox(true); });
  // Ctrl+W as the desktop has it, and Escape as a window of help is closed.
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
    auto* closeKey = new QShortcut(keys, this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
  }

  // A page of the guide at a comfortable reading width, never larger than the screen.
  QSize size(760, 860);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.9);
  resize(size);
}

bool GuideWindow::load(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  // The guide is written in UTF-8; a copy saved in Latin-1 by an editor still reads.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  browser_->setHtml(guideHtml(text));
  browser_->moveCursor(QTextCursor::Start);
  return true;
}

bool GuideWindow::find(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (browser_->find(text, flags)) return true;
  // Round the end: from the other end once, keeping the selection when that fails too.
  const QTextCursor before = browser_->textCursor();
  browser_->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
  if (browser_->find(text, flags)) return true;
  browser_->setTextCursor(before);
  return false;
}

bool GuideWindow::findFromBox(bool backward) {
  const QString text = findBox_->text();
  const bool found = text.isEmpty() || find(text, backward);
  findResult_->setText(found ? QString() : QStringLiteral("Not found"));
  return found;
}

}  // namespace cartovane
