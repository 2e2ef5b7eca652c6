// How a grid's width is shared: codes whole, names cut first, the grid
// filled, at widths from generous to too small.
#include "station/ColumnFit.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using columnfit::Column;

// 行号, 存货编码 (whole), 存货名称, 规格型号 (cut), 时间 (whole).
const QVector<Column> kGrid{
    {40, 40, 60, true}, {80, 110, 150, true}, {80, 300, 200, false}, {80, 160, 200, false}, {50, 120, 200, true}};

int sum(const QVector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

} // namespace

TEST(ColumnFit, CodesStayWholeAndNamesAreCutFirst)
{
    const struct {
        int room;
        QVector<int> widths;
    } cases[] = {
        // Room for every text: the rest by weight, the grid filled.
        {1000, {40, 110, 300 + 135, 160 + 135, 120}},
        // Not for every name: each name gets the same share of what it
        // still wants (220 and 80; 170 are left), codes untouched.
        {600, {40, 110, 80 + 125, 80 + 45, 120}},
        // Just the least widths: names at their captions, codes whole.
        {430, {40, 110, 80, 80, 120}},
        // Too small even for that: the least widths (the grid scrolls),
        // and still no code is cut.
        {300, {40, 110, 80, 80, 120}},
    };
    for (const auto& c : cases) {
        const QVector<int> widths = columnfit::fit(kGrid, c.room);
        EXPECT_EQ(widths, c.widths) << c.room;
        if (c.room >= 430) {
            EXPECT_EQ(sum(widths), c.room) << c.room;
        }
    }
}
