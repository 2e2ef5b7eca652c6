#pragma once
// The scanning window's presenter: it hands the clerk's scans, edits and
// presses to the open issue of material (bookings/MaterialIssue.h) and
// turns each outcome into what the window shows: the prompt history (newest
// first, refusals red), the sound, a question. It keeps only what belongs
// to the window: scans that wait while a question, a box or a stock search
// is open, the prompt history, and the stock search, which fills its grid
// in pieces from a timer. It opens no window of its own and never spins
// the event loop: questions go to the window as questionAsked() and come
// back as answerQuestion().
#include "bookings/MaterialIssue.h"
#include "station/StationLineModel.h"
#include "station/StockModel.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

class ErpSession;
class PromptPlayer;

class ScanStation : public QObject {
    Q_OBJECT
public:
    // How soon scans kept during a database call are tried again.
    static constexpr int kAfterWaitMs = 100;
    explicit ScanStation(ErpSession& erp, QObject* parent = nullptr);

    // The prompts are played through player (none: silent).
    void setPlayer(PromptPlayer* player) { m_player = player; }

    ErpSession& erp() { return m_issue.erp(); }
    MaterialIssue& issue() { return m_issue; }
    const StationFields& fields() const { return m_issue.fields(); }
    StationLineModel& lineModel() { return m_lines; }
    StockModel& stockModel() { return m_stock; }

    // Opening: the issue opens on the staged lines. False when it could not
    // (the prompt field says why); setUp() may be called again.
    bool setUp();
    bool isOpen() const { return m_issue.isOpen(); }
    // Why the last setUp() failed ("" after one that succeeded).
    QString openFailure() const { return m_openFailure; }

    // The prompt field: messages newest first, each ending with "\r\n".
    QString promptText() const { return m_prompt; }
    void prependPrompt(const QString& message, issue::Tone tone = issue::Tone::Info);
    // Shows an outcome: its messages, its sound, its question.
    void show(const IssueOutcome& outcome);

    // The scan field's text when Enter (or Tab) ended a scan. While a
    // stock search fills its grid, a question or a box is open the scan
    // waits and is handled as soon as it is closed, in order. #QM-YES and
    // #QM-NO (or #QM-CANCEL) answer an open question at once, also while
    // other scans wait, or close an open box.
    void handleScan(const QString& text);

    // The window shows a message box: scans wait until it is closed (false),
    // as they do for a question.
    void setBoxOpen(bool open);

    // 生成材料出库单 (button, F12; #QM-WRITE comes as a scan).
    void pressWrite();
    bool isWriteArmed() const { return m_issue.isWriteArmed(); }
    bool isWriting() const { return m_writing; }
    // 更新最大单据号: what its box is to say, and whether it went well.
    IssueOutcome updateCounters();

    LineSummary lineSummary() const { return m_issue.summary(); }

    // The window is closing: a running search stops and lines that could
    // not be staged are tried once more. Returns the lines that are still
    // unsaved (they would be lost), as texts naming them.
    QStringList leave();
    // The words that tell the clerk the staged lines stay ("" without
    // lines).
    QString stagedNotice() const;

    // Detail-grid editing; rows are the model's (0 = the newest line).
    void quantityTyped(int row, const QString& text);
    void deleteCurrentLine(int row);
    void deleteSelectedLines(int first, int last);
    // Asks first (questionAsked()), naming the line count.
    void deleteAllLines();
    // The clerk's answer to the open question.
    void answerQuestion(bool yes);
    bool isAsking() const { return m_issue.isAsking(); }

    // Stock search. False when nothing was searched: the keyword is too
    // short (the prompt field says so), or another search is still filling
    // the grid.
    bool search(const QString& keyword);
    bool isBusy() const { return m_busy; }
    void cancelSearch();
    // While a search runs: tells the clerk the action has to wait and
    // returns true. Otherwise returns false.
    bool refuseWhileBusy(const QString& action);

    static int gbkLength(const QString& text);
    static bool keywordLongEnough(const QString& keyword) { return gbkLength(keyword) > 2; }
    // The LIKE pattern of a keyword: its characters matched literally, the
    // blanks between its words as %.
    static QString searchPattern(const QString& keyword);

signals:
    // Every field but the scan field changed.
    void fieldsChanged();
    void scanFieldChanged(const QString& text);
    // The prompt text changed: prepended is what went in front of it, with
    // its tone.
    void promptChanged(const QString& prepended, issue::Tone tone);
    void scanFocusRequested();
    void keywordFocusRequested();
    void busyChanged(bool busy);
    // A voucher is being written (true) or no longer is.
    void writingChanged(bool writing);
    // A yes/no question for the clerk; the window shows it with No as the
    // safe choice and calls answerQuestion().
    void questionAsked(const QString& text, const QString& caption);
    // The open question or message box is to close (#QM-YES, #QM-NO,
    // #QM-CANCEL): a question is answered yes or No.
    void boxAnswered(bool yes);
    // The top line of the prompt text was replaced by line (the count of
    // waiting scans, updated in place).
    void promptTopReplaced(const QString& line);
    void progressChanged(int value, int maximum);
    // The lines changed (the count and total are to be shown again).
    void linesChanged();
    void writeArmedChanged(bool armed);
    // A quantity cell's editor is open: its text is to be committed before
    // a voucher is written (the window does it, synchronously).
    void commitEditsRequested();

private:
    void play(const QString& prompt);
    void setBusy(bool busy);
    void runPendingScans();
    void searchChunk();
    void finishSearch();
    void emptyScanField();

    MaterialIssue m_issue;
    StationLineModel m_lines;
    StockModel m_stock;
    PromptPlayer* m_player = nullptr;
    QString m_prompt;
    QString m_openFailure;
    bool m_busy = false;
    bool m_boxOpen = false;
    bool m_writing = false;
    QStringList m_pendingScans;
    QTimer m_searchTimer;
    QVector<masterdata::Inventory> m_searchItems;
    QHash<QString, QString> m_searchStock; // upper-case item code → stock text
    int m_searchNext = 0;
    // The prompt's top line counts the scans waiting for a box.
    bool m_waitLineOnTop = false;
};
