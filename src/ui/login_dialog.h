// frmLogin: user name from the user list, password, network and compaction boxes.
#pragma once

#include "app/login.h"
#include "app/user_list.h"
#include "session/session.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class ScrollingLabel;

class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  LoginDialog(Session& session, UserList& user_list, QWidget* parent);
  bool LoginSucceeded = false;

  QComboBox* txtUserName() const { return txtUserName_; }
  QLineEdit* txtPassword() const { return txtPassword_; }
  QPushButton* cmdOK() const { return cmdOK_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QCheckBox* Check3() const { return Check3_; }
  QLineEdit* Text1() const { return Text1_; }
  QLineEdit* Text2() const { return Text2_; }
  QCheckBox* CheckBox1() const { return CheckBox1_; }

  // 确定: the log-in; on success the dialog hides and logged_in follows.
  void log_in_clicked();

 signals:
  void logged_in(const vemo::LoginOutcome& outcome);
  void cancelled();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void load_user_list();
  void network_box_clicked();

  Session& session_;
  UserList& user_list_;
  QComboBox* txtUserName_ = nullptr;
  QLineEdit* txtPassword_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QCheckBox* Check3_ = nullptr;     // 网络运行: log in to the network data service
  QLineEdit* Text1_ = nullptr;      // the server's computer name (network mode)
  QLineEdit* Text2_ = nullptr;      // the data-source name (network mode)
  QCheckBox* CheckBox1_ = nullptr;  // 对数据库进行压缩: compact the main database at log-in
  ScrollingLabel* Label1_ = nullptr;  // the scrolling welcome text
};

}  // namespace vemo
