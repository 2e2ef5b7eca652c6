#include "station/ColumnFit.h"

#include <algorithm>

namespace columnfit {

QVector<int> fit(const QVector<Column>& columns, int room)
{
    QVector<int> widths(columns.size());
    int left = room;
    for (int c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        widths[c] = col.whole ? std::max(col.least, col.wanted) : col.least;
        left -= widths[c];
    }
    if (left <= 0)
        return widths;
    // What the columns that may be cut still want.
    long long stillWanted = 0;
    for (const Column& col : columns) {
        if (!col.whole)
            stillWanted += std::max(0, col.wanted - col.least);
    }
    if (stillWanted > left) {
        // Not enough for every text: each gets the same share of what it
        // still wants.
        int given = 0;
        for (int c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            if (col.whole)
                continue;
            const int more = int(static_cast<long long>(std::max(0, col.wanted - col.least)) * left / stillWanted);
            widths[c] += more;
            given += more;
        }
        // Rounding leaves a few pixels: to the first columns that may be cut.
        for (int c = 0; c < columns.size() && given < left; ++c) {
            if (!columns[c].whole) {
                ++widths[c];
                ++given;
            }
        }
        return widths;
    }
    // Every text fits: the columns that may be cut get what they want and
    // share the rest by weight, so that the grid is filled.
    int weights = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].whole)
            continue;
        widths[c] = std::max(columns[c].least, columns[c].wanted);
        left -= widths[c] - columns[c].least;
        weights += columns[c].weight;
    }
    if (weights == 0 || left <= 0)
        return widths;
    int given = 0;
    int last = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].whole)
            continue;
        const int more = left * columns[c].weight / weights;
        widths[c] += more;
        given += more;
        last = c;
    }
    widths[last] += left - given;
    return widths;
}

} // namespace columnfit
