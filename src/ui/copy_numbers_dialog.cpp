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

CopyNumbersDialog::CopyNumbersDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), session_(session) {
  setObjectName(QStringLiteral("form5"));
  setWindowTitle(QStringLiteral("复制运单号"));
  const char* captions[4] = {"原运单号", "新运单号", "原货票编号", "新货票编号"};
  auto* form = new QFormLayout;
  for (int i = 0; i < 4; ++i) {
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    form->addRow(QString::fromUtf8(captions[i]), Text1[i]);
    connect(Text1[i], &QLineEdit::textChanged, this, [this] { Command1->setEnabled(true); });
  }
  Command1 = new QPushButton(QStringLiteral("确定"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("关闭"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(Command1, &QPushButton::clicked, this, &CopyNumbersDialog::start_copy);
  connect(Command2, &QPushButton::clicked, this, &QDialog::close);
}

void CopyNumbersDialog::start_copy() {
  if (!session_.prompts->confirm(kCopyQuestion)) return;
  if (Text1[0]->text().isEmpty() || Text1[1]->text().isEmpty()) {
    session_.prompts->tell(kCopyIncomplete);
    return;
  }
  Command1->setEnabled(false);
  copy_waybill_numbers(session_,
                       {Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text()});
}

}  // namespace vemo
