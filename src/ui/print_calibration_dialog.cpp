// The print calibration dialog.
#include "ui/print_calibration_dialog.h"

#include "output/cups_printing.h"
#include "output/print_calibration.h"
#include "output/print_sheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {
namespace {

// Both spin boxes are limited to ±30 mm; anything outside is clamped by QDoubleSpinBox.
constexpr double kMaxOffsetMm = 30.0;

// One decimal and steps of 0.5 mm; the arrows move 1.0 to 1.5, for example.
QDoubleSpinBox* offset_box(QWidget* parent, const QString& name) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setRange(-kMaxOffsetMm, kMaxOffsetMm);
  box->setDecimals(1);
  box->setSingleStep(0.5);
  box->setSuffix(QStringLiteral(" 毫米"));
  return box;
}

}  // namespace

PrintCalibrationDialog::PrintCalibrationDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("print_jz"));
  setWindowTitle(QStringLiteral("打印校准"));
  printers_ = new QComboBox(this);
  printers_->setObjectName(QStringLiteral("printers"));
  printers_->addItems(printer_names());
  // On a non-editable combo box this selects the default printer only if that name is in the list.
  printers_->setCurrentText(default_printer());
  dx_ = offset_box(this, QStringLiteral("dx"));
  dy_ = offset_box(this, QStringLiteral("dy"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("打印机："), printers_);
  form->addRow(QStringLiteral("水平偏移（向右为正）："), dx_);
  form->addRow(QStringLiteral("垂直偏移（向下为正）："), dy_);
  // The hint says that the offset is the measured distance from the cross's centre to the paper's
  // left or top edge, minus kCalibrationCrossMm.
  auto* hint =
      new QLabel(QStringLiteral("票据打印按打印机移动打印位置。打印校准页，量出十字中心到纸张"
                                "左边和上边的距离，与 %1 毫米之差即为偏移。")
                     .arg(kCalibrationCrossMm),
                 this);
  hint->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
  print_page_ = buttons->addButton(QStringLiteral("打印校准页"), QDialogButtonBox::ActionRole);
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  // Drops any connection from the button box to the dialog, so 保存, which has the accept role,
  // saves without closing; only 关闭, through rejected, closes the dialog.
  disconnect(buttons, nullptr, this, nullptr);
  connect(save_, &QPushButton::clicked, this, &PrintCalibrationDialog::save_offset);
  connect(print_page_, &QPushButton::clicked, this,
          &PrintCalibrationDialog::print_calibration_page);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Picking another printer reloads that printer's stored offsets into the boxes, and unsaved
  // values for the previous printer are discarded.
  connect(printers_, &QComboBox::currentTextChanged, this, &PrintCalibrationDialog::load_offset);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint);
  layout->addWidget(buttons);
  // With no printer, saving and printing are disabled and the hint is replaced by a notice.
  const bool any = printers_->count() > 0;
  save_->setEnabled(any);
  print_page_->setEnabled(any);
  if (!any) hint->setText(QStringLiteral("没有可用的打印机。"));
  // Fills the boxes for the printer selected at start, since setCurrentText before the connection
  // did not trigger load_offset.
  load_offset();
}

void PrintCalibrationDialog::load_offset() {
  const QPointF offset = read_print_offset(session_, printers_->currentText());
  dx_->setValue(offset.x());
  dy_->setValue(offset.y());
}

void PrintCalibrationDialog::save_offset() {
  if (save_print_offset(session_, printers_->currentText(), QPointF(dx_->value(), dy_->value()))) {
    session_.prompts->tell(QStringLiteral("打印校准已保存。"));
  } else {
    session_.prompts->tell(QStringLiteral("打印校准没有保存。"), windowTitle(),
                           PromptIcon::Exclamation);
  }
}

void PrintCalibrationDialog::print_calibration_page() {
  const QString printer = printers_->currentText();
  // The page uses the offsets now in the boxes, saved or not. Scaling::Exact keeps the cross at
  // its true size, so the measured distances mean millimetres.
  const PrintJobResult sent =
      send_pdf_to_printer(calibration_pdf(printer, QPointF(dx_->value(), dy_->value())), printer,
                          QStringLiteral("打印校准页"), Scaling::Exact);
  if (sent.ok()) {
    session_.prompts->tell(kPrintDone);
  } else {
    session_.prompts->tell(sent.error, windowTitle(), PromptIcon::Exclamation);
  }
}

}  // namespace vemo
