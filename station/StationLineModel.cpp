/*
 * Gives the detail grid its captions and design widths and maps each staged line of the issue onto
 * cells. The constructor turns the issue's reset, top-insert and line-change signals into the
 * model's begin/end calls and dataChanged, so every view reads the issue's current lines. data
 * derives colour, italics and tooltip from foreignBin and isUnsaved. setData stores nothing and
 * only passes the typed quantity on.
 */
#include "station/StationLineModel.h"

#include "bookings/MaterialIssue.h"

#include <QBrush>
#include <QColor>
#include <QFont>

// The captions follow detailcolumn's order. headerData reads them with value(), so a section
// beyond them gets an empty caption.
const QStringList StationLineModel::kCaptions{
    QStringLiteral("行号"),     QStringLiteral("存货编码"), QStringLiteral("存货名称"), QStringLiteral("规格型号"),
    QStringLiteral("单位"),     QStringLiteral("数量"),     QStringLiteral("货位编码"), QStringLiteral("领料人"),
    QStringLiteral("领料部门"), QStringLiteral("设备"),     QStringLiteral("时间")};
// There are eleven widths, one per column, in the same order as kCaptions and detailcolumn.
const QVector<int> StationLineModel::kWidths{60, 150, 200, 200, 60, 60, 160, 120, 150, 200, 200};

bool StationLineModel::isWhole(int column)
{
    // Only these four columns may be cut. Every other number, Count and out-of-range values
    // included, counts as whole.
    return column != detailcolumn::InventoryName && column != detailcolumn::Model && column != detailcolumn::Collector
        && column != detailcolumn::Department;
}

StationLineModel::StationLineModel(MaterialIssue& issue, QObject* parent) : QAbstractTableModel(parent), m_issue(issue)
{
    connect(&issue, &MaterialIssue::aboutToResetLines, this, [this] { beginResetModel(); });
    connect(&issue, &MaterialIssue::linesReset, this, [this] { endResetModel(); });
    // New lines go on top, so a count of 3 announces rows 0 to 2, and the rows already shown move
    // down by three.
    connect(&issue, &MaterialIssue::aboutToInsertTop, this, [this](int count) { beginInsertRows({}, 0, count - 1); });
    connect(&issue, &MaterialIssue::insertedTop, this, [this] { endInsertRows(); });
    // The whole row from column 0 to Count-1 is refreshed, because a line's colour, font and
    // tooltip can change along with any of its cells.
    connect(&issue, &MaterialIssue::lineChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, detailcolumn::Count - 1)); });
}

int StationLineModel::rowCount(const QModelIndex& parent) const
{
    // The count is read from the issue on every call; the model keeps none of its own.
    return parent.isValid() ? 0 : m_issue.lineCount();
}

int StationLineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : detailcolumn::Count;
}

QString StationLineModel::text(int row, int column) const
{
    // text is also called directly by the window, so rows outside the issue's lines give an empty
    // string.
    if (row < 0 || row >= m_issue.lineCount())
        return {};
    const staging::Line& l = m_issue.lines()[row];
    switch (column) {
    case detailcolumn::LineNumber:
        return QString::number(l.number);
    case detailcolumn::InventoryCode:
        return l.inventoryCode;
    case detailcolumn::InventoryName:
        return l.inventoryName;
    case detailcolumn::Model:
        return l.model;
    case detailcolumn::Unit:
        return l.unit;
    case detailcolumn::Quantity:
        return l.quantity.text();
    case detailcolumn::BinCode:
        return l.binCode;
    case detailcolumn::Collector:
        return l.collector;
    case detailcolumn::Department:
        return l.department;
    case detailcolumn::Device:
        return l.device;
    case detailcolumn::Time:
        // "12-13 08:05": the day and minute tell the lines of a shift apart;
        // the whole time stands in the tooltip and the staging table.
        return l.time.size() >= 16 ? l.time.mid(5, 11) : l.time;
    default:
        return {};
    }
}

QVariant StationLineModel::data(const QModelIndex& index, int role) const
{
    // The upper bound is checked here because the view may ask about a row while the issue is
    // changing.
    if (!index.isValid() || index.row() >= m_issue.lineCount())
        return {};
    const staging::Line& l = m_issue.lines()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::ForegroundRole:
        // foreignBin yields a value only for a line whose bin is not the issue's warehouse; that
        // line is painted red.
        if (m_issue.foreignBin(l.number))
            return QBrush(QColor(Qt::red));
        return {};
    case Qt::FontRole:
        if (m_issue.isUnsaved(l.number)) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    case Qt::ToolTipRole:
        // Tooltips are chosen in order: the bin reason, then the unsaved note, then the full time,
        // then a cut cell's text. An empty owner means the bin is not in the bin file at all;
        // otherwise the owner names the warehouse the bin does belong to.
        if (const std::optional<QString> owner = m_issue.foreignBin(l.number))
            return owner->isEmpty() ? QStringLiteral("货位【") + l.binCode + QStringLiteral("】 不在货位档案中")
                                    : QStringLiteral("货位【") + l.binCode + QStringLiteral("】 属于仓库【") + *owner
                    + QStringLiteral("】，不属于出库仓库");
        if (m_issue.isUnsaved(l.number))
            return QStringLiteral("这一行还未保存到缓存表");
        // A cell cut short is read whole in its tooltip; the time in full.
        if (index.column() == detailcolumn::Time)
            return l.time;
        if (!isWhole(index.column()))
            return text(index.row(), index.column());
        return {};
    default:
        return {};
    }
}

QVariant StationLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kCaptions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StationLineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view opens an editor only where the window asks for one (a
    // double-click on a quantity, F2 on the newest line).
    if (index.column() == detailcolumn::Quantity)
        f |= Qt::ItemIsEditable;
    return f;
}

bool StationLineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // setData returns true without changing any line itself. The issue may refuse the text, and
    // the cell keeps showing what the issue holds.
    if (role != Qt::EditRole || !index.isValid() || index.column() != detailcolumn::Quantity)
        return false;
    emit quantityTyped(index.row(), value.toString());
    return true;
}
