// Logging in, checking the document scope and filling one page through the report engine:
// the common part of the report and render commands.
#pragma once

#include "cli/commands.h"
#include "platform/sheet/sheet.h"
#include "session/session.h"

namespace vemo::cli {

// Exit status of a parameter text that does not suit the page.
inline constexpr int kBadParameters = kUsageError;

// Loads DIR/<page>.htm into the sheet and, when parameters are given, checks them against
// the page's parameter cells and fills it through the stored SQL. 0 when filled; otherwise
// the exit status, after printing why: 1 for a refused log-in, an unknown page or a page
// outside the user's document scope or a document number without a record, kBadParameters
// for parameters that do not suit.
int fill_page(Session& session, Sheet& sheet, const QString& folder, const QString& page,
              const QString& parameters, const Options& options, Io& io);

}  // namespace vemo::cli
