// Every statement of a shift as SQL Server would receive it. A probe runs
// the shift over ODBC with the shim preloaded (SQL_DBMS_NAME answered
// "Microsoft SQL Server", so the program takes its SQL Server branch, and
// each text translated for the SQLite ODBC driver behind it); the shim
// keeps every text exactly as the driver received it, and the ANTLR T-SQL
// grammar (tests/support/tsql/check-tsql.js, under node) reads them all.
#include "tests/support/QStringPrinter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(SqlServerStatements, AShiftSendsTextsEveryServerReadsAsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString capture = dir.filePath(QStringLiteral("capture.jsonl"));

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUILLMARK_ODBC_SHIM));
    env.insert(QStringLiteral("QUILLMARK_SHIM_DBMS"), QStringLiteral("Microsoft SQL Server"));
    env.insert(QStringLiteral("QUILLMARK_SHIM_CAPTURE"), capture);
    // A sanitized probe wants its runtime first; the shim comes after it.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(QUILLMARK_SHIFT_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(600000));
    ASSERT_EQ(probe.exitCode(), 0);
    QHash<QString, QString> found;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        found.insert(line.section(u'=', 0, 0), line.section(u'=', 1));

    // What the clerk typed and the ERP holds comes back as it was.
    EXPECT_EQ(found.value(QStringLiteral("staged_model")), s("RVV 3*1.5mm²"));
    EXPECT_FALSE(found.value(QStringLiteral("voucher")).isEmpty());
    EXPECT_TRUE(found.value(QStringLiteral("voucher_lines")).contains(s("QM-005|")))
        << found.value(QStringLiteral("voucher_lines")).toStdString();
    EXPECT_EQ(found.value(QStringLiteral("bulk_lines")), s("1050"));
    // Each list has rows: none of the statements failed.
    EXPECT_FALSE(found.value(QStringLiteral("lists")).split(u',').contains(s("-1")))
        << found.value(QStringLiteral("lists")).toStdString();
    EXPECT_FALSE(found.value(QStringLiteral("lists")).split(u',').contains(s("0")))
        << found.value(QStringLiteral("lists")).toStdString();
    // A keyword is found as typed, its brackets and percent sign included.
    EXPECT_EQ(found.value(QStringLiteral("search_1")), s("FM-050"));
    EXPECT_EQ(found.value(QStringLiteral("search_2")), s("FM-100"));
    std::cout << "go-live check: " << found.value(QStringLiteral("check")).toStdString() << "\n";
    EXPECT_FALSE(found.value(QStringLiteral("check")).contains(u'✘'))
        << found.value(QStringLiteral("check")).toStdString();

    QProcess node;
    QProcessEnvironment nodeEnv = QProcessEnvironment::systemEnvironment();
    nodeEnv.insert(QStringLiteral("NODE_PATH"), QStringLiteral(QUILLMARK_TSQL_GRAMMAR "/node_modules"));
    node.setProcessEnvironment(nodeEnv);
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral("node"), {QStringLiteral(QUILLMARK_TSQL_CHECK), capture});
    ASSERT_TRUE(node.waitForFinished(300000));
    ASSERT_EQ(node.exitCode(), 0) << "node and the grammar come with scripts/install-deps";
    const QJsonObject verdict = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    std::cout << "texts " << verdict.value(QStringLiteral("texts")).toInt() << ", executes "
              << verdict.value(QStringLiteral("executes")).toInt() << ", ending in U+0000 "
              << verdict.value(QStringLiteral("terminated")).toInt() << ", refused by the grammar "
              << verdict.value(QStringLiteral("grammar")).toArray().size() << ", plain non-ASCII literals "
              << verdict.value(QStringLiteral("plainNonAscii")).toArray().size() << ", DATEFORMAT-dependent "
              << verdict.value(QStringLiteral("dateformat")).toArray().size() << "\n";
    // The shift ran through the SQL Server branch: application locks and
    // the voucher's transaction went as one batch.
    EXPECT_GT(verdict.value(QStringLiteral("executes")).toInt(), 30);
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("sp_getapplock"));
    EXPECT_EQ(verdict.value(QStringLiteral("terminated")).toInt(), 0);
    const QByteArray findings = QJsonDocument(verdict).toJson();
    EXPECT_TRUE(verdict.value(QStringLiteral("grammar")).toArray().isEmpty()) << findings.constData();
    EXPECT_TRUE(verdict.value(QStringLiteral("plainNonAscii")).toArray().isEmpty()) << findings.constData();
    EXPECT_TRUE(verdict.value(QStringLiteral("dateformat")).toArray().isEmpty()) << findings.constData();
}
