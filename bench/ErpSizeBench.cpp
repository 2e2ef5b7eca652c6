// The embedded ERP at real size: what a material scan and a stock search
// cost in the engine on account sets of 1,000, 100,000 and 1,000,000 stock
// rows (one item per five stock rows, at least 1,000 items), with the
// demo's indexes and, for comparison, without the one on CurrentStock.
//  - scan: the scan's one statement (item, unit, position and stock), for
//    an item in the middle of the archive. It should not grow with the
//    account set.
//  - search: the keyword search as the station sent it before (the items,
//    then the stock of the items found: the keyword scan runs twice), and
//    in one statement (the keyword scan runs once). "L00012" finds 10
//    items at every size, "轴承" one item in eight.
// The "CPU" column is the time of this thread, which the machine's other
// work does not inflate. Build in Release without sanitizers for figures
// worth quoting; building the largest account set takes half a minute.
#include "erp/ErpConnection.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "tests/support/PerStatementLookups.h"
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QString kWarehouse = QStringLiteral("01|原材料仓");

// One account set of a size, built on first use, with a connection open.
struct AccountSet {
    QTemporaryDir dir;
    ErpConnection connection{QStringLiteral("bench")};
    RecordSet rs;
};

AccountSet* accountSet(int stockRows, bool indexed)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<AccountSet>> sets;
    auto& set = sets[{stockRows, indexed}];
    if (set)
        return set.get();
    set = std::make_unique<AccountSet>();
    demoerp::LargeSizes sizes;
    sizes.stockRows = stockRows;
    sizes.inventoryItems = std::max(1000, stockRows / 5);
    QString error;
    const QString name = QString::fromUtf16(demoerp::kAccountSet);
    AccountSet* const indexedSet = indexed ? nullptr : accountSet(stockRows, true);
    if (indexedSet) {
        // The same rows without the index: a copy of the indexed set.
        for (const char* file : {"master.db", "UFSystem.db", "UFDATA_001_2021.db"})
            QFile::copy(indexedSet->dir.filePath(QString::fromLatin1(file)),
                        set->dir.filePath(QString::fromLatin1(file)));
    } else if (!demoerp::buildLarge(set->dir.path(), sizes, &error)) {
        qFatal("cannot build the account set: %s", qPrintable(error));
    }
    set->rs.bind(&set->connection);
    if (!set->connection.open(ErpConnection::kEmbeddedPrefix + set->dir.path(), QString(), QString(), name))
        qFatal("cannot open the account set: %s", qPrintable(set->connection.lastError()));
    if (!indexed && !set->rs.open(QStringLiteral("drop index ix_CurrentStock_Inv_Wh")))
        qFatal("cannot drop the index: %s", qPrintable(set->rs.lastError()));
    set->rs.close();
    return set.get();
}

void scan(benchmark::State& state)
{
    AccountSet* set = accountSet(int(state.range(0)), state.range(1) != 0);
    // An item with stock in the middle of the generated archive, scanned
    // at the warehouse that holds its stock.
    const QString middle =
        QStringLiteral("L%1").arg(std::max(1000, int(state.range(0)) / 5) / 2 + 1, 6, 10, QLatin1Char('0'));
    QString code, warehouse;
    if (!set->rs.open(QStringLiteral("select top 1 cInvCode,cWhCode from CurrentStock where cInvCode like 'L%' and "
                                     "cInvCode <= '")
                      + middle + QStringLiteral("' order by cInvCode desc"))
        || !set->rs.readText(0, code) || !set->rs.readText(1, warehouse))
        state.SkipWithError("no stock row");
    set->rs.close();
    masterdata::ScanItem found;
    for (auto _ : state) {
        if (!masterdata::findScanItem(set->rs, warehouse, code, found))
            state.SkipWithError("scan query failed");
    }
    state.SetLabel(QStringLiteral("%1 stock %2 in %3").arg(code, found.现存量, warehouse).toStdString());
}

const char* const kKeywords[] = {"L00012", "轴承"};

void searchTwice(benchmark::State& state)
{
    AccountSet* set = accountSet(int(state.range(0)), true);
    const QString pattern = QString::fromUtf8(kKeywords[state.range(1)]);
    QVector<masterdata::Inventory> items;
    QHash<QString, QString> stock;
    for (auto _ : state) {
        if (!perstatement::searchInventory(set->rs, pattern, items)
            || !perstatement::stockOnHandOfSearch(set->rs, kWarehouse, pattern, stock))
            state.SkipWithError("search failed");
    }
    state.SetLabel(QStringLiteral("%1 items").arg(items.size()).toStdString());
}

void searchOnce(benchmark::State& state)
{
    AccountSet* set = accountSet(int(state.range(0)), true);
    const QString pattern = QString::fromUtf8(kKeywords[state.range(1)]);
    QVector<masterdata::Inventory> items;
    QHash<QString, QString> stock;
    for (auto _ : state) {
        if (!masterdata::searchInventoryWithStock(set->rs, kWarehouse, pattern, items, stock))
            state.SkipWithError("search failed");
    }
    state.SetLabel(QStringLiteral("%1 items").arg(items.size()).toStdString());
}

} // namespace

// {stock rows, indexed}
BENCHMARK(scan)
    ->Name("scan")
    ->ArgsProduct({{1000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"stock_rows", "indexed"})
    ->Unit(benchmark::kMicrosecond);
// {stock rows, keyword}
BENCHMARK(searchTwice)
    ->Name("search_twice")
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"stock_rows", "keyword"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(searchOnce)
    ->Name("search_once")
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"stock_rows", "keyword"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
