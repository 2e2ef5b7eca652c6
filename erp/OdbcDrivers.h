#pragma once
// Which ODBC driver the program connects to SQL Server with.
//
// On Windows the program takes the newest SQL Server driver installed:
// "ODBC Driver 18 for SQL Server" before 17 (and older numbers), then
// "SQL Server Native Client 11.0" (and 10.0), then Windows' own
// "SQL Server", which every Windows has. Elsewhere it asks for the driver
// registered under the name "SQL Server" (FreeTDS in unixODBC, as docs/behaviour.md
// describes), so that one odbcinst.ini entry decides.
#include <QString>
#include <QStringList>

namespace odbcdrivers {

// The names of the drivers the ODBC driver manager has installed, in its
// order ("" entries never). Empty when the manager cannot be asked.
QStringList installed();

// The file of the driver registered under name (its "Driver" attribute in
// the driver manager's list), "" when the manager does not tell.
QString library(const QString& name);

// Whether the driver registered under name is the SQLite ODBC driver (the
// stand-in for SQL Server in tests and demonstrations), which takes how
// long it waits for a lock from its connection string only.
bool isSqliteDriver(const QString& name);

// The newest SQL Server driver among names, "" when there is none.
QString newestSqlServerDriver(const QStringList& names);

// What a driver needs in the connection string beyond server, login,
// password and database, ending in ";", or "": ODBC Driver 18 encrypts by
// default and refuses the self-signed certificate an ERP server usually
// has, so it is told to trust the server's certificate.
QString extraAttributes(const QString& driver);

// The driver the program uses: on Windows the newest installed (chosen once
// per run; "SQL Server" when none is installed, so that the failure names
// the missing driver), elsewhere "SQL Server".
QString chosen();

// The default name, "SQL Server".
extern const QString kDefault;

} // namespace odbcdrivers
