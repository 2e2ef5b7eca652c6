/*
 * Runs one statement at a time on the bound ErpConnection and keeps its whole result in memory as
 * fields and rows of QVariants. open clears the previous result and error, asks the connection for
 * the text to send and runs it through the connection's onEngine. run then fetches every row
 * forward-only and settles each column's kind from its ODBC type, from the type an SQLite table
 * declares, or from the values themselves. The read functions work on the current row, refuse a
 * field whose kind does not fit and leave the reason in m_lastError, which close keeps. The calls
 * go bind, then open, then moves and reads.
 */
#include "erp/RecordSet.h"

#include "erp/ErpConnection.h"
#include "erp/SqlText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>
#ifdef _WIN32
#include <windows.h>
#endif
#include <sqlext.h>

namespace {

using FieldKind = RecordSet::FieldKind;

// Kind of a column from its ODBC SQL type.
FieldKind kindOfOdbcType(int sqlType)
{
    // Types not listed, such as SQL_BIT or binary ones, become Other, which every typed reader but
    // readText refuses.
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return FieldKind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return FieldKind::Number;
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
        return FieldKind::DateTime;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return FieldKind::Text;
    default:
        return FieldKind::Other;
    }
}

// Kind of a column of the embedded engine from the type its table declares.
FieldKind kindOfDeclaredType(const QString& declared)
{
    // The order of the tests decides: "bigint" hits "int" first, "decimal(18,2)" is a Number,
    // "datetime" and "timestamp" are DateTime, and "nvarchar(50)" is Text.
    const QString t = declared.toLower();
    if (t.contains(QLatin1String("int")))
        return FieldKind::Integer;
    if (t.startsWith(QLatin1String("decimal")) || t.startsWith(QLatin1String("numeric"))
        || t.contains(QLatin1String("money")) || t.startsWith(QLatin1String("float"))
        || t.startsWith(QLatin1String("real")) || t.startsWith(QLatin1String("double")))
        return FieldKind::Number;
    if (t.startsWith(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return FieldKind::DateTime;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob")))
        return FieldKind::Text;
    return FieldKind::Other;
}

// Kind of a computed column (count(*), max(x)+1 …) from the values it holds.
FieldKind kindOfValues(const QVector<QVector<QVariant>>& rows, int column)
{
    // The first non-NULL value decides, so count(*) gives LongLong and thus Integer. A column that
    // is NULL in every row, or a result without rows, is Other.
    for (const auto& row : rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return FieldKind::Integer;
        case QMetaType::Double:
            return FieldKind::Number;
        default:
            return FieldKind::Text;
        }
    }
    return FieldKind::Other;
}

QString declaredType(const QSqlQuery& q, int column)
{
    const QVariant handle = q.result()->handle();
    // Only the SQLite driver hands over a sqlite3_stmt* as its handle; any other handle yields no
    // declared type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return {};
    auto* stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (!stmt)
        return {};
    // SQLite gives no declared type for an expression column, so it comes back "" and is judged by
    // its values.
    const char* type = sqlite3_column_decltype(stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

QString numberText(double value)
{
    // 15 significant digits hide the binary error of a double: 0.1 + 0.2 reads as "0.3".
    return QString::number(value, 'g', 15);
}

} // namespace

RecordSet::RecordSet(QString name) : m_name(std::move(name))
{
}

void RecordSet::bind(ErpConnection* connection)
{
    // Binding drops any result still open from the previous connection.
    close();
    m_connection = connection;
}

bool RecordSet::open(const QString& sql, Decimals decimals)
{
    close();
    m_lastError.clear();
    m_lastCode.clear();
    // -1 means no statement changed rows; run sets it only for a statement that is not a select.
    m_rowsAffected = -1;
    if (!m_connection || !m_connection->isOpen()) {
        m_lastError = QStringLiteral("the connection is not open");
        return false;
    }
    QString text;
    // The connection produces the text to send; when it refuses, its own error becomes this set's
    // error.
    if (!m_connection->prepare(sql, text)) {
        m_lastError = m_connection->lastError();
        return false;
    }
    // The round trip is counted before the run, so a statement that fails counts too.
    m_connection->countRoundTrip();
    bool ok = false;
    m_connection->onEngine([&] { ok = run(text, decimals); });
    // A read that ended by an exception says why, as a driver's failure does.
    if (!ok && m_lastError.isEmpty())
        m_lastError = m_connection->lastError();
    return ok;
}

bool RecordSet::run(const QString& text, Decimals decimals)
{
    QSqlQuery q(m_connection->database());
    // Forward-only lets the driver hand each row once; all of them are copied below, so later
    // moves work from memory.
    q.setForwardOnly(true);
    // High precision hands decimal columns over as the driver's text (ODBC);
    // the embedded engine gives its numbers as they are stored either way.
    q.setNumericalPrecisionPolicy(decimals == Decimals::Exact ? QSql::HighPrecision : QSql::LowPrecisionDouble);
    if (!q.exec(text)) {
        m_lastError = q.lastError().text();
        // The driver's error code is kept beside its text and also passed to the connection's
        // noteFailure.
        m_lastCode = m_connection->errorCodeOf(q);
        m_connection->noteFailure(m_lastCode);
        return false;
    }
    if (!q.isSelect()) {
        // A statement without a result only reports its changed rows; m_open stays false, so moves
        // and reads then fail with "no result is open".
        m_rowsAffected = q.numRowsAffected();
        return true;
    }

    const QSqlRecord record = q.record();
    const bool embedded = m_connection->isEmbedded();
    QVector<QString> declared;
    for (int i = 0; i < record.count(); ++i) {
        Field f;
        // Some drivers hand back a non-ASCII name followed by NULs and
        // garbage: the name ends at the first NUL.
        f.name = record.fieldName(i);
        // A name that arrives as "存货编码" followed by a NUL and stray characters keeps just "存货编码",
        // so fieldIndex still finds it.
        const qsizetype nul = f.name.indexOf(QChar(0));
        if (nul >= 0)
            f.name.truncate(nul);
        // ODBC kinds are known from the record now; embedded kinds wait until the rows are in,
        // because kindOfValues needs them.
        if (!embedded)
            f.kind = kindOfOdbcType(record.field(i).typeID());
        // declared gets one entry per column, empty where no declared type is readable, so its
        // indices match m_fields.
        declared << (embedded && m_connection->declaredTypesReadable() ? declaredType(q, i) : QString());
        m_fields << f;
    }
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        m_rows << row;
    }
    // An error while fetching discards the rows already read, so a partial result is never left
    // open.
    if (q.lastError().type() != QSqlError::NoError) {
        m_lastError = q.lastError().text();
        m_lastCode = m_connection->errorCodeOf(q);
        m_connection->noteFailure(m_lastCode);
        m_fields.clear();
        m_rows.clear();
        return false;
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        Field& f = m_fields[i];
        // A declared type decides when there is one, otherwise the values do: on SQLite a computed
        // sum of whole numbers becomes Integer, and integerIsNumber then lets readNumber accept
        // it.
        if (embedded)
            f.kind = declared[i].isEmpty() ? kindOfValues(m_rows, i) : kindOfDeclaredType(declared[i]);
        // Computed columns of the embedded engine have no declared type; over
        // ODBC an SQLite driver does not tell them apart from columns.
        f.integerIsNumber = m_connection->isSqlite() && (!embedded || declared[i].isEmpty());
    }
    m_open = true;
    // The first row is current straight after open, so readers need no moveFirst.
    m_position = 0;
    return true;
}

bool RecordSet::moveFirst()
{
    // False on an empty or closed result; findDevice uses this to tell whether a row was found.
    if (!m_open || m_rows.isEmpty())
        return false;
    m_position = 0;
    return true;
}

bool RecordSet::moveNext()
{
    if (atEnd())
        return false;
    ++m_position;
    return true;
}

int RecordSet::recordCount() const
{
    // 0 for a closed result and after a statement that is not a select.
    return m_open ? int(m_rows.size()) : 0;
}

void RecordSet::close()
{
    // m_lastError, m_lastCode and m_rowsAffected are left alone, so a failure can still be read
    // after close.
    m_fields.clear();
    m_rows.clear();
    m_position = -1;
    m_open = false;
}

int RecordSet::fieldIndex(const QString& name) const
{
    // Names compare without regard to case and the first match wins; -1 makes cell report "no such
    // field".
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant* RecordSet::cell(int column) const
{
    // The reason is recorded even in this const function, so a failed read says which of the three
    // checks stopped it.
    if (!m_open) {
        m_lastError = QStringLiteral("no result is open");
        return nullptr;
    }
    if (atEnd()) {
        m_lastError = QStringLiteral("no current row");
        return nullptr;
    }
    if (column < 0 || column >= m_fields.size()) {
        m_lastError = QStringLiteral("no such field");
        return nullptr;
    }
    return &m_rows[m_position][column];
}

bool RecordSet::readText(const QString& field, QString& out) const
{
    return readText(fieldIndex(field), out);
}

bool RecordSet::readText(int column, QString& out) const
{
    const QVariant* v = cell(column);
    if (!v)
        return false;
    // NULL gives "" and true, so the result does not tell NULL apart from an empty text.
    if (v->isNull()) {
        out.clear();
        return true;
    }
    switch (v->typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        out = numberText(v->toDouble());
        break;
    case QMetaType::QDateTime:
        out = v->toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    case QMetaType::QDate:
        out = v->toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::Bool:
        // A bool is written "1" or "0", the way the column's value would be compared as text.
        out = v->toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        out = v->toString();
    }
    return true;
}

bool RecordSet::readNumber(const QString& field, double& out) const
{
    const int column = fieldIndex(field);
    const QVariant* v = cell(column);
    if (!v)
        return false;
    const FieldKind kind = m_fields[column].kind;
    // A Number column always qualifies, an Integer column only when flagged for SQLite, so an ODBC
    // int column is refused. NULL is refused too and out is left as it was, which is how stockText
    // shows 0.
    if (!(kind == FieldKind::Number || (kind == FieldKind::Integer && m_fields[column].integerIsNumber))
        || v->isNull()) {
        m_lastError = QStringLiteral("not a number field");
        return false;
    }
    bool ok = false;
    const double d = v->toDouble(&ok);
    // A value that does not convert fails without setting a message.
    if (!ok)
        return false;
    out = d;
    return true;
}

bool RecordSet::readDecimal(const QString& field, int decimals, QString& out) const
{
    const int column = fieldIndex(field);
    const QVariant* v = cell(column);
    if (!v)
        return false;
    const FieldKind kind = m_fields[column].kind;
    // Unlike readNumber, every Integer column is accepted here, since its value is written out
    // whole as text.
    if (!(kind == FieldKind::Number || kind == FieldKind::Integer) || v->isNull()) {
        m_lastError = QStringLiteral("not a number field");
        return false;
    }
    QString text;
    switch (v->typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        text = v->toString();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // A number the engine keeps as a double (the embedded engine's
        // REAL): written with the column's decimals, which gives back the
        // decimal it was stored from.
        text = QString::number(v->toDouble(), 'f', decimals);
        break;
    default:
        text = v->toString();
    }
    // sqltext::decimalText turns the text into the exact form for the column's decimals; an empty
    // answer counts as not a decimal.
    const QString exact = sqltext::decimalText(text, decimals);
    if (exact.isEmpty()) {
        m_lastError = QStringLiteral("not a decimal: ") + text;
        return false;
    }
    out = exact;
    return true;
}

bool RecordSet::readInteger(const QString& field, qint64& out) const
{
    const int column = fieldIndex(field);
    const QVariant* v = cell(column);
    if (!v)
        return false;
    // Only Integer columns pass; integerIsNumber plays no part here.
    if (m_fields[column].kind != FieldKind::Integer || v->isNull()) {
        m_lastError = QStringLiteral("not an integer field");
        return false;
    }
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    if (!ok)
        return false;
    out = n;
    return true;
}

bool RecordSet::readDateTime(const QString& field, QDateTime& out) const
{
    const int column = fieldIndex(field);
    const QVariant* v = cell(column);
    if (!v)
        return false;
    if (m_fields[column].kind != FieldKind::DateTime || v->isNull()) {
        m_lastError = QStringLiteral("not a date-time field");
        return false;
    }
    QDateTime moment;
    if (v->typeId() == QMetaType::QDateTime)
        moment = v->toDateTime();
    else if (v->typeId() == QMetaType::QDate)
        moment = v->toDate().startOfDay();
    else {
        // The embedded engine keeps date-times as texts.
        const QString text = v->toString().trimmed();
        // Formats are tried in order and the first valid one wins: a text with milliseconds fails
        // the first and matches the second, and a date alone falls through to the last.
        for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                                   "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
            moment = QDateTime::fromString(text, QLatin1String(format));
            if (moment.isValid())
                break;
        }
    }
    if (!moment.isValid())
        return false;
    out = moment;
    return true;
}
