// vemo [STATION_FOLDER]: the desktop application on one station folder (default: here).
#include "app/user_list.h"
#include "output/fonts.h"
#include "platform/text/log.h"
#include "session/session.h"
#include "ui/frame_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "用法: vemo [站点文件夹]\n"
    "打开一个站点文件夹（含 澜川.mdb、nb_set.mdb、userlist.xlsx 和页面模板），缺省为当前文件夹。\n"
    "新站点用 vemo-cli init 文件夹 [--demo 张数] 建立。\n";

}  // namespace

int main(int argc, char** argv) {
  // Help and version need no display: answer them before the application connects to one.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vemo %s\n", VEMO_VERSION);
      return 0;
    }
  }
  vemo::route_qt_messages_to_log();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vemo"));
  QApplication::setApplicationVersion(QStringLiteral(VEMO_VERSION));
  QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
  vemo::install_font_substitutions();

  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const QString folder = QDir(args.value(0, QDir::currentPath())).absolutePath();
  // A wrong folder would only show as a refused log-in; say what is missing instead.
  if (!QFileInfo::exists(folder + QStringLiteral("/澜川.mdb"))) {
    const QString text = QStringLiteral(
                             "站点文件夹 %1 中没有主数据库 澜川.mdb。\n请用 vemo "
                             "站点文件夹 启动，或先用 vemo-cli init 建立站点。")
                             .arg(folder);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("澜川物流"), text, QMessageBox::NoButton);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    return 2;
  }
  // Declared before the frame, so that every window is gone before them.
  vemo::Session session;
  vemo::UserList user_list;
  vemo::FrameWindow frame(session, user_list, folder);
  frame.start();
  return QApplication::exec();
}
