#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace cartovane {

// The user's guide (plain text) as HTML for a text browser. A line underlined by a line
// of "=" becomes a first-level heading, one underlined by "-" a second-level heading, each
// with an anchor and listed in a table of contents after the title; the text between them
// stays as written (line breaks and the aligned columns of the guide), every character
// escaped, so nothing in the file is read as markup.
QString guideHtml(const QString& text);

// A window of the program showing the user's guide, with a find box: Ctrl+F goes to the
// box, Enter and F3 find the next match, Shift+Enter and Shift+F3 the one before; the
// search wraps around the ends. Escape (or Ctrl+W) closes it.
class GuideWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GuideWindow(QWidget* parent = nullptr);

  // Shows the file; false with the reason when it cannot be read, the old text stays.
  bool load(const QString& path, QString& error);
  // Selects the next (or previous) match of `text` from the current selection, case
  // insensitive. False, and the selection left as it was, when the guide has none.
  bool find(const QString& text, bool backward = false);

  QTextBrowser* browser() const { return browser_; }
  QLineEdit* findBox() const { return findBox_; }

 private:
  bool findFromBox(bool backward);

  QTextBrowser* browser_;
  QLineEdit* findBox_;
  QLabel* findResult_;
};

}  // namespace cartovane
