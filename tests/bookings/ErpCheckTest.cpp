// The go-live check on the demo ERP and on broken copies of it: the demo
// passes and is left byte for byte as it was; a copy with a missing column,
// a missing table or a read-only database fails exactly the checks that
// concern it. The same over the ODBC path (SQLite ODBC driver registered as
// "SQL Server").
#include "bookings/ErpCheck.h"
#include "erp/ErpConnection.h"
#include "erp/ErpSession.h"
#include "tests/support/OdbcSetup.h"
#include "tests/support/QStringPrinter.h"
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kAccountSet = QString::fromUtf16(demoerp::kAccountSet);

QByteArray digest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* name : {"master.db", "UFSystem.db", "UFDATA_001_2021.db"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        hash.addData(f.readAll());
    }
    return hash.result().toHex();
}

// Runs SQLite statements on the account set's file directly.
void alter(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
}

// Marks the file as written by a newer SQLite (file format write version
// 3): every engine opens it read-only, whoever runs the test (root too).
void makeReadOnly(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));
    ASSERT_EQ(f.write("\x03", 1), 1);
}

QStringList failedChecks(const erpcheck::Report& report)
{
    QStringList failed;
    for (const erpcheck::Line& line : report.lines)
        if (!line.passed)
            failed << line.check;
    return failed;
}

} // namespace

class ErpCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(demoerp::build(dir.path(), &error)) << error.toStdString();
        // Over ODBC the account set is named by its file's path; the
        // account number is read from the file's name, the same as the
        // embedded engine's.
        ASSERT_EQ(ErpSession::accountNumber(overOdbc().accountSet), QStringLiteral("001"));
    }

    QString file() const { return dir.filePath(kAccountSet + QStringLiteral(".db")); }
    ConnectionSetup::Values embedded() const
    {
        return {ErpConnection::kEmbeddedPrefix + dir.path(), QStringLiteral("sa"), QString(), kAccountSet};
    }
    ConnectionSetup::Values overOdbc() const
    {
        return {QStringLiteral("localhost"), QStringLiteral("sa"), QString(), pathForOdbcDriver(file())};
    }

    // A header saved in the demo's start window.
    static VoucherHeader header()
    {
        VoucherHeader saved;
        saved.出库仓库 = QStringLiteral("02|五金仓");
        saved.经手人 = QStringLiteral("0001|王洋国");
        saved.出库类别 = QStringLiteral("202|生产领料");
        return saved;
    }

    QTemporaryDir dir;
};

TEST_F(ErpCheckTest, TheDemoErpPassesEveryCheckAndIsLeftAsItWas)
{
    const QByteArray before = digest(dir.path());
    for (const auto& values : {embedded(), overOdbc()}) {
        const erpcheck::Report report = erpcheck::run(values, header());
        EXPECT_TRUE(report.passed()) << report.text().toStdString();
        // Every table the program uses was looked at, and the voucher tried.
        const QStringList checks = [&] {
            QStringList all;
            for (const erpcheck::Line& line : report.lines)
                all << line.check;
            return all;
        }();
        for (const char* check : {"connect", "table:inventory", "table:UA_Identity", "rights:rdrecord11",
                                  "rights:UA_Identity", "create", "lock", "counter", "header", "voucher"})
            EXPECT_TRUE(checks.contains(QString::fromLatin1(check))) << check << "\n" << report.text().toStdString();
        EXPECT_TRUE(report.text().endsWith(QStringLiteral("可以上线。\n"))) << report.text().toStdString();
    }
    // The dry-run voucher (and the staging table it made) was rolled back.
    EXPECT_EQ(digest(dir.path()), before);
}

TEST_F(ErpCheckTest, ABrokenCopyFailsOnTheLinesThatConcernIt)
{
    const struct {
        const char* name;
        QStringList statements;
        bool readOnly;
        QStringList failed;
    } cases[] = {
        {"missing column",
         {QStringLiteral("ALTER TABLE inventory DROP COLUMN cInvStd")},
         false,
         {QStringLiteral("table:inventory")}},
        {"missing table",
         {QStringLiteral("DROP TABLE U8CUSTDEF_0001_E001")},
         false,
         {QStringLiteral("table:U8CUSTDEF_0001_E001")}},
        {"quantity column of the wrong type",
         {QStringLiteral("ALTER TABLE CurrentStock RENAME TO CurrentStock_old"),
          QStringLiteral("CREATE TABLE CurrentStock (cWhCode nvarchar(10), cInvCode nvarchar(60), iQuantity "
                         "nvarchar(20))")},
         false,
         {QStringLiteral("table:CurrentStock")}},
        {"counter row missing",
         {QStringLiteral("ATTACH DATABASE '%1' AS UFSystem"),
          QStringLiteral("DELETE FROM UFSystem.UA_Identity WHERE cVouchType='rd'")},
         false,
         {QStringLiteral("counter")}},
        {"read-only database",
         {},
         true,
         {QStringLiteral("rights:rdrecord11"), QStringLiteral("rights:rdrecords11"),
          QStringLiteral("rights:InvPosition"), QStringLiteral("create"), QStringLiteral("voucher")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        QStringList statements = c.statements;
        for (QString& s : statements)
            s.replace(QStringLiteral("%1"), dir.filePath(QStringLiteral("UFSystem.db")));
        alter(file(), statements);
        if (c.readOnly)
            makeReadOnly(file());
        for (const auto& values : {embedded(), overOdbc()}) {
            const erpcheck::Report report = erpcheck::run(values, header());
            EXPECT_FALSE(report.passed());
            EXPECT_EQ(failedChecks(report), c.failed) << report.text().toStdString();
            // Each failed line says what to do.
            for (const erpcheck::Line& line : report.lines) {
                if (!line.passed) {
                    EXPECT_TRUE(line.text.contains(QStringLiteral(" —— "))) << line.text.toStdString();
                }
            }
        }
    }
}

TEST_F(ErpCheckTest, WithoutASavedHeaderTheCheckFailsAndSaysWhereToSaveIt)
{
    // A fresh installation: the station would refuse every scan.
    VoucherHeader partly = header();
    partly.经手人.clear();
    for (const VoucherHeader& saved : {VoucherHeader{}, partly}) {
        const erpcheck::Report report = erpcheck::run(embedded(), saved);
        SCOPED_TRACE(saved.经手人.toStdString());
        EXPECT_FALSE(report.passed()) << report.text().toStdString();
        EXPECT_EQ(failedChecks(report), QStringList{QStringLiteral("header")}) << report.text().toStdString();
        const auto header = std::find_if(report.lines.cbegin(), report.lines.cend(),
                                         [](const erpcheck::Line& l) { return l.check == QStringLiteral("header"); });
        ASSERT_NE(header, report.lines.cend());
        const QString line = header->text;
        EXPECT_TRUE(line.contains(QStringLiteral("经手人")) && line.contains(QStringLiteral("“保存设置”")))
            << line.toStdString();
        EXPECT_TRUE(report.text().contains(QStringLiteral("× 材料出库单表头未保存"))) << report.text().toStdString();
    }
}

TEST_F(ErpCheckTest, AnUnreachableErpFailsTheConnectionAndNothingElse)
{
    const erpcheck::Report report =
        erpcheck::run({ErpConnection::kEmbeddedPrefix + dir.filePath(QStringLiteral("nowhere")), QStringLiteral("sa"),
                       QString(), kAccountSet},
                      header());
    EXPECT_EQ(failedChecks(report), QStringList{QStringLiteral("connect")});
    EXPECT_EQ(report.lines.size(), 1);
}

int main(int argc, char** argv)
{
    useTestOdbcDrivers();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
