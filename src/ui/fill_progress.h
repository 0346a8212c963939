// The window's side of a long page fill: a progress dialog with 取消 while the report engine
// places records, the window repainting meanwhile, and a line in the status bar saying how
// many lines were placed when it is done.
#pragma once

#include "session/session.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>

class QMainWindow;
class QProgressDialog;

namespace vemo {

class FillProgress : public QObject {
  Q_OBJECT
 public:
  // Takes the session's progress hook for as long as it lives.
  FillProgress(Session& session, QMainWindow& window);
  ~FillProgress() override;

  QProgressDialog* dialog() const { return dialog_.get(); }

 private:
  void report(int done, int total);
  void finish_when_idle();

  Session& session_;
  QMainWindow& window_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool filling_ = false;
  bool in_report_ = false;
  QElapsedTimer last_report_;
  int lines_ = 0;  // records placed by the statements finished so far in this fill
};

}  // namespace vemo
