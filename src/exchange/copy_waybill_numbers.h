// Copying a waybill (master row and goods lines) under a new number, and optionally one of
// its freight tickets under a new ticket number with only its three prices.
#pragma once

#include "session/session.h"

#include <QString>
#include <QStringList>

namespace vemo {

struct CopyNumbers {
  QString old_ysth;  // Text1(0) 原运单号
  QString new_ysth;  // Text1(1) 新运单号
  QString old_hpbh;  // Text1(2) 原货票编号
  QString new_hpbh;  // Text1(3) 新货票编号
};

struct CopyResult {
  int rows_written = 0;
  QStringList unwritten;        // tables with rows the database refused
  bool waybill_copied = false;  // master row and lines under the new number
  bool ticket_copied = false;   // the ticket under its new number
  bool finished = false;        // reached the final message
};

// The dialog's 确定 after its question: runs both phases and shows their messages.
CopyResult copy_waybill_numbers(Session& session, const CopyNumbers& numbers);

}  // namespace vemo
