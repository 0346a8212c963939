// The commands of vemo-cli.
#pragma once

#include "cli/cli_options.h"

#include <QTextStream>

namespace vemo::cli {

// Bundles the two streams a command writes to: its result goes to out, and notices, questions and
// failures go to err.
struct Io {
  QTextStream& out;
  QTextStream& err;
};

// One entry of the command table in main.cpp. run receives the parsed options and returns the
// process exit status: 0 when done, 1 on failure, kUsageError for a bad command line.
struct Command {
  const char* name;
  // The usage text is also handed to usage_rules to build the option checks, so it is more than
  // help text.
  const char* usage;    // after "vemo-cli "
  const char* summary;  // one line, Chinese
  int (*run)(const Options& options, Io& io);
};

int run_login(const Options& options, Io& io);
int run_confirm(const Options& options, Io& io);
int run_init(const Options& options, Io& io);
int run_report(const Options& options, Io& io);
int run_mode(const Options& options, Io& io);
int run_render(const Options& options, Io& io);
int run_serve(const Options& options, Io& io);
int run_backup(const Options& options, Io& io);
int run_restore(const Options& options, Io& io);
int run_compact(const Options& options, Io& io);
int run_check(const Options& options, Io& io);

}  // namespace vemo::cli
