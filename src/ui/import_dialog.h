// form3 导入数据: the slip-number marks and the import's progress.
#pragma once

#include "session/session.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vemo {

class ImportDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ImportDialog(Session& session, QWidget* parent = nullptr);

  // The open dialog; tests answer it themselves.
  std::function<QString()> choose_file;

  QLabel* Label2(int index) const { return Label2_[index]; }
  QLineEdit* Text1() const { return Text1_; }
  QLineEdit* Text2() const { return Text2_; }
  QPushButton* Command1() const { return Command1_; }
  QLabel* Label1() const { return Label1_; }
  QProgressBar* ProgressBar1() const { return ProgressBar1_; }

 private:
  void start_import();

  Session& session_;
  QLabel* Label2_[2] = {};           // the captions of Text1 and Text2
  QLineEdit* Text1_ = nullptr;       // 发送出库单标志
  QLineEdit* Text2_ = nullptr;       // 到达入库单标志
  QPushButton* Command1_ = nullptr;  // 确定: import
  QLabel* Label1_ = nullptr;         // 正在导入数.....
  QProgressBar* ProgressBar1_ = nullptr;
};

}  // namespace vemo
