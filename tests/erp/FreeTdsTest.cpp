// The SQL Server path with FreeTDS registered as "SQL Server": a server
// that cannot be reached gives a failure naming the driver instead of a
// frozen window. The test's ctest timeout, far above the login timeout,
// catches a hang.
#include "erp/ErpConnection.h"

#include "tests/support/OdbcSetup.h"
#include "tests/support/SilentServer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

void expectFailureNamingTheDriver(const QString& server)
{
    ErpConnection c;
    EXPECT_FALSE(c.open(server, QStringLiteral("sa"), QStringLiteral("a;b"), QStringLiteral("UFDATA_001_2021")));
    EXPECT_FALSE(c.isOpen());
    EXPECT_NE(c.lastError().indexOf(QStringLiteral("FreeTDS")), -1) << c.lastError().toStdString();
}

} // namespace

TEST(FreeTds, AClosedPortIsAFailureNamingTheDriver)
{
    expectFailureNamingTheDriver(QStringLiteral("127.0.0.1,1"));
}

// A server that takes the connection and never answers, or answers once and
// stalls: the login fails within its timeout, naming the driver, instead of
// waiting for ever.
TEST(FreeTds, AServerThatNeverAnswersIsAFailureNamingTheDriver)
{
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    expectFailureNamingTheDriver(QStringLiteral("127.0.0.1,%1").arg(silent.port()));
}

TEST(FreeTds, AServerThatAnswersOnceAndStallsIsAFailureNamingTheDriver)
{
    SilentServer stalling(SilentServer::Mode::AnswersOnceAndStalls);
    ASSERT_NE(stalling.port(), 0);
    expectFailureNamingTheDriver(QStringLiteral("127.0.0.1,%1").arg(stalling.port()));
    EXPECT_TRUE(stalling.answered());
}

int main(int argc, char** argv)
{
    useTestOdbcDrivers();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
