// The 查找 dialog.
#include "ui/search_dialog.h"

#include "document/open_document.h"
#include "document/unsaved_edits.h"
#include "pages/catalog.h"
#include "platform/sheet/sheet.h"
#include "platform/text/dates.h"
#include "sheet/page_events.h"
#include "ui/dialog_buttons.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vemo {
namespace {

// Column 5, the amount, is the one right-aligned in run_search.
const QStringList kColumns = {QStringLiteral("运单号"),    QStringLiteral("托运日期"),
                              QStringLiteral("发站→到站"), QStringLiteral("发货单位"),
                              QStringLiteral("收货单位"),  QStringLiteral("金额")};

// Each logical column takes two grid columns, label then field: column 1 puts the label at grid
// column 2 and the field at 3.
QLineEdit* field(QGridLayout* grid, int row, int column, const QString& caption,
                 const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  auto* label = new QLabel(caption, parent);
  label->setBuddy(edit);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(edit, row, column * 2 + 1);
  return edit;
}

// An empty field is no criterion; anything else must be a date.
bool read_date(QLineEdit* edit, std::optional<QDate>* date) {
  // Reset first, so an emptied field drops a date read by an earlier search.
  date->reset();
  if (edit->text().trimmed().isEmpty()) return true;
  const auto iso = iso_date_text(edit->text());
  // Only text that iso_date_text turns into exactly ten characters is accepted and parsed as an
  // ISO date.
  if (!iso || iso->size() != 10) return false;
  *date = QDate::fromString(*iso, Qt::ISODate);
  return true;
}

}  // namespace

// The steps run in order and each one can end the call: settling unsaved edits, opening the
// waybill document, then finding its key cell.
void open_found_waybill(Session& session, const QString& number) {
  Sheet& sheet = session.Spreadsheet1;
  if (!settle_unsaved_edits_before_open(session)) return;
  if (!open_document(session, kWaybillDocument)) return;
  const auto catalog = read_catalog_row(session, session.main_conn, kWaybillDocument);
  // The key cell is the ysthdz text before the first '*': "B3*C5" gives "B3". With no catalog row
  // the name is empty, the range is invalid, and the call ends.
  const QString key_cell = catalog ? catalog->ysthdz.section('*', 0, 0) : QString();
  const Range cell = sheet.range(key_cell);
  if (!cell.valid()) return;
  // As the number look-up writes a key: with events on, so the change handling fills the page.
  session.sheet_edit_mode = kEditGuardArmed;
  sheet.set_enable_events(true);
  // Writing the number triggers the page's change handling, which fills the rest of the waybill.
  cell.set_value(CellValue::text(number));
}

SearchDialog::SearchDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("frmSearch"));
  setWindowTitle(QStringLiteral("查找运单"));
  auto* grid = new QGridLayout;
  // Four rows of two criteria each; every label's letter after & moves the focus to its field.
  number_ = field(grid, 0, 0, QStringLiteral("运单号(&N):"), QStringLiteral("txtNumber"), this);
  phone_ = field(grid, 0, 1, QStringLiteral("电话(&T):"), QStringLiteral("txtPhone"), this);
  shipper_ = field(grid, 1, 0, QStringLiteral("发货单位(&S):"), QStringLiteral("txtShipper"), this);
  consignee_ =
      field(grid, 1, 1, QStringLiteral("收货单位(&C):"), QStringLiteral("txtConsignee"), this);
  from_ = field(grid, 2, 0, QStringLiteral("起始日期(&D):"), QStringLiteral("txtFrom"), this);
  to_ = field(grid, 2, 1, QStringLiteral("终止日期(&E):"), QStringLiteral("txtTo"), this);
  departure_ = field(grid, 3, 0, QStringLiteral("发站(&F):"), QStringLiteral("txtDeparture"), this);
  arrival_ = field(grid, 3, 1, QStringLiteral("到站(&A):"), QStringLiteral("txtArrival"), this);
  // The placeholders show the expected year-month-day form.
  from_->setPlaceholderText(QStringLiteral("2026-12-01"));
  to_->setPlaceholderText(QStringLiteral("2026-12-31"));

  find_ = new QPushButton(QStringLiteral("查找(&Q)"), this);
  find_->setObjectName(QStringLiteral("cmdFind"));
  // Enter runs a search; open_ loses its default flag below, so Enter never opens a row.
  find_->setDefault(true);
  grid->addWidget(find_, 4, 3);

  results_ = new QTableWidget(0, kColumns.size(), this);
  results_->setObjectName(QStringLiteral("grdResults"));
  results_->setHorizontalHeaderLabels(kColumns);
  // The results are read-only and selected one whole row at a time.
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->verticalHeader()->hide();
  results_->horizontalHeader()->setStretchLastSection(true);
  status_ = new QLabel(QStringLiteral("填写任一条件后按 查找；名称、编号和电话按开头查找。"), this);

  auto* rows = new QVBoxLayout;
  rows->addLayout(grid);
  rows->addWidget(results_);
  rows->addWidget(status_);
  const OkCancel buttons = add_ok_cancel(this, rows);
  open_ = buttons.ok;
  open_->setText(QStringLiteral("打开(&O)"));
  // add_ok_cancel's OK button is reused as 打开 and its cancel as 关闭.
  open_->setDefault(false);
  buttons.cancel->setText(QStringLiteral("关闭"));
  resize(760, 480);

  connect(find_, &QPushButton::clicked, this, [this] { run_search(); });
  connect(open_, &QPushButton::clicked, this, &SearchDialog::open_selected);
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(results_, &QTableWidget::cellDoubleClicked, this, [this] { open_selected(); });
}

// Returns false only for a date error; empty criteria and a search with no hits both return true.
bool SearchDialog::run_search() {
  WaybillCriteria criteria;
  criteria.number = number_->text();
  criteria.shipper = shipper_->text();
  criteria.consignee = consignee_->text();
  criteria.phone = phone_->text();
  criteria.departure = departure_->text();
  criteria.arrival = arrival_->text();
  // The last search's result goes as soon as its criteria change: under a date error it
  // would look like the answer to the criteria now typed.
  results_->setRowCount(0);
  hits_.clear();
  if (!read_date(from_, &criteria.from) || !read_date(to_, &criteria.to)) {
    status_->setText(QStringLiteral("日期应写成 年-月-日，例如 2026-12-01"));
    return false;
  }
  // A search with no criteria is not run; the table stays empty and the status asks for one.
  if (criteria.empty()) {
    status_->setText(QStringLiteral("请至少填写一个条件"));
    return true;
  }
  hits_ = search_waybills(session_, criteria);
  results_->setRowCount(static_cast<int>(hits_.size()));
  for (int r = 0; r < static_cast<int>(hits_.size()); ++r) {
    const WaybillHit& hit = hits_[static_cast<size_t>(r)];
    const QStringList cells = {hit.number,  hit.date,      hit.departure + "→" + hit.arrival,
                               hit.shipper, hit.consignee, QString::number(hit.amount, 'f', 2)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      results_->setItem(r, c, item);
    }
  }
  results_->resizeColumnsToContents();
  if (hits_.empty()) {
    status_->setText(QStringLiteral("没有找到符合条件的运单"));
  } else {
    // The first hit is selected, so 打开 works at once.
    results_->selectRow(0);
    status_->setText(
        hits_.size() >= static_cast<size_t>(kSearchLimit)
            ? QStringLiteral("列出最新的 %1 张运单；请再加条件缩小范围").arg(hits_.size())
            : QStringLiteral("找到 %1 张运单（最新的在前）").arg(hits_.size()));
  }
  return true;
}

void SearchDialog::open_selected() {
  const int row = results_->currentRow();
  // With no row selected, or none in hits_, nothing happens and the dialog stays open.
  if (row < 0 || row >= static_cast<int>(hits_.size())) return;
  const QString chosen = hits_[static_cast<size_t>(row)].number;
  open_found_waybill(session_, chosen);
  // The signal is emitted and the dialog accepted whatever open_found_waybill did, since that
  // function returns nothing.
  emit waybill_opened(chosen);
  accept();
}

}  // namespace vemo
