// The usual system errors in the clerk's language: the English texts of strerror never reach a
// message.
#pragma once

#include <QString>

namespace vemo {

// "没有这个文件或文件夹" for ENOENT, and so on; an unusual code is given by its number.
QString system_error_text(int error_number);

// What failed and why: "无法建立 /a/b.pdf：没有权限".
QString file_failure(const QString& action, const QString& path, int error_number);

}  // namespace vemo
