// vemo-cli: station work from the command line.
#include "cli/commands.h"
#include "output/fonts.h"
#include "platform/text/log.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>

#include <iterator>
#include <memory>
#include <optional>

namespace vemo::cli {
namespace {

// The entries print in this order in the usage listing. Each usage string is also turned into
// option rules by usage_rules for parse_options, so editing it changes what a command accepts.
const Command kCommands[] = {
    {"login", "login 站点文件夹 --user 用户名 --password 密码 [--server 计算机名 --dsn 数据库DSN]",
     "检查登录并显示用户的权限", run_login},
    {"confirm",
     "confirm 站点文件夹 运输托号 --user 用户名 --password 密码 --yes [--server 计算机名 --dsn "
     "数据库DSN]",
     "最后确认运输托号（只读用户不能确认）", run_confirm},
    {"init", "init 站点文件夹 [--demo 运单数] [--seed 种子] [--station 发站]",
     "从随附内容建立新的站点文件夹（可含演示数据）", run_init},
    {"report",
     "report 站点文件夹 页面 参数文本 --user 用户名 --password 密码 [--out 文件.csv] [--server "
     "计算机名 --dsn 数据库DSN]\n"
     "页面和参数格式（参数用 * 隔开）见 vemo-cli pages 站点文件夹 --user 用户名 --password 密码",
     "按参数填写报表页面，输出 CSV 或对齐的文本表", run_report},
    {"pages", "pages 站点文件夹 --user 用户名 --password 密码",
     "列出用户可打开的页面、种类（单据或报表）和参数格式及示例", run_pages},
    {"mode", "mode 站点文件夹 dev|normal [--password 开发口令]",
     "数据库文件转为明文（开发）或加扰（正常）", run_mode},
    {"render",
     "render 站点文件夹 页面 [--params 参数文本] --user 用户名 --password 密码 --png 文件.png "
     "[--server 计算机名 --dsn 数据库DSN]",
     "把页面（给出参数时先填写）画成 PNG 图片", run_render},
    {"print",
     "print 站点文件夹 页面 [--key 编号 | --params 参数文本] [--ticket [--dx 毫米 --dy 毫米]] "
     "(--pdf 文件.pdf | --printer 打印机 | --xlsx 文件.xlsx) --user 用户名 --password 密码\n"
     "票据打印写成 PDF 时（--ticket --pdf），按 --printer 所给打印机的校准偏移移动，"
     "--dx、--dy 另给偏移（毫米），以便与票据纸对照",
     "按打印模板填写页面（--ticket 为票据打印），输出 PDF、Excel 文件或交给打印机", run_print},
    {"calibrate",
     "calibrate 站点文件夹 --printer 打印机 [--dx 毫米 --dy 毫米] [--pdf 文件.pdf] --user 用户名 "
     "--password 密码",
     "保存打印机的票据打印偏移并打印校准页（或写成 PDF）", run_calibrate},
    {"serve",
     "serve 站点文件夹 --db 数据库名 [--host 服务器] [--port 端口] [--db-user 数据库用户 "
     "--db-password 数据库密码] [--replace] --user 管理员 --password 密码",
     "在已有的 PostgreSQL 数据库中建立主数据库的表并复制全部数据（网络运行）", run_serve},
    {"export",
     "export 站点文件夹 --scope all|fs|dd --from 开始时间 --to 结束时间 [--fz 发站 --dz 到站] "
     "[--delete --yes] --out 文件.mdb --user 用户名 --password 密码",
     "把时间段内的单据导出到转移数据库（文件名加 _all、_fs发站 或 _dd）", run_export},
    {"import",
     "import 站点文件夹 文件.mdb [--fs-mark FSC --dd-mark DDR] --yes --user 用户名 --password 密码",
     "把转移数据库导入主数据库（全部成功或全不导入）", run_import},
    {"copy",
     "copy 站点文件夹 --from-ysth 原运单号 --to-ysth 新运单号 [--from-hpbh 原货票编号 --to-hpbh "
     "新货票编号] --yes --user 用户名 --password 密码 [--server 计算机名 --dsn 数据库DSN]",
     "以新运单号复制运单（及一张货票的单价）", run_copy},
    {"backup", "backup 站点文件夹 --user 管理员 --password 密码",
     "备份主数据库（保留四代 澜川1.mdb … 澜川4.mdb）", run_backup},
    {"restore", "restore 站点文件夹 [编号 --yes | --list] --user 管理员 --password 密码",
     "用备份 编号（1-4；0 为最近一次恢复前的文件，0-N 为更早的）替换主数据库，原文件另存为 "
     "澜川0…mdb",
     run_restore},
    {"compact", "compact 站点文件夹 --user 管理员 --password 密码",
     "压缩主数据库（其他程序打开本站点时拒绝）", run_compact},
    {"check", "check 站点文件夹 --user 管理员 --password 密码",
     "检查两个数据库的完整性、文件形式和中断操作的遗留；一切正常时退出码为 0", run_check},
};

// Commands that draw pages: they need fonts and a platform plugin.
bool draws(const char* command) {
  // Matches the command name exactly and case-sensitively.
  for (const char* name : {"render", "print", "calibrate"}) {
    if (qstrcmp(command, name) == 0) return true;
  }
  return false;
}

// Each name is padded to 10 columns so that the summaries line up.
void print_usage(QTextStream& stream) {
  stream << QStringLiteral(
                "用法: vemo-cli 命令 站点文件夹 [参数] [--user 用户名 --password 密码]\n\n")
         << QStringLiteral("命令:\n");
  for (const Command& command : kCommands) {
    stream << "  " << QString::fromUtf8(command.name).leftJustified(10) << ' '
           << QString::fromUtf8(command.summary) << '\n';
  }
  stream << QStringLiteral(
      "\n每个命令都接受 --help；vemo-cli --version 显示版本。\n"
      "退出码: 0 完成，1 操作失败或登录被拒绝，2 命令行有误。\n");
}

// A linear, case-sensitive search that returns nullptr for an empty or unknown name.
const Command* find_command(const QString& name) {
  for (const Command& command : kCommands) {
    if (name == QLatin1String(command.name)) return &command;
  }
  return nullptr;
}

}  // namespace
}  // namespace vemo::cli

int main(int argc, char** argv) {
  using namespace vemo::cli;
  // Called before any application object exists, so messages from the application's construction
  // are routed as well.
  vemo::route_qt_messages_to_log();
  // Drawing needs fonts and a platform plugin; without a display the offscreen one serves.
  std::unique_ptr<QCoreApplication> holder;
  // The command is read from raw argv because it decides which application class to build:
  // QGuiApplication for drawing commands, QCoreApplication otherwise.
  if (argc > 1 && draws(argv[1])) {
    // offscreen is set only when QT_QPA_PLATFORM is unset or empty, so a platform the user chose
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    holder = std::make_unique<QGuiApplication>(argc, argv);
    // The default font is set only after the GUI application exists, which setFont requires.
    QGuiApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
    vemo::install_font_substitutions();
  } else {
    holder = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication& app = *holder;
  QTextStream out(stdout);
  QTextStream err(stderr);
  Io io{out, err};
  // Drops the program name, so args[0] is the command name.
  const QStringList args = app.arguments().mid(1);
  const QString first = args.value(0);
  // --help and --version are recognised only as the first argument. After a command name, --help
  // goes through parse_options instead.
  if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
    print_usage(out);
    return 0;
  }
  if (first == QLatin1String("--version")) {
    out << QStringLiteral("vemo-cli %1（提交 %2）\n")
               .arg(QStringLiteral(VEMO_VERSION), QStringLiteral(VEMO_COMMIT));
    return 0;
  }
  const Command* command = find_command(first);
  if (command == nullptr) {
    // The message tells apart no command, an option given where a command belongs, and an unknown
    // name. Usage then follows on err.
    if (first.isEmpty())
      err << QStringLiteral("缺少命令") << "\n\n";
    else if (first.startsWith('-'))
      err << QStringLiteral("未知选项 ") << first << "\n\n";
    else
      err << QStringLiteral("未知命令: ") << first << "\n\n";
    print_usage(err);
    return kUsageError;
  }
  const QString usage = QString::fromUtf8(command->usage);
  QString problem;
  // Only the arguments after the command name are parsed, against the rules built from that
  // command's usage string.
  const std::optional<Options> options =
      parse_options(first, args.mid(1), usage_rules(usage), &problem);
  if (!options) {
    err << QStringLiteral("vemo-cli ") << first << QStringLiteral(": ") << problem << '\n'
        << QStringLiteral("用法: vemo-cli ") << usage << '\n';
    return kUsageError;
  }
  // --help after a successful parse prints the usage and summary and exits 0 without running the
  // command.
  if (options->has(QStringLiteral("help"))) {
    out << QStringLiteral("用法: vemo-cli ") << usage << '\n'
        << QString::fromUtf8(command->summary) << '\n';
    return 0;
  }
  // The command's return value becomes the process exit status.
  return command->run(*options, io);
}
