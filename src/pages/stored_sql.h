// The stored statements of a page (sql_查询), read once per page and kept with its cell map.
#pragma once

#include "session/session.h"

#include <QString>

#include <memory>
#include <vector>

namespace vemo {

struct StoredStatement {
  QString table_name;
  QString sql;          // sql_name, then sql_name_ex and sql_name_exe when not null
  bool stacks = false;  // add = "add"
};

using StoredStatements = std::shared_ptr<const std::vector<StoredStatement>>;

// The page's rows of sql_查询 in the order the settings database returns them.
StoredStatements read_stored_statements(Session& session, DbConn& conn, const QString& page);

}  // namespace vemo
