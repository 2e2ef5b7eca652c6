// A shift at the station, run by TsqlStatementsTest with the ODBC shim
// preloaded so that the program takes its SQL Server branch on the SQLite
// ODBC driver (tests/support/SqlServerOnSqlite.h) while the shim keeps
// every text as the driver received it. Prints what the shift found, one
// "key=value" per line, for the test to check:
//   staged_model    the model of QM-005 as the station read it back from ckmx
//   voucher_models  the voucher's line for QM-005, read from the ERP
//   search_<n>      the codes a stock search found, in order
//   bulk_lines      the lines of a voucher of 1,050 staged lines
//   lists           the rows of the header lists and the label lists
//   check           the go-live check's report (over ODBC, as on SQL Server)
//   check_embedded  the same on the embedded engine
#include "bookings/ErpCheck.h"
#include "bookings/HeaderLists.h"
#include "bookings/MaterialIssue.h"
#include "bookings/StationHold.h"
#include "erp/MasterData.h"
#include "labels/LabelKind.h"
#include "station/ScanStation.h"
#include "tests/support/SqlServerOnSqlite.h"
#include "tests/support/StationFixture.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void put(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

QStringList searchFor(ErpSession& erp, const QString& keyword)
{
    RecordSet rs = erp.cursor();
    QVector<masterdata::Inventory> items;
    QHash<QString, QString> stock;
    QStringList codes;
    if (!masterdata::searchInventoryWithStock(rs, s("02|五金仓"), ScanStation::searchPattern(keyword), items, stock))
        return {s("<failed: ") + rs.lastError() + u'>'};
    for (const masterdata::Inventory& item : items)
        codes << item.存货编码;
    return codes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useTestOdbcDrivers();
    StationFixture f(StationFixture::Path::Odbc);
    if (!f.ok)
        return 2;
    // A ckmx of an earlier version (50 characters), widened at the opening;
    // items whose names hold what a LIKE pattern would take for wildcards.
    QString narrow = s("CREATE TABLE [dbo].[ckmx]([autoid] [bigint] IDENTITY(1000,1) NOT NULL");
    for (const char* column : {"hh", "chbm", "chmc", "ggxh", "dw"})
        narrow += s(",[") + s(column) + s("] [nvarchar](50) NULL");
    narrow += s(",[sl] [decimal](18, 2) NULL");
    for (const char* column : {"hwbm", "llr", "llbm", "sb"})
        narrow += s(",[") + s(column) + s("] [nvarchar](50) NULL");
    narrow += s(",[sj] [datetime] NULL ) ON [PRIMARY]");
    if (!f.exec({narrow,
                 s("insert into inventory (cInvCode,cInvName,cInvStd,cComUnitCode,cPosition,cInvDefine3,dSDate) values "
                   "('FM-050','闸阀 DN[50]','PN16','01','B01-1','五金区01架1层','2021-01-04'),"
                   "('FM-005','闸阀 DN5','PN16','01','B01-1','五金区01架1层','2021-01-04'),"
                   "('FM-100','闸阀 DN0 100%','PN16','01','B01-1','五金区01架1层','2021-01-04'),"
                   "('FM-101','闸阀 DN0 1000','PN16','01','B01-1','五金区01架1层','2021-01-04')")}))
        return 3;

    // The station hold as the start window takes it, then the station.
    StationHold hold;
    hold.take(s("localhost"), s("sa"), s("pw"), pathForOdbcDriver(f.accountSetFile()));
    MaterialIssue issue(*f.erp);
    issue.open();
    for (const char* code : {"QM-001", "R10001", "SSB001", "QM-001", "QM-005", "M6-25", "DX-RVV-01", "5*QM-001"})
        issue.scan(s(code));
    issue.editQuantity(0, s("2"));
    issue.deleteRows(1, 1, s("删除行"));
    {
        MaterialIssue reopened(*f.erp);
        reopened.open();
        for (const staging::Line& line : reopened.lines())
            if (line.inventoryCode == s("QM-005"))
                put("staged_model", line.model);
    }
    put("search_1", searchFor(*f.erp, s("DN[50]")).join(u','));
    put("search_2", searchFor(*f.erp, s("DN0 100%")).join(u','));

    issue.pressWrite();
    QThread::msleep(MaterialIssue::kConfirmDelayMs + 50);
    issue.pressWrite();
    put("voucher", issue.lastVoucherCode());
    put("voucher_lines",
        f.rows(s("select cInvCode||'|'||iQuantity from rdrecords11 where ID=(select max(ID) from "
                 "rdrecord11) order by AutoID"))
            .join(u','));
    // A voucher of 1,050 lines: its lines go in more than one INSERT.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stager"));
        db.setDatabaseName(f.accountSetFile());
        QSqlQuery q(db);
        if (!db.open()
            || !q.exec(s("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1050) "
                         "insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) select i, 'QM-001', "
                         "'扫码演示物料', 'DEMO-1', '个', 1, 'B01-1', '王洋国', '生产课', '', '2026-03-04 08:05:09' "
                         "from n")))
            return 4;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stager"));
    {
        MaterialIssue bulk(*f.erp);
        bulk.open();
        bulk.pressWrite();
        QThread::msleep(MaterialIssue::kConfirmDelayMs + 50);
        bulk.pressWrite();
        put("bulk_lines", f.scalar(s("select count(*) from rdrecords11 where ID=(select max(ID) from rdrecord11)")));
    }
    hold.release();

    // What the start window and the label windows read.
    {
        RecordSet rs = f.erp->cursor();
        QStringList lists;
        for (const QString& sql : {headerlists::kWarehouseQuery, headerlists::kHandlerQuery,
                                   headerlists::kCategoryQuery, LabelKind::person().query, LabelKind::device().query})
            lists << QString::number(rs.open(sql) ? rs.recordCount() : -1);
        rs.close();
        put("lists", lists.join(u','));
    }

    const erpcheck::Report report = erpcheck::run(ConnectionSetup::stored(), erpcheck::savedHeader());
    put("check", report.text().replace(u'\n', QStringLiteral(" / ")));
    ConnectionSetup::Values embedded = ConnectionSetup::stored();
    embedded.server = ErpConnection::kEmbeddedPrefix + f.erpFolder();
    embedded.accountSet = QStringLiteral("UFDATA_001_2021");
    put("check_embedded",
        erpcheck::run(embedded, erpcheck::savedHeader()).text().replace(u'\n', QStringLiteral(" / ")));
    return 0;
}
