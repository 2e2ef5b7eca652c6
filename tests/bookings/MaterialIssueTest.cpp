// The open issue of material without any window: what each scan and each
// command does to the lines, the clerk's words and the sound, the two
// presses of the voucher, undo, the question before 删除所有行, the count
// and total, and what reopening says. It runs on the demo ERP as the
// station runs it.
#include "bookings/MaterialIssue.h"
#include "tests/support/StationFixture.h"

#include "app/Prompts.h"
#include "bookings/IdentityCounters.h"
#include "tests/support/MockClock.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestGate.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTime = QStringLiteral("2026-03-04 08:05:09");

using issue::Tone;

class MaterialIssueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "material-issue-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        f = std::make_unique<StationFixture>();
        ASSERT_TRUE(f->ok);
        open();
    }
    void TearDown() override
    {
        issue.reset();
        f.reset();
    }
    void open()
    {
        issue = std::make_unique<MaterialIssue>(*f->erp);
        opened = issue->open();
        ASSERT_TRUE(issue->isOpen());
    }
    IssueOutcome scan(const QStringList& codes)
    {
        IssueOutcome last;
        for (const QString& c : codes)
            last = issue->scan(c);
        return last;
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (const staging::Line& l : issue->lines())
            out << (c == 0 ? QString::number(l.number) : c == 1 ? l.inventoryCode : l.quantity.text());
        return out;
    }
    // The last message of an outcome (the one the prompt field shows on top).
    static QString said(const IssueOutcome& o) { return o.messages.isEmpty() ? QString() : o.messages.last().text; }
    int vouchers() const { return f->scalar(s("select count(*) from rdrecord11")).toInt(); }
    static void readSummary() { QThread::msleep(MaterialIssue::kConfirmDelayMs + 50); }

    MockClock clock{QDateTime::fromString(kTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    std::unique_ptr<StationFixture> f;
    std::unique_ptr<MaterialIssue> issue;
    IssueOutcome opened;
};

TEST_F(MaterialIssueTest, EachScanSaysWhatItDidAndSoundsSo)
{
    struct Case {
        const char* code;
        const char* message; // the last message
        Tone tone;
        const QString& sound;
        int lines; // afterwards
    };
    const Case cases[] = {
        {"QM-001", "请先刷人员条码！！", Tone::Refusal, prompts::kScanEmployeeCard, 0},
        {"R99999", "未查找到工号【99999】 的记录，请与系统管理员联系！", Tone::Refusal, prompts::kEmployeeNotFound, 0},
        {"R10001", "人员条码读取完成！领料人：王洋国", Tone::Success, prompts::kPersonAccepted, 0},
        {"ssb001", "设备条码读取完成！设备名称：", Tone::Success, prompts::kScanSucceeded, 0},
        {"QM-001", "存货编码【QM-001】 添加成功！！", Tone::Success, prompts::kScanSucceeded, 1},
        {"QM-002", "存货编码【QM-002】 已添加，但出库仓库【02|五金仓】 中没有现存量！！", Tone::Refusal,
         prompts::kScanFailed, 2},
        {"DX-RVV-01",
         "存货编码【DX-RVV-01】 的默认货位【C02-2】 属于仓库【03|辅料仓】，不属于出库仓库【02|五金仓】，未添加！！",
         Tone::Refusal, prompts::kScanFailed, 2},
        {"%%SetUp01", "条码【%%SetUp01】 是扫码枪设置码，不是出库条码，未处理！！", Tone::Refusal, prompts::kScanFailed,
         2},
        {"3*M6-25", "存货编码【M6-25】 添加成功！！", Tone::Success, prompts::kScanSucceeded, 3},
        {"1.125*M6-25",
         "数量【1.125】 无效：须为大于0的数，最多两位小数，小数点前最多16位；条码【1.125*M6-25】 未添加！！",
         Tone::Refusal, prompts::kScanFailed, 3},
        // A count goes with a material only.
        {"5*R10001", "条码【5*R10001】 中“*”后面的【R10001】 是员工卡，不是材料：数量只能写在材料条码前面，未处理！！",
         Tone::Refusal, prompts::kScanFailed, 3},
        {"2*SSB001", "条码【2*SSB001】 中“*”后面的【SSB001】 是设备码，", Tone::Refusal, prompts::kScanFailed, 3},
        {"2*#QM-UNDO", "条码【2*#QM-UNDO】 中“*”后面的【#QM-UNDO】 是命令码，", Tone::Refusal, prompts::kScanFailed, 3},
        {"2*%%SpecCode10", "条码【2*%%SpecCode10】 中“*”后面的【%%SpecCode10】 是扫码枪设置码，", Tone::Refusal,
         prompts::kScanFailed, 3},
        {"#QM-YES", "条码【#QM-YES】：现在没有需要回答的提问。", Tone::Info, QString(), 3},
        {"#QM-PLUS", "行号【3】 存货编码【M6-25】 的数量由【3】 改为【4】", Tone::Info, QString(), 3},
        {"#QM-MINUS", "行号【3】 存货编码【M6-25】 的数量由【4】 改为【3】", Tone::Info, QString(), 3},
    };
    for (const Case& c : cases) {
        const IssueOutcome o = issue->scan(s(c.code));
        ASSERT_FALSE(o.messages.isEmpty()) << c.code;
        EXPECT_TRUE(said(o).startsWith(s(c.message))) << c.code << ": " << said(o).toStdString();
        EXPECT_EQ(o.messages.last().tone, c.tone) << c.code;
        EXPECT_EQ(o.sound, c.sound) << c.code;
        EXPECT_EQ(issue->lineCount(), c.lines) << c.code;
    }
    // 王洋国 works in 生产课: the device stays for all his lines; the count
    // goes with its line.
    EXPECT_EQ(column(2), QStringList({s("3"), s("1"), s("1")}));
    EXPECT_EQ(issue->lines()[2].device, s("SB001"));
    EXPECT_EQ(f->stagedRows().size(), 3);
}

TEST_F(MaterialIssueTest, VoucherIsWrittenAtASecondPressTheClerkHadTimeToSee)
{
    const int before = vouchers();
    scan({s("R10001"), s("QM-001"), s("M6-25")});
    IssueOutcome o = issue->scan(s("#QM-WRITE"));
    EXPECT_TRUE(issue->isWriteArmed());
    EXPECT_TRUE(said(o).startsWith(s("即将生成材料出库单：出库明细 2 行，领料人 1 位（王洋国），合计数量 2\r\n")));
    // At once, the second press does not count.
    o = issue->scan(s("#QM-WRITE"));
    EXPECT_EQ(said(o), s("请先看清上面的汇总，再按一次确认（汇总显示1秒后确认才有效）。"));
    EXPECT_EQ(o.messages.last().tone, Tone::Refusal);
    EXPECT_EQ(vouchers(), before);

    // A scan changes the lines: the voucher waits for a new first press.
    o = scan({s("QM-001")});
    EXPECT_FALSE(issue->isWriteArmed());
    EXPECT_EQ(o.messages.first().text, s("出库明细已改变，生成材料出库单已取消，请重新确认。"));
    o = issue->scan(s("#qm-write")); // letters in either case
    EXPECT_TRUE(said(o).startsWith(s("即将生成材料出库单：出库明细 3 行")));
    readSummary();
    o = issue->scan(s(" #QM-WRITE "));
    EXPECT_EQ(said(o), s("材料出库生成完成，材料出库单号：CLCK260304080509 请仓管到U8材料出库单进行审核！！"));
    EXPECT_EQ(o.sound, prompts::kVoucherGenerated);
    EXPECT_EQ(vouchers(), before + 1);
    EXPECT_EQ(f->scalar(s("select count(*) from rdrecords11 where ID=(select max(ID) from rdrecord11)")), s("3"));
    EXPECT_EQ(issue->lineCount(), 0);
    EXPECT_TRUE(f->stagedRows().isEmpty());
    EXPECT_EQ(f->logEntries().last(),
              s("生成材料出库单【CLCK260304080509】：出库明细 3 行，合计数量 3，领料人 王洋国"));
    // The counters followed in the voucher's own transaction.
    const QStringList maxima = f->scalar(identitycounters::maximaQuery()).split(u'|');
    EXPECT_EQ(f->scalar(s("select iChildId||'|'||iFatherId from UFSystem.dbo.UA_Identity where cAcc_Id='001' and "
                          "cVouchType='rd'")),
              identitycounters::counterText(maxima.value(0).toLongLong()) + u'|'
                  + identitycounters::counterText(maxima.value(1).toLongLong()));
    // Nothing to write is said at the first press.
    o = issue->scan(s("#QM-WRITE"));
    EXPECT_EQ(said(o), s("没有明细材料需要生成材料出库单！"));
    EXPECT_FALSE(issue->isWriteArmed());
}

TEST_F(MaterialIssueTest, CancelAndTheQuestionBeforeDeletingAll)
{
    EXPECT_EQ(said(issue->scan(s("#QM-CANCEL"))), s("没有需要取消的操作。"));
    scan({s("R10001"), s("QM-001"), s("M6-25"), s("#QM-WRITE")});
    EXPECT_EQ(said(issue->scan(s("#QM-CANCEL"))), s("已取消生成材料出库单，未写入任何数据。"));
    EXPECT_FALSE(issue->isWriteArmed());

    IssueOutcome o = issue->askDeleteAll();
    EXPECT_EQ(o.question, s("确定删除出库明细的全部 2 行吗？删除后不能恢复。"));
    EXPECT_EQ(o.questionCaption, s("删除所有行"));
    EXPECT_TRUE(issue->isAsking());
    EXPECT_EQ(said(issue->answer(false)), s("未删除出库明细。"));
    EXPECT_EQ(issue->lineCount(), 2);
    issue->askDeleteAll();
    EXPECT_EQ(said(issue->answer(true)), s("已删除出库明细全部 2 行"));
    EXPECT_EQ(issue->lineCount(), 0);
    EXPECT_TRUE(f->stagedRows().isEmpty());
    o = issue->askDeleteAll();
    EXPECT_FALSE(o.asks());
    EXPECT_EQ(said(o), s("出库明细没有行，无需删除。"));
}

TEST_F(MaterialIssueTest, UndoDeletesTheNewestLineAndRenumbersNothing)
{
    scan({s("R10001"), s("QM-001"), s("M6-25"), s("QD-PC8-01")});
    testGate(f->erp->数据库连接).clearTrace();
    const IssueOutcome o = issue->scan(s("#QM-UNDO"));
    EXPECT_EQ(said(o), s("已撤销最后一次扫码：删除行号【3】 存货编码【QD-PC8-01】"));
    EXPECT_EQ(o.sound, prompts::kScanSucceeded);
    EXPECT_EQ(testGate(f->erp->数据库连接).trace().filter(s("update ckmx")), QStringList());
    EXPECT_EQ(column(1), QStringList({s("M6-25"), s("QM-001")}));
    EXPECT_TRUE(f->logEntries().last().startsWith(
        s("删除出库明细（撤销最后一次扫码）1 行：行号【3】 存货编码【QD-PC8-01】 数量【1】")));
    scan({s("QM-001")});
    EXPECT_EQ(column(0), QStringList({s("3"), s("2"), s("1")}));
    scan({s("#QM-UNDO"), s("#QM-UNDO"), s("#QM-UNDO")});
    EXPECT_EQ(issue->lineCount(), 0);
    EXPECT_TRUE(f->stagedRows().isEmpty());
    EXPECT_EQ(said(issue->scan(s("#QM-UNDO"))), s("出库明细中没有可撤销的行！！"));
}

TEST_F(MaterialIssueTest, DeletionsKeepScanOrder)
{
    struct Case {
        int first;
        int last; // rows, 0 = the newest line
        const char* left; // codes, top first
    };
    const Case cases[] = {
        {1, 1, "QM-002 M6-25 QM-001"}, // the middle: the lines above move down
        {0, 0, "QD-PC8-01 M6-25 QM-001"}, // the newest: nothing moves
        {1, 2, "QM-002 QM-001"}, // a run
        {3, 3, "QM-002 QD-PC8-01 M6-25"}, // the oldest: all above move down
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        scan({s("R10001"), s("QM-001"), s("M6-25"), s("QD-PC8-01"), s("QM-002")});
        const QVector<staging::Line> before = issue->lines();
        const IssueOutcome o = issue->deleteRows(c.first, c.last, s("删除选中行"));
        EXPECT_EQ(column(1).join(u' '), s(c.left)) << c.first;
        // 信息 says what went, by the numbers the grid showed.
        const staging::Line& gone = before[c.first];
        EXPECT_TRUE(said(o).startsWith(s("已删除") + (c.last > c.first ? s("2 行：") : QString()) + s("行号【")
                                       + QString::number(gone.number) + s("】 存货编码【") + gone.inventoryCode))
            << said(o).toStdString();
        EXPECT_TRUE(said(o).endsWith(s("（删除选中行）"))) << said(o).toStdString();
        QStringList numbers;
        for (int n = issue->lineCount(); n >= 1; --n)
            numbers << QString::number(n);
        EXPECT_EQ(column(0), numbers) << c.first;
        EXPECT_EQ(f->stagedRows().size(), issue->lineCount());
        EXPECT_EQ(f->scalar(s("select group_concat(chbm, ' ') from (select chbm from ckmx order by cast(hh as "
                              "integer) desc)")),
                  s(c.left))
            << c.first;
    }
}

// The item, collector and device panels show what the last scan did: what
// it staged, or nothing where it was refused, undone or written.
TEST_F(MaterialIssueTest, PanelsShowWhatTheLastScanDid)
{
    const auto item = [this] { return issue->fields().存货编码 + u'|' + issue->fields().数量; };
    scan({s("R10001"), s("SSB001"), s("QM-001")});
    EXPECT_EQ(item(), s("QM-001|1"));
    // A count above the stock (QM-005: 2.75), declined: nothing was added.
    IssueOutcome o = issue->scan(s("5*QM-005"));
    ASSERT_TRUE(o.asks());
    issue->answer(false);
    EXPECT_EQ(item(), s("|"));
    EXPECT_EQ(issue->lineCount(), 1);
    scan({s("M6-25")});
    EXPECT_EQ(item(), s("M6-25|1"));
    // A refused material.
    scan({s("NO-SUCH-ITEM")});
    EXPECT_EQ(item(), s("|"));
    scan({s("M6-25"), s("#QM-UNDO")});
    EXPECT_EQ(item(), s("|"));
    // A device not found is no longer the device of the next line.
    EXPECT_EQ(issue->fields().设备, s("SB001"));
    scan({s("SNOPE")});
    EXPECT_TRUE(issue->fields().设备.isEmpty() && issue->fields().设备名称.isEmpty());
    // A badge not found: the next material is not booked on the worker
    // before.
    scan({s("R99999")});
    EXPECT_TRUE(issue->fields().领料人.isEmpty());
    EXPECT_EQ(said(issue->scan(s("QM-001"))), s("请先刷人员条码！！"));
    // A written voucher ends the issue: item, collector and device.
    scan({s("R10001"), s("SSB001"), s("QM-001"), s("#QM-WRITE")});
    readSummary();
    o = issue->scan(s("#QM-WRITE"));
    ASSERT_TRUE(said(o).startsWith(s("材料出库生成完成"))) << said(o).toStdString();
    const StationFields& after = issue->fields();
    EXPECT_EQ(after.存货编码 + after.领料人 + after.领料部门 + after.设备 + after.设备名称, QString());
    EXPECT_EQ(said(issue->scan(s("QM-001"))), s("请先刷人员条码！！"));
}

// Taking from a quantity can only ease an overdraw: it never asks, and it
// is saved at once.
TEST_F(MaterialIssueTest, LoweringAQuantityNeverAsksAboutStock)
{
    scan({s("R10001"), s("QM-005")}); // stock 2.75
    IssueOutcome o = issue->editQuantity(0, s("4"));
    ASSERT_TRUE(o.asks());
    issue->answer(true);
    for (const char* lower : {"#QM-MINUS", "2.5", "#QM-MINUS"}) {
        o = QString::fromUtf8(lower).startsWith(u'#') ? issue->scan(s(lower)) : issue->editQuantity(0, s(lower));
        EXPECT_FALSE(o.asks()) << lower;
    }
    EXPECT_EQ(column(2), QStringList{s("1.5")});
    EXPECT_EQ(f->scalar(s("select sl from ckmx")), s("1.5"));
    // Going up above the stock still asks.
    EXPECT_TRUE(issue->editQuantity(0, s("3")).asks());
}

// #QM-YES and #QM-NO answer the open question as its buttons do.
TEST_F(MaterialIssueTest, QuestionsAreAnsweredByScan)
{
    scan({s("R10001"), s("QM-001")});
    ASSERT_TRUE(issue->scan(s("5*QM-005")).asks());
    IssueOutcome o = issue->scan(s("#qm-yes"));
    EXPECT_FALSE(issue->isAsking());
    EXPECT_EQ(column(2), QStringList({s("5"), s("1")}));
    EXPECT_EQ(o.sound, prompts::kScanSucceeded);
    issue->askDeleteAll();
    EXPECT_EQ(said(issue->scan(s("#QM-NO"))), s("未删除出库明细。"));
    EXPECT_EQ(issue->lineCount(), 2);
    issue->askDeleteAll();
    EXPECT_EQ(said(issue->scan(s("#QM-YES"))), s("已删除出库明细全部 2 行"));
}

TEST_F(MaterialIssueTest, ReopeningRestoresTheLinesAndSaysSo)
{
    scan({s("R10001"), s("QM-001"), s("M6-25")});
    issue->editQuantity(0, s("2.5"));
    EXPECT_EQ(issue->leaving(), s("关闭扫码出库，出库明细 2 行（合计数量 3.5）保留在缓存表中"));
    open();
    EXPECT_EQ(column(1), QStringList({s("M6-25"), s("QM-001")}));
    EXPECT_EQ(opened.promptText(), s("已恢复上次未生成材料出库单的出库明细 2 行，合计数量 3.5\r\n"));
    EXPECT_EQ(f->logEntries().last(), s("打开扫码出库，恢复缓存表中的出库明细 2 行，合计数量 3.5"));
    // The collector is gone with the station.
    EXPECT_EQ(said(issue->scan(s("QM-001"))), s("请先刷人员条码！！"));
}

// The link to the ERP dies between two batches of a 2,000-line voucher, at
// each batch in turn: no voucher is left, every line stays staged, and the
// next press reconnects and writes the voucher whole.
TEST_F(MaterialIssueTest, ALinkLostAtAnyBatchOfALargeVoucherLeavesNothingAndTheNextPressWrites)
{
    constexpr int kLines = 2000;
    scan({s("R10001"), s("QM-001")});
    QStringList rows;
    for (int n = 2; n <= kLines; ++n)
        rows
            << s("insert into ckmx (hh,chbm ,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values ('%1','QM-001','扫码演示物料',"
                 "'DEMO-1','个',1,'B01-1','王洋国','生产课','','2026-03-04 08:05:09')")
                   .arg(n);
    ASSERT_TRUE(f->exec(rows));
    open();
    ASSERT_EQ(issue->lineCount(), kLines);
    const QStringList staged = f->stagedRows();
    const int before = vouchers();
    const QString lineCount = s("select count(*) from rdrecords11");
    const QString linesBefore = f->scalar(lineCount);

    ErpConnection& link = f->erp->数据库连接;
    bool written = false;
    for (int batch = 1; batch <= 40 && !written; ++batch) {
        issue->scan(s("#QM-WRITE"));
        readSummary();
        // The link dies as round trip `batch` of the voucher starts.
        const int start = link.roundTrips();
        bool cut = false;
        testGate(link).setStatementSeam([&](int, const QString&) {
            if (!cut && link.roundTrips() - start >= batch) {
                cut = true;
                link.close();
                return false;
            }
            return true;
        });
        const IssueOutcome o = issue->scan(s("#QM-WRITE"));
        testGate(link).setStatementSeam({});
        written = !cut;
        if (cut) {
            SCOPED_TRACE(batch);
            EXPECT_EQ(vouchers(), before);
            EXPECT_EQ(f->scalar(lineCount), linesBefore);
            EXPECT_EQ(issue->lineCount(), kLines);
            EXPECT_EQ(f->stagedRows(), staged);
            EXPECT_EQ(o.messages.last().tone, Tone::Refusal) << said(o).toStdString();
        } else {
            EXPECT_TRUE(said(o).startsWith(s("材料出库生成完成"))) << said(o).toStdString();
        }
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(vouchers(), before + 1);
    EXPECT_EQ(f->scalar(lineCount).toInt(), linesBefore.toInt() + kLines);
    EXPECT_TRUE(f->stagedRows().isEmpty());
}

TEST(LineSummary, CountsCollectorsAndAddsUpExactly)
{
    const auto line = [](const char* quantity, const char* collector) {
        staging::Line l;
        l.quantity = *Quantity::fromText(QString::fromUtf8(quantity));
        l.collector = QString::fromUtf8(collector);
        return l;
    };
    struct Case {
        QVector<staging::Line> lines;
        int count;
        QStringList collectors;
        const char* total;
    };
    const Case cases[] = {
        {{}, 0, {}, "0"},
        {{line("0.1", "甲"), line("0.2", "乙")}, 2, {s("甲"), s("乙")}, "0.3"},
        {{line("0.01", "甲"), line("0.01", "甲"), line("0.01", "甲")}, 3, {s("甲")}, "0.03"},
        {{line("12.5", "乙"), line("1", "甲"), line("2.5", "乙")}, 3, {s("乙"), s("甲")}, "16"},
        {{line("9999999999999999.99", "甲"), line("0.01", "甲")}, 2, {s("甲")}, "10000000000000000"},
        {{line("1.10", "")}, 1, {}, "1.1"},
    };
    for (const Case& c : cases) {
        const LineSummary summary = MaterialIssue::summaryOf(c.lines);
        EXPECT_EQ(summary.lines, c.count);
        EXPECT_EQ(summary.collectors, c.collectors);
        EXPECT_EQ(summary.total, s(c.total));
    }
}

} // namespace
