// 打印校准: per printer, the offset of ticket printing on pre-printed forms, and the
// calibration page to measure it.
#pragma once

#include "session/session.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace vemo {

class PrintCalibrationDialog final : public QDialog {
  Q_OBJECT
 public:
  PrintCalibrationDialog(Session& session, QWidget* parent);

  QComboBox* printers() const { return printers_; }
  QDoubleSpinBox* dx() const { return dx_; }
  QDoubleSpinBox* dy() const { return dy_; }
  QPushButton* save() const { return save_; }

 private:
  void load_offset();
  void save_offset();
  void print_calibration_page();

  Session& session_;
  QComboBox* printers_ = nullptr;
  QDoubleSpinBox* dx_ = nullptr;  // millimetres, to the right
  QDoubleSpinBox* dy_ = nullptr;  // millimetres, down
  QPushButton* save_ = nullptr;
  QPushButton* print_page_ = nullptr;
};

}  // namespace vemo
