#include "app/qt_dialogs.h"

#include <algorithm>

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include "app/app_info.h"
#include "app/guide_window.h"
#include "app/qimage_surface.h"
#include "app/underlay_list_dialog.h"
#include "document/map_text.h"

namespace cartovane {

namespace {

QString applicationName() { return QString::fromLatin1(kApplicationName); }

QString dialogTitle(const std::string& title) {
  return title.empty() ? applicationName() : QString::fromStdString(title);
}

// Qt's dialogs take the folder and the proposed name as one path.
QString startPath(const FileRequest& request) {
  const QString folder = QString::fromStdString(request.startFolder);
  if (request.startName.empty()) return folder;
  return QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(QString::fromStdString(request.startName));
}

QStringList splitPatterns(const QString& patterns) {
  QStringList out;
  for (QString p : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    if (!out.contains(p)) out << p;
    const QString upper = p.toUpper();
    if (!out.contains(upper)) out << upper;
  }
  return out;
}

// Descriptions often carry their pattern already, as in "JPEG Images (*.jpg)"; Qt reads
// the last parenthesised part as the patterns, so that part is replaced, not repeated.
QString bareDescription(QString description) {
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  description.remove(trailingPatterns);
  return description.trimmed();
}

}  // namespace

QString messageText(const std::string& text) {
  std::string bytes = text;
  for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
  bytes = escapedText(bytes, NonAscii::keep);
  // File names are UTF-8 and label text is Latin-1, both in one message: each run of bytes
  // above 127 is read as UTF-8 where it is valid UTF-8, and as Latin-1 where it is not.
  QString out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    const bool ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) < 0x80) == ascii) ++end;
    const QByteArrayView run(bytes.data() + i, static_cast<qsizetype>(end - i));
    if (ascii) {
      out += QLatin1StringView(run);
    } else {
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      const QString decoded = utf8(run);
      out += utf8.hasError() ? QString::fromLatin1(run) : decoded;
    }
    i = end;
  }
  return out;
}

QStringList qtNameFilters(const std::string& filterList) {
  const QStringList parts = QString::fromStdString(filterList).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = splitPatterns(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    QString description = bareDescription(parts[i]);
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

std::optional<std::string> QtDialogs::openFile(const FileRequest& request) {
  const QStringList filters = qtNameFilters(request.filterList);
  QString selected = filters.value(0);
  const QString path = QFileDialog::getOpenFileName(parent_, dialogTitle(request.title), startPath(request),
                                                    filters.join(QStringLiteral(";;")), &selected);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileRequest& request) {
  std::optional<SaveChoice> choice = saveFileChoice(request);
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

std::optional<SaveChoice> QtDialogs::saveFileChoice(const FileRequest& request) {
  const QStringList filters = qtNameFilters(request.filterList);
  QString selected = filters.value(0);
  const QString path = QFileDialog::getSaveFileName(parent_, dialogTitle(request.title), startPath(request),
                                                    filters.join(QStringLiteral(";;")), &selected);
  if (path.isEmpty()) return std::nullopt;
  // The filters are offered in the order of the list, so the chosen one's place in it is
  // the place of its pair in the list; "All Files" then leaves a name as it was typed.
  const qsizetype index = filters.indexOf(selected);
  return SaveChoice{path.toStdString(), index < 0 ? 0 : static_cast<std::size_t>(index)};
}

int QtDialogs::execOverParent(QDialog& box) {
  // Qt centres a dialog over its parent with the size it has before it is shown, and a
  // message box settles its size only while being shown: the box is placed with the size
  // of its layout first, and centred again once it has its final size.
  const auto centre = [this, &box] {
    if (!parent_ || !parent_->isVisible()) return;
    QRect placed(QPoint(), box.frameGeometry().size());
    placed.moveCenter(parent_->window()->frameGeometry().center());
    box.move(placed.topLeft());
  };
  box.adjustSize();
  centre();
  QMetaObject::invokeMethod(&box, centre, Qt::QueuedConnection);
  return box.exec();
}

void QtDialogs::message(const std::string& text) {
  // The core's messages carry no kind: each one tells the user something, most often why
  // a command could not be done, so they all carry the information icon.
  QMessageBox box(QMessageBox::Information, applicationName(), messageText(text), QMessageBox::Ok,
                  parent_);
  execOverParent(box);
}

std::string QtDialogs::input(const std::string& prompt, const std::string& title,
                             const std::string& proposed) {
  QInputDialog box(parent_);
  const QString caption = title.empty() ? applicationName() : QString::fromStdString(title);
  box.setWindowTitle(caption);
  box.setLabelText(QString::fromStdString(prompt));
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(QString::fromLatin1(proposed));
  // A box only as wide as its prompt and field cuts its title short ("Enter ... value"):
  // the title needs its own width plus room for the window buttons beside it.
  // The box's layout sets its width from its content, so the room goes to the text field.
  const int titleWidth = box.fontMetrics().horizontalAdvance(caption) * 5 / 4 + 160;
  if (auto* field = box.findChild<QLineEdit*>()) {
    const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
    field->setMinimumWidth(std::max(field->minimumWidth(), titleWidth - margins.left() - margins.right()));
  }
  if (execOverParent(box) != QDialog::Accepted) return {};
  const QByteArray bytes = box.textValue().toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string QtDialogs::inputWithChoices(const std::string& prompt, const std::string& title,
                                        const std::vector<std::string>& choices, std::size_t current) {
  if (choices.empty()) return input(prompt, title, {});
  QStringList items;
  for (const std::string& c : choices) items << QString::fromLatin1(c);
  // QInputDialog::getItem's box, built here so that it is placed over the window as the
  // other boxes are.
  QInputDialog box(parent_);
  box.setWindowTitle(title.empty() ? applicationName() : QString::fromStdString(title));
  box.setLabelText(QString::fromStdString(prompt));
  box.setComboBoxItems(items);
  box.setComboBoxEditable(true);
  box.setTextValue(items.value(static_cast<qsizetype>(std::min(current, choices.size() - 1))));
  if (execOverParent(box) != QDialog::Accepted) return {};
  const QByteArray bytes = box.textValue().toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtDialogs::setClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
}

std::string QtDialogs::clipboardText() {
  const QByteArray bytes = QGuiApplication::clipboard()->text().toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool QtDialogs::startProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList arguments;
  for (const std::string& a : args) arguments << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), arguments);
}

std::unique_ptr<Picture> QtDialogs::loadPicture(const std::string& path, std::string& error) {
  return loadQtPicture(path, error);
}

std::optional<std::vector<UnderlayRow>> QtDialogs::editUnderlays(const std::vector<UnderlayRow>& rows) {
  UnderlayListDialog box(rows, parent_);
  if (execOverParent(box) != QDialog::Accepted) return std::nullopt;
  return box.rows();
}

SaveAnswer QtDialogs::askSaveDiscardCancel(const std::string& question) {
  QMessageBox box(QMessageBox::Question, applicationName(), messageText(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
  // Enter saves; Escape and the close box cancel, which loses nothing.
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (execOverParent(box)) {
    case QMessageBox::Save:
      return SaveAnswer::save;
    case QMessageBox::Discard:
      return SaveAnswer::discard;
    default:
      return SaveAnswer::cancel;
  }
}

bool QtDialogs::showGuide(const std::string& path, std::string& error) {
  auto* guide = qobject_cast<GuideWindow*>(guide_.data());
  const bool opened = guide == nullptr;
  if (opened) guide = new GuideWindow(parent_);
  QString reason;
  if (!guide->load(QString::fromStdString(path), reason)) {
    if (opened) delete guide;
    error = reason.toStdString();
    return false;
  }
  if (opened) {
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide_ = guide;
  }
  guide->show();
  guide->raise();
  guide->activateWindow();
  return true;
}

void QtDialogs::processEvents() { QCoreApplication::processEvents(); }

}  // namespace cartovane
