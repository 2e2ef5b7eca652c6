#pragma once
// The open issue of material at the scanning station: the staged lines
// (newest first), the collector and device they are scanned for, the
// voucher header they will be written under, and every rule on them. A
// badge comes before the first material; a device goes with one line
// outside 生产课; a material is refused when the ERP has no usable item,
// when its default bin belongs to another warehouse or when the header is
// incomplete; quantities are edited, lines deleted and renumbered in scan
// order; lines that could not be staged are staged with the next write;
// and the voucher is written on a second press the clerk had time to see.
//
// Each operation returns an IssueOutcome: the clerk's words, the sound,
// and a question when the clerk has to decide. The station's window shows
// it; nothing here calls a window. The lines' changes are announced by
// signals, so that a table model can follow them without keeping its own
// copy.
//
// Each operation runs its statements on a record set of its own from the
// session (ErpSession::cursor()), kept for as long as the clerk's words
// need its failure text.
#include "bookings/StagingTable.h"
#include "bookings/StationFields.h"
#include "bookings/VoucherWriter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <optional>

class ErpSession;
class RecordSet;

namespace issue {

enum class Tone {
    Info, // what happened, nothing wrong
    Success, // a line added, a voucher written
    Refusal, // nothing happened, or not what was asked: the clerk must act
};

struct Message {
    QString text; // without a final line break
    Tone tone = Tone::Info;
};

} // namespace issue

struct IssueOutcome {
    // In the order they arose; the prompt field shows the newest first.
    QVector<issue::Message> messages;
    QString sound; // one of app/Prompts.h, "" for none
    // A yes/no question (No is the safe answer): the change waits for
    // MaterialIssue::answer().
    QString question;
    QString questionCaption;

    void say(const QString& text, issue::Tone tone = issue::Tone::Info) { messages.append({text, tone}); }
    bool refused() const;
    bool asks() const { return !question.isEmpty(); }
    // The messages as the prompt field once held them: newest first, each
    // ending with "\r\n".
    QString promptText() const;
};

// The station's lines in numbers: how many, their distinct collectors (top
// line first) and the sum of their quantities.
struct LineSummary {
    int lines = 0;
    QStringList collectors;
    QString total; // "0", "5", "12.5"
};

class MaterialIssue : public QObject {
    Q_OBJECT
public:
    explicit MaterialIssue(ErpSession& erp, QObject* parent = nullptr);

    // Opening: the header from set.ini, checked against the ERP; the staging
    // table (created or widened); its lines, numbered 1…n in scan order
    // (a table with duplicate or missing numbers is renumbered, in one
    // transaction, before anything else is done); and every line's bin
    // checked against the header's warehouse. When the table cannot be
    // created or its lines not read the issue does not open: the outcome
    // refuses and says why, and open() may be tried again.
    IssueOutcome open();
    bool isOpen() const { return m_open; }

    ErpSession& erp() { return m_erp; }
    const StationFields& fields() const { return m_fields; }

    // The lines, newest first (row 0 carries the highest number).
    const QVector<staging::Line>& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    // Whether the line numbered number could not be staged yet.
    bool isUnsaved(int number) const { return m_unsaved.contains(number); }
    // The warehouse ("code|name", or "" when the bin is not in the position
    // archive) of a line whose bin is not one of the header's warehouse;
    // nothing for a line whose bin is.
    std::optional<QString> foreignBin(int number) const;
    LineSummary summary() const { return summaryOf(m_lines); }
    static LineSummary summaryOf(const QVector<staging::Line>& lines);
    // Whether the header is complete (all of warehouse, handler, category).
    bool hasHeader() const { return m_headerMissing.isEmpty(); }
    // The text that refuses every scan while the header is incomplete.
    QString headerMissing() const { return m_headerMissing; }

    // Whether a repeat scan of the newest line's material (same bin,
    // collector and device) adds 1 to that line instead of making a new
    // one: set.ini [扫码出库] 合并重复扫码=1, read at opening; off by default.
    bool mergesRepeats() const { return m_mergeRepeats; }

    // A scanned code, trimmed: a badge ("R…"), a device ("S…"), a command
    // ("#QM-…"), a set-up code ("%…", refused) or a material, with an
    // optional count in front ("5*QM-001"). Refused with the header's
    // missing parts while the header is incomplete.
    IssueOutcome scan(const QString& text);

    // 生成材料出库单 (button, F12, #QM-WRITE). The first press says what
    // would be written and arms; a press at least kConfirmDelayMs later
    // writes exactly those lines. An earlier second press is ignored and
    // says so. Any change of the lines disarms.
    IssueOutcome pressWrite();
    bool isWriteArmed() const { return m_armed.has_value(); }
    // Whether a press now would write (armed, the same lines, the summary
    // shown long enough).
    bool pressWrites() const
    {
        return m_armed && m_armed->lines == m_lines && m_armed->shown.hasExpired(kConfirmDelayMs);
    }
    static constexpr int kConfirmDelayMs = 1000;
    // #QM-CANCEL with no box open: disarms a voucher awaiting its second
    // press.
    IssueOutcome cancel();
    // The last voucher written ("" before).
    QString lastVoucherCode() const { return m_lastCode; }

    // The quantity of the line in row, as the clerk typed it.
    IssueOutcome editQuantity(int row, const QString& typed);
    // #QM-PLUS / #QM-MINUS: the newest line's quantity by one.
    IssueOutcome stepNewest(int delta);
    // Deletes rows first…last (0-based, top first); how names the action in
    // the log.
    IssueOutcome deleteRows(int first, int last, const QString& how);
    // Asks first, naming the line count.
    IssueOutcome askDeleteAll();
    // #QM-UNDO: deletes the newest line.
    IssueOutcome undoLastScan();
    // The answer to the outcome's question.
    IssueOutcome answer(bool yes);
    bool isAsking() const { return m_pending.has_value(); }

    // 更新最大单据号: the identity counters brought up to date.
    IssueOutcome updateCounters();

    // The window closes: lines that could not be staged are tried once
    // more. What stays unsaved after that is lost with the window; the
    // texts name those lines (empty when none).
    QStringList saveBeforeClose();
    // The words for the log when the window closes with staged lines.
    QString leaving() const;

signals:
    // The lines are about to be replaced as a whole, and were.
    void aboutToResetLines();
    void linesReset();
    // count lines are about to go on top, and went.
    void aboutToInsertTop(int count);
    void insertedTop();
    // The line in row changed (quantity, marks).
    void lineChanged(int row);
    void fieldsChanged();
    void writeArmedChanged(bool armed);

private:
    struct PendingQuestion;

    IssueOutcome person(const QString& jobNumber);
    IssueOutcome device(const QString& deviceCode);
    IssueOutcome material(const QString& code, Quantity quantity, bool counted);
    IssueOutcome command(const QString& code);
    IssueOutcome writeVoucher();
    // A query that could not run: logged with the engine's reason, the clerk
    // asked to scan again, nothing else changed.
    IssueOutcome failedRead(const RecordSet& records, const QString& failureText, const QString& query,
                            const QString& code);
    IssueOutcome refusal(const QString& text, const QString& sound);
    void addLine(const staging::Line& line, const QString& stock, IssueOutcome& out);
    void mergeInto(int row, Quantity quantity, const QString& stock, IssueOutcome& out);
    void saveQuantity(int row, Quantity quantity, IssueOutcome& out);
    // Deletes the numbers removed (the lines are already gone from
    // m_lines); false when the table could not follow and the lines were
    // put back as the table holds them.
    bool followDeletion(const QVector<staging::Line>& before, const QVector<int>& removed, IssueOutcome& out);
    void saveUnsavedLines(IssueOutcome& out);
    // Marks the lines whose bin is not one of the header's warehouse;
    // owners: each bin's warehouse "code|name", "" when not in the archive.
    void checkBins(IssueOutcome& out, const QHash<QString, QString>& owners);
    // Checks the header's codes against the ERP (m_fields.表头核对).
    void checkHeader();
    void resetLines(const QVector<staging::Line>& topFirst);
    void setLineQuantity(int row, Quantity quantity);
    // Every change of the lines ends here: a voucher awaiting its second
    // press is disarmed and the stock hint follows.
    void linesChangedBy(IssueOutcome& out);
    void updateStockHint();
    // The item panel (the last material), the collector and the device
    // emptied: they show what the last scan staged, nothing older.
    void clearItem();
    void clearCollector();
    void clearDevice();
    void disarm(IssueOutcome* out = nullptr);
    int rowOf(int number) const;
    bool reconnect();
    void logDeleted(const QString& how, const QVector<staging::Line>& removed);

    ErpSession& m_erp;
    VoucherWriter m_writer;
    bool m_open = false;
    StationFields m_fields;
    QString m_headerMissing;
    QVector<staging::Line> m_lines; // newest first
    QSet<int> m_unsaved;
    QHash<int, QString> m_foreignBins;
    // Job number of the current collector: a badge of another person ends
    // the device of the one before.
    QString m_collectorJob;
    bool m_mergeRepeats = false;
    struct Armed {
        QVector<staging::Line> lines;
        QElapsedTimer shown; // the real time since the summary was shown
    };
    std::optional<Armed> m_armed;
    struct PendingQuestion {
        enum class Kind { Quantity, NewLine, DeleteAll } kind;
        int number = 0; // the line (Quantity)
        Quantity quantity; // the new quantity (Quantity)
        Quantity old;
        staging::Line line; // the line to add (NewLine)
        QString stock;
        int deleteCount = 0; // DeleteAll
    };
    std::optional<PendingQuestion> m_pending;
    QString m_lastCode;
};
