// User list workbook access.
#include "app/user_list.h"

#include "platform/text/log.h"

#include <QFileInfo>

namespace vemo {
namespace {

// Gives empty text for a row or column past the sheet's end, so short or ragged rows read as empty
// cells.
QString cell(const SheetRows& rows, size_t row, int column) {
  return row < rows.size() && column < rows[row].size() ? rows[row][column] : QString();
}

}  // namespace

bool UserList::load(const QString& path) {
  path_ = path;
  QString error;
  auto rows = read_first_worksheet(path, &error);
  loaded_ = rows.has_value();
  // A file that exists but cannot be read is damaged. A missing file is only not loaded, and a
  // later save may create it.
  damaged_ = !loaded_ && QFileInfo::exists(path);
  // On failure the earlier rows are dropped, so reloading never keeps a previous file's contents.
  rows_ = loaded_ ? std::move(*rows) : SheetRows();
  if (damaged_) {
    log_skip(QStringLiteral("userlist"), QStringLiteral("read ") + path,
             error + QStringLiteral(" (damaged: it will not be written)"));
  } else if (!loaded_) {
    log_skip(QStringLiteral("userlist"), QStringLiteral("read ") + path, error);
  }
  return loaded_;
}

QString user_list_notice(const UserList& list, const QString& user_role) {
  // Only an administrator, with the role's letter case ignored, gets the notice, and only for a
  // damaged list.
  if (!list.damaged() || user_role.toUpper() != QLatin1String("ADMIN")) return {};
  return QStringLiteral(
      "用户列表 userlist.xlsx 已损坏，无法读取；程序不会改写它。"
      "请用电子表格程序检查或从备份恢复（A 列用户名，B1 发站）。");
}

QStringList UserList::names() const {
  QStringList result;
  for (size_t r = 0; r < rows_.size(); ++r) {
    const QString name = cell(rows_, r, 0);
    if (!name.isEmpty()) result << name;
  }
  return result;
}

QString UserList::first_name() const { return cell(rows_, 0, 0); }

QString UserList::start_station() const { return cell(rows_, 0, 1); }

void UserList::note_typed_name(const QString& text) {
  for (size_t r = 0; r < rows_.size(); ++r) {
    // Matching is exact and case-sensitive on column A; a name already there causes no write.
    if (cell(rows_, r, 0) == text) return;
  }
  rows_.push_back(QStringList{text});
  save();
}

bool UserList::set_start_station(const QString& station) {
  // An empty list gets a first row, padded to two cells, so B1 exists even while A1 is empty.
  if (rows_.empty()) rows_.emplace_back();
  while (rows_[0].size() < 2) rows_[0] << QString();
  rows_[0][1] = station;
  return save();
}

bool UserList::save() {
  // path_ stays empty until load has run, so nothing is written before then.
  if (path_.isEmpty()) return false;
  if (damaged_) {
    log_skip(QStringLiteral("userlist"), QStringLiteral("save ") + path_,
             QStringLiteral("the file could not be read; it is kept as it is"));
    return false;
  }
  QString error;
  if (write_first_worksheet(path_, rows_, &error)) return true;
  log_skip(QStringLiteral("userlist"), QStringLiteral("save ") + path_, error);
  return false;
}

}  // namespace vemo
