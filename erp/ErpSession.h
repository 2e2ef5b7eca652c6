#pragma once
// The process-wide ERP objects the program's Workstation owns: the one
// connection 数据库连接, and the record sets every part of the program runs
// its statements through.
//
// A record set is handed out fresh for each operation (cursor()) rather
// than shared: each operation reads its own result, so a search, a scan
// or a voucher can never read a result another operation left on a shared
// cursor, and a failure's text (lastError(), failurecause::describe) stays
// with the record set of the statement that failed for as long as the
// operation keeps it. Results are read whole when a statement is opened,
// so a record set holds nothing on the engine and costs no more than the
// rows it keeps.
#include "erp/ErpConnection.h"
#include "erp/RecordSet.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ErpSession {
public:
    ErpSession();
    ~ErpSession();
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

    ErpConnection 数据库连接{QStringLiteral("erp")};

    // A new record set bound to 数据库连接, for one operation. It stays
    // bound across reconnections (the connection object is the same), and
    // reports a closed connection as a failed open like any other.
    RecordSet cursor();

    // The account number of the account set (UFDATA_<number>_<year>),
    // taken at every connect.
    QString 账套号;

    // One attempt with the settings stored in set.ini, without messages or
    // windows (the connection window's loop is erp_ui/SessionConnect.h).
    // While the account set is fixed (below) it goes back to the fixed
    // login instead, and only once the guard has taken the station's hold
    // again.
    bool connectOnce();

    // Open, and, while the account set is fixed, still under the station's
    // hold: a connection whose hold is gone (its database file replaced,
    // the hold's connection lost) counts as closed and runs no statement,
    // so that the next action reconnects through the guard instead of
    // writing on.
    bool isOpen() const;
    void close();

    // Why the last connectOnce() failed: the driver's reason, or the
    // guard's when the station could not take its account set again.
    QString lastError() const { return m_error; }

    // While a scanning station is open its account set is fixed: a
    // reconnection goes back to the same server and account set (not to
    // set.ini, which the connection window may have changed meanwhile).
    struct AccountSetGuard {
        // Whether the station still holds its account set (cheap, local).
        std::function<bool()> stillHeld;
        // Takes the station's hold again before a reconnection; false with
        // the reason for the clerk when it cannot.
        std::function<bool(QString* why)> retake;
        // A reconnection failed: the station has lost its account set and
        // must close. Called with the reason for the clerk.
        std::function<void(const QString& why)> lost;
    };
    void fixAccountSet(AccountSetGuard guard);
    void releaseAccountSet();
    bool isAccountSetFixed() const { return m_fixed; }
    // Whether the last connectOnce() failed while the account set was
    // fixed: the open station must close (its staged lines stay in ckmx).
    bool accountSetLost() const { return m_lost; }

    // The <number> of an account set named UFDATA_<number>_<year>, whether
    // 账套 is a database name or a file with its folder:
    // "UFDATA_001_2021" and "/srv/u8/UFDATA_001_2021.db" → "001"; "" when
    // the name does not have that form.
    static QString accountNumber(const QString& accountSet);

    // The settings of the last connect, read from set.ini (the station hold
    // opens its own connection with them).
    struct Login {
        QString server;
        QString login;
        QString password;
        QString accountSet;
    };
    const Login& lastLogin() const { return m_login; }

    // One attempt with this login, whether or not the account set is
    // fixed; what connectOnce() opens in the end.
    bool connectWith(const Login& login);

    // Lists read on this session (the items of a query, such as the
    // voucher header's lists the start window shows), kept for two minutes
    // and never across a new connection: a window that needs a list
    // another one read a moment ago takes it from here instead of asking
    // the server again.
    void rememberList(const QString& query, const QStringList& items);
    std::optional<QStringList> rememberedList(const QString& query) const;
    static constexpr qint64 kListsKeptMilliseconds = 120000;

private:
    struct Remembered {
        QStringList items;
        QElapsedTimer age;
    };
    QHash<QString, Remembered> m_lists;
    Login m_login;
    QString m_error;
    bool m_fixed = false;
    bool m_lost = false;
    AccountSetGuard m_guard;
};
