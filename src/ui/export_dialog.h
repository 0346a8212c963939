// form2 导出数据: the date range, the station pair and, for administrators on the full
// export, the deletion of the exported records.
#pragma once

#include "session/session.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vemo {

class ExportDialog final : public QDialog {
  Q_OBJECT

 public:
  // The variant is the session's export_scope, set by the menu item that opened it.
  explicit ExportDialog(Session& session, QWidget* parent = nullptr);

  // The save dialog; tests answer it themselves.
  std::function<QString()> choose_file;

  QLabel* Label1[5] = {};
  QComboBox* Combo1 = nullptr;  // Combo1(0) 开始时间
  QComboBox* Combo2 = nullptr;  // Combo2(0) 结束时间
  QComboBox* Combo3 = nullptr;  // 发站
  QComboBox* Combo4 = nullptr;  // 到站
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 private:
  void start_export();

  Session& session_;
};

}  // namespace vemo
