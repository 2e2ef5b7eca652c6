#pragma once
// The connection to one ERP database. Which engine serves it follows from
// the server value alone, so set.ini stays the only configuration and the
// connection window works the same for both:
//
//  - "sqlite:<folder>": the embedded ERP. The folder holds <database>.db
//    per account set, master.db and UFSystem.db; the database is opened and
//    the other two are attached as "master" and "UFSystem". A relative
//    folder is taken from the data directory.
//  - anything else: SQL Server through ODBC with the driver "SQL Server" and
//    SQL Server authentication.
//
// Statements are T-SQL. When the engine is SQLite (also an ODBC driver that
// reports an SQLite DBMS) each text passes through the rewriter first.
#include "erp/StatementGate.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class EngineThread;

class ErpConnection {
public:
    explicit ErpConnection(QString purpose = QStringLiteral("erp"));
    ~ErpConnection();
    ErpConnection(const ErpConnection&) = delete;
    ErpConnection& operator=(const ErpConnection&) = delete;

    // Opens an account-set database. Closes any earlier connection first.
    // False when the server cannot be reached, the login is refused, the
    // database does not exist, or it is not an account set: the connection
    // must see the ERP's inventory table, so that a file of random bytes, an
    // empty file or the database master or UFSystem chosen by mistake fails
    // here, with the connection failure, rather than at every statement.
    bool open(const QString& server, const QString& login, const QString& password, const QString& database);

    // Opens the server's database "master", to list its databases; on
    // SQLite the file must hold the table SysDatabases.
    bool openServer(const QString& server, const QString& login, const QString& password);
    void close();
    // Open, and usable: see setUsableWhile.
    bool isOpen() const;

    // While set, the connection counts as closed as soon as usable() says
    // so (the scanning station's hold on its account set is gone, e.g. its
    // database file was replaced): no statement reaches a database the
    // program may no longer write to. An empty function removes it.
    void setUsableWhile(std::function<bool()> usable) { m_usable = std::move(usable); }

    // Whether statements are rewritten for SQLite.
    bool isSqlite() const { return m_sqlite; }
    // Whether the connection uses the native SQLite driver (column types come
    // from the declared types of the tables).
    bool isEmbedded() const { return m_embedded; }
    // Whether the declared column types of the embedded engine can be read
    // through the SQLite library this program links (the same library the
    // Qt driver uses).
    bool declaredTypesReadable() const { return m_declaredTypes; }
    // The driver's connection, for work that runs on the connection's own
    // thread (RecordSet): a call from any other thread is a fault in the
    // program, which builds with thread checks (debug, sanitizers) stop at.
    QSqlDatabase database() const
    {
        requireEngineThread("database()");
        return m_db;
    }
    // Stops the program (builds with thread checks) when the calling thread
    // is not the connection's own: the driver's handles belong to it alone,
    // and a database call on the GUI thread would hold the windows.
    void requireEngineThread(const char* where) const;
    // On SQLite (embedded or through ODBC): the account set's database file;
    // "" on other engines or when the driver does not tell.
    QString sqliteFile() const { return m_sqliteFile; }
    // The server value the connection was opened with, as the clerk
    // knows it ("" before the first open).
    QString serverName() const { return m_server; }
    QString lastError() const { return m_lastError; }
    // The driver's error code(s) of the last failure: the native error
    // number and/or SQLSTATE as the driver reports them ("" if none).
    QString lastErrorCode() const { return m_lastCode; }
    // The error codes of a statement that failed on this connection: the
    // driver's native number and, over ODBC, the SQLSTATEs of its
    // diagnostics (Qt passes on only the number; a broken link is told by
    // its SQLSTATE), separated by ";".
    QString errorCodeOf(const QSqlQuery& failed) const;

    // The text that goes to the engine for a statement the program sends
    // (the gate sees it first).
    QString statementFor(const QString& tsql);
    // The same for a statement about to run: false (with lastError set) when
    // the gate refuses it, so that it never reaches the engine.
    bool prepare(const QString& tsql, QString& engineText);

    // Transactions. A voucher is written inside one so that it reaches the
    // ERP whole or not at all, and under a lock that keeps two stations
    // from taking the same identifiers. The texts kBeginText, kCommitText
    // and kRollbackText go to the engine as they are (and appear so in the
    // trace), except that
    //  - on SQLite the transaction begins IMMEDIATE: it takes the database's
    //    write lock before anything is read, and a second writer waits for
    //    it (busy timeout) instead of failing at once;
    //  - on SQL Server kLockText follows the begin: an exclusive application
    //    lock on the account set held until the transaction ends, so a
    //    second writer waits for the first to commit or roll back; and the
    //    rollback is skipped when the server has already ended the
    //    transaction.
    // A rollback that fails closes the connection: the engine then discards
    // the open transaction itself.
    bool beginTransaction();
    // Begins the transaction and runs the statements `then` inside it, in
    // the same execute on SQL Server (one round trip for both). When a
    // statement of `then` fails the transaction is rolled back; *failedAt is
    // then its index, -1 when the transaction itself could not begin (the
    // begin or the lock), and kUnknownStatement when the server did not
    // tell which statement failed.
    bool beginTransaction(const QStringList& then, int* failedAt);
    static constexpr int kUnknownStatement = -2;
    bool commitTransaction();
    bool rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // Begins a transaction, runs the statements in it and commits, all in
    // one round trip (on SQLite the pieces follow each other without a
    // pause). When anything fails the transaction is rolled back; *failedAt
    // is then the failing statement's index, statements.size() for the
    // commit, -1 when the transaction could not begin, and
    // kUnknownStatement when the server did not tell.
    bool runTransaction(const QStringList& statements, int* failedAt);

    // A statement of a batch that fails it when condition, a T-SQL
    // predicate, does not hold (on SQL Server a THROW; on SQLite, which has
    // no IF, an insert its CHECK refuses), so that a transaction can be
    // ended by what the engine finds without a round trip to ask first.
    static QString expectation(const QString& condition);
    // Whether the last failure was an expectation that did not hold.
    bool expectationFailed() const { return m_expectationFailed; }
    static constexpr int kExpectationError = 51000;

    // Runs statements as one batch, in order. A distant server costs a
    // round trip per execute, so on SQL Server the statements go in one
    // execute, one per line, and every result is read so that a failure of
    // any of them reaches the caller (a voucher batch starts with SET
    // XACT_ABORT ON, so that such a failure also ends the transaction).
    // An engine that takes one statement at a time (SQLite, embedded or
    // through its ODBC driver) gets them one by one; SET options, which
    // have no meaning there, are not sent. Every statement passes the gate
    // on its own; a statement the gate refuses fails the batch after the
    // ones before it have run, as a failure in the
    // middle of a batch does on the server. On failure *failedIndex is the
    // index of the failing statement, or -1 when the driver does not tell.
    bool executeBatch(const QStringList& statements, int* failedIndex = nullptr);

    // Pieces of one batch sent one by one to an SQLite engine over ODBC
    // carry this comment in front (after the first piece), so that a trace
    // of the wire can tell them from round trips of their own.
    static const QString kBatchContinuation;

    // Round trips to the server: every execute, and a batch once (on an
    // engine that takes it piece by piece, as SQL Server would take it).
    // Logins are not counted.
    int roundTrips() const { return m_roundTrips; }
    void countRoundTrip() { ++m_roundTrips; }

    static const QString kBeginText;
    static const QString kCommitText;
    static const QString kRollbackText;
    static const QString kLockText;
    static const QString kXactAbortText;
    static constexpr int kLockTimeoutMilliseconds = 15000;

    // The gate every statement passes on its way to the engine (see
    // StatementGate.h); nullptr puts the connection's own back.
    void setGate(std::unique_ptr<StatementGate> gate);
    StatementGate& gate() { return *m_gate; }

    // A statement failed with these error codes: when they tell that the
    // link to the server is gone (SQLSTATE class 08: the server process
    // killed, the socket closed, the network down), the connection counts
    // as closed from now on, so that the next action reconnects instead of
    // failing on a dead link for the rest of the shift. An open transaction
    // is gone with it: the server rolls it back.
    void noteFailure(const QString& codes);
    static bool isLinkLost(const QString& codes);

    static const QString kEmbeddedPrefix; // "sqlite:"
    // lastError() of an open refused before any driver saw it: the server,
    // or the database, was empty.
    static const QString kNoServer;
    static const QString kNoDatabase;

    // How long the embedded engine waits for a lock another connection
    // holds before a statement fails (5 s); connections opened afterwards
    // use it. Tests shorten it so that a locked database fails quickly.
    static void setEmbeddedBusyTimeout(int milliseconds);
    static constexpr int kEmbeddedBusyTimeoutMilliseconds = 5000;
    // How long a statement waits for a lock that another program holds on
    // a row or table before it fails with SQL Server's 1222 (its session's
    // LOCK_TIMEOUT), or SQLite's busy error over ODBC: the busy timeout of
    // the embedded engine, so that a held lock is told as such, well
    // before the query timeout would cancel the statement.
    static int lockTimeoutMilliseconds();
    // How long a login may take before it fails (the server does not
    // answer, or answers and then stalls), and how long any later request
    // on the connection: a statement, a fetch, a commit. set.ini may change
    // them ("连接配制": "登录超时秒数", "查询超时秒数"); 5 s and 30 s otherwise.
    static constexpr int kLoginTimeoutSeconds = 5;
    static constexpr int kQueryTimeoutSeconds = 30;
    static int loginTimeoutSeconds();
    static int queryTimeoutSeconds();

    // Runs work with the engine's handles on the connection's own thread
    // (see EngineThread) and returns once it is done.
    void onEngine(const std::function<void()>& work);

    // "DRIVER=SQL Server;SERVER=…;UID=…;PWD=…;DATABASE=…;" with the driver
    // odbcdrivers::chosen() and the attributes that driver needs.
    static QString odbcConnectionString(const QString& server, const QString& login, const QString& password,
                                        const QString& database);
    // A value as it stands in a connection string: in braces (with "}"
    // doubled) when it holds ";", "{" or "}", so that it cannot end early and
    // add attributes of its own; unchanged otherwise.
    static QString odbcValue(const QString& value);

private:
    enum class Proof { OnEveryEngine, OnSqliteOnly };
    bool openDatabase(const QString& server, const QString& login, const QString& password, const QString& database,
                      const QString& requiredTable, Proof proof);
    bool proveTable(const QString& table);
    bool openEmbedded(const QString& folder, const QString& database);
    bool openOdbc(const QString& server, const QString& login, const QString& password, const QString& database);
    // Attaches master.db and UFSystem.db when the folder has them; the
    // driver is given them in driverFolder when it sees the files elsewhere.
    bool attachSiblings(const QString& folder, const QString& driverFolder = QString());
    static QString localPathOfDriverFile(const QString& path);
    bool fail(const QString& why);
    bool execDirect(const QString& text);
    bool execServerBatch(const QStringList& statements, int* failedIndex);
    bool execSqliteBatch(const QStringList& statements, int* failedIndex);
    bool beginHere(const QStringList& then, int* failedAt);
    bool runHere(const QStringList& statements, int* failedAt);
    static const QString kExpectationStart;
    static const QString kExpectationEnd;
    // The condition of an expectation(); nullopt for any other statement.
    static std::optional<QString> expectationCondition(const QString& tsql);
    bool commitHere();
    bool rollbackHere();
    void closeHere();

    QString m_purpose;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_sqlite = false;
    bool m_embedded = false;
    bool m_declaredTypes = false;
    bool m_inTransaction = false;
    int m_roundTrips = 0;
    bool m_continuing = false; // the batch continues the one begun before
    bool m_expectationFailed = false;
    std::unique_ptr<StatementGate> m_gate;
    std::function<bool()> m_usable;
    QString m_lastError;
    QString m_lastCode;
    QString m_sqliteFile;
    QString m_server;
    std::atomic<bool> m_open{false};
    // Started at the first open; declared last so that it ends (and joins
    // its thread) before the members its tasks use.
    std::unique_ptr<EngineThread> m_engine;
};
