// Running vemo-cli (or another program) from a test and keeping what it said.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vemo::test {

struct ProgramRun {
  int status = -1;  // -1 when the program crashed or did not finish
  QString out;
  QString err;
};

inline ProgramRun run_program(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProgramRun run;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    run.err = program + QStringLiteral(" did not finish");
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

#ifdef VEMO_CLI
inline ProgramRun run_cli(const QStringList& args, const QProcessEnvironment& env =
                                                       QProcessEnvironment::systemEnvironment()) {
  return run_program(QStringLiteral(VEMO_CLI), args, env);
}
#endif

}  // namespace vemo::test
