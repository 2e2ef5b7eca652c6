/*
 * Turns program values into pieces of statement text: quoting, N'…' literals, date-time literals,
 * LIKE escaping, and reading and shortening numbers. Each function stands alone; the only state is
 * the compiled regular expressions, built once on first use.
 */
#include "erp/SqlText.h"

#include <QRegularExpression>

#include <algorithm>

namespace sqltext {

std::optional<NumberParts> numberParts(const QString& value)
{
    static const QRegularExpression number(
        QStringLiteral("\\A *([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))? *\\z"));
    const QRegularExpressionMatch m = number.match(value);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // A lone sign, ".", or "e5" matches the pattern but has no digits, so it is refused here.
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // The exponent only matters within a range far beyond any column;
    // clamping keeps the callers' arithmetic from overflowing.
    const QString exponentText = m.captured(4);
    qint64 exponent = 0;
    // The sign is not a digit and is skipped here; its minus is applied after the loop.
    for (QChar c : exponentText) {
        if (c.isDigit())
            exponent = std::min<qint64>(exponent * 10 + c.digitValue(), 1000000);
    }
    if (exponentText.startsWith(u'-'))
        exponent = -exponent;
    NumberParts parts;
    parts.negative = m.captured(1) == QLatin1String("-");
    parts.digits = whole + fraction;
    // The point counts from the start of digits: "12.5e1" has whole "12", so the point is 2 + 1 =
    // 3.
    parts.point = qint64(whole.size()) + exponent;
    return parts;
}

QString quoted(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString nvarchar(const QString& value)
{
    return QStringLiteral("N'") + quoted(value) + u'\'';
}

QString dateTime(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("\\A([0-9]{4})-([0-9]{2})-([0-9]{2})( [0-9]{2}:[0-9]{2}:[0-9]{2})?\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return u'\'' + quoted(text) + u'\'';
    // The dashes are dropped and the time keeps its leading blank: "2021-06-24 08:05:09" becomes
    // '20210624 08:05:09'.
    return u'\'' + m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4) + u'\'';
}

QString likeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // "50%_[a]" becomes 50\%\_\[a]; a ] needs no escape once its [ is escaped.
        if (c == u'[' || c == u'%' || c == u'_' || c == kLikeEscape)
            out += kLikeEscape;
        out += c;
    }
    return out;
}

QString decimalText(const QString& value, int decimals)
{
    static const QRegularExpression plain(QStringLiteral("\\A *([+-]?)([0-9]*)(?:\\.([0-9]*))? *\\z"));
    const QRegularExpressionMatch m = plain.match(value);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (decimals >= 0 && fraction.size() > decimals) {
        // The first dropped digit decides: "1.125" with 2 decimals looks at '5', keeps "12", and
        // the carry turns it into "13".
        const bool up = fraction[decimals] >= u'5';
        fraction.truncate(decimals);
        if (up) {
            // Carry the rounding through the kept digits, into the whole
            // part when every kept decimal is a 9.
            QString digits = whole + fraction;
            qsizetype i = digits.size() - 1;
            // "9.99" with 1 decimal gives "99", which becomes "00" and then "100". That is whole
            // "10", fraction "0", and after the zeros are trimmed, "10".
            for (; i >= 0 && digits[i] == u'9'; --i)
                digits[i] = u'0';
            if (i >= 0)
                digits[i] = QChar(digits[i].unicode() + 1);
            else
                digits.prepend(u'1');
            whole = digits.left(digits.size() - fraction.size());
            fraction = digits.right(fraction.size());
        }
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    qsizetype lead = 0;
    // The scan stops one short of the end, so "000" keeps a single "0".
    while (lead < whole.size() - 1 && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Rounding or trimming can leave zero, so "-0.004" with 2 decimals gives "0" rather than "-0".
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    QString out = (m.captured(1) == QLatin1String("-") && !zero) ? QStringLiteral("-") : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace sqltext
