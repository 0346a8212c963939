// The export dialog.
#include "ui/export_dialog.h"

#include "exchange/export_to_transfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {
namespace {

// The boxes are editable with preset text rather than a list of choices; their values are read
// back through currentText().
QComboBox* text_box(QWidget* parent, const QString& name, const QString& text) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setEditText(text);
  return box;
}

}  // namespace

ExportDialog::ExportDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), session_(session) {
  setObjectName(QStringLiteral("form2"));
  setWindowTitle(QStringLiteral("导出数据"));
  // The index order matters for the grid below: Label1(4) 开始时间 sits beside Combo1, Label1(3)
  // beside Combo2, Label1(1) 发站 beside Combo3 and Label1(0) 到站 beside Combo4.
  const char* captions[5] = {"到站", "发站", "请输入导出数据的时间段", "结束时间", "开始时间"};
  for (int i = 0; i < 5; ++i) {
    Label1_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
    Label1_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  Combo1_ = text_box(this, QStringLiteral("Combo1(0)"), QStringLiteral("2003/4/16"));
  Combo2_ = text_box(this, QStringLiteral("Combo2(0)"), QStringLiteral("2003/6/25"));
  Combo3_ = text_box(this, QStringLiteral("Combo3"), QStringLiteral("成都"));
  Combo4_ = text_box(this, QStringLiteral("Combo4"), QStringLiteral("昆明"));
  CheckBox2_ = new QCheckBox(QStringLiteral("按发站到站导出数据"), this);
  CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox1_ = new QCheckBox(QStringLiteral("删除导出数据"), this);
  CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
  // export_scope is the text the opening menu command stored (ALL, DD or FS); the delete box shows
  // only when that text maps to a scope and may_delete_exported allows it for this session.
  const std::optional<ExportScope> scope = export_scope_from_text(session_.export_scope);
  CheckBox1_->setVisible(scope && may_delete_exported(session_, *scope));
  Command1_ = new QPushButton(QStringLiteral("确定"), this);
  Command1_->setObjectName(QStringLiteral("Command1"));
  Command1_->setDefault(true);
  Command2_ = new QPushButton(QStringLiteral("取消"), this);
  Command2_->setObjectName(QStringLiteral("Command2"));
  ProgressBar1_ = new QProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  // The export reports percentages, so the bar runs from 0 to 100.
  ProgressBar1_->setRange(0, 100);
  // Stays hidden until a file has been chosen and the export begins.
  ProgressBar1_->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(Label1_[2], 0, 0, 1, 2);
  grid->addWidget(Label1_[4], 1, 0);
  grid->addWidget(Combo1_, 1, 1);
  grid->addWidget(Label1_[3], 2, 0);
  grid->addWidget(Combo2_, 2, 1);
  grid->addWidget(Label1_[1], 3, 0);
  grid->addWidget(Combo3_, 3, 1);
  grid->addWidget(Label1_[0], 4, 0);
  grid->addWidget(Combo4_, 4, 1);
  grid->addWidget(CheckBox2_, 5, 0, 1, 2);
  grid->addWidget(CheckBox1_, 6, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1_);
  buttons->addWidget(Command2_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(ProgressBar1_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Ticking shows the station labels and boxes and unticking hides them; the signal fires only
  // when the state changes.
  connect(CheckBox2_, &QCheckBox::toggled, this, [this](bool ticked) {
    for (QWidget* widget : {static_cast<QWidget*>(Label1_[0]), static_cast<QWidget*>(Label1_[1]),
                            static_cast<QWidget*>(Combo3_), static_cast<QWidget*>(Combo4_)})
      widget->setVisible(ticked);
  });
  connect(Command1_, &QPushButton::clicked, this, &ExportDialog::start_export);
  connect(Command2_, &QPushButton::clicked, this, &QDialog::close);
  // Default file choice: a save dialog filtered to *.mdb that appends mdb when no suffix is typed;
  // cancelling gives an empty string, which start_export treats as no export.
  choose_file = [this] {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setNameFilter(QStringLiteral("*.mdb"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
}

// An unknown scope or a cancelled file choice exports nothing, yet the dialog closes in every
// case. The dates and stations go to the engine as typed, together with whether the station pair
// applies.
void ExportDialog::start_export() {
  const std::optional<ExportScope> scope = export_scope_from_text(session_.export_scope);
  if (scope) {
    ExportRequest request;
    request.scope = *scope;
    request.range = {Combo1_->currentText(), Combo2_->currentText(), Combo3_->currentText(),
                     Combo4_->currentText(), CheckBox2_->isChecked()};
    request.delete_exported = CheckBox1_->isChecked();  // the engine checks the rights again
    const QString file = choose_file ? choose_file() : QString();
    if (!file.isEmpty()) {
      // The bar becomes visible just before the export, and the progress hook moves it while
      // export_to_transfer runs.
      ProgressBar1_->show();
      ExchangeHooks hooks;
      hooks.progress = [this](int percent) { ProgressBar1_->setValue(percent); };
      export_to_transfer(session_, file, request, hooks);
    }
  }
  close();
}

}  // namespace vemo
