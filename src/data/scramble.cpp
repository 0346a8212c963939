// The scrambling procedures over the byte layout of platform/db/scramble_layout.
#include "data/scramble.h"

#include "data/database_check.h"
#include "platform/db/connection.h"
#include "platform/db/scramble_layout.h"
#include "platform/db/scramble_vfs.h"
#include "platform/text/log.h"

namespace vemo {
namespace {

bool rotate_logged(Rotation rotation, const QString& path, const char* where) {
  QString why;
  if (rotate_file(rotation, path, &why)) return true;
  log_skip(where, path, why);
  return false;
}

// Rotating a file in neither form would only damage it further. Such a file is not plain,
// so it counts as scrambled enough; wanting it plain is a failure.
ScrambleSync leave_unknown(FileForm wanted, const QString& path) {
  log_skip("sync_file_scramble", path, "not a database file in either form");
  return wanted == FileForm::Plain ? ScrambleSync::Skipped : ScrambleSync::Unchanged;
}

}  // namespace

bool scramble_db_file(const QString& path) {
  return rotate_logged(Rotation::Scramble, path, "scramble_db_file");
}

bool unscramble_db_file(const QString& path) {
  return rotate_logged(Rotation::Restore, path, "unscramble_db_file");
}

bool marker_wants_plain(const QString& marker) { return marker == kDeveloperMarker; }

ScrambleSync sync_connection_form(const QString& marker, Connection& connection) {
  const QString path = connection.path();
  const FileForm form = file_form(path);
  const FileForm wanted = marker_wants_plain(marker) ? FileForm::Plain : FileForm::Scrambled;
  if (form == FileForm::Short || form == wanted) return ScrambleSync::Unchanged;
  if (form == FileForm::Unknown) return leave_unknown(wanted, path);
  bool rewritten = false;
  if (!connection.rewrite_file_form(wanted, &rewritten)) {
    log_skip("sync_file_scramble", path, connection.error_string());
    return ScrambleSync::Skipped;
  }
  if (!rewritten) return ScrambleSync::Unchanged;
  return wanted == FileForm::Plain ? ScrambleSync::Restored : ScrambleSync::Scrambled;
}

ScrambleSync sync_file_scramble(const QString& marker, const QString& path) {
  const FileForm form = file_form(path);
  if (form == FileForm::Short) {
    log_debug("sync_file_scramble", "left alone (missing or too short to scramble): " + path);
    return ScrambleSync::Unchanged;
  }
  const FileForm wanted = marker_wants_plain(marker) ? FileForm::Plain : FileForm::Scrambled;
  if (form == wanted) return ScrambleSync::Unchanged;  // a file in its form is not written
  if (form == FileForm::Unknown) return leave_unknown(wanted, path);
  // The head is rewritten under the database's own exclusive lock, so that no commit of
  // another connection can land between reading and writing it.
  Connection connection;
  if (!connection.open(path)) return ScrambleSync::Skipped;
  return sync_connection_form(marker, connection);
}

bool may_change_form(const DataState& state, const QString& marker, const QString& path) {
  const FileForm form = file_form(path);
  const FileForm wanted = marker_wants_plain(marker) ? FileForm::Plain : FileForm::Scrambled;
  if (form == wanted || (form != FileForm::Plain && form != FileForm::Scrambled)) return true;
  QString foreign;
  if (path == state.main_db_path) foreign = foreign_database_message(path, StationDb::Main);
  if (path == state.set_db_path) foreign = foreign_database_message(path, StationDb::Settings);
  if (foreign.isEmpty()) return true;
  log_skip("sync_file_scramble", path, "not this station's database: left as it is");
  return false;
}

void sync_db_scramble(const DataState& state, const QString& marker) {
  for (const QString& path : {state.main_db_path, state.set_db_path}) {
    if (may_change_form(state, marker, path)) sync_file_scramble(marker, path);
  }
}

ScrambleSync ensure_plain(const QString& path) {
  return sync_file_scramble(kDeveloperMarker, path);
}

ScrambleSync ensure_scrambled(const QString& path) {
  return sync_file_scramble(kNormalMarker, path);
}

}  // namespace vemo
