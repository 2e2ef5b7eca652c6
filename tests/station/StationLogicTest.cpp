// The station's small rules on their own: the search pattern and keyword
// length, which quantity texts the station takes, and the detail grid's
// model following the open issue through every change.
#include "station/ScanStation.h"
#include "station/StationLineModel.h"
#include "tests/support/LineRows.h"
#include "tests/support/MockClock.h"
#include "tests/support/StationFixture.h"
#include "tests/support/TestGate.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(StockSearch, PatternAndKeywordLength)
{
    struct Case {
        const char* keyword;
        const char* pattern;
        bool longEnough;
    };
    const Case cases[] = {
        {"螺栓 M8", "螺栓%M8", true},
        {" 螺栓 ", "%螺栓%", true}, // blanks become % before the trim
        {"　螺栓　", "螺栓", true}, // ideographic spaces are trimmed
        {"a b", "a%b", true},
        {"ab", "ab", false}, // two ASCII bytes
        {"螺", "螺", false}, // one Chinese character: two GBK bytes
        {"3' 液压", "3'%液压", true},
        // What LIKE would take for wildcards or a character set is matched
        // as typed; the blanks between words still match anything.
        {"DN[50]", "DN\\[50]", true},
        {"100% 铜", "100\\%%铜", true},
        {"A_1 x\\y", "A\\_1%x\\\\y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanStation::searchPattern(s(c.keyword)), s(c.pattern)) << c.keyword;
        EXPECT_EQ(ScanStation::keywordLongEnough(s(c.keyword)), c.longEnough) << c.keyword;
    }
}

TEST(GridEditing, QuantitiesTheStationTakes)
{
    // One rule for every way a quantity comes in (an edit, a count before a
    // scan, the voucher): exactly what the staging table keeps.
    for (const char* good :
         {"1", "5", "12.5", "0.01", " 3 ", "1234567890123456", "+2", ".5", "1.50", "9999999999999999.99"})
        EXPECT_TRUE(Quantity::fromText(s(good)).has_value()) << good;
    // More than two decimals would be changed by the staging table.
    for (const char* bad : {"", "0", "0.000", "-1", "abc", "1e3", "1,5", "12345678901234567", "inf", "nan", "0x10",
                            "1;delete from ckmx", "1--", "1.125", "0.005", "１２"})
        EXPECT_FALSE(Quantity::fromText(s(bad)).has_value()) << bad;
}

// The model keeps no lines of its own: through scans, edits, deletions, a
// failed and a repaired staging write, a reload and a voucher it shows
// exactly the issue's lines, newest on top, and tells its views every
// change the way Qt's model tester demands.
TEST(StationLineModel, FollowsTheIssueThroughEveryChange)
{
    static int argc = 1;
    static char name[] = "station-logic-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const MockClock clock(QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9)));
    StationFixture f;
    ASSERT_TRUE(f.ok);
    ScanStation station(*f.erp);
    QAbstractItemModelTester tester(&station.lineModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(station.setUp());
    StationLineModel& model = station.lineModel();
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.data(model.index(r, c), Qt::DisplayRole).toString();
            rows << cells.join(u'|');
        }
        return rows;
    };
    // The grid shows a line's time as "12-13 08:05" (the whole time is in
    // its tooltip): the issue's lines are compared in that form.
    const auto held = [&] {
        QStringList rows = lineRows(station.issue().lines());
        for (QString& row : rows) {
            QStringList cells = row.split(u'|');
            if (cells.last().size() >= 16)
                cells.last() = cells.last().mid(5, 11);
            row = cells.join(u'|');
        }
        return rows;
    };
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (const char* code : {"R10001", "QM-001", "M6-25", "QD-PC8-01", "QM-005", "QM-001"})
        station.handleScan(s(code));
    // A scan inserts one row on top, nothing else.
    EXPECT_EQ(inserted.size(), 5);
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(model.text(0, detailcolumn::LineNumber), s("5"));
    EXPECT_EQ(model.text(4, detailcolumn::InventoryCode), s("QM-001"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    station.quantityTyped(2, s("2.5"));
    ASSERT_GE(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(model.text(2, detailcolumn::Quantity), s("2.5"));
    // Only the quantity takes an editor; what is typed goes to the issue.
    EXPECT_TRUE(model.flags(model.index(1, detailcolumn::Quantity)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(1, detailcolumn::InventoryCode)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.setData(model.index(1, detailcolumn::Quantity), s("abc"), Qt::EditRole));
    EXPECT_EQ(model.text(1, detailcolumn::Quantity), s("1")); // refused: the issue keeps its quantity

    station.deleteSelectedLines(1, 2);
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.text(0, detailcolumn::LineNumber), s("3"));
    EXPECT_EQ(model.text(2, detailcolumn::LineNumber), s("1"));
    station.handleScan(s("#QM-UNDO"));
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(model.text(-1, 0), QString()); // outside: empty, no crash
    EXPECT_EQ(model.text(9, 0), QString());

    // A line the table refuses is marked until it is staged.
    testGate(f.erp->数据库连接).setStatementSeam([](int, const QString& sql) {
        return !sql.startsWith(s("insert into ckmx"));
    });
    station.handleScan(s("M6-25"));
    testGate(f.erp->数据库连接).setStatementSeam({});
    EXPECT_TRUE(model.data(model.index(0, 1), Qt::FontRole).value<QFont>().italic());
    station.handleScan(s("QM-001"));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(f.stagedRows(), lineRows(station.issue().lines()));
}

} // namespace
