// Writing files so that a kill at any moment leaves the old or the new content: a new file
// beside the old one, fsync, atomic rename, fsync of the folder. Only regular files are
// replaced that way: standard output ("-", /dev/stdout), a device, a FIFO or a link to one
// is written directly, never renamed over.
#pragma once

#include <QByteArray>
#include <QString>

namespace vemo {

// The name a file is written under before it replaces `target`: beside it, so the rename
// stays on one file system. Leftovers of this form are removed at start-up.
QString temp_path_for(const QString& target);
inline constexpr const char* kTempSuffix = ".vemo-tmp";

// Where a writer that needs a file name (a library writing by name) puts the content for
// `target`: temp_path_for() for a file, the system's temporary folder for a stream or a
// device, where nothing may be created beside it.
QString scratch_path_for(const QString& target);

// True for a target that is written directly: "-", /dev/stdout, /dev/stderr and any existing
// path that is not a regular file (nor a link to one).
bool is_stream_target(const QString& target);

// fsync of a file's content, and of a folder's entries (after a rename or unlink in it).
bool sync_file(const QString& path, QString* why = nullptr);
bool sync_folder(const QString& folder, QString* why = nullptr);

// Syncs `source`, renames it over `target` (keeping the mode `target` had) and syncs the
// folder. A stream target gets the content of `source` written into it, and `source` is
// removed. On failure `target` is as it was (a stream may have taken part of it) and
// `source` is left for the caller.
bool replace_file(const QString& source, const QString& target, QString* why = nullptr);

// The whole content through a temporary file and replace_file(), or straight into a stream.
// A new file gets the usual mode (0666 less the umask); a replaced one keeps its own.
bool write_file_atomically(const QString& path, const QByteArray& content, QString* why = nullptr);

// Removes a file and syncs its folder; a missing file counts as removed.
bool remove_file_durably(const QString& path, QString* why = nullptr);

}  // namespace vemo
