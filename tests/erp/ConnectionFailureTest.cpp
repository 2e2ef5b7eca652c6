// Which SQL Server driver is used, and how a failed connection is told:
// by its cause, in Chinese, naming the server. The drivers' texts are
// real ones (Windows' "SQL Server", Microsoft's ODBC Driver 17/18, FreeTDS,
// the embedded engine); the driver list is the ODBC driver manager's own,
// read from an odbcinst.ini the build wrote (ODBCSYSINI).
#include "erp/ConnectionSetup.h"
#include "erp/ErpConnection.h"
#include "erp/OdbcDrivers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
using Cause = ConnectionSetup::Cause;
} // namespace

TEST(OdbcDrivers, TheNewestSqlServerDriverIsChosen)
{
    const struct {
        QStringList installed;
        const char* chosen;
    } cases[] = {
        {{u("SQL Server"), u("ODBC Driver 17 for SQL Server"), u("ODBC Driver 18 for SQL Server"),
          u("SQL Server Native Client 11.0")},
         "ODBC Driver 18 for SQL Server"},
        {{u("ODBC Driver 9 for SQL Server"), u("ODBC Driver 17 for SQL Server")}, "ODBC Driver 17 for SQL Server"},
        {{u("SQL Server"), u("SQL Server Native Client 11.0"), u("SQL Server Native Client 10.0")},
         "SQL Server Native Client 11.0"},
        {{u("Microsoft Access Driver (*.mdb)"), u("SQL Server")}, "SQL Server"},
        {{u("SQLite3"), u("PostgreSQL Unicode")}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbcdrivers::newestSqlServerDriver(c.installed), u(c.chosen))
            << c.installed.join(u(", ")).toStdString();
    EXPECT_EQ(odbcdrivers::extraAttributes(u("ODBC Driver 18 for SQL Server")), u("TrustServerCertificate=yes;"));
    for (const char* older : {"ODBC Driver 17 for SQL Server", "SQL Server", "SQL Server Native Client 11.0"})
        EXPECT_EQ(odbcdrivers::extraAttributes(u(older)), QString()) << older;
}

// The driver manager lists what odbcinst.ini registers (the test's own,
// see tests/erp/CMakeLists.txt), and the newest SQL Server driver is taken.
TEST(OdbcDrivers, TheDriverManagerListsTheInstalledDrivers)
{
    const QStringList installed = odbcdrivers::installed();
    for (const char* name : {"SQL Server", "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server", "SQLite3"})
        EXPECT_TRUE(installed.contains(u(name))) << name << ": " << installed.join(u(", ")).toStdString();
    EXPECT_EQ(odbcdrivers::newestSqlServerDriver(installed), u("ODBC Driver 18 for SQL Server"));
}

#ifdef Q_OS_WIN
// On Windows the program connects with the newest driver it has, with what
// that driver needs, and a missing driver is answered with Windows' steps.
TEST(OdbcDrivers, WindowsConnectsWithTheNewestDriverItHas)
{
    EXPECT_EQ(odbcdrivers::chosen(), u("ODBC Driver 18 for SQL Server"));
    EXPECT_EQ(ErpConnection::odbcConnectionString(u("srv\\U8"), u("sa"), u("p;w"), u("UFDATA_001_2021")),
              u("DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv\\U8;UID=sa;PWD={p;w};DATABASE=UFDATA_001_2021;"
                "TrustServerCertificate=yes;"));
    const QString advice = ConnectionSetup::failureReason(
        u("[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified"), u("0"), {});
    EXPECT_TRUE(advice.contains(u("ODBC Driver 18 for SQL Server")) && advice.contains(u("ODBC 数据源(64 位)")))
        << advice.toStdString();
    EXPECT_FALSE(advice.contains(u("odbcinst.ini"))) << advice.toStdString();
}
#endif

TEST(ConnectionFailure, EachDriverTextIsToldByItsCause)
{
    const struct {
        const char* text;
        const char* code;
        Cause cause;
    } cases[] = {
        {"[Microsoft][ODBC SQL Server Driver][DBNETLIB]SQL Server does not exist or access denied.", "17",
         Cause::ServerNotFound},
        {"[Microsoft][ODBC Driver 18 for SQL Server]TCP Provider: No such host is known.", "11001",
         Cause::ServerNotFound},
        {"[Microsoft][ODBC Driver 17 for SQL Server]A network-related or instance-specific error has occurred while "
         "establishing a connection to SQL Server. Server is not found or not accessible.",
         "-1", Cause::ServerNotFound},
        {"[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist QODBC: Unable to "
         "connect",
         "", Cause::ServerNotFound},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Login failed for user 'sa'.", "18456",
         Cause::LoginRefused},
        {"[FreeTDS][SQL Server]Login failed for user 'sa'. QODBC: Unable to connect", "", Cause::LoginRefused},
        {"[Microsoft][ODBC SQL Server Driver][SQL Server]Cannot open database \"UFDATA_009_2021\" requested by the "
         "login. The login failed.",
         "4060", Cause::DatabaseMissing},
        {"no such database: /srv/erp/UFDATA_009.db", "", Cause::DatabaseMissing},
        {"not an account-set database: no table inventory", "", Cause::DatabaseMissing},
        {"[Microsoft][ODBC Driver 17 for SQL Server]Login timeout expired", "0", Cause::Timeout},
        {"[unixODBC][Driver Manager]Data source name not found and no default driver specified", "0",
         Cause::DriverMissing},
        {"[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified", "0",
         Cause::DriverMissing},
        {"[unixODBC][Driver Manager]Can't open lib '/usr/lib/libtdsodbc.so' : file not found", "0",
         Cause::DriverMissing},
        {"no server given", "", Cause::NoServer},
        {"no database given", "", Cause::NoAccountSet},
        {"[FreeTDS][SQL Server]Something nobody has seen", "", Cause::Other},
    };
    const ConnectionSetup::Values tried{u("U8SRV\\U8"), u("sa"), u("pw"), u("UFDATA_009_2021")};
    for (const auto& c : cases) {
        const QString text = u(c.text);
        EXPECT_EQ(ConnectionSetup::causeOf(text, u(c.code)), c.cause) << c.text;
        const QString reason = ConnectionSetup::failureReason(text, u(c.code), tried);
        // Told in Chinese: the driver's English only where the cause is not known.
        EXPECT_EQ(reason.contains(text), c.cause == Cause::Other) << reason.toStdString();
        if (c.cause == Cause::ServerNotFound || c.cause == Cause::LoginRefused || c.cause == Cause::DatabaseMissing
            || c.cause == Cause::Timeout || c.cause == Cause::Other) {
            EXPECT_TRUE(reason.contains(u("【U8SRV\\U8】"))) << reason.toStdString();
        }
    }
    EXPECT_TRUE(ConnectionSetup::failureReason(u("no server given"), {}, tried).contains(u("“服务器”是空的")));
    EXPECT_TRUE(ConnectionSetup::failureReason(u("no database given"), {}, tried).contains(u("“账套”是空的")));
    EXPECT_TRUE(ConnectionSetup::failureReason(u("Login failed for user 'sa'."), u("18456"), tried)
                    .contains(u("拒绝了登录【sa】")));
    EXPECT_TRUE(ConnectionSetup::failureReason(u("Cannot open database"), u("4060"), tried)
                    .contains(u("账套【UFDATA_009_2021】")));
}

// Whatever the driver, an empty server or database fails before any
// driver is asked, with the text that names it.
TEST(ConnectionFailure, EmptyServerOrDatabaseNeverReachesADriver)
{
    ErpConnection c;
    EXPECT_FALSE(c.open(QString(), u("sa"), u("pw"), u("UFDATA_001_2021")));
    EXPECT_EQ(c.lastError(), ErpConnection::kNoServer);
    EXPECT_FALSE(c.open(u("  "), u("sa"), u("pw"), u("UFDATA_001_2021")));
    EXPECT_EQ(c.lastError(), ErpConnection::kNoServer);
    EXPECT_FALSE(c.open(u("srv"), u("sa"), u("pw"), QString()));
    EXPECT_EQ(c.lastError(), ErpConnection::kNoDatabase);
    EXPECT_FALSE(c.openServer(QString(), u("sa"), u("pw")));
    EXPECT_EQ(c.lastError(), ErpConnection::kNoServer);
}

int main(int argc, char** argv)
{
    // Before the driver manager first reads its configuration. (Under Wine
    // the host's driver manager reads the environment the test was started
    // in, which names the same list.)
#ifdef QUILLMARK_TEST_DRIVER_LIST
    qputenv("ODBCSYSINI", QUILLMARK_TEST_DRIVER_LIST);
    qputenv("ODBCINSTINI", "odbcinst.ini");
#endif
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
