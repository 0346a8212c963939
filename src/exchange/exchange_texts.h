// The texts the exchange dialogs and procedures show.
#pragma once

#include <QString>

namespace vemo {

inline const QString kExportDone = QStringLiteral("导出数据完毕");
inline const QString kExportDeleteDone = QStringLiteral("导出并删除数据完毕");
inline const QString kImportQuestion =
    QStringLiteral("如果导入，有可能覆盖原有数据，你确定要导入？ ");
inline const QString kImportTitle = QStringLiteral("导入");
inline const QString kImportDone = QStringLiteral("导入数据完毕");

inline const QString kCopyQuestion = QStringLiteral("你确定要复制运单号？");
inline const QString kCopyIncomplete = QStringLiteral("数据未输完");
// Ends in a colon because the copy appends the missing number; the ticket text below is also shown
// on its own when no ticket number was given.
inline const QString kCopyWaybillMissing = QStringLiteral("未找到运单号：");
inline const QString kCopyContinueTickets = QStringLiteral("是否继续复制货票编号？");
inline const QString kCopyTicketMissing = QStringLiteral("未找到货票编号：");
// Same wording as the page saves' ticket limit; the copy shows it when the new waybill's stored
// tickets plus the copied ones would exceed two.
inline const QString kCopyTicketLimit =
    QStringLiteral("同一运单号，运输货票只能有发送和到达2个编号，不能再增加编号！！");
inline const QString kCopyDone = QStringLiteral("复制完毕！！！ ");
// Also the outcome when the checks leave neither a waybill nor a ticket to copy.
inline const QString kCopyNothingCopied = QStringLiteral("没有复制任何数据。");
QString copy_waybill_exists(const QString& number);  // 新运单号：… 已存在，请重新输入新运单号！
QString copy_ticket_exists(const QString& number);  // 新货票编号：… 已存在，请重新输入新货票编号！

}  // namespace vemo
