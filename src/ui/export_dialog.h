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

  QLabel* Label1(int index) const { return Label1_[index]; }
  QComboBox* Combo1() const { return Combo1_; }
  QComboBox* Combo2() const { return Combo2_; }
  QComboBox* Combo3() const { return Combo3_; }
  QComboBox* Combo4() const { return Combo4_; }
  QCheckBox* CheckBox1() const { return CheckBox1_; }
  QCheckBox* CheckBox2() const { return CheckBox2_; }
  QPushButton* Command1() const { return Command1_; }
  QPushButton* Command2() const { return Command2_; }
  QProgressBar* ProgressBar1() const { return ProgressBar1_; }

 private:
  void start_export();

  Session& session_;
  QLabel* Label1_[5] = {};           // the captions of the boxes
  QComboBox* Combo1_ = nullptr;      // Combo1(0) 开始时间
  QComboBox* Combo2_ = nullptr;      // Combo2(0) 结束时间
  QComboBox* Combo3_ = nullptr;      // 发站
  QComboBox* Combo4_ = nullptr;      // 到站
  QCheckBox* CheckBox1_ = nullptr;   // delete the exported records afterwards
  QCheckBox* CheckBox2_ = nullptr;   // limit the export to a pair of stations
  QPushButton* Command1_ = nullptr;  // 确定: export
  QPushButton* Command2_ = nullptr;  // 取消
  QProgressBar* ProgressBar1_ = nullptr;
};

}  // namespace vemo
