// Ordinary printing with preview and ticket printing, and the four commands that start them.
#pragma once

#include "output/print_job.h"

namespace vemo {

inline const QString kPrintDone = QStringLiteral("打印完毕。。。。");
inline const QString kSaveBeforePrint = QStringLiteral("你是否存盘？");
inline const QString kPrintModePreview = QStringLiteral("PrintPreview");
inline const QString kPrintModePrint = QStringLiteral("Print");

// Fills the print template of the sheet's page from template folder ("out_excel" or "out_hp")
// and previews it ("PrintPreview") or prints it ("Print"), the mode compared in any letter
// case. "打印完毕。。。。" follows once the job was handed to the printer or the preview was
// closed; a missing template, no printer or a refused job is said instead.
void print_sheet(Session& session, Sheet& sheet, const QString& mode,
                 const QString& template_folder, PrintPresenter& presenter);

enum class PrintSource {
  Button,  // 普通打印 / 票据打印 at the bottom: asks whether to save first
  Menu,    // 文件 › 普通打印 / 票据打印: saves unasked when the page has unsaved edits
};

// The commands: the save, the confirmation of the page's waybill (printing follows whatever
// its outcome), then the preview (Ordinary) or the ticket print (Ticket) of the main page.
void print_command(Session& session, PrintKind kind, PrintSource source, PrintPresenter& presenter);

}  // namespace vemo
