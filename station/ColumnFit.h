#pragma once
// How a grid's width is shared among its columns. A column that must be
// read whole (a code, a number, a time) gets the width of its widest text;
// the columns that may be cut short (names, models, people) share
// what is left, each never narrower than its caption, and are cut (with
// "…") before any whole column is. Pure arithmetic on widths in pixels, so
// that it is tested without a display.
#include <QVector>

namespace columnfit {

struct Column {
    int least = 0; // never narrower: its caption (and, when whole, its widest text)
    int wanted = 0; // the width of its widest text, caption included
    int weight = 1; // its share of room beyond what every column wants
    bool whole = false; // its texts are never cut short
};

// The widths for a grid of room pixels. Whole columns get what they want;
// the others share the rest: first each up to its least, then in
// proportion to what each still wants, and room beyond every want is
// shared by weight. When room is too small even for the least widths the
// columns get their least widths all the same (the grid then scrolls).
QVector<int> fit(const QVector<Column>& columns, int room);

} // namespace columnfit
