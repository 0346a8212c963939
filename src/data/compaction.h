// Compaction of the main database file: written compactly into a new file beside it,
// verified, and only then renamed over the main file.
#pragma once

#include "data/data_state.h"

#include <QString>

#include <functional>

namespace vemo {

enum class CompactResult {
  Compacted,  // the main file is the compacted file, in its mode's form
  Skipped,    // there was nothing to compact (no main file)
  Failed,     // nothing was replaced; the message says why
};

struct CompactOutcome {
  CompactResult result = CompactResult::Skipped;
  QString message;  // for the clerk when the compaction failed
};

// What the compaction does now and how far it got: called at least every tenth of a second
// through the whole run, with the percent of the new file written (0 … 100), or -1 while a
// step whose length is not known runs (the checks before and after the copy).
using CompactProgress = std::function<void(const QString& step, int percent)>;

// The temporary copy beside the main file: 澜川x.mdb.
QString compaction_copy_path(const DataState& state);

// Takes the station lock exclusively (refused while another process has the station open),
// writes the compacted copy in the mode's form, checks it (integrity, row counts of every
// table equal to the main file's) and renames it over the main file. On any failure the
// main file is as it was and the copy is removed.
CompactOutcome compact_main_db(const DataState& state, const CompactProgress& progress = {});

}  // namespace vemo
