#pragma once
// The staging table ckmx: the outbound lines scanned at the station, one
// row per staged line, kept in the account-set database until
// they are written as one material-issue voucher. Staged lines survive a
// restart of the program. The table has no station or user column: every
// station on an account set shares one set of staged lines.
//
// Every operation runs on the record set it is given and closes it again. Failures are written to the operation log
// as the failure text followed by the statement; telling the user is the
// caller's part.
//
// Values stand in the statements as quoted texts with ' doubled; the
// quantity stands bare in the insert and is refused before anything is sent
// when it is not a Quantity the table keeps exactly, in the quantity change
// as well.
#include "bookings/Quantity.h"

#include <QString>
#include <QVector>

class RecordSet;

namespace staging {

// One staged line, its fields in the order of the table's columns hh, chbm,
// chmc, ggxh, dw, sl, hwbm, llr, llbm, sb, sj. The line number is the
// line's identity: the lines of a station always carry 1…n, each once, in
// scan order (the newest line has the highest number), and every statement
// that changes or removes one line names it by its number.
struct Line {
    int number = 0; // 行号
    QString inventoryCode; // 存货编码
    QString inventoryName; // 存货名称
    QString model; // 规格型号
    QString unit; // 单位
    Quantity quantity; // 数量; zero only for a row an older version left unreadable
    QString binCode; // 货位编码
    QString collector; // 领料人
    QString department; // 领料部门
    QString device; // 设备, may be empty
    QString time; // 时间: "YYYY-MM-DD hh:mm:ss"

    bool operator==(const Line&) const = default;
};

// The width of the table's text columns: every value the ERP's item,
// position, person, department and device columns can hold.
inline constexpr int kTextWidth = 255;

// The statements, exactly as they are sent.
QString existsQuery(const QString& table);
QString createStatement();
QString loadQuery();
QString insertStatement(const Line& line);
QString quantityStatement(int lineNumber, Quantity quantity);
QString removeStatement(int lineNumber);
// The lines numbered lineNumbers, in one statement.
QString removeStatement(const QVector<int>& lineNumbers);
QString removeAllStatement();
// After the lines numbered first…last were removed, the lines above them
// move down by the count removed: one statement whatever the table's size.
QString shiftStatement(int last, int by);

// Whether the table exists: only when the query runs, its field hs can be
// read and is not 0. Nothing is logged.
bool tableExists(RecordSet& rs, const QString& table);

// Creates ckmx. Nothing is logged; the caller gives up on failure.
bool createTable(RecordSet& rs);

// Creates ckmx unless it exists; a table an older version created with
// 50-character columns is widened to kTextWidth, its rows kept. False when
// creating or widening failed (logged, nothing changed).
bool ensureTable(RecordSet& rs);

// The statements that widen an older table on this record set's engine:
// ALTER COLUMN on SQL Server; on SQLite, which cannot change a column, a
// new table that takes the rows, in place of the old one.
QStringList widenStatements(bool sqlite);

// The staged lines in the order the load query returns them. The quantity
// is read as the column's decimal text, never through a double, so it comes
// back exactly as it was staged; the time as "YYYY-MM-DD hh:mm:ss". A line
// number that is no whole number reads as 0, a quantity that is no
// Quantity as zero: the caller repairs such rows. False only when the query
// fails; an empty table gives no lines.
bool loadLines(RecordSet& rs, QVector<Line>& lines);

// What opening the station reads, in one round trip: the staged lines in
// the order they were staged, the warehouse of each line's bin ("code|name";
// "" for a bin the position archive does not have), and whether the table
// still has the narrow text columns of an older version.
struct Opening {
    QVector<Line> lines;
    QStringList binOwners; // one per line
    bool narrow = false;
};
// The query, for the record set's engine (SQL Server or SQLite), exactly as
// it is sent.
QString openingQuery(bool sqlite);
// Reads the opening in one query; when that fails because the table is
// missing or narrow, creates or widens it (logged on failure) and reads
// again. False when the lines cannot be read.
bool open(RecordSet& rs, Opening& opening);

// Which failure text a failed insert is logged with.
enum class InsertFor { Scan, Rewrite };

// Stages one line. A quantity the engine does not keep exactly fails
// without sending anything.
bool stageLine(RecordSet& rs, const Line& line, InsertFor purpose = InsertFor::Scan);

// Sets the quantity of line lineNumber. A quantity the engine does not
// keep exactly fails without sending.
bool changeQuantity(RecordSet& rs, int lineNumber, Quantity quantity);

// Whether the record set's engine keeps quantity exactly.
bool keptHere(RecordSet& rs, Quantity quantity);

// Replaces the table's rows by lines (top first), staging them bottom line
// first, the order in which scans stage them. With Numbering::ScanOrder the
// lines are numbered n…1 from the top first; with AsTheyAre they keep their
// numbers (lines that could not be staged before are written with the
// others).
//
// All of it is one transaction on the record set's connection: the table
// holds the old lines or the new ones, never a part, also when the program
// is killed midway. The first failing statement is logged (failure text,
// statement and the engine's reason), everything is rolled back, and the
// outcome says which step failed and why, in the clerk's words
// (failurecause).
enum class Numbering { ScanOrder, AsTheyAre };
struct Rewritten {
    bool done = false;
    QString why; // the failed step and its cause; "" when done
    explicit operator bool() const { return done; }
};
Rewritten rewrite(RecordSet& rs, QVector<Line>& lines, Numbering numbering = Numbering::ScanOrder);

// Removes the lines numbered removed (of lineCount lines numbered 1…n) and
// numbers the rest 1…n again in their order, in one transaction sent in one
// round trip: one removal for all of them, then for each run of
// consecutive removed numbers one UPDATE that moves the lines above it
// down, and last a check that the table now holds the lines 1…n each once.
// Its cost grows with the lines, not with their square, and removing the
// newest lines renumbers nothing. When the check fails, the table did not
// hold the station's lines: the transaction is rolled back and
// NotAsStation comes back, and the caller rewrites the table from its
// lines. Failed as rewrite fails (logged, rolled back, why).
enum class Removal { Done, NotAsStation, Failed };
struct Removed {
    Removal result = Removal::Failed;
    QString why; // when Failed: the failed step and its cause
};
Removed removeLines(RecordSet& rs, QVector<int> removed, int lineCount);
// The T-SQL predicate "ckmx holds the lines numbered 1…lineCount, each
// once".
QString holdsLinesCondition(int lineCount);

} // namespace staging
