// The demo generator. Every amount is derived the way the pages compute it (line freight from
// quantity and rate, totals from lines, capitals through the engine's conversion), so the
// reports over demo data agree with the documents.
#include "station/demo_data.h"

#include "platform/text/capital_numerals.h"
#include "platform/text/dates.h"
#include "platform/text/number_text.h"
#include "station/demo_parties.h"
#include "station/demo_random.h"
#include "station/table_inserter.h"

#include <QHash>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace vemo {
namespace {

// Unit text handed to capital_amount for the waybill and ticket totals, so both documents spell
// their totals in capitals the same way.
const QString kAmountUnits = QStringLiteral("元#角#分;2");
// Vehicle nature text for the clxz columns, chosen by DemoVehicle::own on waybills, tickets and
// vouchers.
const QString kOwn = QStringLiteral("自有车辆");
const QString kHired = QStringLiteral("外雇车辆");
// The clerk drawn for a waybill is reused as handler and maker on its ticket, vouchers and slips.
const char* const kClerks[] = {"张丽", "admin"};
const char* const kTransportKinds[] = {"汽车运输", "汽车运输", "零担快运", "行包快运", "整车运输"};
// The payment decides which of the three amount columns of a ticket receives its total (see
// write_ticket).
const char* const kPayments[] = {"现金", "记帐", "记帐", "到付"};
// 送货上门 adds a delivery fee to arrival tickets and a delivery voucher to arriving consignments.
const char* const kHandovers[] = {"自提", "送货上门"};
// The first character of the chosen warehouse also opens the storage place of each inbound slip
// line.
const char* const kWarehouses[] = {"一号库", "二号库", "三号库"};

double r2(double x) { return std::round(x * 100.0 + (x >= 0 ? 1e-7 : -1e-7)) / 100.0; }

// Empty party texts are stored as SQL NULL, not as empty strings.
QVariant text_or_null(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// A zero amount is stored as NULL, so an uninsured line leaves its insured value and insurance
// cells empty.
QVariant money_or_null(double amount) { return amount == 0 ? QVariant() : QVariant(amount); }

// One goods line: freight is the charged quantity times the rate, insurance is 0.3% of the insured
// value, and subtotal is their sum. Each is rounded to cents on its own.
struct Line {
  const DemoGoods* goods = nullptr;
  int pieces = 0;
  double tons = 0;
  double cubic = 0;
  QString charging;  // 按重量 / 按体积 / 按件数
  double rate = 0;
  double freight = 0;
  // 0 for an uninsured line; one of the fixed values drawn in make_waybill otherwise.
  double insured = 0;
  double insurance = 0;
  double subtotal = 0;
};

// Header of one consignment. Its totals are sums of the already rounded line values, rounded again
// once all lines are added.
struct Waybill {
  // Waybill number; every row derived from this consignment repeats it in its ysth column.
  QString ysth;
  QDate day;
  const DemoStation* from = nullptr;
  const DemoStation* to = nullptr;
  const DemoParty* shipper = nullptr;
  const DemoParty* consignee = nullptr;
  const DemoVehicle* vehicle = nullptr;
  const DemoDriver* driver = nullptr;
  QString transport;
  QString payment;
  QString handover;
  QString clerk;
  std::vector<Line> lines;
  int pieces = 0;
  double tons = 0;
  double cubic = 0;
  double freight = 0;
  double insurance = 0;
  double total = 0;
  double insured = 0;
};

// Each column list fixes the order of the values passed to insert for its table. A value vector
// built in another order lands in the wrong columns.
const QStringList kWaybillColumns = {"ysth",   "tyrq",   "fz",     "dz",     "ysfs",   "ch",
                                     "clxz",   "sj",     "fhdwmc", "fhdwdz", "fhdwdh", "fhdwsj",
                                     "shdwmc", "shdwdz", "shdwdh", "shdwsj", "fkfs",   "jhfs",
                                     "hjjs",   "hjzl",   "hjtj",   "hjyf",   "hjbjf",  "hjje",
                                     "hjdx",   "bjjz",   "bjjzdx", "bz",     "zdr"};
// Line tables key each row on ysth plus the line number fh_wz, counted from 1.
const QStringList kWaybillLineColumns = {"ysth", "fh_wz", "hwmc", "bzfs", "js",  "zl", "tj",
                                         "jffs", "dj",    "yf",   "bjje", "bjf", "xj", "hwbz"};
const QStringList kTicketColumns = {"ysth", "hpbh", "kprq", "hplx",   "fz",     "dz",   "ysfs",
                                    "ch",   "clxz", "jbr",  "fhdwmc", "shdwmc", "js",   "zl",
                                    "tj",   "qhdj", "zhdj", "ajdj",   "hjje",   "hjdx", "jzje",
                                    "xjje", "dsje", "bz",   "zdr"};
// Fee lines carry the ticket number hpbh as well as the waybill number and the line number.
const QStringList kFeeColumns = {"ysth", "hpbh", "fh_wz", "fymc", "jfsl", "jldw", "dj", "je", "bz"};
// One list serves both the pick-up and the delivery voucher tables.
const QStringList kVoucherColumns = {
    "ysth",   "pzbh",   "rq",   "fz", "dz", "ch", "clxz", "sj",  "sjdh",  "hwdz", "lxr", "lxdh",
    "fhdwmc", "shdwmc", "hwmc", "js", "zl", "tj", "lc",   "qyf", "qyfdx", "bz",   "zdr"};
const QStringList kSlipInColumns = {"ysth",   "bh",     "rkrq", "kpd",   "ck",  "fz", "dz", "ch",
                                    "fhdwmc", "shdwmc", "jbr",  "jbrdh", "cgy", "bz", "zdr"};
const QStringList kSlipOutColumns = {"ysth", "bh",    "ckrq", "ckd1_kpd", "ck",
                                     "fz",   "dz",    "ch",   "fhdwmc",   "shdwmc",
                                     "jbr",  "jbrdh", "cgy",  "bz",       "zdr"};
// Shared by the inbound and outbound slip line tables on both the dispatch and the arrival side.
const QStringList kSlipLineColumns = {"ysth", "fh_wz", "hwmc", "bzfs", "hw",
                                      "gg",   "js",    "zl",   "tj",   "hwbz"};
const QStringList kConfirmationColumns = {"ysth", "queren", "qr_ren", "qr_sj"};

// prepare opens one inserter per table and splits the stations into home and partners. run then
// builds each waybill and writes the documents its direction calls for. Every random value comes
// from the one DemoRandom seeded from the options, in the order the calls are made. Moving, adding
// or removing a random_ call changes all data that follows for the same seed.
class DemoWriter {
 public:
  DemoWriter(Connection& db, const DemoOptions& options)
      : db_(db), options_(options), random_(options.seed) {}

  bool run(QString* error);

 private:
  // Must succeed before any insert: it fills inserters_, home_ and partners_.
  bool prepare();
  bool insert(const QString& table, const std::vector<QVariant>& values);
  QString number(const QString& prefix, const QDate& day);

  Waybill make_waybill(int index, int day_count);
  bool write_waybill(const Waybill& w);
  bool write_ticket(const Waybill& w, bool arrival, const QDate& day);
  bool write_voucher(const Waybill& w, bool pick_up, const QDate& day);
  bool write_slips(const Waybill& w, bool arrival, const QDate& in_day, const QDate& out_day,
                   bool partial_out);

  Connection& db_;
  DemoOptions options_;
  DemoRandom random_;
  // Points into demo_stations() or at unknown_home_. It never appears in partners_.
  const DemoStation* home_ = nullptr;
  // Holds the bytes that unknown_home_.name points at, so it must live as long as unknown_home_.
  QByteArray home_name_;
  DemoStation unknown_home_;
  std::vector<const DemoStation*> partners_;
  // Keyed by table name. insert reaches its entry through at(), which throws for a table that
  // prepare did not open.
  std::map<QString, std::unique_ptr<TableInserter>> inserters_;
  // Sequence counters for number(), keyed by prefix plus date text.
  QHash<QString, int> counters_;
  // The last error text recorded; run hands it to the caller.
  QString error_;
};

// All fifteen inserters are created first, so a missing table or column fails the run before any
// row is written.
bool DemoWriter::prepare() {
  const std::pair<const char*, const QStringList*> tables[] = {
      {"yswtd1", &kWaybillColumns},       {"yswtd2", &kWaybillLineColumns},
      {"yshp1", &kTicketColumns},         {"yshp2", &kFeeColumns},
      {"qcyspz1_jhd", &kVoucherColumns},  {"qcyspz1_shd", &kVoucherColumns},
      {"rkd1_fs", &kSlipInColumns},       {"rkd2_fs", &kSlipLineColumns},
      {"ckd1_fs", &kSlipOutColumns},      {"ckd2_fs", &kSlipLineColumns},
      {"rkd1_dd", &kSlipInColumns},       {"rkd2_dd", &kSlipLineColumns},
      {"ckd1_dd", &kSlipOutColumns},      {"ckd2_dd", &kSlipLineColumns},
      {"qr_table", &kConfirmationColumns}};
  for (const auto& [name, columns] : tables) {
    auto inserter = std::make_unique<TableInserter>(db_, QString::fromUtf8(name), *columns);
    if (!inserter->ok()) {
      error_ = inserter->error_string();
      return false;
    }
    inserters_[QString::fromUtf8(name)] = std::move(inserter);
  }
  // Every station of the cast whose name differs from the home station becomes a possible partner.
  for (const DemoStation& station : demo_stations()) {
    if (options_.home_station == QString::fromUtf8(station.name)) {
      home_ = &station;
    } else {
      partners_.push_back(&station);
    }
  }
  if (home_ == nullptr) {
    // A station outside the cast still gets customers of its own name.
    home_name_ = options_.home_station.toUtf8();
    // The home name is paired with the first cast station's customers and the code LC, which
    // prefixes the numbers of waybills dispatched from this station.
    unknown_home_ = DemoStation{home_name_.constData(), "LC", demo_stations().front().customers};
    home_ = &unknown_home_;
  }
  return true;
}

// Records the inserter's error text when a row is refused, so run can report it.
bool DemoWriter::insert(const QString& table, const std::vector<QVariant>& values) {
  TableInserter& inserter = *inserters_.at(table);
  if (inserter.insert(values)) return true;
  error_ = inserter.error_string();
  return false;
}

// Prefix, yymmdd and a per-day sequence: CD261211007. The sequence takes a fourth digit only
// at benchmark volumes, so ordinary numbers fit the number cells of the pages.
QString DemoWriter::number(const QString& prefix, const QDate& day) {
  // The mid offsets take yy, mm and dd from a date text with separators after the year and the
  // month. For 2026-12-11 they give 26, 12 and 11.
  const QString date = date_text(day);
  const QString key = prefix + date;
  // The key holds the full date, so each prefix starts again at 1 on every day.
  const int sequence = ++counters_[key];
  // Average waybills per day. 24 waybills over 5 days gives 4, so three digits are used. 300000
  // waybills over the 730-day cap gives 410, which is above 400, so four digits are used.
  const int per_day = options_.waybills / demo_day_count(options_.waybills);
  return prefix + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
         number_text(sequence).rightJustified(per_day <= 400 ? 3 : 4, '0');
}

// The days run from last_day minus (day_count - 1) up to last_day. offset = index * day_count /
// waybills runs from 0 to day_count - 1. With 24 waybills over 5 days, index 0 gets offset 0,
// index 5 gets 25/24 = 1, and index 23 gets 115/24 = 4, which is last_day. qint64 keeps the
// product from overflowing at large volumes.
Waybill DemoWriter::make_waybill(int index, int day_count) {
  Waybill w;
  const qint64 offset = qint64(index) * day_count / std::max(1, options_.waybills);
  w.day = options_.last_day.addDays(offset - (day_count - 1));
  const DemoStation* partner = random_.pick(partners_);
  // Two of three consignments leave the station, the others arrive.
  const bool dispatched = random_.below(3) != 0;
  w.from = dispatched ? home_ : partner;
  w.to = dispatched ? partner : home_;
  // The prefix is the sending station's code, so arriving consignments carry the partner's code.
  w.ysth = number(QString::fromUtf8(w.from->code), w.day);
  w.shipper = &random_.pick(w.from->customers);
  w.consignee = &random_.pick(w.to->customers);
  w.vehicle = &random_.pick(demo_vehicles());
  w.driver = &random_.pick(demo_drivers());
  w.transport = QString::fromUtf8(random_.pick(kTransportKinds));
  w.payment = QString::fromUtf8(random_.pick(kPayments));
  w.handover = QString::fromUtf8(random_.pick(kHandovers));
  w.clerk = QString::fromUtf8(random_.pick(kClerks));
  const int line_count = random_.between(1, 3);
  for (int n = 0; n < line_count; ++n) {
    Line line;
    line.goods = &random_.pick(demo_goods());
    line.pieces = random_.between(5, 80);
    // Weight and volume are the goods' per-piece figures times the pieces, scaled by a factor
    // between 0.9 and 1.1.
    line.tons = r2(line.pieces * line.goods->tons_per_piece * random_.between(0.9, 1.1));
    line.cubic = r2(line.pieces * line.goods->cubic_per_piece * random_.between(0.9, 1.1));
    double quantity = 0;
    // About one line in ten is charged by pieces. Otherwise goods over 4 cubic per ton are charged
    // by volume and the rest by weight. For example, 2.0 cubic over 0.40 t gives a ratio of 5, so
    // volume is charged. The 0.01 floor avoids dividing by zero tons.
    if (random_.chance(0.1)) {
      line.charging = QStringLiteral("按件数");
      line.rate = double(random_.between(3, 8));
      quantity = line.pieces;
    } else if (line.cubic / std::max(line.tons, 0.01) > 4) {
      line.charging = QStringLiteral("按体积");
      line.rate = 110 + 15 * random_.below(3);
      quantity = line.cubic;
    } else {
      line.charging = QStringLiteral("按重量");
      line.rate = 420 + 40 * random_.below(4);
      quantity = line.tons;
    }
    // Example: 3.20 t at rate 460 gives freight 1472.00. An insured value of 10000 adds 30.00
    // insurance, for a subtotal of 1502.00.
    line.freight = r2(quantity * line.rate);
    // A drawn 0 means uninsured; money_or_null later writes that as NULL.
    const double insured[] = {0, 0, 5000, 10000, 20000};
    line.insured = random_.pick(insured);
    line.insurance = r2(line.insured * 0.003);
    line.subtotal = r2(line.freight + line.insurance);
    w.pieces += line.pieces;
    w.tons += line.tons;
    w.cubic += line.cubic;
    w.freight += line.freight;
    w.insurance += line.insurance;
    w.total += line.subtotal;
    w.insured += line.insured;
    w.lines.push_back(line);
  }
  // Summing cent values in binary can leave a tail such as 0.30000000000000004. Rounding again
  // keeps the header equal to the sum of its lines as displayed. Pieces and the whole-number
  // insured values need no rounding.
  w.tons = r2(w.tons);
  w.cubic = r2(w.cubic);
  w.freight = r2(w.freight);
  w.insurance = r2(w.insurance);
  w.total = r2(w.total);
  return w;
}

// Writes the header row, then one yswtd2 row per line numbered from 1. It stops at the first
// refused insert and leaves the rows already written to the caller's transaction.
bool DemoWriter::write_waybill(const Waybill& w) {
  const DemoParty& s = *w.shipper;
  const DemoParty& c = *w.consignee;
  // The values follow kWaybillColumns. hjdx spells the total through kAmountUnits, bjjzdx is
  // filled only for a non-zero insured value, and bz stays NULL.
  if (!insert("yswtd1", {w.ysth,
                         date_text(w.day),
                         QString::fromUtf8(w.from->name),
                         QString::fromUtf8(w.to->name),
                         w.transport,
                         QString::fromUtf8(w.vehicle->plate),
                         w.vehicle->own ? kOwn : kHired,
                         QString::fromUtf8(w.driver->name),
                         party_text(s.name),
                         text_or_null(party_text(s.address)),
                         text_or_null(party_text(s.phone)),
                         text_or_null(party_text(s.mobile)),
                         party_text(c.name),
                         text_or_null(party_text(c.address)),
                         text_or_null(party_text(c.phone)),
                         text_or_null(party_text(c.mobile)),
                         w.payment,
                         w.handover,
                         w.pieces,
                         w.tons,
                         w.cubic,
                         w.freight,
                         w.insurance,
                         w.total,
                         capital_amount(w.total, kAmountUnits),
                         money_or_null(w.insured),
                         w.insured == 0 ? QVariant() : QVariant(capital_amount_fixed(w.insured)),
                         QVariant(),
                         w.clerk})) {
    return false;
  }
  for (size_t n = 0; n < w.lines.size(); ++n) {
    const Line& l = w.lines[n];
    if (!insert("yswtd2", {w.ysth, int(n + 1), QString::fromUtf8(l.goods->name),
                           QString::fromUtf8(l.goods->packing), l.pieces, l.tons, l.cubic,
                           l.charging, l.rate, l.freight, money_or_null(l.insured),
                           money_or_null(l.insurance), l.subtotal, QVariant()})) {
      return false;
    }
  }
  return true;
}

// One ticket fee line: a quantity in unit, at rate, billed as amount.
struct Fee {
  QString name;
  double quantity;
  QString unit;
  double rate;
  double amount;
};

// A dispatch ticket (prefix FP) bills freight and insurance. An arrival ticket (prefix DP) bills
// handling and any delivery. Both are numbered and dated by day.
bool DemoWriter::write_ticket(const Waybill& w, bool arrival, const QDate& day) {
  const QString hpbh = number(arrival ? QStringLiteral("DP") : QStringLiteral("FP"), day);
  std::vector<Fee> fees;
  QVariant weight_rate;
  QVariant volume_rate;
  QVariant piece_rate;
  if (!arrival) {
    // One freight line per charging kind, at the rate of its first goods line.
    const std::pair<QString, QString> kinds[] = {{QStringLiteral("按重量"), QStringLiteral("吨")},
                                                 {QStringLiteral("按体积"), QStringLiteral("立方")},
                                                 {QStringLiteral("按件数"), QStringLiteral("件")}};
    // Lines are grouped by charging kind, summing tons, cubic or pieces. Two weight lines, 3.20 t
    // at 460 and 1.50 t at 500, give one fee line of 4.70 t at rate 460 with amount 1472.00 +
    // 750.00 = 2222.00.
    for (const auto& [kind, unit] : kinds) {
      double quantity = 0;
      double amount = 0;
      double rate = 0;
      for (const Line& l : w.lines) {
        if (l.charging != kind) continue;
        if (rate == 0) rate = l.rate;
        quantity += kind == kinds[0].first ? l.tons : kind == kinds[1].first ? l.cubic : l.pieces;
        amount += l.freight;
      }
      // A kind with no lines adds no fee line, and its header rate column stays NULL.
      if (amount == 0) continue;
      // The same rate also goes into the kind's header column: weight_rate, volume_rate or
      // piece_rate.
      fees.push_back({QStringLiteral("运费"), r2(quantity), unit, rate, r2(amount)});
      (kind == kinds[0].first   ? weight_rate
       : kind == kinds[1].first ? volume_rate
                                : piece_rate) = rate;
    }
    // The insurance line uses the insured value as its quantity, 0.003 as its rate and the
    // waybill's insurance as its amount.
    if (w.insurance > 0) {
      fees.push_back(
          {QStringLiteral("保价费"), w.insured, QStringLiteral("票"), 0.003, w.insurance});
    }
  } else {
    // Handling costs 1.5 per piece: 40 pieces give 60.00.
    fees.push_back({QStringLiteral("装卸费"), double(w.pieces), QStringLiteral("件"), 1.5,
                    r2(w.pieces * 1.5)});
    if (w.handover == QStringLiteral("送货上门")) {
      // Delivery to the door costs a flat 80 per ticket.
      fees.push_back({QStringLiteral("送货费"), 1, QStringLiteral("票"), 80, 80});
    }
  }
  double total = 0;
  for (const Fee& fee : fees) total += fee.amount;
  total = r2(total);
  // 记帐 is booked to the customer's account, 现金 paid at the counter, 到付 collected on delivery.
  const bool booked = w.payment == QStringLiteral("记帐");
  const bool cash = w.payment == QStringLiteral("现金");
  // The total goes into exactly one of jzje (booked), xjje (cash) or dsje (any other payment, here
  // 到付). The other two stay NULL. The rates fill qhdj, zhdj and ajdj as volume, weight and piece.
  if (!insert("yshp1", {w.ysth,
                        hpbh,
                        date_text(day),
                        arrival ? QStringLiteral("到达") : QStringLiteral("发送"),
                        QString::fromUtf8(w.from->name),
                        QString::fromUtf8(w.to->name),
                        w.transport,
                        QString::fromUtf8(w.vehicle->plate),
                        w.vehicle->own ? kOwn : kHired,
                        w.clerk,
                        party_text(w.shipper->name),
                        party_text(w.consignee->name),
                        w.pieces,
                        w.tons,
                        w.cubic,
                        volume_rate,
                        weight_rate,
                        piece_rate,
                        total,
                        capital_amount(total, kAmountUnits),
                        booked ? QVariant(total) : QVariant(),
                        cash ? QVariant(total) : QVariant(),
                        !booked && !cash ? QVariant(total) : QVariant(),
                        QVariant(),
                        w.clerk})) {
    return false;
  }
  // Fee lines are numbered from 1 under this ticket's hpbh.
  for (size_t n = 0; n < fees.size(); ++n) {
    const Fee& f = fees[n];
    if (!insert("yshp2", {w.ysth, hpbh, int(n + 1), f.name, f.quantity, f.unit, f.rate, f.amount,
                          QVariant()})) {
      return false;
    }
  }
  return true;
}

// The vehicle is drawn afresh, apart from the waybill's, while the driver is the waybill's.
// Freight is distance times 6.0 for own vehicles or 9.5 for hired: 20 km hired gives 190.00. A
// pick-up uses the shipper's address and contact, a delivery the consignee's. The goods name comes
// from the first line.
bool DemoWriter::write_voucher(const Waybill& w, bool pick_up, const QDate& day) {
  const DemoVehicle& vehicle = random_.pick(demo_vehicles());
  const double distance = random_.between(8, 45);
  const double freight = r2(distance * (vehicle.own ? 6.0 : 9.5));
  const DemoParty& party = pick_up ? *w.shipper : *w.consignee;
  return insert(pick_up ? "qcyspz1_jhd" : "qcyspz1_shd",
                {w.ysth,
                 number(pick_up ? QStringLiteral("JH") : QStringLiteral("SH"), day),
                 date_text(day),
                 QString::fromUtf8(w.from->name),
                 QString::fromUtf8(w.to->name),
                 QString::fromUtf8(vehicle.plate),
                 vehicle.own ? kOwn : kHired,
                 QString::fromUtf8(w.driver->name),
                 QString::fromUtf8(w.driver->phone),
                 text_or_null(party_text(party.address)),
                 party_text(party.name),
                 text_or_null(party_text(party.phone)),
                 party_text(w.shipper->name),
                 party_text(w.consignee->name),
                 QString::fromUtf8(w.lines.front().goods->name),
                 w.pieces,
                 w.tons,
                 w.cubic,
                 distance,
                 freight,
                 capital_amount_fixed(freight),
                 QVariant(),
                 w.clerk});
}

// Writes an inbound slip and its lines, and, only when out_day is valid, an outbound slip and its
// lines. Tables take the suffix _dd for arrivals and _fs for dispatch. Numbers take the prefix DD
// or FS followed by R for inbound or C for outbound.
bool DemoWriter::write_slips(const Waybill& w, bool arrival, const QDate& in_day,
                             const QDate& out_day, bool partial_out) {
  const QString suffix = arrival ? QStringLiteral("_dd") : QStringLiteral("_fs");
  const QString mark = arrival ? QStringLiteral("DD") : QStringLiteral("FS");
  const QString warehouse = QString::fromUtf8(random_.pick(kWarehouses));
  // The counting point is the home station's name plus 北站 on arrivals or 东站 on dispatch.
  const QString point =
      QString::fromUtf8(home_->name) + (arrival ? QStringLiteral("北站") : QStringLiteral("东站"));
  const QString from = QString::fromUtf8(w.from->name);
  const QString to = QString::fromUtf8(w.to->name);
  const QString plate = QString::fromUtf8(w.vehicle->plate);
  const QString shipper = party_text(w.shipper->name);
  const QString consignee = party_text(w.consignee->name);
  const QString keeper = QStringLiteral("赵仓管");
  if (!insert("rkd1" + suffix,
              {w.ysth, number(mark + 'R', in_day), date_text(in_day), point, warehouse, from, to,
               plate, shipper, consignee, QString::fromUtf8(w.driver->name), QVariant(), keeper,
               QVariant(), w.clerk})) {
    return false;
  }
  // Slips mostly agree with the waybill; now and then the warehouse counts more pieces.
  const bool over_count = random_.chance(1.0 / 12);
  for (size_t n = 0; n < w.lines.size(); ++n) {
    const Line& l = w.lines[n];
    int pieces = l.pieces;
    // Only the first line gets 1 to 3 extra pieces, and its weight and volume scale by the same
    // ratio k. For example, 20 pieces of 4.00 t plus 2 pieces give k = 1.1 and 4.40 t.
    if (over_count && n == 0) pieces += random_.between(1, 3);
    const double k = double(pieces) / l.pieces;
    // The place is the warehouse's first character, a dash and a two-digit number, such as 一-07.
    const QString place =
        warehouse.left(1) + '-' + number_text(random_.between(1, 30)).rightJustified(2, '0');
    if (!insert("rkd2" + suffix, {w.ysth, int(n + 1), QString::fromUtf8(l.goods->name),
                                  QString::fromUtf8(l.goods->packing), place, QVariant(), pieces,
                                  r2(l.tons * k), r2(l.cubic * k), QVariant()})) {
      return false;
    }
  }
  // An invalid out_day means the goods are still in store, so no outbound slip is written.
  if (!out_day.isValid()) return true;
  // On arrival the goods are taken by a handler named after the consignee, with the consignee's
  // mobile. On dispatch the driver takes them, with no phone recorded.
  const QVariant taker = arrival ? QVariant(consignee.left(2) + QStringLiteral("经办"))
                                 : QVariant(QString::fromUtf8(w.driver->name));
  const QVariant taker_phone = arrival ? text_or_null(party_text(w.consignee->mobile)) : QVariant();
  if (!insert("ckd1" + suffix,
              {w.ysth, number(mark + 'C', out_day), date_text(out_day), point, warehouse, from, to,
               plate, shipper, consignee, taker, taker_phone, keeper, QVariant(), w.clerk})) {
    return false;
  }
  for (size_t n = 0; n < w.lines.size(); ++n) {
    const Line& l = w.lines[n];
    // A partial release takes half the pieces, rounded down, but at least one: 5 pieces give 2 (k
    // = 0.4) and 1 piece gives 1.
    const int pieces = partial_out ? std::max(1, l.pieces / 2) : l.pieces;
    const double k = double(pieces) / l.pieces;
    if (!insert("ckd2" + suffix, {w.ysth, int(n + 1), QString::fromUtf8(l.goods->name),
                                  QString::fromUtf8(l.goods->packing), QVariant(), QVariant(),
                                  pieces, r2(l.tons * k), r2(l.cubic * k), QVariant()})) {
      return false;
    }
  }
  return true;
}

// Waybills written between two progress reports.
constexpr int kProgressEvery = 1000;

// For each waybill, writes the waybill and its dispatch ticket. A dispatched waybill may add a
// pick-up voucher, inbound and outbound slips and a confirmation. An arriving waybill adds an
// arrival ticket, maybe a delivery voucher, and its slips. Progress is reported at every multiple
// of kProgressEvery, starting at 0.
bool DemoWriter::run(QString* error) {
  auto failed = [&] {
    if (error) *error = error_;
    return false;
  };
  if (!prepare()) return failed();
  const int day_count = demo_day_count(options_.waybills);
  const QDate last = options_.last_day;
  for (int i = 0; i < options_.waybills; ++i) {
    if (options_.progress && i % kProgressEvery == 0) options_.progress(i, options_.waybills);
    const Waybill w = make_waybill(i, day_count);
    // The direction is recovered from the stations, because make_waybill does not keep its own
    // flag.
    const bool dispatched = w.from == home_;
    // Follow-up dates are clamped to last_day, so no document is dated after it.
    const QDate next = std::min(w.day.addDays(1), last);
    // Every waybill gets a dispatch ticket on its own day, arriving ones included.
    if (!write_waybill(w) || !write_ticket(w, false, w.day)) return failed();
    if (dispatched) {
      // The below(3) draw happens for every dispatched waybill. The voucher is written only when
      // the draw is non-zero.
      if (random_.below(3) != 0 && !write_voucher(w, true, w.day)) return failed();
      // The goods leave the next day unless below(4) gives 0, in which case they stay in store.
      const QDate out = random_.below(4) != 0 ? next : QDate();
      if (!write_slips(w, false, w.day, out, false)) return failed();
      // Even indices are confirmed the next day at 17:30, except waybills dated on the last day.
      // This test draws no random value.
      if (i % 2 == 0 && w.day < last &&
          !insert("qr_table", {w.ysth, QStringLiteral("已确认"), QStringLiteral("admin"),
                               date_text(next) + QStringLiteral(" 17:30:00")})) {
        return failed();
      }
    } else {
      // Arrival is one or two days after the waybill date, clamped to the last day.
      const QDate arrive = std::min(w.day.addDays(random_.between(1, 2)), last);
      if (!write_ticket(w, true, arrive)) return failed();
      if (w.handover == QStringLiteral("送货上门") && !write_voucher(w, false, arrive)) {
        return failed();
      }
      const QDate out = random_.below(3) != 0 ? arrive : QDate();
      // chance(0.5) is drawn even when out is invalid, so the draw sequence does not depend on
      // whether the goods leave.
      if (!write_slips(w, true, arrive, out, random_.chance(0.5))) return failed();
    }
  }
  // The final call reports all waybills done, whatever the count.
  if (options_.progress) options_.progress(options_.waybills, options_.waybills);
  return true;
}

}  // namespace

// About five waybills a day, held between 5 and 730 days. 24 waybills give 28/5 = 5 days, 100 give
// 20 days, and 10000 would give 2000, capped to 730.
int demo_day_count(int waybills) { return std::clamp((waybills + 4) / 5, 5, 730); }

bool write_demo_data(Connection& main_db, const DemoOptions& options, QString* error) {
  DemoWriter writer(main_db, options);
  return writer.run(error);
}

}  // namespace vemo
