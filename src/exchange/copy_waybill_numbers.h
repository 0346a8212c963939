// Copying a waybill (master row and goods lines) under a new number, and optionally one of
// its freight tickets under a new ticket number with only its three prices.
#pragma once

#include "session/session.h"

#include <QString>

namespace vemo {

struct CopyNumbers {
  QString old_ysth;  // Text1(0) 原运单号
  QString new_ysth;  // Text1(1) 新运单号
  QString old_hpbh;  // Text1(2) 原货票编号
  QString new_hpbh;  // Text1(3) 新货票编号

  // Either ticket number given: the clerk wants a ticket copied.
  bool ticket_asked() const { return !old_hpbh.isEmpty() || !new_hpbh.isEmpty(); }
};

struct CopyResult {
  int rows_written = 0;
  bool waybill_copied = false;  // master row and lines under the new number
  bool ticket_copied = false;   // the ticket under its new number
  bool finished = false;        // reached the final message
  QString outcome;              // what was stored, or that nothing was and why
};

// The dialog's 确定 after its question: every check comes first, then everything is written
// in one transaction (all or nothing), and the messages are shown.
CopyResult copy_waybill_numbers(Session& session, const CopyNumbers& numbers);

}  // namespace vemo
