// The password dialog.
#include "ui/password_dialog.h"

#include "ui/dialog_buttons.h"

#include "app/user_admin.h"

#include <QFormLayout>
#include <QLabel>

namespace vemo {

PasswordDialog::PasswordDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("frmLogin1"));
  setWindowTitle(kPasswordTitle);

  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("txtUserName"));
  auto* form = new QFormLayout;
  auto* user_label = new QLabel(QStringLiteral("用户名称(&U):"), this);
  user_label->setBuddy(user_);  // Alt+U goes to the field, and the & is not shown
  form->addRow(user_label, user_);
  const char* labels[] = {"原密码(&P):", "新密码(&P):", "确认新密码(&P):"};
  // Index 0 is the old password, 1 the new one and 2 its confirmation, the order in which on_ok
  // passes them on.
  for (int i = 0; i < 3; ++i) {
    passwords_[i] = new QLineEdit(this);
    passwords_[i]->setObjectName(QStringLiteral("txtPassword(%1)").arg(i));
    passwords_[i]->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
    label->setBuddy(passwords_[i]);
    form->addRow(label, passwords_[i]);
  }

  // Cancel is wired to the overridden reject, so it clears LoginSucceeded just as Escape does.
  const OkCancel buttons = add_ok_cancel(this, form);
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  connect(ok_, &QPushButton::clicked, this, &PasswordDialog::on_ok);
  connect(cancel_, &QPushButton::clicked, this, &PasswordDialog::reject);
}

void PasswordDialog::showEvent(QShowEvent* event) {
  // Each showing starts with all three password boxes empty and the session's user name filled in.
  for (QLineEdit* box : passwords_) box->clear();
  user_->setText(session_.user_name);
  if (QWidget* main = parentWidget()) {
    // The dialog sits at 30% of the parent's size from its top-left corner; for a 1000×800 parent
    // that is the point (300, 240), mapped to screen coordinates.
    move(main->mapToGlobal(QPoint(int(0.3 * main->width()), int(0.3 * main->height()))));
  }
  QDialog::showEvent(event);
}

void PasswordDialog::on_ok() {
  QLineEdit* old_box = passwords_[0];
  const DialogOutcome outcome = change_password_ok(session_, user_->text(), old_box->text(),
                                                   passwords_[1]->text(), passwords_[2]->text());
  // The outcome's message is shown whether the change succeeded or not.
  session_.prompts->tell(outcome.message, outcome.title);
  if (outcome.succeeded) {
    LoginSucceeded = true;
    old_box->clear();
    accept();
    return;
  }
  // On failure the old-password box gets the focus with its text selected, ready to be retyped.
  old_box->setFocus();
  old_box->selectAll();
  // Mismatched new passwords leave the old one to be corrected; a refused one is gone.
  if (outcome.message != kPasswordMismatch) old_box->clear();
}

void PasswordDialog::reject() {
  LoginSucceeded = false;
  QDialog::reject();
}

}  // namespace vemo
