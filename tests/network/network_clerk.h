// A clerk of network mode as the tests drive one: logged in with 网络运行, the waybill page
// open, saving cell by cell.
#pragma once

#include "app/login.h"
#include "app/user_list.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "platform/sheet/sheet_events.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"
#include "support/station_session.h"

#include <memory>

namespace vemo::test {

struct NetworkClerk {
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

// Null when the log-in, the user list or the page failed. `prompts` stands in for the
// clerk's own scripted ones when given.
inline std::unique_ptr<NetworkClerk> network_clerk(const QString& folder, const LoginInput& input,
                                                   std::shared_ptr<Prompts> prompts = nullptr) {
  auto clerk = std::make_unique<NetworkClerk>();
  Session& session = clerk->session;
  session.set_station_folder(folder);
  if (!log_in(session, input).succeeded) return nullptr;
  session.set_conn = open_connection(session, session.set_db_path);
  session.prompts = prompts ? prompts : clerk->prompts;
  UserList users;
  if (!users.load(folder + '/' + kUserListName)) return nullptr;
  session.start_station = users.start_station();
  connect_page_events(session, session.Spreadsheet1);
  if (!open_document(session, kWaybillDocument)) return nullptr;
  session.sheet_edit_mode = kEditGuardArmed;
  session.Spreadsheet1.user_focus_in();
  set_check2(session, false);
  return clerk;
}

}  // namespace vemo::test
