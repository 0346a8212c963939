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

  // Text1(0) 原运单号, Text1(1) 新运单号, Text1(2) 原货票编号, Text1(3) 新货票编号.
  QLineEdit* Text1[4] = {};
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

 private:
  void start_copy();

  Session& session_;
};

}  // namespace vemo
