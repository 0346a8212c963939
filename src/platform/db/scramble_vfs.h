// The SQLite file layer that lets the engine work on database files kept scrambled on
// disk: it reads the file's form from the file at every access to the scrambled bytes.
#pragma once

#include "platform/db/scramble_layout.h"

#include <QString>

struct sqlite3;

namespace vemo {

// Registers the layer once and gives its VFS name for sqlite3_open_v2().
const char* scramble_vfs_name();

// A URI for sqlite3_open_v2 with SQLITE_OPEN_URI (or for VACUUM INTO on such a connection).
// Scrambled: a new file is written scrambled from its first byte on.
enum class NewFileForm { AsWritten, Scrambled };
QString scramble_vfs_uri(const QString& path, NewFileForm form);

// Rewrites the head bytes of the connection's main file into the wanted form (Plain or
// Scrambled) under the database's exclusive lock; nothing is written when the form is
// right already. The connection must be open through this layer and outside a transaction.
bool rewrite_file_form(sqlite3* db, FileForm wanted, bool* rewritten, QString* why);

}  // namespace vemo
