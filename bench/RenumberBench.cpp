// Deleting the middle line of 200, 2,000 and 10,000 staged lines on the
// embedded engine, the lines above it renumbered:
//   BM_RemoveMiddleLine        staging::removeLines whole: BEGIN, the
//                              removal, one UPDATE that moves the lines above
//                              the deleted one down by 1, COMMIT
//   BM_FormerCaseRenumbering   the same with the statement the station used
//                              before, built here for comparison: one UPDATE
//                              with a WHEN per remaining line, numbering them
//                              1…n from the top
//   BM_RenumberingUpdate/n/0   the engine time of the new UPDATE alone (in a
//                              transaction rolled back afterwards, so without
//                              the commit's write to disk)
//   BM_RenumberingUpdate/n/1   the same for the former UPDATE
// The counter update_chars is the length of the renumbering UPDATE's text.
// Build in Release without sanitizers for figures worth quoting.
#include "bookings/StagingTable.h"
#include "erp/ErpConnection.h"
#include "erp/RecordSet.h"
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A demo ERP with lines 1…n staged in scan order.
struct StagedErp {
    QTemporaryDir dir;
    ErpConnection connection{QStringLiteral("renumber-bench")};
    RecordSet rs;
    QVector<staging::Line> lines; // newest first, as the station holds them

    bool open(int count)
    {
        QString error;
        if (!demoerp::build(dir.path(), &error)
            || !connection.open(ErpConnection::kEmbeddedPrefix + dir.path(), QStringLiteral("sa"), QString(),
                                QString::fromUtf16(demoerp::kAccountSet))) {
            std::fprintf(stderr, "cannot open the demo ERP: %s\n", qPrintable(error + connection.lastError()));
            return false;
        }
        rs.bind(&connection);
        if (!staging::ensureTable(rs))
            return false;
        for (int n = count; n >= 1; --n)
            lines << staging::Line{n,
                                   QStringLiteral("BULK-%1").arg(n, 5, 10, QLatin1Char('0')),
                                   QStringLiteral("批量物料"),
                                   QStringLiteral("STD"),
                                   QStringLiteral("个"),
                                   *Quantity::fromText(QStringLiteral("1.25")),
                                   QStringLiteral("B01-1"),
                                   QStringLiteral("王洋国"),
                                   QStringLiteral("生产课"),
                                   QString(),
                                   QStringLiteral("2026-03-04 08:05:09")};
        return restage();
    }

    bool restage()
    {
        QVector<staging::Line> copy = lines;
        return bool(staging::rewrite(rs, copy, staging::Numbering::AsTheyAre));
    }
};

// The former renumbering statement: after the deletion the remaining lines,
// top first, were numbered 1…n from the top, every changed number a WHEN.
QString formerCaseStatement(const QVector<staging::Line>& remaining)
{
    QString cases;
    QString all;
    for (int i = 0; i < remaining.size(); ++i) {
        const QString old = QString::number(remaining[i].number);
        const QString renumbered = QString::number(i + 1);
        if (old != renumbered)
            cases += QStringLiteral(" when '") + old + QStringLiteral("' then '") + renumbered + u'\'';
        all += (i ? QStringLiteral(",'") : QStringLiteral("'")) + old + u'\'';
    }
    if (cases.isEmpty())
        return QStringLiteral("update ckmx set hh=hh where hh in (") + all + u')';
    return QStringLiteral("update ckmx set hh=case hh") + cases + QStringLiteral(" else hh end where hh in (") + all
        + u')';
}

void BM_RemoveMiddleLine(benchmark::State& state)
{
    const int count = int(state.range(0));
    StagedErp erp;
    if (!erp.open(count)) {
        state.SkipWithError("no demo ERP");
        return;
    }
    const int middle = count / 2;
    const staging::Line removed = erp.lines[count - middle];
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const staging::Removed result = staging::removeLines(erp.rs, {middle}, count);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (result.result != staging::Removal::Done) {
            state.SkipWithError("removal failed");
            return;
        }
        // Back as before: the lines above move up again, the line returns.
        if (!erp.rs.open(QStringLiteral("update ckmx set hh=cast(cast(hh as int)+1 as nvarchar(50)) where cast(hh as "
                                        "int)>=")
                         + QString::number(middle))
            || !staging::stageLine(erp.rs, removed)) {
            state.SkipWithError("restoring failed");
            return;
        }
        erp.rs.close();
    }
    state.counters["update_chars"] = double(staging::shiftStatement(middle, 1).size());
}

void BM_FormerCaseRenumbering(benchmark::State& state)
{
    const int count = int(state.range(0));
    StagedErp erp;
    if (!erp.open(count)) {
        state.SkipWithError("no demo ERP");
        return;
    }
    const int middle = count / 2;
    QVector<staging::Line> remaining = erp.lines;
    remaining.remove(count - middle);
    const QString update = formerCaseStatement(remaining);
    const QStringList removal{staging::removeStatement(middle)};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int failedAt = -1;
        const bool ok = erp.connection.beginTransaction(removal, &failedAt) && erp.rs.open(update)
            && erp.rs.rowsAffected() == count - 1 && erp.connection.commitTransaction();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        erp.rs.close();
        if (!ok) {
            erp.connection.rollbackTransaction();
            state.SkipWithError("former renumbering failed");
            return;
        }
        if (!erp.restage()) {
            state.SkipWithError("restoring failed");
            return;
        }
    }
    state.counters["update_chars"] = double(update.size());
}

void BM_RenumberingUpdate(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool former = state.range(1) != 0;
    StagedErp erp;
    if (!erp.open(count)) {
        state.SkipWithError("no demo ERP");
        return;
    }
    const int middle = count / 2;
    QVector<staging::Line> remaining = erp.lines;
    remaining.remove(count - middle);
    const QString update = former ? formerCaseStatement(remaining) : staging::shiftStatement(middle, 1);
    const int moved = former ? count - 1 : count - middle;
    const QStringList removal{staging::removeStatement(middle)};
    for (auto _ : state) {
        int failedAt = -1;
        if (!erp.connection.beginTransaction(removal, &failedAt)) {
            state.SkipWithError("removal failed");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const bool ok = erp.rs.open(update);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        const int changed = erp.rs.rowsAffected();
        erp.rs.close();
        erp.connection.rollbackTransaction();
        if (!ok || changed != moved) {
            state.SkipWithError("renumbering failed");
            return;
        }
    }
    state.counters["update_chars"] = double(update.size());
}

BENCHMARK(BM_RemoveMiddleLine)->Arg(200)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormerCaseRenumbering)->Arg(200)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberingUpdate)
    ->ArgsProduct({{200, 2000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
