#pragma once
// The demo ERP: an embedded U8 ERP on SQLite for demonstrations and tests.
// A folder holds master.db (the server's database list), UFSystem.db (the
// identity counters) and UFDATA_001_2021.db (the one account set); the
// program reaches it with the server value "sqlite:<folder>".
#include <QString>

namespace demoerp {

// The account set the demo holds.
inline constexpr char16_t kAccountSet[] = u"UFDATA_001_2021";

// Builds the three databases in folder (created when missing) from the demo
// data script, replacing any earlier files of the same names; other files
// in the folder are left alone. The result is the same on every run. On
// failure nothing half-built is left behind and error says why.
bool build(const QString& folder, QString* error = nullptr);

// Sizes of a large account set: rows each table holds in all.
struct LargeSizes {
    int inventoryItems = 200000;
    int stockRows = 1000000; // CurrentStock
    int people = 5000;
    int devices = 500;
};
// The size of a large factory's U8 account set.
inline constexpr LargeSizes kLarge{};

// Builds the same three databases as build(), with the account set topped
// up for benchmarks to sizes: inventory items with codes L000001 and up
// (units, default positions mostly, end dates now and then), stock rows
// spread over the generated items that have stock (every ninth has none;
// batches 210501 and up), people (person codes P00001 and up, job numbers
// from 20001, a few without) and devices (LD0001 and up). Everything of
// the small demo is kept, so its codes work here too. Computed, not
// random: every run gives the same files. At kLarge it takes about half a
// minute.
bool buildLarge(const QString& folder, const LargeSizes& sizes, QString* error = nullptr);
inline bool buildLarge(const QString& folder, QString* error = nullptr)
{
    return buildLarge(folder, kLarge, error);
}

} // namespace demoerp
