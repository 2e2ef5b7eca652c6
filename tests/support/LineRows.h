#pragma once
// A staged line as the tests compare it: the columns hh…sj, joined with "|",
// in the form the staging table and the grid show them.
#include "bookings/StagingTable.h"

#include <QStringList>

inline QString lineRow(const staging::Line& l)
{
    return QStringList{QString::number(l.number),
                       l.inventoryCode,
                       l.inventoryName,
                       l.model,
                       l.unit,
                       l.quantity.text(),
                       l.binCode,
                       l.collector,
                       l.department,
                       l.device,
                       l.time}
        .join(u'|');
}

inline QStringList lineRows(const QVector<staging::Line>& lines)
{
    QStringList out;
    for (const staging::Line& l : lines)
        out << lineRow(l);
    return out;
}
