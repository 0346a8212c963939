// The copy dialog.
#include "ui/copy_numbers_dialog.h"

#include "exchange/copy_waybill_numbers.h"
#include "exchange/exchange_texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {

// A fixed-size dialog; the four edits are named Text1(0) to Text1(3) in the order of their
// captions.
CopyNumbersDialog::CopyNumbersDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), session_(session) {
  setObjectName(QStringLiteral("form5"));
  setWindowTitle(QStringLiteral("复制运单号"));
  const char* captions[4] = {"原运单号", "新运单号", "原货票编号", "新货票编号"};
  auto* form = new QFormLayout;
  for (int i = 0; i < 4; ++i) {
    Text1_[i] = new QLineEdit(this);
    Text1_[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    form->addRow(QString::fromUtf8(captions[i]), Text1_[i]);
    // Any edit in any box enables 确定 again, which start_copy disables once a copy has started, so
    // the same numbers are copied again only after something has been changed.
    connect(Text1_[i], &QLineEdit::textChanged, this, [this] { Command1_->setEnabled(true); });
  }
  Command1_ = new QPushButton(QStringLiteral("确定"), this);
  Command1_->setObjectName(QStringLiteral("Command1"));
  Command1_->setDefault(true);
  Command2_ = new QPushButton(QStringLiteral("关闭"), this);
  Command2_->setObjectName(QStringLiteral("Command2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1_);
  buttons->addWidget(Command2_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(Command1_, &QPushButton::clicked, this, &CopyNumbersDialog::start_copy);
  connect(Command2_, &QPushButton::clicked, this, &QDialog::close);
}

// The question comes first; declining leaves the dialog as it is. Only the old and new waybill
// numbers are required, and the two ticket numbers are passed on even when empty.
void CopyNumbersDialog::start_copy() {
  if (!session_.prompts->confirm(kCopyQuestion)) return;
  if (Text1_[0]->text().isEmpty() || Text1_[1]->text().isEmpty()) {
    session_.prompts->tell(kCopyIncomplete);
    return;
  }
  // Disabled before the copy runs so a second click cannot start it again.
  Command1_->setEnabled(false);
  copy_waybill_numbers(
      session_, {Text1_[0]->text(), Text1_[1]->text(), Text1_[2]->text(), Text1_[3]->text()});
}

}  // namespace vemo
