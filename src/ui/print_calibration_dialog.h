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

  QComboBox* printers = nullptr;
  QDoubleSpinBox* dx = nullptr;
  QDoubleSpinBox* dy = nullptr;
  QPushButton* save = nullptr;
  QPushButton* print_page = nullptr;

 private:
  void load_offset();
  void save_offset();
  void print_calibration_page();

  Session& session_;
};

}  // namespace vemo
