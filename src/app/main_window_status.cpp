// The window's status bar: the texts the editor computes (editor/status_text.h), shown
// as they are.

#include <QStatusBar>

#include "app/main_window.h"
#include "app/panel_widgets.h"
#include "editor/status_text.h"

namespace cartovane {

namespace {

void showText(QLabel* label, const std::string& text, bool withTip) {
  const QString s = QString::fromStdString(text);
  if (label->text() == s) return;
  label->setText(s);
  // A line cut short for room is there whole under the mouse.
  if (withTip) label->setToolTip(s);
}

}  // namespace

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatus"));
  // What the user did comes first and the hint takes the rest; the count, short, stands
  // at the right end where it is always whole.
  sbLastCommand_ = new ElidedLabel(bar);
  sbLastCommand_->setObjectName(QStringLiteral("sbLastCommand"));
  sbLastCommand_->setAccessibleName(QStringLiteral("Last command"));
  sbToolHint_ = new ElidedLabel(bar);
  sbToolHint_->setObjectName(QStringLiteral("sbToolHint"));
  sbToolHint_->setAccessibleName(QStringLiteral("Tool"));
  sbSelection_ = new QLabel(bar);
  sbSelection_->setObjectName(QStringLiteral("sbSelection"));
  sbSelection_->setAccessibleName(QStringLiteral("Selection"));
  bar->addWidget(sbLastCommand_, 2);
  bar->addWidget(sbToolHint_, 3);
  // While another version of a layer is compared, its counts, before the selection's.
  sbComparison_ = new QLabel(bar);
  sbComparison_->setObjectName(QStringLiteral("sbComparison"));
  sbComparison_->setAccessibleName(QStringLiteral("Comparison"));
  sbComparison_->hide();
  bar->addPermanentWidget(sbComparison_);
  bar->addPermanentWidget(sbSelection_);
}

void MainWindow::mirrorStatusBar(const ShownControls& shown) {
  showText(sbLastCommand_, shown.lastCommand, true);
  showText(sbToolHint_, shown.toolHint, true);
  showText(sbSelection_, shown.selection, false);
  showText(sbComparison_, shown.comparison, false);
  if (sbComparison_->isHidden() != shown.comparison.empty()) sbComparison_->setHidden(shown.comparison.empty());
}

}  // namespace cartovane
