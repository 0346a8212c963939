// One clerk's action that stores (a committed edit, a page save): its writes are one
// transaction, what its saves could not write is told once when it ends, and a page the user
// may not write is put back to what is stored, so the page never shows a value the database
// does not hold.
#pragma once

#include "data/connections.h"
#include "session/session.h"

#include <memory>

namespace vemo {

inline const QString kActionNotStored = QStringLiteral(
    "存盘失败：数据库正被占用或无法写入，本次修改没有存入数据库。页面上的内容尚未存盘，请稍后按"
    "“手动存盘”再存。");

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
  // Only the outermost scope holds the transaction and the clerk's message boxes.
  std::unique_ptr<ActionTransaction> transaction_;
  std::shared_ptr<Prompts> prompts_;
  int outages_at_start_ = 0;
};

// Sends a network-mode write to the server and records a failure, told when the action
// ends; true when it was stored (always in local mode). Once a write of the action failed,
// the later ones are not sent.
bool note_submitted(Session& session, Recordset& recordset);

// After a write of the recordset failed: a row another program changed or deleted since the
// page read it refuses the whole action, which is then told and the page read again.
void note_write_failed(Session& session, Recordset& recordset);

// Before a record of `table` is added for the page: true, and the action refused as above,
// when a row of that table the page showed has been deleted by another program meanwhile
// (adding would bring it back over the other program's deletion).
bool shown_rows_deleted(Session& session, DbConn& conn, const Sheet& sheet, const QString& table);

// Whether the page shows stored records as they were read (local mode): a save with nothing
// typed since then has nothing to write.
bool page_shows_stored_rows(DbConn& conn, const Sheet& sheet);

// may_write_page for the action's saves. The answer is kept while the main file is held by
// the action's transaction and the action has written nothing since: nothing can have changed
// what it was read from. Asked again for anything else.
bool may_write_in_action(Session& session, DbConn& conn, const QString& key);

// Empties the page's output cells and fills them again from the database for the page key.
void reload_stored_page(Session& session, Sheet& sheet);

}  // namespace vemo
