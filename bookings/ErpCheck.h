#pragma once
// The go-live check. Before the first shift the factory's IT person runs it
// against their own U8 account set (`quillmark --check-erp`, or 检查 in the
// connection window): does the account set have every table and column the
// program reads and writes, with types the program can use; may the login
// read, insert, update and delete where the program does, create the
// program's own tables and take the application locks; does UFSystem hold
// the account's counter row; and does a voucher of two lines go through.
// That voucher is written inside a transaction that is then rolled back:
// the check leaves the ERP as it found it.
//
// On SQL Server the tables come from INFORMATION_SCHEMA and the rights from
// HAS_PERMS_BY_NAME, so nothing is tried that the login may not do. On the
// embedded engine (also through an SQLite ODBC driver) the tables come from
// PRAGMA table_info, and each right is tried with a statement that changes
// no row, inside the same rolled-back transaction.
//
// The report is Chinese, one line per check, with what to do for every
// check that failed.
#include "bookings/VoucherWriter.h"
#include "erp/ConnectionSetup.h"

#include <QString>
#include <QVector>

namespace erpcheck {

// The marks in front of each line: in GBK and in every CJK font (the
// Dingbats ✔ and ✘ are in neither, and show as empty squares on a PC whose
// fonts lack them).
inline const QString kPassMark = QStringLiteral("√");
inline const QString kFailMark = QStringLiteral("×");

struct Line {
    QString check; // which check: "table:inventory", "rights:ckmx", "voucher" …
    bool passed = false;
    QString text; // what was checked; for a failure also what to do
};

struct Report {
    QVector<Line> lines;
    // Every check passed (and there was at least one).
    bool passed() const;
    // How many checks passed, as the last line of text() says it.
    QString summary() const;
    // One line per check, kPassMark or kFailMark and a blank in front, and
    // the summary.
    QString text() const;
};

// Runs every check on connections of its own, with the login of values.
// header: the voucher header saved in set.ini, for the dry-run voucher; a
// field left empty takes the first item of the ERP's list.
Report run(const ConnectionSetup::Values& values, const VoucherHeader& header);

// The voucher header saved in set.ini (section 材料出库单表头).
VoucherHeader savedHeader();

} // namespace erpcheck
