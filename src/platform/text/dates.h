// Dates as the system keeps them: ISO text YYYY-MM-DD (with time YYYY-MM-DD HH:MM:SS).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vemo {

// Today's date as a cell and a date column hold it. It is the calendar's date unless a
// FixedToday is alive, or the environment names a day in VEMO_TODAY (YYYY-MM-DD), so that
// tests and demonstrations give the same result on any day.
QDate today();
QString today_text();

// Fixes today's date while it lives.
class FixedToday {
 public:
  explicit FixedToday(const QDate& day);
  ~FixedToday();
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;

 private:
  QDate previous_;
};
QString date_text(const QDate& date);

// Reads year-month-day dates written with "/" or "-" (2004/1/5, 2004-01-05), with an
// optional time of day, and gives the ISO text; other orders are refused.
std::optional<QString> iso_date_text(const QString& text);

}  // namespace vemo
