// The transfer file on disk: written beside its destination and renamed into place, and
// opened for reading without ever being written.
#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <memory>

namespace vemo {

// Where a transfer file is built before it replaces the destination.
QString transfer_work_path(const QString& target);

// A byte copy of source at path (replacing what is there), flushed to disk.
bool copy_file_synced(const QString& source, const QString& path, QString* why);

// A read-only, immutable connection through the scrambling file layer: the file may be plain
// or scrambled, on a read-only medium; it is never changed and nothing is created beside it.
// A WAL-mode file is refused. Null with *why (Chinese) on failure.
std::unique_ptr<Connection> open_read_only(const QString& path, QString* why);

}  // namespace vemo
