// Output files written so that a crash never leaves a half-written one (a file beside the
// target, synced and renamed over it), and streams and devices written directly.
#pragma once

#include <QByteArray>
#include <QString>

namespace vemo {

// False (with the reason in *error, and logged) when the file could not be written; the
// target is then as it was.
bool write_output_file(const QString& path, const QByteArray& bytes, QString* error);

// A finished temporary file (from scratch_path_for) takes the target's place; removed when
// that fails.
bool replace_output_file(const QString& temporary, const QString& path, QString* error);

}  // namespace vemo
