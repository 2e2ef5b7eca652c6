#pragma once
// Values in statement texts. Statements are built by concatenating fixed
// texts with values: text values stand between single quotes, doubled by
// quoted() so that none breaks out of its place; numbers stand bare, and
// only in the plain forms read here (a staged quantity is a Quantity's own
// text).
#include <QString>

#include <optional>

namespace sqltext {

// The value with every ' doubled, ready to stand between the single quotes
// the statement already carries. A value without ' comes back unchanged, so
// statements for ordinary values stay byte for byte the same.
QString quoted(const QString& value);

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
