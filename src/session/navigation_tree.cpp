// Navigation tree from the catalog.
#include "session/navigation_tree.h"

#include "data/connections.h"
#include "platform/text/log.h"

#include <QSet>

namespace vemo {

// The root nodes are rebuilt from bb in bh order. If the query fails, the tree stays empty and the
// failure is logged.
void build_navigation_tree(Session& session) {
  std::vector<TreeNode>& nodes = session.form1.TreeView1;
  nodes.clear();
  auto rs = open_query(session, session.main_conn, QStringLiteral("select * from bb order by bh"));
  if (!rs->IsOpen()) {
    log_skip(QStringLiteral("navigation tree"), QStringLiteral("bb"), rs->ErrorString());
    return;
  }
  QSet<QString> keys;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // Columns by position: the document name, then the flag.
    const QString name = rs->Text(0);
    // A one-column catalog gives every row an empty flag, so every node is then keyless.
    const QString flag = rs->FieldCount() > 1 ? rs->Text(1) : QString();
    // The flag is compared lower-cased, so "A" also counts. Unflagged rows get an empty key and
    // are never checked for duplicates.
    if (flag.toLower() != QStringLiteral("a")) {
      nodes.push_back({QString(), name});
      continue;
    }
    // For a repeated flagged name, the first row keeps the node and later ones are logged and
    // skipped.
    if (keys.contains(name)) {
      log_skip(QStringLiteral("navigation tree"), name, QStringLiteral("duplicate node key"));
      continue;
    }
    keys.insert(name);
    nodes.push_back({name, name});
  }
}

}  // namespace vemo
