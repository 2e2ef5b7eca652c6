// Where a framed window goes on a small screen: inside the free area, frame
// included, moved no further than needed and shrunk only when it must be.
#include "ui/WindowFit.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QRect available;
    QRect frame;
    QMargins margins;
    QSize size;
    QPoint wantTopLeft;
    QSize wantSize;
};

const QMargins kOpenbox(1, 23, 1, 1); // a title bar and thin borders

const Case kCases[] = {
    {"fits where it is", {0, 0, 1366, 768}, {50, 50, 998, 437}, kOpenbox, {996, 413}, {50, 50}, {996, 413}},
    {"too tall: shrunk to the room, moved up",
     {0, 0, 1366, 768},
     {50, 50, 1004, 784},
     kOpenbox,
     {1002, 760},
     {50, 0},
     {1002, 744}},
    {"off the right edge: moved left only",
     {0, 0, 1280, 720},
     {900, 40, 602, 424},
     kOpenbox,
     {600, 400},
     {678, 40},
     {600, 400}},
    {"task bar on top: kept below it",
     {0, 30, 1280, 690},
     {50, 0, 602, 424},
     kOpenbox,
     {600, 400},
     {50, 30},
     {600, 400}},
    {"task bar at the bottom: kept above it",
     {0, 0, 1280, 680},
     {50, 400, 602, 424},
     kOpenbox,
     {600, 400},
     {50, 256},
     {600, 400}},
    {"larger than the screen both ways",
     {0, 0, 1280, 720},
     {2, 2, 1924, 1050},
     kOpenbox,
     {1922, 1026},
     {0, 0},
     {1278, 696}},
    {"left of the screen", {0, 0, 1280, 720}, {-40, 10, 602, 424}, kOpenbox, {600, 400}, {0, 10}, {600, 400}},
    {"second screen to the right",
     {1920, 0, 1366, 738},
     {1900, 50, 602, 424},
     kOpenbox,
     {600, 400},
     {1920, 50},
     {600, 400}},
    {"no frame (maximised elsewhere, or none reported yet)",
     {0, 0, 1366, 768},
     {0, 0, 1920, 1025},
     {},
     {1920, 1025},
     {0, 0},
     {1366, 768}},
};

} // namespace

TEST(WindowFit, PlacesTheFramedWindowInsideTheFreeArea)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const windowfit::Placement p = windowfit::place(c.available, c.frame, c.margins, c.size);
        EXPECT_EQ(p.frameTopLeft.x(), c.wantTopLeft.x());
        EXPECT_EQ(p.frameTopLeft.y(), c.wantTopLeft.y());
        EXPECT_EQ(p.size.width(), c.wantSize.width());
        EXPECT_EQ(p.size.height(), c.wantSize.height());
        // Whatever the case, the frame ends up inside the free area.
        EXPECT_TRUE(c.available.contains(QRect(p.frameTopLeft, p.size.grownBy(c.margins))));
    }
}
