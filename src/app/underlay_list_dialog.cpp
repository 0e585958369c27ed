/*
 * Builds a dialog over its own copy of the underlay rows, so Cancel leaves the caller's list as it
 * was. The constructor makes one grid line per row and keeps its spin box at the same index in the
 * vector. Removing a row only marks and hides it, and the opacities are read back from the boxes
 * when the rows are asked for.
 */
#include "app/underlay_list_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cartovane {

UnderlayListDialog::UnderlayListDialog(const std::vector<UnderlayRow>& rows, QWidget* parent)
    : QDialog(parent), rows_(rows) {
  setWindowTitle(QStringLiteral("Underlays"));
  setObjectName(QStringLiteral("dlgUnderlays"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("The pictures under the map, the newest last:"), this));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new QLabel(QStringLiteral("Opacity"), this), 0, 2);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const UnderlayRow& row = rows_[i];
    const int r = static_cast<int>(i) + 1;
    auto* name = new QLabel(QString::fromStdString(row.name), this);
    name->setToolTip(QString::fromStdString(row.path));
    auto* state = new QLabel(row.calibrated ? QStringLiteral("calibrated") : QStringLiteral("not calibrated"), this);
    auto* opacity = new QSpinBox(this);
    opacity->setObjectName(QStringLiteral("spnOpacity(%1)").arg(i));
    // The range comes before the value: a spin box starts with a maximum of 99, which would cut
    // 100 to 99.
    opacity->setRange(0, 100);
    opacity->setSuffix(QStringLiteral(" %"));
    opacity->setValue(row.opacityPercent);
    opacity->setEnabled(row.calibrated);
    if (!row.calibrated)
      opacity->setToolTip(QStringLiteral("A picture without a calibration fills the map area whole"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("cmdRemoveUnderlay(%1)").arg(i));
    // Otherwise Enter could press a Remove button instead of OK.
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, [this, i, name, state, opacity, remove] {
      // The row is not erased: the captured indexes and the spin box vector must keep matching the
      // rows.
      rows_[i].removed = true;
      for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(state), static_cast<QWidget*>(opacity),
                         static_cast<QWidget*>(remove)})
        w->hide();
    });
    grid->addWidget(name, r, 0);
    grid->addWidget(state, r, 1);
    grid->addWidget(opacity, r, 2);
    grid->addWidget(remove, r, 3);
    opacity_.push_back(opacity);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::vector<UnderlayRow> UnderlayListDialog::rows() const {
  std::vector<UnderlayRow> out = rows_;
  // Removed rows come back too, with their flag set. A box clamps what it was given, so 120
  // returns as 100.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].opacityPercent = opacity_[i]->value();
  return out;
}

}  // namespace cartovane
