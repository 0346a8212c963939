// The table grid window.
#include "ui/table_grid_window.h"

#include "ui/recordset_table_model.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

namespace vemo {
namespace {

// Designed size of the grid; the window is 1.1 times as high, the rest holds the buttons.
constexpr int kGridWidth = 640;
// With the designed grid of 640 by 360 the window is lround(1.1 × 360) = 396 pixels high, which
// leaves a 36-pixel strip under the grid for the two buttons.
constexpr int kGridHeight = 360;
constexpr double kWindowToGrid = 1.1;
constexpr int kMargin = 4;

}  // namespace

// The grid is bound before any sizing, so the column widths set inside bind_table use the default
// width; apply_columns runs again at the end, once the window has its designed size.
TableGridWindow::TableGridWindow(Session& session, GridSource source, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), source_(std::move(source)) {
  setObjectName(QStringLiteral("user_table"));
  setWindowTitle(QStringLiteral("用户管理"));
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DataGrid1"));
  bind_table();
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The filter lets eventFilter catch the Delete key before the grid handles it.
  grid_->installEventFilter(this);

  add_ = new QPushButton(QStringLiteral("增加"), this);
  add_->setObjectName(QStringLiteral("cmdAdd"));
  delete_ = new QPushButton(QStringLiteral("删除"), this);
  delete_->setObjectName(QStringLiteral("cmdDelete"));
  connect(add_, &QPushButton::clicked, this, &TableGridWindow::add_row);
  connect(delete_, &QPushButton::clicked, this, &TableGridWindow::delete_selected_rows);

  grid_->resize(kGridWidth, kGridHeight);
  // The window height comes from the grid's height: 1.1 × 360 = 396.
  resize(kGridWidth, int(std::lround(kWindowToGrid * grid_->height())));
  apply_columns();
}

TableGridWindow::~TableGridWindow() = default;

void TableGridWindow::bind_table() {
  // The recordset is moved into the new model; table_ keeps the rest of what open_grid_table
  // returned, and the row guard passes it to write_grid_row on every write.
  table_ = open_grid_table(session_, source_.table);
  auto* model = new RecordsetTableModel(std::move(table_.recordset), this);
  model->setObjectName(QStringLiteral("Adodc1"));
  model->set_captions(source_.captions);
  // The model calls the guard with the row's shown values and a callback that stores them. The
  // edit is kept only when the guard returns true, which happens only for GridWrite::Written.
  model->set_row_guard([this](const QStringList& shown, const std::function<bool()>& write) {
    const GridWrite written = write_grid_row(session_, table_, source_.table, shown, write);
    // The grid shows a row that is no longer stored so: it shows the table anew.
    if (written == GridWrite::ChangedElsewhere)
      QTimer::singleShot(0, this, &TableGridWindow::bind_table);
    return written == GridWrite::Written;
  });
  grid_->setModel(model);
  // The old model is deleted later, after the view has switched to the new one, so the view never
  // points at a deleted model.
  if (model_) model_->deleteLater();
  model_ = model;
  apply_columns();
}

void TableGridWindow::apply_columns() {
  for (const int column : source_.hidden_columns) grid_->setColumnHidden(column, true);
  for (int column = 0; column < source_.width_fractions.size(); ++column) {
    const double fraction = source_.width_fractions[column];
    // A width is a fraction of the window width. For example, 0.25 × 640 gives 160 pixels. A
    // fraction of zero or less leaves that column at its default width.
    if (fraction > 0) grid_->setColumnWidth(column, int(std::lround(fraction * width())));
  }
}

void TableGridWindow::add_row() {
  // If the model refuses the new row, the current cell and focus stay as they were.
  if (!model_->insertRows(model_->rowCount(), 1)) return;
  int column = 0;
  while (column < model_->columnCount() && grid_->isColumnHidden(column)) ++column;
  const QModelIndex cell = model_->index(model_->rowCount() - 1, column);
  grid_->setCurrentIndex(cell);
  grid_->setFocus();
}

void TableGridWindow::delete_selected_rows() {
  // The set holds each row once, even when several of its cells are selected, and keeps the rows
  // sorted for the bottom-up removal.
  std::set<int> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) {
    rows.insert(index.row());
  }
  // With nothing selected, the row of the current cell is deleted.
  if (rows.empty() && grid_->currentIndex().isValid()) rows.insert(grid_->currentIndex().row());
  // From the bottom, so the rows above keep their numbers.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) model_->removeRow(*it);
}

void TableGridWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // This reverses the constructor's ratio: a window 396 pixels high gets a grid of round(396 /
  // 1.1) = 360, and the strip is 36 pixels.
  const int grid_height = int(std::lround(height() / kWindowToGrid));
  grid_->setGeometry(0, 0, width(), grid_height);
  const int strip = height() - grid_height;
  // The button height is the size hint capped at the strip minus the margin, and at least 1. A
  // hint of 30 in a 36-pixel strip stays 30, which is less than 32, so top = 360 + 3 = 363.
  const int button_height = std::max(1, std::min(add_->sizeHint().height(), strip - kMargin));
  const int top = grid_height + (strip - button_height) / 2;
  int right = width() - kMargin;
  // Buttons are laid out right to left: 删除 goes against the right edge and 增加 goes to its left,
  // with kMargin between them.
  for (QPushButton* button : {delete_, add_}) {
    const int button_width = button->sizeHint().width();
    button->setGeometry(right - button_width, top, button_width, button_height);
    right -= button_width + kMargin;
  }
}

void TableGridWindow::closeEvent(QCloseEvent* event) {
  // A cell still being typed in is stored before the window's closing steps read the table.
  if (QWidget* editor = grid_->indexWidget(grid_->currentIndex())) {
    // commitData and closeEditor are protected slots of the view, so they are reached through the
    // meta-object. The text is stored first, then the editor is closed.
    QMetaObject::invokeMethod(grid_, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(
        grid_, "closeEditor", Q_ARG(QWidget*, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
  }
  // This runs only after the open cell has been committed, so the closing steps read the typed
  // value.
  on_grid_window_closed(session_, source_.table);
  event->accept();
}

bool TableGridWindow::eventFilter(QObject* watched, QEvent* event) {
  // Delete on whole selected rows deletes those records; while a cell is edited the
  // keys go to its editor.
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      !grid_->selectionModel()->selectedRows().isEmpty()) {
    delete_selected_rows();
    // Returning true consumes the key, so the grid does not also act on it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vemo
