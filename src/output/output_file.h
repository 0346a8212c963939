// Output files written so that a crash never leaves a half-written one: the bytes go to a
// file beside the target, which is synced and renamed over it, then the folder is synced.
#pragma once

#include <QByteArray>
#include <QString>

namespace vemo {

// False (with the reason in *error, and logged) when the file could not be written; the
// target is then as it was.
bool write_output_file(const QString& path, const QByteArray& bytes, QString* error);

// A finished temporary file beside the target takes its place (synced first).
bool replace_output_file(const QString& temporary, const QString& path, QString* error);

}  // namespace vemo
