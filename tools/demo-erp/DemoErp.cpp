/*
 * Builds the demo ERP folder: any earlier copies of the three database files and their SQLite
 * journals are removed, the account-set database is opened with the other two attached, and the
 * translated schema and the data script run in one transaction. buildLarge also runs a
 * LargeAccountSet top-up inside that same transaction before COMMIT. If filling fails, the three
 * files are removed again, so a failed build leaves none of them. build and buildLarge differ only
 * in whether a LargeSizes pointer reaches buildFolder.
 */
#include "tools/demo-erp/DemoErp.h"

#include "erp/SqlRewriter.h"
#include "tools/demo-erp/LargeAccountSet.h"
#include "tools/demo-erp/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

// The resource lives in a static library: make sure it is linked in.
static void initDemoErpResource()
{
    Q_INIT_RESOURCE(demo_erp);
}

namespace demoerp {
namespace {

const QStringList& databaseFiles()
{
    // Built once; the order is relied on by fill, which takes index 0 as master, 1 as UFSystem and
    // 2 as the account set.
    static const QStringList files{QStringLiteral("master.db"), QStringLiteral("UFSystem.db"),
                                   QString::fromUtf16(kAccountSet) + QStringLiteral(".db")};
    return files;
}

// Removes a database file with the journal files SQLite may leave beside it.
bool removeDatabase(const QDir& dir, const QString& file)
{
    bool ok = true;
    // The empty suffix is the database itself. A file that is not there counts as removed, and one
    // failed removal does not stop the others from being tried.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString path = dir.filePath(file + QLatin1String(suffix));
        if (QFile::exists(path) && !QFile::remove(path))
            ok = false;
    }
    return ok;
}

// Lets a caller report and return in one statement; error may be null, and then only false comes
// back.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Owns one connection and closes it in the destructor, so every early return in fill closes it.
// SQLite rolls back a transaction that was begun but never committed when its connection closes.
class Database {
public:
    ~Database() { sqlite3_close(m_db); }
    bool open(const QString& path)
    {
        return sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK;
    }
    // Runs one statement with one text parameter.
    bool run(const char* sql, const QString& parameter)
    {
        // The path goes in as bound parameter ?1 rather than being spliced into the SQL text.
        SqliteStatement statement(m_db, sql);
        return statement.bind(1, parameter).run();
    }
    bool runScript(const QString& script)
    {
        // sqlite3_exec runs the statements of the script in order and stops at the first one that
        // fails.
        return sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// An empty result means the resource could not be opened; fill treats an empty script as missing.
QString resourceText(const QString& name)
{
    QFile file(QStringLiteral(":/demo-erp/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The tables, translated statement by statement (statements end at a line
// "GO") the way the program translates its own CREATE TABLE, so that they
// are typed the same way.
QString schemaForSqlite(const QString& tsql)
{
    // MultilineOption makes ^ and $ match at each line, so only a line holding nothing but GO (any
    // case, trailing blanks allowed) splits; GO inside a longer line does not, and the separator
    // lines drop out of the pieces.
    static const QRegularExpression go(QStringLiteral("^GO[ \\t]*$"),
                                       QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QString out;
    for (const QString& statement : tsql.split(go)) {
        // Skips blank pieces, such as the one after a final GO, so no empty statement is emitted.
        if (!statement.trimmed().isEmpty())
            out += sqlrewriter::toSqlite(statement) + QStringLiteral(";\n");
    }
    return out;
}

// Creates the tables and runs the demo data script in one transaction;
// large tops the account set up to the benchmark size in the same one.
bool fill(const QDir& dir, const LargeSizes* large, QString* error)
{
    const QString schema = resourceText(QStringLiteral("demo_erp_schema.sql"));
    const QString rows = resourceText(QStringLiteral("demo_erp.sql"));
    if (schema.isEmpty() || rows.isEmpty())
        return fail(error, QStringLiteral("the demo data scripts are missing from the program"));

    const QString accountSet = dir.filePath(databaseFiles().at(2));
    Database db;
    if (!db.open(accountSet))
        return fail(error, QStringLiteral("cannot create %1").arg(accountSet));
    // Attached under these names, the tables of the two system files can be reached as
    // master.table and UFSystem.table from this one connection.
    if (!db.run("ATTACH DATABASE ?1 AS master", dir.filePath(databaseFiles().at(0)))
        || !db.run("ATTACH DATABASE ?1 AS UFSystem", dir.filePath(databaseFiles().at(1))))
        return fail(error, QStringLiteral("cannot attach the system databases: %1").arg(db.lastError()));
    // BEGIN is left open by the script so the top-up shares the transaction; only the COMMIT below
    // makes anything permanent.
    const QString script = QStringLiteral("BEGIN;\n") + schemaForSqlite(schema) + rows;
    if (!db.runScript(script))
        return fail(error, QStringLiteral("demo data script failed: %1").arg(db.lastError()));
    // topUp fills in error itself, so this path returns without calling fail.
    if (large
        && !LargeAccountSet(db.handle(), large->inventoryItems, large->stockRows, large->people, large->devices)
                .topUp(error))
        return false;
    if (!db.runScript(QStringLiteral("COMMIT;")))
        return fail(error, QStringLiteral("cannot save the demo data: %1").arg(db.lastError()));
    return true;
}

} // namespace

static bool buildFolder(const QString& folder, const LargeSizes* large, QString* error)
{
    // Must run before fill reads the scripts from the resource.
    initDemoErpResource();
    const QDir dir(folder);
    // mkpath also succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot create the folder %1").arg(folder));

    // Clearing first makes sqlite3_open_v2 create fresh files, so the result does not depend on
    // earlier runs.
    for (const QString& file : databaseFiles()) {
        if (!removeDatabase(dir, file))
            return fail(error, QStringLiteral("cannot replace %1").arg(dir.filePath(file)));
    }
    if (fill(dir, large, error))
        return true;
    // Removal failures here are ignored so that error keeps fill's reason.
    for (const QString& file : databaseFiles())
        removeDatabase(dir, file);
    return false;
}

bool build(const QString& folder, QString* error)
{
    return buildFolder(folder, nullptr, error);
}

bool buildLarge(const QString& folder, const LargeSizes& sizes, QString* error)
{
    return buildFolder(folder, &sizes, error);
}

} // namespace demoerp
