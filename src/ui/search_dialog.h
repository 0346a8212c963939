// 查找: finds waybills by the beginning of their number, the shipper's or consignee's name or
// a phone, by a date range and a station pair, and opens the chosen one on the page.
#pragma once

#include "reports/waybill_search.h"
#include "session/session.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vemo {

// Opens 货物运单 and types the number into its key cell, as a clerk would: the page fills.
void open_found_waybill(Session& session, const QString& number);

class SearchDialog final : public QDialog {
  Q_OBJECT
 public:
  SearchDialog(Session& session, QWidget* parent = nullptr);

  QLineEdit* number = nullptr;
  QLineEdit* shipper = nullptr;
  QLineEdit* consignee = nullptr;
  QLineEdit* phone = nullptr;
  QLineEdit* from = nullptr;
  QLineEdit* to = nullptr;
  QLineEdit* departure = nullptr;
  QLineEdit* arrival = nullptr;
  QPushButton* find = nullptr;
  QPushButton* open = nullptr;
  QTableWidget* results = nullptr;
  QLabel* status = nullptr;

  // Runs the search for the fields; false (with the reason shown) for a date it cannot read.
  bool run_search();
  // Opens the waybill of the selected row and closes the dialog.
  void open_selected();

 signals:
  void waybill_opened(const QString& number);

 private:
  Session& session_;
  std::vector<WaybillHit> hits_;
};

}  // namespace vemo
