// The import dialog.
#include "ui/import_dialog.h"

#include "exchange/import_from_transfer.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {

// The session is held by reference, so it must outlive the dialog. The fixed-size hint and the
// SetFixedSize constraint below keep the dialog from being resized.
ImportDialog::ImportDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), session_(session) {
  setObjectName(QStringLiteral("form3"));
  setWindowTitle(QStringLiteral("导入数据"));
  // Label2_[0] and Label2_[1] get these captions in order, matching the Label2(int) accessor. That
  // accessor does not check that its index is 0 or 1.
  const char* captions[2] = {"发送出库单标志", "到达入库单标志"};
  for (int i = 0; i < 2; ++i) {
    Label2_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
    Label2_[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
  }
  // The defaults FSC and DDR are what start_import passes to import_from_transfer as the two marks
  // unless the clerk edits them.
  Text1_ = new QLineEdit(QStringLiteral("FSC"), this);
  Text1_->setObjectName(QStringLiteral("Text1"));
  Text2_ = new QLineEdit(QStringLiteral("DDR"), this);
  Text2_->setObjectName(QStringLiteral("Text2"));
  Command1_ = new QPushButton(QStringLiteral("确定"), this);
  Command1_->setObjectName(QStringLiteral("Command1"));
  Command1_->setDefault(true);
  // The label and progress bar start hidden. start_import shows them in place of the mark fields.
  Label1_ = new QLabel(QStringLiteral("正在导入数....."), this);
  Label1_->setObjectName(QStringLiteral("Label1"));
  Label1_->hide();
  ProgressBar1_ = new QProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setRange(0, 100);
  ProgressBar1_->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(Label2_[0], 0, 0);
  grid->addWidget(Text1_, 0, 1);
  grid->addWidget(Label2_[1], 1, 0);
  grid->addWidget(Text2_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(Label1_);
  layout->addWidget(ProgressBar1_);
  layout->addWidget(Command1_, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Command1_, &QPushButton::clicked, this, &ImportDialog::start_import);
  // choose_file is public so that tests can replace it. The default asks for an .mdb file, and on
  // cancel it returns the empty string that import_from_transfer receives.
  choose_file = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.mdb"));
  };
}

void ImportDialog::start_import() {
  ProgressBar1_->show();
  Label1_->show();
  for (QWidget* widget : {static_cast<QWidget*>(Label2_[0]), static_cast<QWidget*>(Label2_[1]),
                          static_cast<QWidget*>(Text1_), static_cast<QWidget*>(Text2_)})
    widget->hide();
  // Percentages from the import go straight to the bar, whose range is 0 to 100.
  ExchangeHooks hooks;
  hooks.progress = [this](int percent) { ProgressBar1_->setValue(percent); };
  const ImportResult result =
      import_from_transfer(session_, choose_file, {Text1_->text(), Text2_->text()}, hooks);
  // Without a Yes or a file the dialog stays as it is.
  if (result.status == ImportStatus::Declined || result.status == ImportStatus::NoFile) return;
  // Every status other than the two above ends with the dialog closed, whatever the import's
  // result.
  ProgressBar1_->hide();
  close();
}

}  // namespace vemo
