// Table model over a recordset.
#include "ui/recordset_table_model.h"

#include "platform/text/log.h"
#include "platform/text/number_text.h"

namespace vemo {
namespace {

// The location tag under which seek logs its skips.
const QString kWhere = QStringLiteral("grid");

}  // namespace

RecordsetTableModel::RecordsetTableModel(std::unique_ptr<Recordset> recordset, QObject* parent)
    : QAbstractTableModel(parent), recordset_(std::move(recordset)) {
  // A null recordset is replaced by an empty one, so the other methods can always dereference
  // recordset_.
  if (!recordset_) recordset_ = std::make_unique<Recordset>();
  // Every record's texts are read into rows_ once; after this loop the cursor stays at Eof until a
  // later seek or write moves it.
  for (recordset_->MoveFirst(); !recordset_->Eof(); recordset_->MoveNext()) {
    rows_.push_back(current_texts());
  }
}

RecordsetTableModel::~RecordsetTableModel() = default;

void RecordsetTableModel::set_captions(const QStringList& captions) {
  captions_ = captions;
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : recordset_->FieldCount();
}

// Values come from the cached rows_, not the recordset. A column beyond the row's list gives an
// empty string through QStringList::value.
QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return rows_[index.row()].value(index.column());
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1: section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  return section < captions_.size() ? captions_[section] : recordset_->FieldName(section);
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// Unchanged text returns false without touching the database. Otherwise the cursor is moved to the
// row and the write runs through the guard.
bool RecordsetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  const QString text = value.toString();
  if (text == rows_[index.row()].value(index.column())) return false;
  if (!seek(index.row())) return false;
  const bool written = guarded(index.row(), [&] {
    if (recordset_->SetValue(index.column(), text) && recordset_->Update()) return true;
    recordset_->CancelUpdate();  // the refusal is logged by the recordset
    return false;
  });
  if (!written) return false;
  // The stored row may differ from the typed text (number text, dates).
  rows_[index.row()] = current_texts();
  // The whole row is announced as changed, since the re-read texts may differ in more than the
  // edited column.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

bool RecordsetTableModel::insertRows(int row, int count, const QModelIndex& parent) {
  // Only appending is allowed: row must equal rowCount(), and count must be at least 1.
  if (parent.isValid() || row != rowCount() || count < 1) return false;
  for (int i = 0; i < count; ++i) {
    // Each record is written before its row appears. A failure part-way keeps the rows already
    // added and returns false.
    if (!recordset_->AddNew() || !recordset_->Update()) {
      recordset_->CancelUpdate();
      return false;
    }
    // The new record is the current one, at the end of the recordset.
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(current_texts());
    endInsertRows();
  }
  return true;
}

bool RecordsetTableModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) return false;
  bool all = true;
  // Deletes from the last row back to the first, so earlier indexes stay valid; rows 2 to 4 are
  // deleted as 4, 3, 2.
  for (int r = row + count - 1; r >= row; --r) {
    if (!seek(r) || !guarded(r, [&] { return recordset_->Delete(); })) {
      // A failed or refused row is kept and the others are still tried; the result is false if any
      // row stayed.
      all = false;
      continue;
    }
    beginRemoveRows(QModelIndex(), r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
  }
  return all;
}

bool RecordsetTableModel::guarded(int row, const std::function<bool()>& write) {
  // The guard receives the cached texts as shown, which may differ from the record's current
  // content.
  return guard_ ? guard_(rows_[row], write) : write();
}

bool RecordsetTableModel::seek(int row) {
  // Walks from the first record each time, so seeking row n costs n moves; a row past the end is
  // logged by its 1-based number.
  recordset_->MoveFirst();
  for (int i = 0; i < row && !recordset_->Eof(); ++i) recordset_->MoveNext();
  if (recordset_->Eof()) {
    log_skip(kWhere, QStringLiteral("row ") + number_text(row + 1),
             QStringLiteral("the recordset has no such row"));
    return false;
  }
  return true;
}

QStringList RecordsetTableModel::current_texts() const {
  QStringList texts;
  for (int i = 0; i < recordset_->FieldCount(); ++i) texts << recordset_->Text(i);
  return texts;
}

}  // namespace vemo
