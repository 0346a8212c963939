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

ImportDialog::ImportDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), session_(session) {
  setObjectName(QStringLiteral("form3"));
  setWindowTitle(QStringLiteral("导入数据"));
  const char* captions[2] = {"发送出库单标志", "到达入库单标志"};
  for (int i = 0; i < 2; ++i) {
    Label2[i] = new QLabel(QString::fromUtf8(captions[i]), this);
    Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
  }
  Text1 = new QLineEdit(QStringLiteral("FSC"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text2 = new QLineEdit(QStringLiteral("DDR"), this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Command1 = new QPushButton(QStringLiteral("确定"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Label1 = new QLabel(QStringLiteral("正在导入数....."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(Label2[0], 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Label2[1], 1, 0);
  grid->addWidget(Text2, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Command1, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Command1, &QPushButton::clicked, this, &ImportDialog::start_import);
  choose_file = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.mdb"));
  };
}

void ImportDialog::start_import() {
  ProgressBar1->show();
  Label1->show();
  for (QWidget* widget : {static_cast<QWidget*>(Label2[0]), static_cast<QWidget*>(Label2[1]),
                          static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)})
    widget->hide();
  ExchangeHooks hooks;
  hooks.progress = [this](int percent) { ProgressBar1->setValue(percent); };
  const ImportResult result =
      import_from_transfer(session_, choose_file, {Text1->text(), Text2->text()}, hooks);
  // Without a Yes or a file the dialog stays as it is.
  if (result.status == ImportStatus::Declined || result.status == ImportStatus::NoFile) return;
  ProgressBar1->hide();
  close();
}

}  // namespace vemo
