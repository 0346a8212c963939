// The stored-SQL engine: runs the statements of sql_查询 for the page on screen and lays
// their results into the page through its cell map.
#pragma once

#include "platform/db/recordset.h"
#include "session/session.h"

#include <QString>

namespace vemo {

class Sheet;
struct CellPos;

inline const QString kWaybillNotFound = QStringLiteral("该运输托号不存在？  ");
inline const QString kNothingFound = QStringLiteral("未找到！  ");
inline const QString kWaybillTitle = QStringLiteral("运输托号");

// Fills the page for the parameter text (a waybill number, or the page key "a*b").
// Returns 0, as callers expect.
int run_sheet_queries(Session& session, DbConn& conn, const QString& parameters, Sheet& sheet);

// In network mode, whether the data server answers; when not, the clerk is told that the
// document was not read, and the caller leaves the page as it is.
bool server_answers(Session& session, const Sheet& sheet);

// In network mode, after a statement of the page: false when the server refused it or could
// not be reached since the counts were taken; the clerk is told why (with the server's own
// words for a refusal), and the caller stops filling the page.
bool server_filled(Session& session, const Sheet& sheet, int refusals_before, int outages_before);

// Writes a stored field value into a cell as a load places it.
void place_stored_value(Sheet& sheet, CellPos at, const QVariant& value, FieldType type);

// Empties every mapped cell and block of the page except the "wbd" and "bao_ci" cells.
void clear_output_cells(Session& session, DbConn& conn, Sheet& sheet);

}  // namespace vemo
