// Which pages store records, and whether the record a page's key names is stored yet.
#pragma once

#include "pages/cell_map.h"
#include "session/session.h"

#include <QString>

#include <vector>

namespace vemo {

// A document's key cells name table columns (the waybill number is yswtd1.ysth); a page whose
// key cells are only parameters (a report's dates, the customer register's name) looks
// records up and stores nothing: its key is no record's key.
bool page_stores_records(const std::vector<MapRow>& map);
bool page_stores_records(Session& session, DbConn& conn, const QString& document);

// True when the table of the page's first key cell holds a record under the page key.
bool page_record_stored(Session& session, DbConn& conn, Sheet& sheet);

// "客户登记表只供查询，…": an edit on a page that stores nothing.
QString lookup_page_message(const QString& document);

// What a save is told when a key cell of the page is empty: "没有存盘：运输托号为空…".
QString empty_key_message(const QString& key_column);

}  // namespace vemo
