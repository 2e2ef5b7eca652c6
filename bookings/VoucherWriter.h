#pragma once
// Writes the staged lines of the scanning station as one ERP
// material-issue voucher (材料出库单): one header row in rdrecord11, per
// line one row in rdrecords11 and one bin-position row in InvPosition, and
// removes the written lines from the staging table ckmx. The identity
// counters (IdentityCounters.h) follow in the same transaction, so that no
// kill between the two can leave them behind the vouchers.
//
// All of it runs in one transaction under the voucher lock (see
// ErpConnection::beginTransaction): a voucher reaches the ERP whole or not
// at all. When any step fails everything is rolled back: the ERP tables and
// ckmx are as before the click, the grid keeps every line, the counters are
// not touched, and the log keeps the failing statement. The outcome's last
// prompt is the failure, with the cause on a second line (another station
// writing, a full disk, a lost connection, or the driver's own text).
//
// A header that did not check out against the ERP, an incomplete header or
// a line without quantity is refused before any statement is sent; a line
// whose bin position is not one of the header's warehouse is refused under
// the voucher lock, where the ERP's positions are read again.
// Identifiers are the tables' maxima plus one, read after the lock is
// taken, so two stations writing at once get distinct identifiers.
//
// Values stand in the statements as quoted texts with ' doubled; the
// quantity stands bare and is checked to be a number before anything is
// sent.
#include "bookings/StagingTable.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <span>

class ErpConnection;

// The voucher header values as the start window saved them: "code|name".
struct VoucherHeader {
    QString 出库仓库; // warehouse
    QString 经手人; // handler
    QString 出库类别; // issue category
    // Why the header did not check out against the ERP (the refusal
    // message of VoucherHeaderCheck.h, naming the field); "" when it did.
    QString fault;
};

// The parts of the ERP session the writer works with. 账套号 refers to the
// session's, which each connect recomputes. The writer reads through
// record sets of its own on the connection, made for each voucher.
struct VoucherErp {
    ErpConnection& connection;
    const QString& 账套号;
};

// The values a voucher's statements carry.
struct VoucherValues {
    QString id; // voucher identifier
    QString warehouse;
    QString category;
    QString department;
    QString handlerCode;
    QString handlerName;
    QString code;
    QString date;
    QString makeTime;
};

// How a voucher went: what the clerk is told and what changed. The writer
// shows nothing itself; the station puts the prompts in its prompt field.
struct VoucherOutcome {
    bool written = false;
    QString code; // the voucher's code when written
    // The writer's messages for the prompt field, in order: the last one
    // stands (a failure, the written voucher's number).
    QStringList prompts;
    QString sound; // the prompt of app/Prompts.h to play, "" for none
    // The scan field is to be emptied (every end but a refusal before any
    // statement and a failed read of the identifiers).
    bool resetScan = false;
    // When written: whether the ERP's identity counters were brought up to
    // the new voucher in the same transaction. False when the account set
    // has no counter row; the clerk is told (countersFailure).
    bool countersUpdated = false;
    QString countersFailure;
    // The lines whose bin position is not one of the header's warehouse,
    // found under the voucher lock: their numbers (the voucher is refused).
    QVector<int> foreignBinLines;
};

namespace voucher {
// The statements, exactly as they are sent. The lines go as a multi-row
// INSERT: row k of lines gets the identifier firstLineId + k, and a one-line
// statement is the one the voucher once sent per line. Their bin-position
// rows are taken from the lines firstLineId…lastLineId just written, in one
// INSERT … SELECT: the position of line firstLineId + k is
// firstPositionId + k.
QString headerStatement(const VoucherValues& v);
QString linesStatement(const VoucherValues& v, qint64 firstLineId, std::span<const staging::Line> lines);
QString positionsStatement(const VoucherValues& v, qint64 firstPositionId, qint64 firstLineId, qint64 lastLineId);
inline const QString kIdentityOn = QStringLiteral("set identity_insert InvPosition ON");
inline const QString kIdentityOff = QStringLiteral("set identity_insert InvPosition OFF");
inline const QString kXactAbort = QStringLiteral("SET XACT_ABORT ON");
// Lines per batch, and rows per INSERT (SQL Server takes at most 1,000
// rows in one VALUES list): a 2,000-line voucher goes in 2 executes.
inline constexpr int kLinesPerBatch = 1000;
// Read once under the voucher lock, in one statement: the maxima the
// identifiers are counted up from, how many vouchers already carry the
// code v.code, the ERP's names for the header's warehouse, handler and
// category codes (NULL for a code the ERP no longer offers), so that the
// header is checked again inside the voucher's transaction; how many of
// bins are positions of the header's warehouse; the maxima of every stock
// voucher's detail table and whether the account accountNumber has its
// counter row, so that the identity counters are set in the same
// transaction.
QString maximaQuery(const VoucherValues& v, const QStringList& bins, const QString& accountNumber);
} // namespace voucher

class VoucherWriter {
public:
    // The voucher's code and date come from the program's clock
    // (app/Clock.h).
    explicit VoucherWriter(VoucherErp erp);

    // Writes lines (the station's lines, newest first; each line's number
    // becomes its irowno) as one voucher with header. A call that arrives
    // while a voucher is being written starts nothing.
    VoucherOutcome write(const VoucherHeader& header, const QVector<staging::Line>& lines);

    bool isWriting() const { return m_writing; }

    // "CLCK" followed by yyMMddHHmmss of moment.
    static QString voucherCode(const QDateTime& moment);

private:
    VoucherOutcome writeLines(const VoucherHeader& header, const QVector<staging::Line>& lines);

    VoucherErp m_erp;
    bool m_writing = false;
};
