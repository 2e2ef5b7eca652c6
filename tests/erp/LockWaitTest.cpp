// How long a statement waits for a lock another program holds: the lock
// timeout ends the wait on every engine and path, under Wine too. Runs
// with the SQLite ODBC driver registered as "SQL Server".
#include "erp/ErpConnection.h"
#include "erp/FailureCause.h"
#include "erp/RecordSet.h"
#include "tests/support/ErpFixture.h"
#include "tests/support/OdbcSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

// A lock another program holds ends a statement's wait after the lock
// timeout, on the embedded engine and over ODBC (where the SQLite driver
// would otherwise wait its own 100 s), with the clerk's words for it; once
// the lock is gone the same connection works again.
TEST(ErpConnection, ALockHeldElsewhereEndsTheWaitOnBothPaths)
{
    ErpFixture erp;
    ErpConnection::setEmbeddedBusyTimeout(300);
    ErpConnection embedded, odbc;
    ASSERT_TRUE(embedded.open(erp.server(), QString(), QString(), ErpFixture::kAccountSet));
    ASSERT_TRUE(odbc.open(u("localhost"), u("sa"), u("pw"), pathForOdbcDriver(erp.file(ErpFixture::kAccountSet))))
        << odbc.lastError().toStdString();
    ErpConnection::setEmbeddedBusyTimeout(ErpConnection::kEmbeddedBusyTimeoutMilliseconds);
    const QString holderName = u("lock-holder");
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(u("QSQLITE"), holderName);
        holder.setDatabaseName(erp.file(ErpFixture::kAccountSet));
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(u("BEGIN EXCLUSIVE")));
        for (ErpConnection* c : {&embedded, &odbc}) {
            RecordSet rs;
            rs.bind(c);
            QElapsedTimer waited;
            waited.start();
            EXPECT_FALSE(rs.open(u("update kinds set t=N'锁' where i=1")));
            // Far above the 0.3 s asked for, far below the driver's 100 s:
            // only a wait without the limit fails this.
            EXPECT_LT(waited.elapsed(), 20000) << c->isEmbedded();
            EXPECT_EQ(failurecause::describe(rs), failurecause::kBusy) << rs.lastError().toStdString();
            EXPECT_TRUE(c->isOpen());
        }
        ASSERT_TRUE(lock.exec(u("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(holderName);
    for (ErpConnection* c : {&embedded, &odbc}) {
        RecordSet rs;
        rs.bind(c);
        EXPECT_TRUE(rs.open(u("update kinds set t=N'锁' where i=1"))) << rs.lastError().toStdString();
    }
}

int main(int argc, char** argv)
{
    useTestOdbcDrivers();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
