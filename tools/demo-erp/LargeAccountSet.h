#pragma once
// Tops the demo account set up to the size of a large factory's ERP, for
// benchmarks: inventory items with units, positions and stock, people and
// devices, every value computed from its running number.
#include <QString>
#include <QVector>

struct sqlite3;

class LargeAccountSet {
public:
    LargeAccountSet(sqlite3* db, int inventoryItems, int stockRows, int people, int devices)
        : m_db(db)
        , m_items(inventoryItems)
        , m_stockRows(stockRows)
        , m_people(people)
        , m_devices(devices)
    {
    }

    // Adds rows until each table holds its number of rows. Runs inside the
    // caller's transaction. On failure error says which table.
    bool topUp(QString* error);

private:
    int count(const char* sql) const;
    bool addPeople(int from, int to);
    bool addDevices(int from, int to);
    bool addInventory(int from, int to);
    bool addStock(int from, int to);

    // A generated item that has stock: where, and whether by the metre.
    struct Stocked {
        int number;
        QString code;
        QString warehouse;
        bool metres;
    };

    sqlite3* m_db;
    int m_items;
    int m_stockRows;
    QVector<Stocked> m_stocked;
    int m_people;
    int m_devices;
};
