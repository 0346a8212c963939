// The session state shared by every window and procedure of one program run.
#pragma once

#include "data/data_state.h"
#include "platform/sheet/sheet.h"
#include "platform/text/prompts.h"
#include "session/save_outcome.h"
#include "session/window_model.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vemo {

struct PageCache;  // the open page's cell map and catalog rows, kept by the document engine

inline constexpr std::int16_t kEditGuardArmed = -12;
inline constexpr std::int16_t kEditGuardDisarmed = 12;
inline constexpr int kDefaultLogoX = 600;
inline constexpr int kDefaultLogoY = 240;

// The rows a report run wrote on a page below its blocks' template end (grown lines, the
// total line), so that the next clearing of the page empties them too.
struct WrittenRows {
  QString page;
  int last_row = 0;
  int used_rows = 0;  // the page's extent right after the run: tells a reloaded page apart
  // How the run grew the page, so that its print template grows alike: the last record row,
  // the total line (0 when none) and the rows inserted, in order (first inserted row, count).
  int bottom_row = 0;
  int total_row = 0;
  std::vector<std::pair<int, int>> inserted;
};

// A user row of the administrator's grid as it was filled from the data server (network
// mode): closing the grid sends only what changed since, checked against the server row.
struct ServerUserAsRead {
  qint64 key = 0;       // the server row
  qint64 changes = 0;   // its change counter when read
  QVariantList values;  // the local row right after it was filled, in field order
};

// Paths, connections, network texts and dev_marker come from DataState.
struct Session : DataState {
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The log-in dialog's network-mode box; network_mode() reads it.
  bool check3 = false;
  QString user_name;
  QString user_role;
  QString user_right;
  QString user_scope;
  QString start_station;
  QString current_ysth;
  std::int16_t sheet_edit_mode = 0;
  // True while a content change of the page is being processed; the changes that processing
  // raises itself are not processed again.
  bool change_in_progress = false;
  bool sheet_saved = false;
  SaveOutcome save_outcome;
  std::shared_ptr<PageCache> page_cache;
  // By page, what the latest report run on it wrote.
  QHash<const Sheet*, WrittenRows> report_rows;
  std::int32_t logo_x = 0;
  std::int32_t logo_y = 0;
  QString export_scope;
  // By the local row number bh; nothing while the grid's users were not read from the server.
  std::optional<QHash<qint64, ServerUserAsRead>> users_as_read;
  QString relogin_marker;
  // Message boxes; headless sessions answer No to every question unless told otherwise.
  std::shared_ptr<Prompts> prompts = std::make_shared<FixedAnswerPrompts>(PromptAnswer::No, false);

  // Form1, the main document window, as the engine sees it.
  MainWindowModel form1;
  // The page in the main window's grid; its active sheet name is the open document's name.
  Sheet Spreadsheet1;
  // The desktop app lets queued window input run here; headless runs leave it empty.
  std::function<void()> process_pending_messages;
  void pump() const {
    if (process_pending_messages) process_pending_messages();
  }
  // Long work says how far it got (records placed of a statement's records); empty: silent.
  std::function<void(int done, int total)> progress;
  // Set by the progress display when the clerk chose 取消; the report engine then stops
  // placing records (it writes nothing to the databases, so stopping is safe).
  bool stop_requested = false;
  QString station_folder;

  // excel_app has no stand-in: the print engine is created per job.

  // Frame load: fixes the two database paths inside the station folder.
  void set_station_folder(const QString& folder);
};

}  // namespace vemo
