#include "erp/ErpConnection.h"

#include "app/AppPaths.h"
#include "app/Settings.h"
#include "app/Waiting.h"
#include "erp/EngineThread.h"
#include "erp/OdbcDriver.h"
#include "erp/OdbcDrivers.h"
#include "erp/SqlRewriter.h"
#include "erp/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

const QString ErpConnection::kEmbeddedPrefix = QStringLiteral("sqlite:");
const QString ErpConnection::kNoServer = QStringLiteral("no server given");
const QString ErpConnection::kNoDatabase = QStringLiteral("no database given");
const QString ErpConnection::kBeginText = QStringLiteral("BEGIN TRANSACTION");
const QString ErpConnection::kCommitText = QStringLiteral("COMMIT TRANSACTION");
const QString ErpConnection::kRollbackText = QStringLiteral("ROLLBACK TRANSACTION");
const QString ErpConnection::kBatchContinuation = QStringLiteral("/*+*/ ");
const QString ErpConnection::kXactAbortText = QStringLiteral("SET XACT_ABORT ON");
const QString ErpConnection::kExpectationStart = QStringLiteral("IF (CASE WHEN ");
const QString ErpConnection::kExpectationEnd =
    QStringLiteral(" THEN 1 ELSE 0 END) = 0 THROW %1, N'Quillmark: the table is not as expected', 1")
        .arg(ErpConnection::kExpectationError);
// sp_getapplock reports a lock it could not get by its return code, not by
// an error; the batch turns that code into an error the caller sees. THROW
// ends the batch there, so that nothing sent after the lock in the same
// execute runs (or is committed) without it. NOCOUNT is back off before
// the THROW: it is a setting of the session, and left on by a refused lock
// it would take the row counts from every later batch, by which a failing
// statement is named.
const QString ErpConnection::kLockText =
    QStringLiteral("SET NOCOUNT ON; DECLARE @r int; "
                   "EXEC @r = sp_getapplock @Resource = N'Quillmark.rdrecord11', "
                   "@LockMode = N'Exclusive', @LockOwner = N'Transaction', @LockTimeout = %1; "
                   "SET NOCOUNT OFF; IF @r < 0 THROW 51001, N'Quillmark voucher lock not granted', 1")
        .arg(ErpConnection::kLockTimeoutMilliseconds);

namespace {

int g_busyTimeout = ErpConnection::kEmbeddedBusyTimeoutMilliseconds;

QString uniqueConnectionName(const QString& purpose)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quillmark-%1-%2").arg(purpose).arg(++counter);
}

// The DBMS an ODBC connection reports (SQL_DBMS_NAME), e.g. "Microsoft SQL
// Server" or "SQLite".
SQLHDBC odbcHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // Qt hands the connection handle over as a void* (SQLHANDLE).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return nullptr;
    return static_cast<SQLHDBC>(*static_cast<const SQLHANDLE*>(handle.constData()));
}

// After the login every later request on the connection gets the query
// timeout: the connection timeout covers requests that are not statements
// (and every request on FreeTDS), the query timeout at connection level the
// statements of drivers that take statement attributes there (the SQL
// Server drivers of Windows). A driver that refuses one keeps its own.
void setQueryTimeout(const QSqlDatabase& db, int seconds)
{
    SQLHDBC hdbc = odbcHandle(db);
    if (!hdbc)
        return;
    const auto value = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds));
    SQLSetConnectAttr(hdbc, SQL_ATTR_CONNECTION_TIMEOUT, value, SQL_IS_UINTEGER);
    SQLSetConnectAttr(hdbc, SQL_ATTR_QUERY_TIMEOUT, value, SQL_IS_UINTEGER);
}

QString odbcDbmsName(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // Qt hands the connection handle over as a void* (SQLHANDLE).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return {};
    SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!hdbc)
        return {};
    // The wide call on every platform: with UNICODE defined (as Qt builds
    // for Windows are) the narrow name is the wide call anyway.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters are UTF-16");
    SQLWCHAR name[256] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(hdbc), SQL_DBMS_NAME, name, sizeof name, &bytes)))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name));
}

} // namespace

ErpConnection::ErpConnection(QString purpose) : m_purpose(std::move(purpose)), m_gate(std::make_unique<StatementGate>())
{
}

void ErpConnection::setGate(std::unique_ptr<StatementGate> gate)
{
    m_gate = gate ? std::move(gate) : std::make_unique<StatementGate>();
}

ErpConnection::~ErpConnection()
{
    close();
}

void ErpConnection::requireEngineThread([[maybe_unused]] const char* where) const
{
#if !defined(NDEBUG) || defined(QUILLMARK_CHECK_THREADS)
    if (!m_engine || !m_engine->isCurrent())
        qFatal("ErpConnection::%s runs on a thread that is not the connection's own", where);
#endif
}

void ErpConnection::onEngine(const std::function<void()>& work)
{
    if (!m_engine)
        m_engine = std::make_unique<EngineThread>();
    QString failure;
    if (!m_engine->run(work, &failure)) {
        // The work ended by an exception: whatever it was to report stays
        // at its failure value, and the cause is kept for the log.
        m_lastError = QStringLiteral("internal error on the database thread: ") + failure;
        m_lastCode.clear();
    }
}

namespace {

int secondsIn(const QString& key, int fallback)
{
    bool ok = false;
    const int seconds = settings::readKey(QStringLiteral("连接配制"), key).trimmed().toInt(&ok);
    return ok && seconds > 0 ? std::min(seconds, 3600) : fallback;
}

} // namespace

int ErpConnection::lockTimeoutMilliseconds()
{
    return std::min(g_busyTimeout, queryTimeoutSeconds() * 1000);
}

int ErpConnection::loginTimeoutSeconds()
{
    return secondsIn(QStringLiteral("登录超时秒数"), kLoginTimeoutSeconds);
}

int ErpConnection::queryTimeoutSeconds()
{
    return secondsIn(QStringLiteral("查询超时秒数"), kQueryTimeoutSeconds);
}

QString ErpConnection::odbcValue(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString ErpConnection::odbcConnectionString(const QString& server, const QString& login, const QString& password,
                                            const QString& database)
{
    // "SQL Server" stands as earlier versions wrote it; other driver names
    // go in braces, as their makers write them.
    const QString driver = odbcdrivers::chosen();
    const QString driverText = driver == odbcdrivers::kDefault ? driver : QLatin1Char('{') + driver + QLatin1Char('}');
    return QStringLiteral("DRIVER=") + driverText + QStringLiteral(";SERVER=") + odbcValue(server)
        + QStringLiteral(";UID=") + odbcValue(login) + QStringLiteral(";PWD=") + odbcValue(password)
        + QStringLiteral(";DATABASE=") + odbcValue(database) + QStringLiteral(";")
        + odbcdrivers::extraAttributes(driver);
}

void ErpConnection::setEmbeddedBusyTimeout(int milliseconds)
{
    g_busyTimeout = milliseconds;
}

bool ErpConnection::open(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return openDatabase(server, login, password, database, QStringLiteral("inventory"), Proof::OnEveryEngine);
}

bool ErpConnection::openServer(const QString& server, const QString& login, const QString& password)
{
    // SQL Server's master always lists its databases; only a file standing
    // in for it on SQLite has to show that it does.
    return openDatabase(server, login, password, QStringLiteral("master"), QStringLiteral("SysDatabases"),
                        Proof::OnSqliteOnly);
}

bool ErpConnection::openDatabase(const QString& server, const QString& login, const QString& password,
                                 const QString& database, const QString& requiredTable, Proof proof)
{
    close();
    m_lastError.clear();
    m_lastCode.clear();
    // An empty server or database is never handed to a driver: some take
    // it for a default (a local server, a file named after the whole
    // connection string) and would connect somewhere nobody chose.
    if (server.trimmed().isEmpty())
        return fail(kNoServer);
    if (database.trimmed().isEmpty())
        return fail(kNoDatabase);
    const bool embedded = server.startsWith(kEmbeddedPrefix);
    m_server = server.trimmed();
    const waiting::Activity connecting(embedded ? QStringLiteral("正在打开账套 ") + database
                                                : QStringLiteral("正在连接服务器 ") + server.trimmed());
    bool opened = false;
    onEngine([&] {
        opened = (embedded ? openEmbedded(server.mid(kEmbeddedPrefix.size()), database)
                           : openOdbc(server, login, password, database))
            && ((proof == Proof::OnSqliteOnly && !m_sqlite) || proveTable(requiredTable));
    });
    m_open = opened;
    return opened;
}

bool ErpConnection::proveTable(const QString& table)
{
    requireEngineThread("proveTable");
    // Opening an SQLite file proves nothing: any file opens, and its first
    // read tells whether it is a database at all. Asking for the table's
    // object id reads the schema on every engine (through the rewriter on
    // SQLite) and changes nothing.
    ++m_roundTrips;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT OBJECT_ID(") + sqltext::nvarchar(table) + u')';
    if (!q.exec(m_sqlite ? sqlrewriter::toSqlite(sql) : sql))
        return fail(q.lastError().text());
    if (!q.next() || q.value(0).isNull())
        return fail(QStringLiteral("not an account-set database: no table ") + table);
    return true;
}

bool ErpConnection::fail(const QString& why)
{
    m_lastError = why;
    close();
    return false;
}

bool ErpConnection::openEmbedded(const QString& folderText, const QString& database)
{
    requireEngineThread("openEmbedded");
    QString folder = folderText;
    if (QDir::isRelativePath(folder))
        folder = apppaths::path(folder);
    // The database names a file in the folder and nothing else.
    if (database.isEmpty() || database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\'))
        || database.startsWith(QLatin1Char('.')))
        return fail(QStringLiteral("no such database: ") + database);
    const QString file = QDir(folder).filePath(database + QStringLiteral(".db"));
    // Opening a missing file would create an empty database.
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("no such database: ") + file);

    m_connectionName = uniqueConnectionName(m_purpose);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeout));
    if (!m_db.open())
        return fail(m_db.lastError().text());
    m_sqlite = true;
    m_embedded = true;
    m_sqliteFile = QFileInfo(file).absoluteFilePath();
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        m_declaredTypes = q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next()
            && q.value(0).toString() == QLatin1String(sqlite3_libversion());
    }
    if (!attachSiblings(folder))
        return false;
    return true;
}

bool ErpConnection::openOdbc(const QString& server, const QString& login, const QString& password,
                             const QString& database)
{
    requireEngineThread("openOdbc");
    QString driverError;
    if (!odbcdriver::useOwn(&driverError))
        return fail(QStringLiteral("the program's ODBC driver cannot be loaded: ") + driverError);
    m_connectionName = uniqueConnectionName(m_purpose);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    // The whole connection string goes in as the database name; login and
    // password stay empty so that the driver adds nothing after it.
    QString text = odbcConnectionString(server, login, password, database);
#ifndef Q_OS_WIN
    // FreeTDS (the "SQL Server" of Linux) keeps the login timeout for its
    // first try only: when that times out it tries again with the old
    // protocol version 5.0, and that try waits for ever on a server that
    // accepts and never answers. With the version given here it does not
    // fall back. Other drivers ignore the key.
    text += QStringLiteral("TDS_Version=7.4;");
#endif
    // The SQLite ODBC driver (the stand-in for SQL Server in tests) ignores
    // the query timeout and waits up to 100 s for a lock another connection
    // holds, unless its connection string says how long.
    if (odbcdrivers::isSqliteDriver(odbcdrivers::chosen()))
        text += QStringLiteral("Timeout=%1;").arg(lockTimeoutMilliseconds());
    m_db.setDatabaseName(text);
    // Without a login timeout an unreachable server keeps the caller waiting
    // for as long as the network stack takes to give up. The login timeout
    // alone bounds only the TCP connection on some drivers (FreeTDS): a
    // server that accepts and never answers, or answers once and stalls,
    // is bounded by the connection timeout, which covers every request on
    // the connection, the login's packets included.
    const int loginSeconds = loginTimeoutSeconds();
#ifdef Q_OS_WIN
    // The SQL Server drivers of Windows bound the whole login with the
    // login timeout; some ODBC layers refuse a connection timeout before
    // the login.
    m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginSeconds));
#else
    m_db.setConnectOptions(
        QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(loginSeconds));
#endif
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!m_db.open()) {
        m_lastCode = m_db.lastError().nativeErrorCode();
        return fail(m_db.lastError().text());
    }
    setQueryTimeout(m_db, queryTimeoutSeconds());
    if (odbcDbmsName(m_db).startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive)) {
        m_sqlite = true;

        // The account set's neighbours master.db and UFSystem.db, when the
        // database file has them beside it.
        // Forward-only: a scrollable cursor would ask the server again for
        // every row.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        QString mainFile;
        if (q.exec(QStringLiteral("PRAGMA database_list")))
            while (q.next())
                if (q.value(1).toString() == QLatin1String("main"))
                    mainFile = q.value(2).toString();
        q.finish();
        const QString localFile = localPathOfDriverFile(mainFile);
        m_sqliteFile = localFile.isEmpty() ? QString() : QFileInfo(localFile).absoluteFilePath();
        // The driver's own spelling of the folder, which this platform may
        // not read as a path.
        const QString driverFolder = mainFile.left(std::max<qsizetype>(0, mainFile.lastIndexOf(QLatin1Char('/'))));
        if (!mainFile.isEmpty() && !attachSiblings(QFileInfo(localFile).absolutePath(), driverFolder))
            return false;
    } else {
        // SQL Server waits for a lock another session holds for as long as
        // that session keeps it (LOCK_TIMEOUT -1): the session's own limit
        // ends the wait with error 1222, which the clerk reads as data
        // locked by another program, long before the query timeout. It holds
        // for the connection's whole life.
        QSqlQuery lock(m_db);
        if (!lock.exec(QStringLiteral("SET LOCK_TIMEOUT %1").arg(lockTimeoutMilliseconds()))) {
            m_lastCode = errorCodeOf(lock);
            return fail(lock.lastError().text());
        }
    }
    return true;
}

QString ErpConnection::localPathOfDriverFile(const QString& path)
{
#ifdef Q_OS_WIN
    // Under Wine, odbc32 hands the calls to the host's unixODBC, and an
    // SQLite driver there names its file by the host's path ("/tmp/…").
    // Wine maps that path to one this program can open.
    if (path.startsWith(QLatin1Char('/'))) {
        using ToDos = wchar_t*(__cdecl*)(const char*);
        const auto toDos = reinterpret_cast<ToDos>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        if (toDos) {
            if (wchar_t* dos = toDos(path.toUtf8().constData())) {
                const QString result = QDir::fromNativeSeparators(QString::fromWCharArray(dos));
                HeapFree(GetProcessHeap(), 0, dos);
                return result;
            }
        }
    }
#endif
    return path;
}

bool ErpConnection::attachSiblings(const QString& folder, const QString& driverFolder)
{
    requireEngineThread("attachSiblings");
    for (const QString& schema : {QStringLiteral("master"), QStringLiteral("UFSystem")}) {
        const QString file = QDir(folder).filePath(schema + QStringLiteral(".db"));
        if (!QFileInfo(file).isFile())
            continue;
        // The driver opens the file by its own path for it.
        const QString driverFile =
            driverFolder.isEmpty() ? file : driverFolder + QLatin1Char('/') + schema + QStringLiteral(".db");
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("ATTACH DATABASE '") + sqltext::quoted(driverFile) + QStringLiteral("' AS ")
                    + schema))
            return fail(q.lastError().text());
    }
    return true;
}

void ErpConnection::close()
{
    m_open = false;
    if (m_connectionName.isEmpty())
        return;
    onEngine([this] { closeHere(); });
}

void ErpConnection::closeHere()
{
    requireEngineThread("close");
    m_open = false;
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_inTransaction = false;
    m_sqliteFile.clear();
    m_sqlite = false;
    m_embedded = false;
    m_declaredTypes = false;
}

bool ErpConnection::isOpen() const
{
    return m_open && (!m_usable || m_usable());
}

QString ErpConnection::statementFor(const QString& tsql)
{
    if (std::optional<QString> text = m_gate->engineText(tsql))
        return *text;
    return m_sqlite ? sqlrewriter::toSqlite(tsql) : tsql;
}

bool ErpConnection::prepare(const QString& tsql, QString& engineText)
{
    engineText = statementFor(tsql);
    QString error;
    if (m_gate->admits(tsql, &error))
        return true;
    m_lastError = error;
    return false;
}

QString ErpConnection::errorCodeOf(const QSqlQuery& failed) const
{
    QStringList codes;
    const QString native = failed.lastError().nativeErrorCode();
    if (!native.isEmpty())
        codes << native;
    if (!m_embedded && m_db.isValid() && m_db.driverName() == QLatin1String("QODBC")) {
        const auto handleOf = [](const QVariant& v) -> SQLHANDLE {
            if (!v.isValid() || (qstrcmp(v.typeName(), "SQLHANDLE") != 0 && qstrcmp(v.typeName(), "void*") != 0))
                return nullptr;
            return *static_cast<const SQLHANDLE*>(v.constData());
        };
        const std::pair<SQLSMALLINT, SQLHANDLE> handles[] = {
            {SQL_HANDLE_STMT, failed.result() ? handleOf(failed.result()->handle()) : nullptr},
            {SQL_HANDLE_DBC, handleOf(m_db.driver()->handle())}};
        for (const auto& [type, handle] : handles) {
            for (SQLSMALLINT record = 1; handle && record <= 8; ++record) {
                SQLINTEGER number = 0;
                SQLSMALLINT length = 0;
#ifdef _WIN32
                // Qt builds with UNICODE on Windows: the wide function, by name.
                SQLWCHAR state[6] = {};
                SQLWCHAR message[2] = {};
                if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &number, message, 2, &length)))
                    break;
                codes << QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
#else
                SQLCHAR state[6] = {};
                SQLCHAR message[2] = {};
                if (!SQL_SUCCEEDED(
                        SQLGetDiagRec(type, handle, record, state, &number, message, sizeof message, &length)))
                    break;
                codes << QString::fromLatin1(reinterpret_cast<const char*>(state));
#endif
            }
        }
    }
    codes.removeDuplicates();
    return codes.join(u';');
}

bool ErpConnection::isLinkLost(const QString& codes)
{
    for (const QString& code : codes.split(u';', Qt::SkipEmptyParts))
        if (code.size() == 5 && code.startsWith(QLatin1String("08")))
            return true;
    return false;
}

void ErpConnection::noteFailure(const QString& codes)
{
    if (!isLinkLost(codes))
        return;
    const QString why = m_lastError;
    const QString code = m_lastCode;
    close();
    m_lastError = why;
    m_lastCode = code;
}

bool ErpConnection::execDirect(const QString& text)
{
    requireEngineThread("execDirect");
    ++m_roundTrips;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (q.exec(text))
        return true;
    m_lastError = q.lastError().text();
    m_lastCode = errorCodeOf(q);
    noteFailure(m_lastCode);
    return false;
}

namespace {

// A SET option (SET XACT_ABORT ON, SET IDENTITY_INSERT t ON …): SQLite has
// none of them, and explicit values always go into its identity columns.
bool isSetOption(const QString& tsql)
{
    const QString t = tsql.trimmed();
    return t.size() > 4 && t.startsWith(QLatin1String("set"), Qt::CaseInsensitive) && t[3].isSpace();
}

// Whether a statement of a batch gives SQL Server a row count (and so a
// result of its own while NOCOUNT is off).
bool countsRows(const QString& tsql)
{
    const QString t = tsql.trimmed();
    for (const char* verb : {"insert", "update", "delete"})
        if (t.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool ErpConnection::executeBatch(const QStringList& statements, int* failedIndex)
{
    if (failedIndex)
        *failedIndex = -1;
    m_lastError.clear();
    m_lastCode.clear();
    m_expectationFailed = false;
    if (!isOpen()) {
        m_lastError = QStringLiteral("the connection is not open");
        return false;
    }
    if (statements.isEmpty())
        return true;
    bool ok = false;
    onEngine(
        [&] { ok = m_sqlite ? execSqliteBatch(statements, failedIndex) : execServerBatch(statements, failedIndex); });
    return ok;
}

bool ErpConnection::execSqliteBatch(const QStringList& statements, int* failedIndex)
{
    requireEngineThread("executeBatch");
    ++m_roundTrips;
    bool first = true;
    for (int i = 0; i < statements.size(); ++i) {
        QString text;
        if (!prepare(statements[i], text)) {
            if (failedIndex)
                *failedIndex = i;
            return false;
        }
        if (isSetOption(statements[i]))
            continue;
        const std::optional<QString> condition = expectationCondition(statements[i]);
        QStringList pieces{text};
        if (condition) {
            // The table keeps at most one row, 1; anything else breaks its
            // CHECK and so fails the piece.
            pieces = QStringList{
                QStringLiteral("create temp table if not exists quillmark_expect (ok integer not null unique on "
                               "conflict replace check (ok = 1))"),
                QStringLiteral("insert into temp.quillmark_expect (ok) ")
                    + sqlrewriter::toSqlite(QStringLiteral("SELECT CASE WHEN ") + *condition
                                            + QStringLiteral(" THEN 1 ELSE 0 END")),
            };
        }
        for (QString& piece : pieces) {
            if (!m_embedded && (!first || m_continuing))
                piece.prepend(kBatchContinuation);
            first = false;
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            if (!q.exec(piece)) {
                m_lastError = q.lastError().text();
                m_lastCode = errorCodeOf(q);
                noteFailure(m_lastCode);
                m_expectationFailed = condition.has_value();
                if (failedIndex)
                    *failedIndex = i;
                return false;
            }
        }
    }
    return true;
}

bool ErpConnection::execServerBatch(const QStringList& statements, int* failedIndex)
{
    requireEngineThread("executeBatch");
    // The statements up to the first one the gate refuses go to the server;
    // the refusal then fails the batch there.
    QStringList texts;
    int refused = -1;
    QString refusal;
    for (int i = 0; i < statements.size(); ++i) {
        QString text;
        if (!prepare(statements[i], text)) {
            refused = i;
            refusal = m_lastError;
            break;
        }
        texts << text;
    }
    if (!texts.isEmpty()) {
        ++m_roundTrips;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        bool ok = q.exec(texts.join(QLatin1Char('\n')));
        // The server reports a failure of a later statement only when its
        // result is reached: every result is read. Each INSERT, UPDATE and
        // DELETE gives one, which tells which statement failed.
        int results = ok ? 1 : 0;
        while (ok && q.nextResult())
            ++results;
        if (!ok || q.lastError().type() != QSqlError::NoError) {
            m_lastError = q.lastError().text();
            m_lastCode = errorCodeOf(q);
            noteFailure(m_lastCode);
            m_expectationFailed = m_lastCode.split(u';').contains(QString::number(kExpectationError));
            if (failedIndex) {
                int counted = 0;
                for (int i = 0; i < texts.size(); ++i)
                    if (countsRows(statements[i]) && ++counted > results) {
                        *failedIndex = i;
                        break;
                    }
            }
            return false;
        }
    }
    if (refused >= 0) {
        m_lastError = refusal;
        if (failedIndex)
            *failedIndex = refused;
        return false;
    }
    return true;
}

bool ErpConnection::beginTransaction()
{
    int ignored = -1;
    return beginTransaction({}, &ignored);
}

bool ErpConnection::beginTransaction(const QStringList& then, int* failedAt)
{
    bool ok = false;
    onEngine([&] { ok = beginHere(then, failedAt); });
    return ok;
}

bool ErpConnection::beginHere(const QStringList& then, int* failedAt)
{
    *failedAt = -1;
    m_lastError.clear();
    m_lastCode.clear();
    m_expectationFailed = false;
    if (!isOpen() || m_inTransaction) {
        m_lastError =
            isOpen() ? QStringLiteral("a transaction is already open") : QStringLiteral("the connection is not open");
        return false;
    }
    const auto undo = [this] {
        const QString why = m_lastError;
        rollbackTransaction();
        m_lastError = why;
        return false;
    };
    if (m_sqlite) {
        QString ignored;
        if (!prepare(kBeginText, ignored))
            return false;
        // On SQLite the write lock is taken at once, so that the maxima read
        // afterwards are the ones this transaction's inserts build on.
        if (!execDirect(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")))
            return false;
        m_inTransaction = true;
        if (then.isEmpty())
            return true;
        // The statements belong to the begin's batch: no round trip of
        // their own.
        --m_roundTrips;
        m_continuing = true;
        int failed = -1;
        const bool ok = executeBatch(then, &failed);
        m_continuing = false;
        if (ok)
            return true;
        *failedAt = failed;
        return undo();
    }
    // On SQL Server the begin, the lock and what follows go in one execute.
    // When the lock is not granted the transaction is open already and is
    // rolled back.
    int failed = -1;
    if (executeBatch(QStringList{kBeginText, kLockText} + then, &failed)) {
        m_inTransaction = true;
        return true;
    }
    if (failed == 0)
        return false;
    // The lock failed (1), or the server did not tell which statement.
    *failedAt = failed >= 2 ? failed - 2 : failed == 1 ? -1 : kUnknownStatement;
    m_inTransaction = true;
    return undo();
}

bool ErpConnection::runTransaction(const QStringList& statements, int* failedAt)
{
    bool ok = false;
    onEngine([&] { ok = runHere(statements, failedAt); });
    return ok;
}

bool ErpConnection::runHere(const QStringList& statements, int* failedAt)
{
    // The commit goes with the statements: on SQL Server all of it is one
    // execute, and the lock taken after the begin is released by the
    // commit. XACT_ABORT makes any failure stop the batch before the commit
    // (without it SQL Server goes on after most failed statements and would
    // commit the rest); the transaction is then rolled back.
    const bool ok = beginHere(QStringList{kXactAbortText} + statements + QStringList{kCommitText}, failedAt);
    if (*failedAt >= 0)
        --*failedAt; // the option's failure counts as the begin's
    if (!ok)
        return false;
    m_inTransaction = false;
    return true;
}

QString ErpConnection::expectation(const QString& condition)
{
    return kExpectationStart + condition + kExpectationEnd;
}

std::optional<QString> ErpConnection::expectationCondition(const QString& tsql)
{
    if (!tsql.startsWith(kExpectationStart) || !tsql.endsWith(kExpectationEnd))
        return std::nullopt;
    return tsql.mid(kExpectationStart.size(), tsql.size() - kExpectationStart.size() - kExpectationEnd.size());
}

bool ErpConnection::commitTransaction()
{
    bool ok = false;
    onEngine([&] { ok = commitHere(); });
    return ok;
}

bool ErpConnection::commitHere()
{
    requireEngineThread("commitTransaction");
    m_lastError.clear();
    m_lastCode.clear();
    if (!m_inTransaction || !isOpen()) {
        m_lastError = QStringLiteral("no transaction is open");
        return false;
    }
    QString ignored;
    if (!prepare(kCommitText, ignored) || !execDirect(kCommitText))
        return false;
    m_inTransaction = false;
    return true;
}

bool ErpConnection::rollbackTransaction()
{
    bool ok = false;
    onEngine([&] { ok = rollbackHere(); });
    return ok;
}

bool ErpConnection::rollbackHere()
{
    requireEngineThread("rollbackTransaction");
    if (!isOpen()) {
        // A closed connection has no transaction left to undo.
        m_inTransaction = false;
        return true;
    }
    if (!m_inTransaction)
        return true;
    m_lastError.clear();
    m_lastCode.clear();
    QString ignored;
    // SQL Server ends a transaction itself after some errors; the rollback
    // then has nothing left to do and must not fail for it.
    if (!prepare(kRollbackText, ignored)
        || !execDirect(m_sqlite ? kRollbackText : QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"))) {
        const QString why = m_lastError;
        // Without a rollback the changes must not stay pending on this
        // connection: closing it makes the engine discard them.
        close();
        m_lastError = why;
        return false;
    }
    m_inTransaction = false;
    return true;
}
