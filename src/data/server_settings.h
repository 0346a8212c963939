// How a station reaches the data server of network mode: TLS and the time limits, from the
// station's own settings file, so each station can be set for its line to the server.
#pragma once

#include <QString>

namespace vemo {

// The settings file in the station folder; a missing file or key keeps the default.
inline const QString kServerSettingsName = QStringLiteral("server.ini");

struct ServerSettings {
  // libpq's sslmode (disable … verify-full); empty: libpq's default (or PGSSLMODE).
  QString sslmode;
  // The root certificate that signs the server's, as a full path; empty: libpq's default.
  QString sslrootcert;
  // Seconds. A few seconds each: a clerk action fails and says so instead of hanging.
  int connect_timeout = 5;
  int lock_timeout = 5;        // waiting for a row another station holds
  int statement_timeout = 10;  // one statement of a clerk action
  // A read (opening a document, a look-up, a report) that gets no answer at all: a frozen
  // server or a dead line, not a slow report.
  int read_timeout = 120;
  int keepalives_idle = 10;  // a dead line is noticed after idle + interval * count
  int keepalives_interval = 5;
  int keepalives_count = 3;
  // False for work that is long on purpose (setting up the server): no lock, statement or
  // answer limits.
  bool time_limits = true;
};

// Reads [server] of the station's settings file; a relative sslrootcert is taken from the
// station folder. Unreadable values keep their default and are logged.
ServerSettings read_server_settings(const QString& station_folder);

}  // namespace vemo
