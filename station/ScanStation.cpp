#include "station/ScanStation.h"

#include "app/CommandCodes.h"
#include "app/OperationLog.h"
#include "app/Prompts.h"
#include "app/TextCodec.h"
#include "app/Waiting.h"
#include "erp/ErpSession.h"
#include "erp/MasterData.h"
#include "erp/SqlText.h"
#include "ui/PromptPlayer.h"

#include <QElapsedTimer>

namespace {

// A search fills its grid in pieces of at most this many milliseconds, one
// piece per timer tick: between them the window handles its events, so the
// scanner's keys get through and the progress bar moves.
constexpr qint64 kChunkInterval = 25;

bool isCommand(const QString& code, const QString& command)
{
    return commandcodes::isCommand(code) && code.compare(command, Qt::CaseInsensitive) == 0;
}

} // namespace

ScanStation::ScanStation(ErpSession& erp, QObject* parent) : QObject(parent), m_issue(erp), m_lines(m_issue)
{
    m_searchTimer.setInterval(0);
    connect(&m_searchTimer, &QTimer::timeout, this, &ScanStation::searchChunk);
    connect(&m_issue, &MaterialIssue::fieldsChanged, this, &ScanStation::fieldsChanged);
    connect(&m_issue, &MaterialIssue::writeArmedChanged, this, &ScanStation::writeArmedChanged);
    connect(&m_issue, &MaterialIssue::linesReset, this, &ScanStation::linesChanged);
    connect(&m_issue, &MaterialIssue::insertedTop, this, &ScanStation::linesChanged);
    connect(&m_issue, &MaterialIssue::lineChanged, this, &ScanStation::linesChanged);
    connect(&m_lines, &StationLineModel::quantityTyped, this, &ScanStation::quantityTyped);
}

bool ScanStation::setUp()
{
    const IssueOutcome opened = m_issue.open();
    m_openFailure = m_issue.isOpen() ? QString() : opened.promptText().trimmed();
    show(opened);
    emit fieldsChanged();
    if (m_issue.isOpen())
        emit scanFocusRequested();
    return m_issue.isOpen();
}

void ScanStation::prependPrompt(const QString& message, issue::Tone tone)
{
    m_prompt.prepend(message);
    m_waitLineOnTop = false;
    emit promptChanged(message, tone);
}

void ScanStation::play(const QString& prompt)
{
    if (m_player && !prompt.isEmpty())
        m_player->play(prompt);
}

void ScanStation::show(const IssueOutcome& outcome)
{
    for (const issue::Message& m : outcome.messages)
        prependPrompt(m.text + QStringLiteral("\r\n"), m.tone);
    play(outcome.sound);
    if (outcome.asks())
        emit questionAsked(outcome.question, outcome.questionCaption);
}

void ScanStation::emptyScanField()
{
    emit scanFieldChanged(QString());
}

void ScanStation::handleScan(const QString& text)
{
    const QString code = textcodec::trimBlanks(text);
    if (code.isEmpty()) {
        // Enter alone (or blanks) is no scan: nothing to answer.
        emptyScanField();
        emit scanFocusRequested();
        return;
    }
    // #QM-YES answers an open box 是, #QM-NO and #QM-CANCEL answer it 否, at
    // once: they would wait for it otherwise. The window closes the box; a
    // question is answered here, so the box's own answer finds nothing left
    // to answer. A message box has one button: any of them closes it.
    const bool yes = isCommand(code, commandcodes::answerYes());
    const bool answers = yes || isCommand(code, commandcodes::answerNo()) || isCommand(code, commandcodes::cancel());
    if (answers && (isAsking() || m_boxOpen)) {
        emit boxAnswered(yes);
        if (isAsking())
            answerQuestion(yes);
        emptyScanField();
        return;
    }
    if (waiting::isWaiting()) {
        // A database call is under way (this scan reached the station from
        // within its wait): the scan is kept and handled after it, in order.
        m_pendingScans << text;
        emptyScanField();
        QTimer::singleShot(kAfterWaitMs, this, &ScanStation::runPendingScans);
        return;
    }
    if (m_busy || isAsking() || m_boxOpen || m_writing) {
        // A search is filling its grid or a question waits for the clerk:
        // the scan is kept, not lost, and handled after it, in order.
        m_pendingScans << text;
        emptyScanField();
        // One line counts them, updated in place while nothing else is said.
        const QString waitLine = QString::number(m_pendingScans.size()) + QStringLiteral(" 个条码等待处理\r\n");
        if (m_waitLineOnTop) {
            m_prompt.replace(0, m_prompt.indexOf(QStringLiteral("\r\n")) + 2, waitLine);
            emit promptTopReplaced(waitLine);
        } else {
            prependPrompt(waitLine);
            m_waitLineOnTop = true;
        }
        return;
    }
    if (isCommand(code, commandcodes::writeVoucher())) {
        pressWrite();
    } else {
        show(m_issue.scan(code));
    }
    emptyScanField();
    emit scanFocusRequested();
}

void ScanStation::setBoxOpen(bool open)
{
    m_boxOpen = open;
    if (!open)
        runPendingScans();
}

bool ScanStation::refuseWhileBusy(const QString& action)
{
    if (!m_busy)
        return false;
    prependPrompt(QStringLiteral("正在查询库存，请在查询结束后再") + action + QStringLiteral("！！\r\n"),
                  issue::Tone::Refusal);
    return true;
}

void ScanStation::pressWrite()
{
    if (m_writing || refuseWhileBusy(QStringLiteral("生成材料出库单")))
        return;
    // A quantity typed into an open cell counts before anything is written.
    emit commitEditsRequested();
    if (isAsking())
        return; // the typed quantity asks first; the clerk presses again
    const bool writes = m_issue.pressWrites();
    if (writes) {
        m_writing = true;
        emit writingChanged(true);
    }
    const IssueOutcome outcome = m_issue.pressWrite();
    if (writes) {
        m_writing = false;
        emit writingChanged(false);
    }
    show(outcome);
    emit scanFocusRequested();
    runPendingScans();
}

IssueOutcome ScanStation::updateCounters()
{
    if (m_writing || refuseWhileBusy(QStringLiteral("更新最大单据号")))
        return {};
    return m_issue.updateCounters();
}

QStringList ScanStation::leave()
{
    cancelSearch();
    return m_issue.saveBeforeClose();
}

QString ScanStation::stagedNotice() const
{
    const LineSummary summary = m_issue.summary();
    if (summary.lines == 0)
        return {};
    return QStringLiteral("出库明细还有 ") + QString::number(summary.lines) + QStringLiteral(" 行（合计数量 ")
        + summary.total + QStringLiteral("）未生成材料出库单，已保留在缓存表中，下次打开扫码出库时恢复。");
}

void ScanStation::quantityTyped(int row, const QString& text)
{
    show(m_issue.editQuantity(row, text));
    emit scanFocusRequested();
}

void ScanStation::deleteCurrentLine(int row)
{
    show(m_issue.deleteRows(row, row, QStringLiteral("删除当前行")));
    emit scanFocusRequested();
}

void ScanStation::deleteSelectedLines(int first, int last)
{
    show(m_issue.deleteRows(first, last, QStringLiteral("删除选中行")));
    emit scanFocusRequested();
}

void ScanStation::deleteAllLines()
{
    show(m_issue.askDeleteAll());
    emit scanFocusRequested();
}

void ScanStation::answerQuestion(bool yes)
{
    show(m_issue.answer(yes));
    emit scanFocusRequested();
    runPendingScans();
}

void ScanStation::runPendingScans()
{
    if (waiting::isWaiting()) {
        QTimer::singleShot(kAfterWaitMs, this, &ScanStation::runPendingScans);
        return;
    }
    while (!m_pendingScans.isEmpty() && !m_busy && !isAsking() && !m_boxOpen && !m_writing)
        handleScan(m_pendingScans.takeFirst());
}

int ScanStation::gbkLength(const QString& text)
{
    return int(textcodec::toGbk(text).size());
}

QString ScanStation::searchPattern(const QString& keyword)
{
    // What the clerk typed is matched as typed ([, % and _ too); the
    // blanks between words match anything.
    QString pattern = sqltext::likeText(keyword);
    pattern.replace(u' ', u'%');
    return textcodec::trimBlanks(pattern);
}

void ScanStation::setBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged(busy);
}

bool ScanStation::search(const QString& keyword)
{
    if (!keywordLongEnough(keyword)) {
        prependPrompt(QStringLiteral("查询关键字【") + keyword
                          + QStringLiteral("】 太短：请至少输入3个字母或数字，或2个汉字\r\n"),
                      issue::Tone::Refusal);
        return false;
    }
    if (refuseWhileBusy(QStringLiteral("查询")))
        return false;

    ErpSession& erp = m_issue.erp();
    const QString warehouse = m_issue.fields().出库仓库;
    const QString pattern = searchPattern(keyword);
    setBusy(true);
    m_stock.clear();
    m_searchItems.clear();
    m_searchNext = 0;

    // The items and the stock of each in one statement: one round trip, and
    // the keyword scan over the items runs once however many items match.
    m_searchStock.clear();
    RecordSet records = erp.cursor();
    if (!(erp.isOpen() || erp.connectOnce())
        || !masterdata::searchInventoryWithStock(records, warehouse, pattern, m_searchItems, m_searchStock)) {
        写日志(QStringLiteral("查询现存量失败 ") + masterdata::searchWithStockQuery(warehouse, pattern));
        emit keywordFocusRequested();
        m_stock.showNote(QStringLiteral("没有查到相关记录"));
        finishSearch();
        return true;
    }
    if (m_searchItems.isEmpty()) {
        prependPrompt(QStringLiteral("没有查到与关键字【") + keyword + QStringLiteral("】 相关的存货\r\n"));
        finishSearch();
        return true;
    }
    emit progressChanged(0, int(m_searchItems.size()));
    m_searchTimer.start();
    return true;
}

void ScanStation::searchChunk()
{
    const int count = int(m_searchItems.size());
    QElapsedTimer piece;
    piece.start();
    QVector<StockRow> rows;
    while (m_searchNext < count && (rows.isEmpty() || piece.elapsed() < kChunkInterval)) {
        const masterdata::Inventory& item = m_searchItems[m_searchNext];
        ++m_searchNext;
        rows.append({item, m_searchStock.value(item.存货编码.toUpper(), QStringLiteral("0"))});
    }
    m_stock.append(rows);
    emit progressChanged(m_searchNext, count);
    if (m_searchNext >= count)
        finishSearch();
}

void ScanStation::cancelSearch()
{
    if (m_busy)
        finishSearch();
}

void ScanStation::finishSearch()
{
    m_searchTimer.stop();
    m_searchItems.clear();
    m_searchStock.clear();
    setBusy(false);
    runPendingScans();
}
