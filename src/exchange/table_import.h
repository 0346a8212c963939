// One table of a transfer file merged into the same table of the main database.
#pragma once

#include "exchange/import_from_transfer.h"
#include "exchange/table_columns.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace vemo {

class ServerTransaction;

// The schema name under which the import attaches the transfer file to the main connection.
inline const QString kTransferSchema = QStringLiteral("vemo_transfer");

// One table of the transfer file merged into the same table of the main database.
class TableImport {
 public:
  // transfer: a read-only connection to the file. attached: the main connection also has
  // the file attached as kTransferSchema, so a table that only adds rows is copied in one
  // statement. renumber: slip numbers change from the dispatch to the arrival mark.
  TableImport(Connection& main, Connection& transfer, bool attached, QString table,
              const ImportRequest& request, bool renumber)
      : main_(&main),
        transfer_(transfer),
        attached_(attached),
        table_(std::move(table)),
        request_(request),
        renumber_(renumber) {}
  // The same into the data server's table, inside the import's server transaction.
  TableImport(ServerTransaction& server, Connection& transfer, QString table,
              const ImportRequest& request, bool renumber)
      : server_(&server),
        transfer_(transfer),
        attached_(false),
        table_(std::move(table)),
        request_(request),
        renumber_(renumber) {}

  bool run(int* added, int* overwritten, QString* why);

 private:
  bool prepare(QString* why);
  // The statements that find and write a record, on the main database or on the server.
  bool prepare_local(const QString& key_name, QString* why);
  bool prepare_server(const QString& key_name, QString* why);
  // The server table's columns (its row key and change counter left out), with the type a
  // local column would declare.
  std::vector<TableColumn> server_columns(QString* why);
  // The stored row of read_'s record, none when there is none.
  bool find_row(const QString& slip, std::optional<qint64>* row, QString* why);
  bool find_server_row(const QString& slip, std::optional<qint64>* row, QString* why);
  // Overwrites the stored row, or adds the record without one; *written: the row written.
  bool write_row(std::optional<qint64> row, const QString& slip, qint64* written, QString* why);
  bool write_server_row(std::optional<qint64> row, const QString& slip, qint64* written,
                        QString* why);
  // read_'s value of transfer column k as the main table's column receives it; false when
  // it does not fit the column.
  bool converted_value(int k, FieldType type, QVariant* value, QString* why) const;
  // Pairs every transfer column with the main table's column of the same name; false when
  // a column is missing on either side (nothing is ever copied by position).
  bool map_columns(QString* why);
  // True when every record would be added, none overwritten, and no value needs converting:
  // then one insert ... select gives the same rows as the record-by-record walk.
  bool only_adds();
  bool exists(const QString& sql);
  // Every text in the date column is a date in the form a date column stores.
  bool dates_stored_as_they_are(const QString& source, const QString& column);
  // The transfer record's value of column k as the main table receives it.
  QString source_value(int k) const;
  // Binds the values of read_'s record to ?k+1 of the write statement (k: the transfer
  // position); false when a value does not fit its column.
  bool bind_values(PreparedStatement& write, const QString& slip, QString* why);
  // Why read_'s record has no usable key, or empty.
  QString missing_key() const;
  // The table and read_'s record, named for a refusal.
  QString fail_text(const QString& why) const;

  Connection* main_ = nullptr;           // local
  ServerTransaction* server_ = nullptr;  // network mode
  Connection& transfer_;
  bool attached_;
  QString table_;
  const ImportRequest& request_;
  bool renumber_;
  std::vector<TableColumn> source_;
  std::vector<TableColumn> target_;
  int ysth_ = -1;
  int key_ = -1;    // the line key in the transfer table
  int fh_wz_ = -1;  // fh_wz in the transfer table, compared when the main table has it
  bool main_has_fh_wz_ = false;
  int slip_ = -1;  // bh, when it is renumbered
  // Transfer position -> main position of every column written (zdbh never is).
  struct Column {
    int source;
    int target;
  };
  std::vector<Column> written_;
  bool same_layout_ = false;       // the same columns in the same order on both sides
  std::vector<FieldType> types_;   // the main table's column types, by main position
  std::set<qint64> rows_written_;  // main rows this import wrote: a key twice in the file
  PreparedStatement read_, find_, update_, insert_;
  QString server_find_, server_update_, server_insert_;
  QList<int> find_parameters_;  // the transfer positions the server's find binds, in order
};

}  // namespace vemo
