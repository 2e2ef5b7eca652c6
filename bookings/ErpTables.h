#pragma once
// The tables and columns of the ERP the program reads and writes, as its
// statements name them, with what it does with each: the go-live check
// (ErpCheck.h) holds an account set against this list. Kept beside the
// statements: a statement that starts to use a further column adds it here.
#include <QVector>

namespace erptables {

// What the program does with a column's values.
enum class Kind {
    Text, // codes, names, texts
    Integer, // identifiers, read as whole numbers
    Quantity, // quantities with decimals
    Number, // flags and counts the statements write as numbers
    DateTime,
};

struct Column {
    const char* name;
    Kind kind;
};

// What the program does with a table's rows.
enum Right : unsigned { Read = 1, Insert = 2, Update = 4, Delete = 8, Alter = 16 };

struct Table {
    const char* name;
    const char* what;
    QVector<Column> columns;
    unsigned rights;
    const char* database = ""; // "" the account set; else the database it lives in
    bool own = false; // made by the program itself when it is missing
    bool serverOnly = false; // used on SQL Server only
};

// Every table the program's statements name, with the columns they read
// or write.
const QVector<Table>& tables();

} // namespace erptables
