// Output files of the commands.
#include "cli/written_file.h"

#include "platform/file/durable_file.h"

namespace vemo::cli {

int write_output(Io& io, const QString& path, const QByteArray& bytes) {
  QString why;
  io.out.flush();  // what the command printed comes before content sent to standard output
  const bool written = write_file_atomically(path, bytes, &why);
  return finish_output(io, path, written, why);
}

int finish_output(Io& io, const QString& path, bool written, const QString& error) {
  if (!written) {
    io.err << error << '\n';
    return kFailed;
  }
  if (!is_stream_target(path)) io.out << path << '\n';
  return 0;
}

}  // namespace vemo::cli
