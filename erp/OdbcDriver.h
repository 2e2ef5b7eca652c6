#pragma once
// Which build of Qt's ODBC driver the connections use. Qt 6.4's driver
// hands each statement to SQLExecDirect/SQLPrepare with a terminator counted
// in its length, so the driver (and through it the server) receives a
// U+0000 at the end of every statement text. The program ships its own
// build of the driver from the same Qt source with the fix later Qt
// versions carry (scripts/qt-odbc-source): on Windows as the
// sqldrivers/qsqlodbc.dll beside the program, in place of Qt's; on Linux,
// where Debian's driver is installed system-wide, it is loaded from the
// build's plugin folder and registered as "QODBC" before Qt's own plugins
// are searched.
#include <QString>

namespace odbcdriver {

// Makes "QODBC" the program's own driver where it has to be chosen (Linux);
// once per process, later calls only say how it went. True when it is in
// use (on Windows: always, it is the only one there).
bool useOwn(QString* error = nullptr);

} // namespace odbcdriver
