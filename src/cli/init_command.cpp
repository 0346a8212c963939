// vemo-cli init: a new station folder from the shipped content, optionally with demo data.
#include "cli/commands.h"

#include "platform/text/number_text.h"
#include "station/station_builder.h"

#include <QElapsedTimer>

#include <unistd.h>

#include <cstdio>

namespace vemo::cli {

// --demo and --seed are validated before build_station runs, so a bad value exits with kUsageError
// and creates nothing.
int run_init(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  if (folder.isEmpty()) {
    io.err << QStringLiteral("缺少站点文件夹\n");
    return kUsageError;
  }
  StationSetup setup;
  setup.station_name = options.value(QStringLiteral("station"));
  if (options.has(QStringLiteral("demo"))) {
    const QString count = options.value(QStringLiteral("demo"));
    // --demo without a value means 24 waybills. A given value must be a whole number from 0 to
    // 10000000. For example, 2.5 fails because casting it to qint64 gives 2, which differs from
    // 2.5.
    const auto n = count.isEmpty() ? std::optional<double>(24) : parse_number_text(count);
    if (!n || *n < 0 || *n > 10000000 || *n != double(qint64(*n))) {
      io.err << QStringLiteral("--demo 演示运单数无效: ") << count << '\n';
      return kUsageError;
    }
    setup.demo_waybills = int(*n);
  }
  if (options.has(QStringLiteral("seed"))) {
    const auto seed = parse_number_text(options.value(QStringLiteral("seed")));
    // The seed must be a non-negative whole number; there is no upper bound here.
    if (!seed || *seed < 0 || *seed != double(qint64(*seed))) {
      io.err << QStringLiteral("--seed 随机种子无效: ") << options.value(QStringLiteral("seed"))
             << '\n';
      return kUsageError;
    }
    setup.demo_seed = std::uint64_t(*seed);
  }
  // A demo count of 0 prints no announcement and sets no progress callback.
  if (setup.demo_waybills > 0) {
    io.err << QStringLiteral("建立站点文件夹 ") << folder << QStringLiteral("，演示运单 ")
           << number_text(setup.demo_waybills) << QStringLiteral(" 张…\n");
    io.err.flush();
    // The progress callback is set only for a terminal, and it captures io by reference for use
    // while build_station runs.
    if (isatty(fileno(stderr))) {
      setup.demo_progress = [&io](int done, int total) {
        io.err << QStringLiteral("\r演示运单：已写 %1/%2 张").arg(done).arg(total)
               << (done >= total ? "\n" : "");
        io.err.flush();
      };
    }
  }
  // The timer starts just before build_station, so the seconds printed cover the whole build. The
  // milliseconds are divided by 1000, so 2500 prints 2.5.
  QElapsedTimer timer;
  timer.start();
  QString error;
  if (!build_station(folder, setup, &error)) {
    io.err << error << '\n';
    return 1;
  }
  io.out << QStringLiteral("已建立站点文件夹: ") << folder << '\n';
  if (setup.demo_waybills > 0) {
    io.out << QStringLiteral("演示运单: ") << number_text(setup.demo_waybills)
           << QStringLiteral("，用时 ") << number_text(double(timer.elapsed()) / 1000.0)
           << QStringLiteral(" 秒\n");
  }
  io.out << QStringLiteral("用户和演示密码见 README.txt\n");
  return 0;
}

}  // namespace vemo::cli
