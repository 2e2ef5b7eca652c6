/*
 * Holds the stock-search grid's rows: batches come in through append, clear empties the grid, and
 * showNote swaps every row for one message. While a note is set the model has exactly one row.
 * That row's line-number cell shows the note, and all its other cells are empty. Line numbers come
 * from each row's position, and data gives the same text for display and tooltip.
 */
#include "station/StockModel.h"

const QStringList StockModel::kCaptions{
    QStringLiteral("行号"), QStringLiteral("存货编码"), QStringLiteral("存货名称"), QStringLiteral("规格型号"),
    QStringLiteral("单位"), QStringLiteral("数量"),     QStringLiteral("货位编码"), QStringLiteral("货位名称")};
// There are eight widths, in the order of kCaptions and stockcolumn.
const QVector<int> StockModel::kWidths{60, 150, 200, 200, 60, 60, 200, 250};

bool StockModel::isWhole(int column)
{
    // Only the name, the model and the bin name may be cut; every other column counts as whole.
    return column != stockcolumn::InventoryName && column != stockcolumn::Model && column != stockcolumn::BinName;
}

StockModel::StockModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void StockModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_note.clear();
    endResetModel();
}

void StockModel::append(const QVector<StockRow>& rows)
{
    // An empty batch returns at once, because beginInsertRows needs a range of at least one row.
    if (rows.isEmpty())
        return;
    // The new rows are announced after the last row: with 5 rows held and 3 appended, rows 5 to 7.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

void StockModel::showNote(const QString& note)
{
    // A reset is used because the row count jumps from any number to one.
    beginResetModel();
    m_rows.clear();
    m_note = note;
    endResetModel();
}

QString StockModel::text(int row, int column) const
{
    // The note is checked first, so rows that are held stay hidden while a note is set.
    if (!m_note.isEmpty())
        return row == 0 && column == stockcolumn::LineNumber ? m_note : QString();
    if (row < 0 || row >= m_rows.size())
        return {};
    const StockRow& r = m_rows[row];
    switch (column) {
    case stockcolumn::LineNumber:
        // Row 0 shows 1.
        return QString::number(row + 1);
    case stockcolumn::InventoryCode:
        return r.item.存货编码;
    case stockcolumn::InventoryName:
        return r.item.存货名称;
    case stockcolumn::Model:
        return r.item.规格型号;
    case stockcolumn::Unit:
        return r.item.单位;
    case stockcolumn::StockOnHand:
        return r.stock;
    case stockcolumn::BinCode:
        return r.item.货位编码;
    case stockcolumn::BinName:
        return r.item.货位名称;
    default:
        return {};
    }
}

int StockModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_note.isEmpty() ? int(m_rows.size()) : 1;
}

int StockModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : stockcolumn::Count;
}

QVariant StockModel::data(const QModelIndex& index, int role) const
{
    // Returning the display text as the tooltip lets a cut cell be read whole.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant StockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kCaptions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
