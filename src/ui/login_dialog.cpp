// The log-in dialog.
#include "ui/login_dialog.h"

#include "ui/scrolling_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace vemo {
namespace {

// Shown in the name box when the user list did not load or its first name is empty.
const QString kDesignedUserName = QStringLiteral("tovu");
// Text1 starts with this name but stays disabled until network mode is ticked.
const QString kDefaultComputerName = QStringLiteral("localhost");
const QString kQuitQuestion = QStringLiteral("不登录就退出系统吗？");

// The buddy makes the caption's & mnemonic move focus to its field, e.g. Alt+U for 用户名称(&U).
QLabel* caption(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Widgets are built and laid out first, then load_user_list fills the names. The session and the
// user list are references and must outlive the dialog.
LoginDialog::LoginDialog(Session& session, UserList& user_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      session_(session),
      user_list_(user_list) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(kLoginTitle);

  txtUserName_ = new QComboBox(this);
  txtUserName_->setObjectName(QStringLiteral("txtUserName"));
  txtUserName_->setEditable(true);
  txtUserName_->setInsertPolicy(QComboBox::NoInsert);
  txtUserName_->setFont(QFont(QStringLiteral("宋体"), 12));
  txtPassword_ = new QLineEdit(this);
  txtPassword_->setObjectName(QStringLiteral("txtPassword"));
  txtPassword_->setEchoMode(QLineEdit::Password);
  cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setDefault(true);
  cmdCancel_ = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  Check3_ = new QCheckBox(QStringLiteral("网络运行"), this);
  Check3_->setObjectName(QStringLiteral("Check3"));
  Text1_ = new QLineEdit(kDefaultComputerName, this);
  Text1_->setObjectName(QStringLiteral("Text1"));
  Text2_ = new QLineEdit(QStringLiteral("vkr"), this);
  Text2_->setObjectName(QStringLiteral("Text2"));
  CheckBox1_ = new QCheckBox(this);
  CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
  auto* label3 = new QLabel(QStringLiteral("密码:默认密码请向管理员索取"), this);
  label3->setObjectName(QStringLiteral("Label3"));

  auto* grid = new QGridLayout;
  grid->addWidget(
      caption(QStringLiteral("lblLabels0"), QStringLiteral("用户名称(&U):"), txtUserName_, this), 0,
      0);
  grid->addWidget(txtUserName_, 0, 1, 1, 2);
  grid->addWidget(
      caption(QStringLiteral("lblLabels1"), QStringLiteral("密码(&P):"), txtPassword_, this), 1, 0);
  grid->addWidget(txtPassword_, 1, 1, 1, 2);
  grid->addWidget(label3, 2, 1, 1, 2);
  grid->addWidget(Check3_, 3, 0);
  grid->addWidget(caption(QStringLiteral("Label4"), QStringLiteral("计算机名"), Text1_, this), 4,
                  0);
  grid->addWidget(Text1_, 4, 1, 1, 2);
  grid->addWidget(caption(QStringLiteral("Label5"), QStringLiteral("数据库DSN"), Text2_, this), 5,
                  0);
  grid->addWidget(Text2_, 5, 1, 1, 2);
  grid->addWidget(CheckBox1_, 6, 0, Qt::AlignRight);
  grid->addWidget(
      caption(QStringLiteral("Label6"), QStringLiteral("对数据库进行压缩"), CheckBox1_, this), 6, 1,
      1, 2);
  grid->addWidget(cmdOK_, 7, 1);
  grid->addWidget(cmdCancel_, 7, 2);

  auto* layout = new QVBoxLayout(this);
  // The top margin of 64 leaves room above the grid for the scrolling label, which is placed by
  // hand at y = 10.
  layout->setContentsMargins(16, 64, 16, 16);
  layout->addLayout(grid);
  // The size is fixed before Label1 is moved because its x comes from width(): 420 * 2 / 3 = 280.
  setFixedSize(420, 330);

  Label1_ = new ScrollingLabel(this);
  Label1_->move(width() * 2 / 3, 10);

  // Tab goes from the top down, as the fields are read; the caret still starts in 密码.
  QWidget* order[] = {txtUserName_, txtPassword_, Check3_, Text1_,
                      Text2_,       CheckBox1_,   cmdOK_,  cmdCancel_};
  // Each call links one pair, so the 8 widgets give 7 calls, from (txtUserName, txtPassword) to
  // (cmdOK, cmdCancel).
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // Rows of the user list apart, so a click lands on the name meant.
  if (auto* rows = qobject_cast<QListView*>(txtUserName_->view())) rows->setSpacing(3);

  connect(cmdOK_, &QPushButton::clicked, this, &LoginDialog::log_in_clicked);
  connect(cmdCancel_, &QPushButton::clicked, this, &LoginDialog::reject);
  connect(Check3_, &QCheckBox::clicked, this, &LoginDialog::network_box_clicked);
  // Runs last because it touches Label1, Check3 and the network fields, which must already exist.
  load_user_list();
}

// Stops the welcome scroller while reading, loads userlist.xlsx from the station folder, then
// restarts the scroller. It leaves the fields in local mode: the network fields are off and
// compaction is on offer.
void LoginDialog::load_user_list() {
  Label1_->timer().stop();
  user_list_.load(session_.station_folder + QStringLiteral("/userlist.xlsx"));
  const QStringList names = user_list_.names();
  txtUserName_->addItems(names);
  // For example, a list that loaded but has an empty first name shows kDesignedUserName.
  txtUserName_->setEditText(user_list_.loaded() && !user_list_.first_name().isEmpty()
                                ? user_list_.first_name()
                                : kDesignedUserName);
  txtPassword_->clear();
  Label1_->timer().start();
  Check3_->show();
  Text1_->setEnabled(false);
  Text2_->setEnabled(false);
  CheckBox1_->setEnabled(true);
}

// Runs on every show, so a dialog shown again after a failed or repeated log-in also lands in the
// password field.
void LoginDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtPassword_->setFocus();
}

// Network mode enables the server name and DSN and disables compaction. log_in_clicked ignores the
// compaction box while it is disabled.
void LoginDialog::network_box_clicked() {
  const bool on = Check3_->isChecked();
  Text1_->setEnabled(on);
  Text2_->setEnabled(on);
  CheckBox1_->setEnabled(!on);
}

// Collects the fields into a LoginInput and runs log_in, then reports its notices. On failure the
// dialog is shown again; on success it hides and emits logged_in.
void LoginDialog::log_in_clicked() {
  LoginInput input;
  input.user_name = txtUserName_->currentText();
  input.password = txtPassword_->text();
  input.network_mode = Check3_->isChecked();
  // Compaction is requested only when the box is both enabled and ticked, so never in network
  // mode.
  input.compact = CheckBox1_->isEnabled() && CheckBox1_->isChecked();
  input.computer_name = Text1_->text();
  input.dsn_name = Text2_->text();
  Label1_->timer().stop();
  // The progress dialog lives only for the log_in call. The callback captures it by reference, so
  // the callback must not run after the reset below.
  std::unique_ptr<QProgressDialog> progress;
  if (input.compact) {
    progress = std::make_unique<QProgressDialog>(QStringLiteral("正在压缩数据库…"), QString(), 0,
                                                 100, this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    // A step of unknown length (the checks) shows a moving bar with its name.
    input.compact_progress = [&progress](const QString& step, int percent) {
      progress->setLabelText(step);
      // A negative percent gives a 0..0 range, which QProgressDialog draws as a busy bar. For
      // example, -1 sets range(0,0) and value 0, while 40 sets range(0,100) and value 40.
      progress->setRange(0, percent < 0 ? 0 : 100);
      progress->setValue(percent < 0 ? 0 : percent);
      // Lets the progress repaint during the long call without letting clicks or keys reach the
      // dialog.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
  }
  const LoginOutcome outcome = log_in(session_, input);
  progress.reset();
  // The password is cleared whatever the outcome, before any message is shown.
  txtPassword_->clear();
  LoginSucceeded = outcome.succeeded;
  for (const QString& notice : outcome.notices)
    session_.prompts->tell(notice, outcome.title.isEmpty() ? kLoginTitle : outcome.title);
  if (outcome.succeeded) {
    // The user list is checked only after a successful log-in. Any non-empty text from
    // user_list_notice is shown as a warning.
    const QString damaged = user_list_notice(user_list_, session_.user_role);
    if (!damaged.isEmpty()) session_.prompts->tell(damaged, kLoginTitle, PromptIcon::Exclamation);
  }
  // After a failure the message is shown and the dialog is shown again with the caret in the
  // password field. logged_in is not emitted.
  if (!outcome.succeeded) {
    session_.prompts->tell(outcome.message, outcome.title);
    show();
    txtPassword_->setFocus();
    txtPassword_->selectAll();
    return;
  }
  // A new name joins the list once, after it has logged in.
  user_list_.note_typed_name(input.user_name);
  // Hidden before the signal, so whoever handles logged_in finds the dialog already hidden.
  hide();
  emit logged_in(outcome);
}

// Escape with any modifier, and every other key, goes on to QDialog's own handling.
void LoginDialog::keyPressEvent(QKeyEvent* event) {
  // Escape would end the program unasked, unlike 取消 that the clerk chose to click.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // A Yes goes through reject, which hides the dialog and emits cancelled. A No leaves the
    // dialog open.
    if (session_.prompts->confirm(kQuitQuestion, kLoginTitle)) reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Overrides QDialog::reject, so a cancel hides the dialog and emits cancelled instead of ending
// through done(). Both 取消 and a confirmed Escape arrive here, and both clear LoginSucceeded.
void LoginDialog::reject() {
  LoginSucceeded = false;
  hide();
  emit cancelled();
}

}  // namespace vemo
