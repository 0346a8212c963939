// Messages built around a number.
#include "exchange/exchange_texts.h"

namespace vemo {

QString copy_waybill_exists(const QString& number) {
  return QStringLiteral("新运单号：") + number + QStringLiteral(" 已存在，请重新输入新运单号！");
}

QString copy_ticket_exists(const QString& number) {
  return QStringLiteral("新货票编号：") + number +
         QStringLiteral(" 已存在，请重新输入新货票编号！");
}

}  // namespace vemo
