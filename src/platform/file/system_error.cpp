// Chinese texts of the system errors that file work meets.
#include "platform/file/system_error.h"

#include <cerrno>

namespace vemo {

// Each errno that file work meets has a fixed text, and some share one: EACCES and EPERM, EMFILE
// and ENFILE, ENXIO and ENODEV. Any other code falls to the default, which puts the number itself
// in the text, so the result is never empty.
QString system_error_text(int error_number) {
  switch (error_number) {
    case ENOENT:
      return QStringLiteral("没有这个文件或文件夹");
    case EACCES:
    case EPERM:
      return QStringLiteral("没有权限");
    case EROFS:
      return QStringLiteral("文件系统只读");
    case ENOSPC:
      return QStringLiteral("磁盘空间不足");
    case EDQUOT:
      return QStringLiteral("超出磁盘配额");
    case EEXIST:
      return QStringLiteral("文件已存在");
    case EISDIR:
      return QStringLiteral("这是一个文件夹");
    case ENOTDIR:
      return QStringLiteral("路径中有一部分不是文件夹");
    case EBUSY:
      return QStringLiteral("文件正被使用");
    case ENAMETOOLONG:
      return QStringLiteral("文件名太长");
    case EIO:
      return QStringLiteral("读写错误");
    case EXDEV:
      return QStringLiteral("不能跨文件系统移动");
    case ELOOP:
      return QStringLiteral("符号链接太多");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("打开的文件太多");
    case EFBIG:
      return QStringLiteral("文件太大");
    case EPIPE:
      return QStringLiteral("读取的一方已关闭");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("没有这个设备");
    case EINVAL:
      return QStringLiteral("不支持这个操作");
    case ECONNREFUSED:
      return QStringLiteral("连接被拒绝");
    case ETIMEDOUT:
      return QStringLiteral("连接超时");
    default:
      return QStringLiteral("系统错误 %1").arg(error_number);
  }
}

// The result is action, a space, the path, a full-width colon and the error's text. Callers in
// durable_file save errno before close() runs, so that the error reported is the one from the
// failed call.
QString file_failure(const QString& action, const QString& path, int error_number) {
  return action + QLatin1Char(' ') + path + QStringLiteral("：") + system_error_text(error_number);
}

}  // namespace vemo
