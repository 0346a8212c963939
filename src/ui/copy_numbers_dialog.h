// form5 复制运单号: old and new waybill number, old and new ticket number.
#pragma once

#include "session/session.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class CopyNumbersDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CopyNumbersDialog(Session& session, QWidget* parent = nullptr);

  QLineEdit* Text1(int index) const { return Text1_[index]; }
  QPushButton* Command1() const { return Command1_; }
  QPushButton* Command2() const { return Command2_; }

 private:
  void start_copy();

  Session& session_;
  // Text1(0) 原运单号, Text1(1) 新运单号, Text1(2) 原货票编号, Text1(3) 新货票编号.
  QLineEdit* Text1_[4] = {};
  QPushButton* Command1_ = nullptr;  // 确定: copy
  QPushButton* Command2_ = nullptr;  // 关闭
};

}  // namespace vemo
