#pragma once
// The stock grid (库存明细): the items a stock search found, each with its
// stock on hand in the header's warehouse, in the order the search
// returned them. Read-only.
#include "erp/MasterData.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace stockcolumn {
enum : int { LineNumber, InventoryCode, InventoryName, Model, Unit, StockOnHand, BinCode, BinName, Count };
} // namespace stockcolumn

struct StockRow {
    masterdata::Inventory item;
    QString stock; // "" when it could not be read
};

class StockModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StockModel(QObject* parent = nullptr);

    static const QStringList kCaptions;
    // The design's widths at 1920×1080: the share of the room each column
    // that may be cut gets beyond its text.
    static const QVector<int> kWidths;
    // Whether the column's texts are read whole (codes, numbers, the time):
    // never cut short; names, models and people may be.
    static bool isWhole(int column);

    void clear();
    void append(const QVector<StockRow>& rows);
    // A single row that says something instead of an item ("没有查到相关记录").
    void showNote(const QString& note);

    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<StockRow> m_rows;
    QString m_note;
};
