#pragma once
// Values in statement texts. Statements are built by concatenating fixed
// texts with values: text values stand between single quotes, doubled by
// quoted() so that none breaks out of its place; numbers stand bare, and
// only in the plain forms read here (a staged quantity is a Quantity's own
// text).
//
// The ERP's text columns are nvarchar. A plain '…' literal is converted to
// the database's code page before it reaches such a column (936 for
// Chinese_PRC_CI_AS), so a character outside GBK would arrive as "?":
// every text written to or compared with an nvarchar column goes as
// nvarchar(), N'…'. Date-times go as dateTime(), a form every login
// language reads alike.
#include <QString>

#include <optional>

namespace sqltext {

// The value with every ' doubled, ready to stand between the single quotes
// the statement already carries. A value without ' comes back unchanged, so
// statements for ordinary values stay byte for byte the same.
QString quoted(const QString& value);

// The value as an nvarchar literal: N'…' with every ' doubled.
QString nvarchar(const QString& value);

// A date-time text of the program ("yyyy-MM-dd hh:mm:ss", or "yyyy-MM-dd"
// for a date) as a literal that SQL Server reads the same under every
// login language and DATEFORMAT: '20210624 08:05:09', '20210624'. (A
// datetime column reads '2021-06-24 08:05:09' by the login's DATEFORMAT:
// under British or French as the 6th day of the 24th month, which fails.)
// A text of any other form stays a plain quoted literal, as it was given.
QString dateTime(const QString& text);

// The escape character of likeText(), for the statement's ESCAPE clause.
inline constexpr char16_t kLikeEscape = u'\\';
// The text to be matched literally inside a LIKE pattern: [, %, _ and the
// escape character itself each carry the escape character in front. With
// ESCAPE '\' both engines read it alike: SQL Server would otherwise
// take [ as the start of a character set, and both take % and _ as
// wildcards.
QString likeText(const QString& text);

// A number taken apart: an optional sign, digits with an optional decimal
// point, an optional exponent, blanks around it allowed. Gives its sign,
// its digits before and after the point in order, and where the point
// stands among them once the exponent is applied ("12.5e1": digits "125",
// point 3). The exponent is clamped at ±1,000,000. Nothing when the value
// is no such number ("1;drop", "1--", "", "1,5").
struct NumberParts {
    bool negative = false;
    QString digits;
    qint64 point = 0;
};
std::optional<NumberParts> numberParts(const QString& value);

// A plain decimal number (optional sign, digits, optional point and
// digits, blanks around it; no exponent) in its shortest form: without "+",
// leading zeros, trailing zeros after the point or a point without
// decimals ("+007.50" → "7.5", ".5" → "0.5", "-0.00" → "0"). With decimals
// ≥ 0 it is first rounded half away from zero to that many decimals, as a
// decimal column of that scale stores it ("1.125", 2 → "1.13"). "" when the
// value is not such a number.
QString decimalText(const QString& value, int decimals = -1);

} // namespace sqltext
