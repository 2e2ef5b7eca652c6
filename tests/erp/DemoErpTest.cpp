// The demo-ERP generator: same bytes on every run, quick, rebuilds a folder
// in place, and its program is usable from a script.
#include "tools/demo-erp/DemoErp.h"
#include "erp/ErpConnection.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "tests/support/PerStatementLookups.h"
#include "tests/support/QStringPrinter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The three database files each build writes; digest reads them in this list's order, and the
// command-line test checks that each one exists.
const QStringList kFiles{QStringLiteral("master.db"), QStringLiteral("UFSystem.db"),
                         QStringLiteral("UFDATA_001_2021.db")};

// Hashes the three files as one SHA-256 stream, so equal digests mean byte-identical databases.
// Any file that cannot be opened gives an empty result rather than a partial hash.
QByteArray digest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : kFiles) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        hash.addData(f.readAll());
    }
    return hash.result().toHex();
}

// The first field of the first row of a query on the account set in folder.
QString scalar(const QString& folder, const QString& sql)
{
    ErpConnection connection(QStringLiteral("large"));
    RecordSet rs;
    rs.bind(&connection);
    QString value;
    // The embedded-engine prefix plus the folder stands in the server field, with empty user and
    // password. If opening, the query or moving to the first row fails, value stays empty, so a
    // caller's toInt() reads 0.
    if (connection.open(ErpConnection::kEmbeddedPrefix + folder, QString(), QString(),
                        QStringLiteral("UFDATA_001_2021"))
        && rs.open(sql) && rs.moveFirst())
        rs.readText(0, value);
    return value;
}

} // namespace

class DemoErpGenerator : public ::testing::Test {
protected:
    // Runs once before the suite's tests and makes a QCoreApplication only if none exists yet.
    // argc and argv are static because Qt requires them to stay valid for the application's whole
    // life.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "demo-erp-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
};

// How long a build takes is measured in bench/DemoErpBench.cpp.
TEST_F(DemoErpGenerator, BuildsTheSameDatabasesEveryTime)
{
    QTemporaryDir a;
    QTemporaryDir b;
    QString error;
    ASSERT_TRUE(demoerp::build(a.path(), &error)) << error.toStdString();
    // This target does not exist yet, so build must create the nested folders. An equal digest
    // below also shows the output does not depend on the folder's path.
    ASSERT_TRUE(demoerp::build(b.path() + QStringLiteral("/new/folder"), &error)) << error.toStdString();
    // Without this check, two failed digests would both be empty and still compare equal.
    EXPECT_FALSE(digest(a.path()).isEmpty());
    EXPECT_EQ(digest(a.path()), digest(b.path() + QStringLiteral("/new/folder")));
}

TEST_F(DemoErpGenerator, RebuildingReplacesTheDatabasesAndLeavesOtherFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(demoerp::build(dir.path()));
    const QByteArray fresh = digest(dir.path());

    // The database is cut to 4096 bytes and a stale journal is added beside it. The rebuild must
    // bring back the fresh bytes and remove the journal. set.ini is a file the generator does not
    // own, and it must survive the rebuild.
    QFile(dir.filePath(QStringLiteral("UFDATA_001_2021.db"))).resize(4096); // damaged
    QFile journal(dir.filePath(QStringLiteral("UFDATA_001_2021.db-journal")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("stale");
    journal.close();
    QFile other(dir.filePath(QStringLiteral("set.ini")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[x]\r\n");
    other.close();

    ASSERT_TRUE(demoerp::build(dir.path()));
    EXPECT_EQ(digest(dir.path()), fresh);
    EXPECT_FALSE(QFile::exists(journal.fileName()));
    EXPECT_TRUE(QFile::exists(other.fileName()));
}

TEST_F(DemoErpGenerator, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    // A plain file is used as the parent, so creating blocker/sub must fail. The failure must come
    // back as a non-empty error, not a crash.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    EXPECT_FALSE(demoerp::build(blocker + QStringLiteral("/sub"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DemoErpGenerator, ProgramBuildsTheFolderGivenOnItsCommandLine)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QProcess p;
    // QUILLMARK_DEMO_ERP_PROGRAM is the program's path, set at compile time. Each run gets 30
    // seconds to finish.
    p.start(QStringLiteral(QUILLMARK_DEMO_ERP_PROGRAM), {folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString& name : kFiles)
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << name.toStdString();

    // Four bad argument lists: none at all, the flag without a folder, an unknown flag, and two
    // folders. Each must exit with code 2 and print the usage line on standard error. The same
    // QProcess is started again once the previous run has finished.
    const QStringList wrong[] = {{}, {QStringLiteral("--large")}, {QStringLiteral("--big"), folder}, {folder, folder}};
    for (const QStringList& args : wrong) {
        p.start(QStringLiteral(QUILLMARK_DEMO_ERP_PROGRAM), args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains("usage: quillmark-demo-erp [--large] <folder>"));
    }
}

TEST_F(DemoErpGenerator, LargeAccountSetHasItsSizesAndIsTheSameEveryRun)
{
    // A tenth of the default size in stock rows (the full size takes a
    // minute under the sanitizers; the benchmarks build it), the other
    // sizes as they are.
    const demoerp::LargeSizes sizes{20000, 100000, demoerp::kLarge.people, demoerp::kLarge.devices};
    QTemporaryDir a;
    QTemporaryDir b;
    QString error;
    ASSERT_TRUE(demoerp::buildLarge(a.path(), sizes, &error)) << error.toStdString();
    ASSERT_TRUE(demoerp::buildLarge(b.path(), sizes, &error)) << error.toStdString();
    EXPECT_EQ(digest(a.path()), digest(b.path()));

    // Exact sizes, and most items placed and stocked, most people scannable.
    struct Count {
        const char* sql;
        int expected;
        bool exact;
    };
    // Rows marked inexact are lower bounds checked with EXPECT_GT. They only require that most
    // generated rows carry a bin, stock or job number, not an exact share.
    const Count counts[] = {
        {"select count(*) from inventory", sizes.inventoryItems, true},
        {"select count(*) from CurrentStock", sizes.stockRows, true},
        {"select count(*) from hr_hi_person", sizes.people, true},
        {"select count(*) from U8CUSTDEF_0001_E001", sizes.devices, true},
        {"select count(*) from inventory where cPosition is not null and dEDate is null", 17000, false},
        {"select count(distinct cInvCode) from CurrentStock", 17500, false},
        {"select count(*) from hr_hi_person where JobNumber is not null", 4800, false},
    };
    for (const Count& c : counts) {
        // A failed query reads as 0 here, so it cannot pass a lower-bound row.
        const int got = scalar(a.path(), QString::fromUtf8(c.sql)).toInt();
        if (c.exact)
            EXPECT_EQ(got, c.expected) << c.sql;
        else
            EXPECT_GT(got, c.expected) << c.sql;
    }

    // The small demo's codes work here too, and generated ones scan like them.
    ErpConnection connection(QStringLiteral("scan"));
    RecordSet rs;
    rs.bind(&connection);
    // A second, separately named connection is kept open for the lookups below, unlike scalar,
    // which opens a new connection on each call.
    ASSERT_TRUE(connection.open(ErpConnection::kEmbeddedPrefix + a.path(), QString(), QString(),
                                QStringLiteral("UFDATA_001_2021")));
    masterdata::Inventory item;
    ASSERT_TRUE(perstatement::findInventory(rs, QStringLiteral("L000001"), item));
    EXPECT_FALSE(item.货位编码.isEmpty());
    EXPECT_FALSE(item.单位.isEmpty());
    // Six batches at these sizes: 90 + 143 + 196 + 249 + 52 + 105.
    EXPECT_EQ(masterdata::stockOnHand(rs, QStringLiteral("01"), QStringLiteral("L000001")), QStringLiteral("835"));
    EXPECT_EQ(masterdata::stockOnHand(rs, QStringLiteral("02|五金仓"), QStringLiteral("QM-001")),
              QStringLiteral("12.5"));
    masterdata::Person person;
    // 20001 is a generated job number, not one of the small demo's people. found() shows that
    // generated people can be scanned.
    ASSERT_TRUE(masterdata::findPerson(rs, QStringLiteral("20001"), person));
    EXPECT_TRUE(person.found());
}
