// Cell-map, catalog and stored-statement rows of the open page, read once and kept while the
// database they came from is unchanged: a committed edit looks them up many times.
#pragma once

#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "pages/stored_sql.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vemo {

struct PageCache {
  struct Source {
    const Connection* connection = nullptr;
    Connection::Stamp stamp;
    bool operator==(const Source&) const = default;
  };
  template <class T>
  struct Entry {
    Source source;
    T value;
  };
  QHash<QString, Entry<SharedCellMap>> maps;                 // by statement text
  QHash<QString, Entry<std::optional<CatalogRow>>> catalog;  // by document
  QHash<QString, Entry<StoredStatements>> statements;        // by statement text

  // Stamps read during the clerk's action under way, by connection.
  struct ActionStamp {
    ConnectionPtr connection;  // held, so that no other connection takes its address
    Connection::Stamp stamp;
  };
  bool in_action = false;
  QHash<const Connection*, ActionStamp> action_stamps;
};

// Where the statement is read from, as a cache source; nothing when its rows must be read
// every time (network mode, or a statement the server answers).
std::optional<PageCache::Source> cache_source(Session& session, DbConn& conn, const QString& sql);

// One clerk action looks the page up many times. Within it a connection's stamp is read once
// and kept while the connection itself writes nothing: another program's commit meanwhile
// counts as made after the action, as if it had come a moment later.
void begin_action_stamps(Session& session);
void end_action_stamps(Session& session);

// The session's cache; emptied when a page is opened.
PageCache& page_cache(Session& session);
void forget_page_cache(Session& session);

}  // namespace vemo
