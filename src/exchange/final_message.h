// The last step of an export or import: its message kept in the result, logged and shown.
#pragma once

#include "platform/text/log.h"
#include "session/session.h"

#include <QString>

namespace vemo {

template <class Result, class Status>
Result finish_with(Session& session, const QString& where, Result& result, Status status,
                   const QString& message) {
  result.status = status;
  result.message = message;
  log_debug(where, message);
  session.prompts->tell(message);
  return result;
}

}  // namespace vemo
