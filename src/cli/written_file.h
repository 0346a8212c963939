// Writing a command's output file, which may be standard output ("-") or a device.
#pragma once

#include "cli/commands.h"

#include <QByteArray>

namespace vemo::cli {

// Writes the bytes durably (directly into a stream or a device). On success the file's name
// goes to standard output, unless the content itself went there; on failure the Chinese
// reason goes to standard error. The exit status.
int write_output(Io& io, const QString& path, const QByteArray& bytes);

// The same after another writer wrote `path` (or failed with `error`).
int finish_output(Io& io, const QString& path, bool written, const QString& error);

}  // namespace vemo::cli
