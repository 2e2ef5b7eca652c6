#pragma once
// The detail grid (出库明细) as a table model over the station's open issue
// of material: one row per staged line, newest on top, its columns those
// of the staging table. The model keeps no copy of the lines; it follows
// MaterialIssue's signals. Only the quantity column can be edited: a typed
// quantity is handed to the issue (quantityTyped), which decides whether it
// is taken, and the cell shows what the issue holds.
//
// A line whose bin is not one of the header's warehouse is shown red, with
// the reason as tooltip; a line the staging table does not hold yet, in
// italics.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class MaterialIssue;

namespace detailcolumn {
enum : int {
    LineNumber,
    InventoryCode,
    InventoryName,
    Model,
    Unit,
    Quantity,
    BinCode,
    Collector,
    Department,
    Device,
    Time,
    Count
};
} // namespace detailcolumn

class StationLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StationLineModel(MaterialIssue& issue, QObject* parent = nullptr);

    static const QStringList kCaptions;
    // The design's widths at 1920×1080: the share of the room each column
    // that may be cut gets beyond its text.
    static const QVector<int> kWidths;
    // Whether the column's texts are read whole (codes, numbers, the time):
    // never cut short; names, models and people may be.
    static bool isWhole(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The text of a cell as the grid shows it ("" outside).
    QString text(int row, int column) const;

signals:
    // The clerk finished editing the quantity of row (0 = top line).
    void quantityTyped(int row, const QString& text);

private:
    MaterialIssue& m_issue;
};
