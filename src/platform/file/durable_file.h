// Writing files so that a kill at any moment leaves the old or the new content: a new file
// beside the old one, fsync, atomic rename, fsync of the folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace vemo {

// The name a file is written under before it replaces `target`: beside it, so the rename
// stays on one file system. Leftovers of this form are removed at start-up.
QString temp_path_for(const QString& target);
inline constexpr const char* kTempSuffix = ".vemo-tmp";

// fsync of a file's content, and of a folder's entries (after a rename or unlink in it).
bool sync_file(const QString& path, QString* why = nullptr);
bool sync_folder(const QString& folder, QString* why = nullptr);

// Syncs `source`, renames it over `target` and syncs the folder. On failure `target` is as
// it was and `source` is left for the caller.
bool replace_file(const QString& source, const QString& target, QString* why = nullptr);

// The whole content through a temporary file and replace_file().
bool write_file_atomically(const QString& path, const QByteArray& content, QString* why = nullptr);

// Removes a file and syncs its folder; a missing file counts as removed.
bool remove_file_durably(const QString& path, QString* why = nullptr);

}  // namespace vemo
