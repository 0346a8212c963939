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

  QLineEdit* number() const { return number_; }
  QLineEdit* shipper() const { return shipper_; }
  QLineEdit* consignee() const { return consignee_; }
  QLineEdit* phone() const { return phone_; }
  QLineEdit* from() const { return from_; }
  QLineEdit* to() const { return to_; }
  QLineEdit* departure() const { return departure_; }
  QLineEdit* arrival() const { return arrival_; }
  QTableWidget* results() const { return results_; }
  QLabel* status() const { return status_; }

  // Runs the search for the fields; false (with the reason shown) for a date it cannot read.
  bool run_search();
  // Opens the waybill of the selected row and closes the dialog.
  void open_selected();

 signals:
  void waybill_opened(const QString& number);

 private:
  Session& session_;
  QLineEdit* number_ = nullptr;
  QLineEdit* shipper_ = nullptr;
  QLineEdit* consignee_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* departure_ = nullptr;
  QLineEdit* arrival_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* open_ = nullptr;
  QTableWidget* results_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<WaybillHit> hits_;
};

}  // namespace vemo
