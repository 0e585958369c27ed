#pragma once

#include <QDialog>
#include <vector>

#include "editor/services.h"

class QSpinBox;
class QWidget;

namespace cartovane {

// The "Underlays" list: a row per picture with its file name (the whole path as its tool
// tip), whether it is calibrated, its opacity in percent (only a calibrated picture lies
// on the map at one, so only its box takes a value) and a "Remove" button that takes the
// row off the list until OK.
class UnderlayListDialog : public QDialog {
  Q_OBJECT
 public:
  UnderlayListDialog(const std::vector<UnderlayRow>& rows, QWidget* parent = nullptr);
  // The rows as the user left them.
  std::vector<UnderlayRow> rows() const;

 private:
  std::vector<UnderlayRow> rows_;
  std::vector<QSpinBox*> opacity_;
};

}  // namespace cartovane
