// The open page's cell map and catalog rows, kept between edits.
#include "pages/page_cache.h"

#include "data/routing.h"

namespace vemo {

// The statement is routed as the query would be: Settings reads from the session's set_conn, and
// Remote is never cached. Only an open local connection without a factory can be a source.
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
  const Connection* connection = from->local.get();
  PageCache& cache = page_cache(session);
  // Outside an action, the current stamp is read on every call. Within one, the first stamp is
  // kept until the connection's own_changes differs, so only the connection's own writes make the
  // entry stale.
  if (!cache.in_action) return PageCache::Source{connection, connection->change_stamp()};
  auto kept = cache.action_stamps.find(connection);
  if (kept == cache.action_stamps.end() || kept->stamp.own_changes != connection->own_changes()) {
    kept = cache.action_stamps.insert(connection, {from->local, connection->change_stamp()});
  }
  return PageCache::Source{connection, kept->stamp};
}

void begin_action_stamps(Session& session) { page_cache(session).in_action = true; }

void end_action_stamps(Session& session) {
  PageCache& cache = page_cache(session);
  cache.in_action = false;
  cache.action_stamps.clear();
}

PageCache& page_cache(Session& session) {
  // The cache is created on first use. forget_page_cache drops it, so the next call starts an
  // empty one.
  if (!session.page_cache) session.page_cache = std::make_shared<PageCache>();
  return *session.page_cache;
}

void forget_page_cache(Session& session) { session.page_cache.reset(); }

}  // namespace vemo
