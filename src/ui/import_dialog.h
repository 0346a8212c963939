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

  QLabel* Label2[2] = {};
  QLineEdit* Text1 = nullptr;  // 发送出库单标志
  QLineEdit* Text2 = nullptr;  // 到达入库单标志
  QPushButton* Command1 = nullptr;
  QLabel* Label1 = nullptr;  // 正在导入数.....
  QProgressBar* ProgressBar1 = nullptr;

 private:
  void start_import();

  Session& session_;
};

}  // namespace vemo
