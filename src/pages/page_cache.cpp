// The open page's cell map and catalog rows, kept between edits.
#include "pages/page_cache.h"

#include "data/routing.h"

namespace vemo {

std::optional<PageCache::Source> cache_source(Session& session, DbConn& conn, const QString& sql) {
  const DbConn* from = &conn;
  switch (route_query(sql, session.active_sheet_name(), session.network_mode())) {
    case Route::Settings:
      from = &session.set_conn;
      break;
    case Route::Remote:
      return std::nullopt;
    case Route::Given:
      break;
  }
  if (!from->local || from->factory || !from->local->is_open()) return std::nullopt;
  return PageCache::Source{from->local.get(), from->local->change_stamp()};
}

PageCache& page_cache(Session& session) {
  if (!session.page_cache) session.page_cache = std::make_shared<PageCache>();
  return *session.page_cache;
}

void forget_page_cache(Session& session) { session.page_cache.reset(); }

}  // namespace vemo
