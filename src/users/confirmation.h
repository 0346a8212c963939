// Final confirmation of a waybill: once confirmed, only administrators may change it.
#pragma once

#include "session/session.h"

#include <QString>

#include <optional>

namespace vemo {

inline const QString kConfirmQuestion = QStringLiteral("你确定要最后确认运输托号吗？ ");
inline const QString kConfirmTitle = QStringLiteral("确认");
inline const QString kWaybillNumberEmpty = QStringLiteral("运输托号不能为空！ ");
inline const QString kReadOnlyCannotConfirm = QStringLiteral("只读用户不能确认运输托号！");
inline const QString kNotAWaybillPage = QStringLiteral("这个页面不是单据，没有可确认的运输托号。");

QString confirmed_message(const QString& ysth);       // 运输托号 … 已确认
QString confirm_failed_message(const QString& ysth);  // 运输托号 … 确认失败！
QString no_waybill_message(const QString& ysth);  // 运输托号 … 没有运单，不能确认。

enum class ConfirmOutcome {
  Confirmed,
  AlreadyRegistered,  // a row exists: taken as done, nothing shown
  Declined,
  ReadOnlyUser,
  NoNumber,
  NoWaybill,  // a report page, or a number without a waybill: nothing to confirm
  WriteFailed,
};

// Confirms the waybill number: asks first, then writes the whole qr_table row in one
// update. Read-only users are refused on every path.
ConfirmOutcome confirm_waybill(Session& session, DbConn& conn, const QString& ysth);

// Whether a waybill (yswtd1 row) has the number; nothing when the table cannot be read.
std::optional<bool> waybill_exists(Session& session, DbConn& conn, const QString& ysth);

enum class MissingWaybill {
  Tell,  // the confirmation command says there is nothing to confirm
  Pass,  // printing goes on without a word
};

// The command behind 数据确认 and 输入数据最后确认, and the step before printing: confirms
// the number in the page's waybill-number cell (the first of its key cells). Only a
// document page whose number has a waybill is asked about and written.
ConfirmOutcome confirm_page_waybill(Session& session, DbConn& conn, Sheet& sheet,
                                    MissingWaybill missing = MissingWaybill::Tell);

}  // namespace vemo
