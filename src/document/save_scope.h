// One clerk's action that stores (a committed edit, a page save): what its saves could not
// write is told once when it ends, and a page the user may not write is put back to what is
// stored, so the page never shows a value the database does not hold.
#pragma once

#include "session/session.h"

namespace vemo {

// Another station's change or record got there first: the page shows what is stored.
QString changed_elsewhere_message(const QString& document, const QString& number);
QString created_elsewhere_message(const QString& document, const QString& number);

inline const QString kWriteRefused = QStringLiteral(
    "没有修改权限（只读用户，或运单已确认后只有管理员可以修改），修改未存盘，页面已恢复为已存内容"
    "。");

// "以下单元格的内容不能存入数据库……": the cells whose value was not written.
QString refused_cells_message(const QStringList& cells);

class SaveScope {
 public:
  SaveScope(Session& session, Sheet& sheet);
  ~SaveScope();
  SaveScope(const SaveScope&) = delete;
  SaveScope& operator=(const SaveScope&) = delete;

 private:
  Session& session_;
  Sheet& sheet_;
  int outages_at_start_ = 0;
};

// Sends a network-mode write to the server and records a failure, told when the action
// ends; true when it was stored (always in local mode). Once a write of the action failed,
// the later ones are not sent.
bool note_submitted(Session& session, Recordset& recordset);

// Empties the page's output cells and fills them again from the database for the page key.
void reload_stored_page(Session& session, Sheet& sheet);

}  // namespace vemo
