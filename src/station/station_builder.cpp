// Building a station folder from the shipped content.
#include "station/station_builder.h"

#include "data/migrations.h"
#include "data/scramble.h"
#include "platform/db/connection.h"
#include "platform/db/sql_text.h"
#include "platform/file/durable_file.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"
#include "platform/workbook/workbook.h"
#include "station/demo_data.h"
#include "station/table_inserter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vemo {
namespace {

// Category under which a failed build is logged.
const QString kWhere = QStringLiteral("build_station");

// A step that failed stops the build; the message names the step.
struct Build {
  // The staging folder while building; move_into_place replaces it with the target.
  QString folder;
  // Borrowed from build_station, which keeps the content alive for the whole build.
  const StationContent& content;
  QString error;

  // Keeps only the first message, so an early, specific error is not overwritten by callers
  // further up. It returns false, so `step || build.fail(...)` yields the step's own result.
  bool fail(const QString& message) {
    if (error.isEmpty()) error = message;
    return false;
  }
};

// what names the source of the script in the error message.
bool run_script(Connection& db, const QString& script, Build& build, const QString& what) {
  return db.execute_script(script) || build.fail(what + ": " + db.error_string());
}

// The column order comes from the TSV header. A field with no value becomes NULL, not an empty
// string. It stops at the first refused row.
bool load_tsv(Connection& db, const QString& table, const TsvTable& tsv, Build& build,
              const QString& what) {
  TableInserter inserter(db, table, tsv.header);
  if (!inserter.ok()) return build.fail(what + ": " + inserter.error_string());
  std::vector<QVariant> values;
  for (const auto& row : tsv.rows) {
    values.clear();
    for (const TsvField& field : row) values.push_back(field ? QVariant(*field) : QVariant());
    if (!inserter.insert(values)) return build.fail(what + ": " + inserter.error_string());
  }
  return true;
}

// A read failure reports the content's own message; a load failure is prefixed with the relative
// path.
bool load_tsv_file(Connection& db, const QString& table, const QString& relative, Build& build) {
  QString why;
  const auto tsv = build.content.read_tsv(relative, &why);
  if (!tsv) return build.fail(why);
  return load_tsv(db, table, *tsv, build, relative);
}

bool open_new_db(Connection& db, const QString& path, Build& build) {
  if (!db.open(path, OpenMode::CreateIfMissing)) {
    return build.fail(path + ": " + db.error_string());
  }
  // A new file that nobody else sees yet: a crash leaves a folder to delete anyway.
  return run_script(db, QStringLiteral("pragma synchronous=off; pragma journal_mode=memory;"),
                    build, path);
}

// Page names come from the bbm column, and rows with no value there are skipped. With no bbm
// column the result is empty, so no per-page tables, rows or templates are built.
QStringList catalog_pages(const TsvTable& catalog) {
  QStringList pages;
  const qsizetype column = catalog.header.indexOf(QStringLiteral("bbm"));
  if (column < 0) return pages;
  for (const auto& row : catalog.rows) {
    if (row[size_t(column)]) pages << *row[size_t(column)];
  }
  return pages;
}

// Stamps the SQLite user_version with the current schema version of this database.
bool set_schema_version(Connection& db, StationDb which, Build& build) {
  if (db.execute(QStringLiteral("PRAGMA user_version = %1").arg(current_schema_version(which))))
    return true;
  return build.fail(QStringLiteral("无法写入数据库版本: ") + db.error_string());
}

// First builds the transfer template from the marked section of the main schema, then closes it.
// The main database then gets the full schema, change counters and its version. Users, per-page
// cell rows and optional demo data are then loaded in one transaction, committed once at the end.
bool build_main_db(Build& build, const QStringList& pages, const StationSetup& setup) {
  QString why;
  const auto schema = build.content.read(QStringLiteral("schema/main.sql"), &why);
  if (!schema) return build.fail(why);
  const QString script = QString::fromUtf8(*schema);

  Connection transfer;
  if (!open_new_db(transfer, build.folder + '/' + kTransferTemplateName, build)) return false;
  const QString transfer_script = transfer_part(script);
  // An empty marked section fails the build rather than producing an empty template.
  if (transfer_script.trimmed().isEmpty())
    return build.fail(QStringLiteral("主库结构中没有转移部分"));
  if (!run_script(transfer, transfer_script, build, kTransferTemplateName)) return false;
  transfer.close();

  Connection db;
  if (!open_new_db(db, build.folder + '/' + kMainDbName, build)) return false;
  if (!run_script(db, script, build, QStringLiteral("schema/main.sql"))) return false;
  // The transfer template above has no counter: exported files never carry it.
  if (!add_change_counters(db, &why)) return build.fail(kMainDbName + ": " + why);
  if (!set_schema_version(db, StationDb::Main, build)) return false;
  Transaction transaction(db);
  if (!load_tsv_file(db, QStringLiteral("ws_gxq"), QStringLiteral("users.tsv"), build)) {
    return false;
  }
  // celldxx.tsv is optional per page; when it exists, a load failure stops the build.
  for (const QString& page : pages) {
    const QString relative = QStringLiteral("pages/") + page + QStringLiteral("/celldxx.tsv");
    if (build.content.exists(relative) &&
        !load_tsv_file(db, QStringLiteral("celldxx"), relative, build)) {
      return false;
    }
  }
  // Demo data is written only for a positive count. A station name replaces the default home
  // station. write_demo_data runs inside the open transaction, as it requires.
  if (setup.demo_waybills > 0) {
    DemoOptions demo;
    demo.waybills = setup.demo_waybills;
    demo.seed = setup.demo_seed;
    demo.progress = setup.demo_progress;
    if (!setup.station_name.isEmpty()) demo.home_station = setup.station_name;
    if (!write_demo_data(db, demo, &why)) return build.fail(why);
  }
  if (!transaction.commit()) return build.fail(kMainDbName + ": " + db.error_string());
  return true;
}

// Loads catalog.tsv into bb. For each page, creates its map and pop tables from the commented
// patterns in the settings schema. It then loads map.tsv, pop.tsv, sql.tsv and cellact.tsv, all
// four of which each page must have.
bool build_settings_db(Build& build, const TsvTable& catalog, const QStringList& pages) {
  QString why;
  const auto schema = build.content.read(QStringLiteral("schema/settings.sql"), &why);
  if (!schema) return build.fail(why);
  const QString script = QString::fromUtf8(*schema);

  Connection db;
  if (!open_new_db(db, build.folder + '/' + kSettingsDbName, build)) return false;
  if (!run_script(db, script, build, QStringLiteral("schema/settings.sql"))) return false;
  if (!set_schema_version(db, StationDb::Settings, build)) return false;
  Transaction transaction(db);
  if (!load_tsv(db, QStringLiteral("bb"), catalog, build, QStringLiteral("catalog.tsv"))) {
    return false;
  }
  for (const QString& page : pages) {
    const QString dir = QStringLiteral("pages/") + page + '/';
    const QString map_table = table_pattern(script, QStringLiteral("\"<document name>\""), page);
    const QString pop_table = table_pattern(script, QStringLiteral("\"<document name>_pop\""),
                                            page + QStringLiteral("_pop"));
    if (map_table.isEmpty() || pop_table.isEmpty()) {
      return build.fail(QStringLiteral("schema/settings.sql: 没有对照表或弹出表的样式"));
    }
    if (!run_script(db, map_table, build, dir + QStringLiteral("map.tsv")) ||
        !run_script(db, pop_table, build, dir + QStringLiteral("pop.tsv")) ||
        !load_tsv_file(db, page, dir + QStringLiteral("map.tsv"), build) ||
        !load_tsv_file(db, page + QStringLiteral("_pop"), dir + QStringLiteral("pop.tsv"), build) ||
        !load_tsv_file(db, QStringLiteral("sql_查询"), dir + QStringLiteral("sql.tsv"), build) ||
        !load_tsv_file(db, QStringLiteral("cellact"), dir + QStringLiteral("cellact.tsv"), build)) {
      return false;
    }
  }
  if (!transaction.commit()) return build.fail(kSettingsDbName + ": " + db.error_string());
  return true;
}

// A short write counts as a failure, just like an open failure.
bool copy_content_file(Build& build, const QString& relative, const QString& target) {
  QString why;
  const auto bytes = build.content.read(relative, &why);
  if (!bytes) return build.fail(why);
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
    return build.fail(target + QStringLiteral(": 无法写入 (") + file.errorString() + ')');
  }
  return true;
}

// Both print folders are created even when there are no pages. template.htm is copied twice, to
// the root and to out_excel; out_hp.htm is copied only if the page has one.
bool copy_templates(Build& build, const QStringList& pages) {
  QDir folder(build.folder);
  if (!folder.mkpath(QStringLiteral("out_excel")) || !folder.mkpath(QStringLiteral("out_hp"))) {
    return build.fail(build.folder + QStringLiteral(": 无法建立打印模板文件夹"));
  }
  for (const QString& page : pages) {
    const QString dir = QStringLiteral("pages/") + page + '/';
    const QString file_name = page + QStringLiteral(".htm");
    if (!copy_content_file(build, dir + QStringLiteral("template.htm"),
                           folder.filePath(file_name)) ||
        !copy_content_file(build, dir + QStringLiteral("template.htm"),
                           folder.filePath(QStringLiteral("out_excel/") + file_name))) {
      return false;
    }
    if (build.content.exists(dir + QStringLiteral("out_hp.htm")) &&
        !copy_content_file(build, dir + QStringLiteral("out_hp.htm"),
                           folder.filePath(QStringLiteral("out_hp/") + file_name))) {
      return false;
    }
  }
  return true;
}

// Writes the TSV rows to the first worksheet. A station name goes into B1: an empty list gains one
// row, and the first row is padded to two cells first.
bool write_user_list(Build& build, const StationSetup& setup) {
  QString why;
  const auto tsv = build.content.read_tsv(QStringLiteral("userlist.tsv"), &why);
  if (!tsv) return build.fail(why);
  SheetRows rows;
  for (const auto& row : tsv->rows) {
    QStringList cells;
    for (const TsvField& field : row) cells << field.value_or(QString());
    rows.push_back(cells);
  }
  if (!setup.station_name.isEmpty()) {
    if (rows.empty()) rows.push_back(QStringList{QString()});
    while (rows.front().size() < 2) rows.front() << QString();
    rows.front()[1] = setup.station_name;
  }
  if (!write_first_worksheet(build.folder + '/' + kUserListName, rows, &why)) {
    return build.fail(kUserListName + ": " + why);
  }
  return true;
}

// The demo users and their passwords, for whoever opens the new folder first.
bool write_readme(Build& build, const StationSetup& setup) {
  QString why;
  const auto users = build.content.read_tsv(QStringLiteral("users.tsv"), &why);
  if (!users) return build.fail(why);
  // All three columns are looked up by name and are required. A row's missing value prints as
  // empty.
  const qsizetype name = users->header.indexOf(QStringLiteral("username"));
  const qsizetype right = users->header.indexOf(QStringLiteral("userright"));
  const qsizetype password = users->header.indexOf(QStringLiteral("mm"));
  if (name < 0 || right < 0 || password < 0) return build.fail(QStringLiteral("users.tsv: 缺少列"));
  QString text = QStringLiteral(
      "澜川物流站点文件夹\n\n"
      "澜川.mdb 主数据库，nb_set.mdb 设置数据库（正常模式下文件经过加扰），outmdb_y.md 转移模板，\n"
      "userlist.xlsx 用户名单（A 列用户名，B1 发站），<单据名>.htm 页面模板，out_excel/ 与 out_hp/ "
      "打印模板。\n\n"
      "演示用户（上线前请修改密码）：\n");
  for (const auto& row : users->rows) {
    text += QStringLiteral("  ") + row[size_t(name)].value_or(QString()) +
            QStringLiteral("  权限 ") + row[size_t(right)].value_or(QString()) +
            QStringLiteral("  密码 ") + row[size_t(password)].value_or(QString()) + '\n';
  }
  if (setup.demo_waybills > 0) {
    text += QStringLiteral("\n含演示数据，截止日期 2026-12-11。\n");
  }
  text += QStringLiteral(
      "\n开发人员检查数据库: vemo-cli mode 站点文件夹 dev --password 开发口令；"
      "完成后 vemo-cli mode 站点文件夹 normal。\n");
  QFile file(build.folder + QStringLiteral("/README.txt"));
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    return build.fail(file.fileName() + QStringLiteral(": 无法写入"));
  }
  return true;
}

// Both databases must end up in the scrambled form, and Skipped is the only outcome treated as
// failure. The transfer template is not touched.
bool scramble_databases(Build& build) {
  for (const QString& name : {kMainDbName, kSettingsDbName}) {
    const QString path = build.folder + '/' + name;
    if (ensure_scrambled(path) == ScrambleSync::Skipped) {
      return build.fail(path + QStringLiteral(": 无法转为正常模式的文件形式"));
    }
  }
  return true;
}

// Free means absent, or an existing directory with no entries at all, hidden and system ones
// included. A file of that name is not free.
bool folder_is_free(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.exists()) return true;
  return info.isDir() && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System);
}

}  // namespace

// Returns the text between the first begin marker and the first end marker, without the begin
// marker itself. For "-- transfer: begin\nA\n-- transfer: end" it returns "\nA\n". A missing
// marker, or an end before the begin, gives an empty string.
QString transfer_part(const QString& main_schema) {
  const QString begin = QStringLiteral("-- transfer: begin");
  const QString end = QStringLiteral("-- transfer: end");
  const qsizetype from = main_schema.indexOf(begin);
  const qsizetype to = main_schema.indexOf(end);
  if (from < 0 || to < from) return QString();
  return main_schema.mid(from + begin.size(), to - from - begin.size());
}

// The pattern lives in comment lines, each starting with "--" in the first column. Scanning finds
// "CREATE TABLE <marker> (" and collects lines until one starts with ");". Trailing "--" remarks
// are cut from collected lines, and the header takes sql_identifier(table_name). The pair "--   a
// TEXT, -- note" and "-- );" yield "a TEXT," and ");". An unclosed pattern gives an empty string.
QString table_pattern(const QString& settings_schema, const QString& marker,
                      const QString& table_name) {
  const QStringList lines = settings_schema.split('\n');
  const QString head = QStringLiteral("CREATE TABLE ") + marker + QStringLiteral(" (");
  QStringList statement;
  bool inside = false;
  for (const QString& raw : lines) {
    // Any line not starting with "--" stops collecting.
    if (!raw.startsWith(QLatin1String("--"))) {
      inside = false;
      continue;
    }
    QString line = raw.mid(2).trimmed();
    if (!inside) {
      if (line == head) {
        inside = true;
        statement << QStringLiteral("CREATE TABLE ") + sql_identifier(table_name) +
                         QStringLiteral(" (");
      }
      continue;
    }
    if (line.startsWith(QLatin1String(");"))) {
      statement << QStringLiteral(");");
      return statement.join('\n');
    }
    const qsizetype comment = line.indexOf(QLatin1String("--"));
    if (comment >= 0) line = line.left(comment).trimmed();
    statement << line;
  }
  return QString();
}

namespace {

// Every file of the new station reaches the disk before the folder is renamed into place.
bool sync_tree(Build& build) {
  QString why;
  // Files are synced first, then every subfolder, then the folder itself, so the directory entries
  // of the new files are also on disk.
  QDirIterator files(build.folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    if (!sync_file(files.next(), &why)) return build.fail(why);
  }
  QDirIterator folders(build.folder, QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (folders.hasNext()) {
    if (!sync_folder(folders.next(), &why)) return build.fail(why);
  }
  return sync_folder(build.folder, &why) || build.fail(why);
}

// The finished station takes the target's name in one rename (an empty target folder is
// replaced by it), so a killed build never leaves a half station under that name.
bool move_into_place(Build& build, const QString& target) {
  // The staging folder sits beside the target in the same parent, so this is a rename within one
  // directory.
  if (std::rename(QFile::encodeName(build.folder).constData(),
                  QFile::encodeName(target).constData()) != 0) {
    return build.fail(QStringLiteral("无法把新站点移到 ") + target);
  }
  build.folder = target;
  QString why;
  // The parent folder is synced so the rename itself is on disk.
  return sync_folder(QFileInfo(target).absolutePath(), &why) || build.fail(why);
}

// Each step runs only if every earlier one succeeded. A missing catalog therefore skips all later
// steps, and *catalog is never read without a value. fault_point fires after everything is synced
// and before the rename.
bool build_station_in(Build& build, const StationSetup& setup, const QString& target) {
  const StationContent& content = build.content;
  QString why;
  const auto catalog = content.read_tsv(QStringLiteral("catalog.tsv"), &why);
  bool ok = catalog.has_value() || build.fail(why);
  const QStringList pages = catalog ? catalog_pages(*catalog) : QStringList();
  ok = ok && build_main_db(build, pages, setup);
  ok = ok && build_settings_db(build, *catalog, pages);
  ok = ok && copy_templates(build, pages);
  ok = ok && write_user_list(build, setup);
  ok = ok && write_readme(build, setup);
  ok = ok && scramble_databases(build);
  ok = ok && sync_tree(build);
  if (ok) fault_point("init.built");
  // Captured before move_into_place, which points build.folder at the target. Cleanup after a
  // failure removes only the staging folder.
  const QString staging = build.folder;
  ok = ok && move_into_place(build, target);
  if (!ok) {
    log_skip(kWhere, target, build.error);
    QDir(staging).removeRecursively();
  }
  return ok;
}

}  // namespace

// Places the staging folder as a hidden sibling of the target: /data/cd becomes
// /data/.cd.vemo-init.
QString station_staging_folder(const QString& folder) {
  const QFileInfo target(QDir(folder).absolutePath());
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
         QStringLiteral(".vemo-init");
}

// Refuses a non-empty target without changing it. It then removes a staging folder left by an
// earlier build, creates a fresh one and builds into it. error is written only when the build
// fails.
bool build_station(const QString& folder, const StationSetup& setup, QString* error) {
  const StationContent content(setup.content_root);
  const QString target = QDir(folder).absolutePath();
  Build build{station_staging_folder(target), content, QString()};
  auto done = [&](bool ok) {
    if (!ok && error) *error = build.error;
    return ok;
  };
  if (!folder_is_free(folder)) {
    return done(build.fail(QStringLiteral("站点文件夹已存在且不为空，未作任何改动: ") + folder));
  }
  // What a killed build left is ours to remove: the staging folder has our name.
  if (QFileInfo::exists(build.folder)) QDir(build.folder).removeRecursively();
  // mkpath also creates any missing parents of the staging folder.
  if (!QDir().mkpath(build.folder)) {
    return done(build.fail(QStringLiteral("无法建立站点文件夹: ") + folder));
  }
  return done(build_station_in(build, setup, target));
}

}  // namespace vemo
