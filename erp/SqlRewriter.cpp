/*
 * Turns T-SQL statement text into text that SQLite accepts. tokenize splits the input into tokens
 * whose texts join back into the statement, keeping spaces and comments, and reduceNames then
 * drops the dbo schema from dotted names. toSqlite replaces a few statements outright (SET
 * IDENTITY_INSERT, transaction control, CREATE TABLE). Any other statement goes through passes
 * that rewrite OBJECT_ID and sysobjects, ISNULL, TOP and text concatenation with +, and join emits
 * the result. The passes change only a token's text and never its kind or name, so a later pass
 * still recognises words that an earlier pass replaced or cleared.
 */
#include "erp/SqlRewriter.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <vector>

namespace sqlrewriter {
namespace {

// Space and Comment tokens are not significant: the navigation helpers and significantOnly skip
// them. Quoted holds a name written in brackets or double quotes.
enum class Kind { Space, Comment, String, Word, Quoted, Number, Punct };

// text is what join emits and what passes overwrite. name is what is() matches, so a word keeps
// matching after its text was replaced or cleared. isPunct compares text, so a punctuation token
// whose text was cleared no longer counts as that punctuation.
struct Token {
    Kind kind;
    QString text; // as it goes out
    QString name; // words and quoted names: the name itself
    bool is(const char* word) const
    {
        // Only Word tokens match, so a quoted name such as [select] is never taken for a keyword.
        return (kind == Kind::Word) && name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == c; }
    bool isName() const { return kind == Kind::Word || kind == Kind::Quoted; }
    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
};
using Tokens = std::vector<Token>;

// @, # and $ count as word characters, so @qty or #tmp is one word; any character from 0x80 up
// also does.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
        || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// A quoted name as SQLite reads it. Not in double quotes: SQLite takes an
// unknown double-quoted name for a string, so a mistyped column would
// quietly give its own name back instead of failing as on SQL Server.
// Brackets are SQLite's too; a name holding "]" goes between backquotes.
QString quotedName(const QString& name)
{
    // Example: Order goes out as [Order]; a]b goes out as `a]b`, with any backquote inside
    // doubled.
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

// Never fails. An unterminated string, quoted name or block comment simply runs to the end of the
// text.
Tokens tokenize(const QString& s)
{
    Tokens out;
    const int n = int(s.size());
    int i = 0;
    // Returns a null QChar past the end, so each lookahead needs no separate bounds check.
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            out.push_back({Kind::Space, s.mid(start, i - start), {}});
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            // Stops before the newline, which then becomes a Space token, so the following line is
            // not swallowed by the comment.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            out.push_back({Kind::Comment, s.mid(start, i - start), {}});
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            // Block comments nest in T-SQL but not in SQLite: the inner
            // marks are broken up so that SQLite sees one comment too.
            int depth = 0;
            QString inner;
            while (i < n) {
                if (s[i] == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                    inner += depth++ == 0 ? QStringLiteral("/*") : QStringLiteral("/ *");
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                    inner += --depth == 0 ? QStringLiteral("*/") : QStringLiteral("* /");
                    i += 2;
                    if (depth == 0)
                        break;
                } else {
                    inner += s[i++];
                }
            }
            out.push_back({Kind::Comment, inner, {}});
        } else if (c == QLatin1Char('\'')
                   || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\''))) {
            // A national-character literal N'…' is an ordinary literal in SQLite.
            const int open = c == QLatin1Char('\'') ? i : i + 1;
            i = open + 1;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal, so the scan goes on
                    // past both characters.
                    if (at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // The literal includes both of its quotes.
            QString literal = s.mid(open, i - open);
            // A plain literal of the form the program sends date-times in,
            // '20210624 08:05:09' or '20210624', is stored as SQLite's date
            // functions read it: '2021-06-24 08:05:09'. Texts for text
            // columns go as N'…' and are never taken for dates.
            static const QRegularExpression dateForm(
                QStringLiteral("\\A'([0-9]{4})([0-9]{2})([0-9]{2})( [0-9]{2}:[0-9]{2}:[0-9]{2})?'\\z"));
            // open == start only for a literal with no N prefix, so only plain literals are
            // reformatted as dates.
            if (open == start) {
                // Example: '20210624' matches with an empty fourth group and becomes '2021-06-24'.
                const QRegularExpressionMatch m = dateForm.match(literal);
                if (m.hasMatch())
                    literal =
                        u'\'' + m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3) + m.captured(4) + u'\'';
            }
            out.push_back({Kind::String, literal, {}});
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            // Both brackets and double quotes give a Quoted token; a doubled closing character
            // stands for that character inside the name. The text is rebuilt by quotedName, so "x"
            // goes out as [x].
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            QString name;
            i = start + 1;
            while (i < n) {
                if (s[i] == close) {
                    if (at(i + 1) == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            out.push_back({Kind::Quoted, quotedName(name), name});
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            // Digits and dots are taken in any order, so 1.2.3 is one token.
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            // An exponent is taken only with a digit, or a sign and then a digit, after the e. In
            // 1e the e is left to start a word.
            if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))
                && (at(i + 1).isDigit()
                    || ((at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-')) && at(i + 2).isDigit()))) {
                // Skips the e and either the sign or the first digit; the loop below reads the
                // remaining digits.
                i += 2;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            out.push_back({Kind::Number, s.mid(start, i - start), {}});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            const QString w = s.mid(start, i - start);
            out.push_back({Kind::Word, w, w});
        } else {
            // These operators stay one token; every other character is punctuation on its own.
            static const QStringList pairs = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("!="), QStringLiteral("||")};
            const QString two = s.mid(i, 2);
            i += pairs.contains(two) ? 2 : 1;
            out.push_back({Kind::Punct, s.mid(start, i - start), {}});
        }
    }
    return out;
}

// Joins the half-open range [from, to) of token texts; by default the whole list.
QString join(const Tokens& t, size_t from = 0, size_t to = size_t(-1))
{
    QString out;
    for (size_t k = from; k < t.size() && k < to; ++k)
        out += t[k].text;
    return out;
}

// Index of the next / previous significant token, or -1.
int nextSig(const Tokens& t, int k)
{
    // Returns -1 when only spaces and comments remain.
    for (++k; k < int(t.size()); ++k)
        if (t[k].significant())
            return k;
    return -1;
}
int prevSig(const Tokens& t, int k)
{
    for (--k; k >= 0; --k)
        if (t[k].significant())
            return k;
    return -1;
}
// open must be the index of a '('. Nesting is counted, and the result is -1 when the parentheses
// are unbalanced.
int matchingClose(const Tokens& t, int open)
{
    int depth = 0;
    for (int k = open; k < int(t.size()); ++k) {
        if (t[k].isPunct(QLatin1Char('(')))
            ++depth;
        else if (t[k].isPunct(QLatin1Char(')')) && --depth == 0)
            return k;
    }
    return -1;
}
// The mirror of matchingClose, scanning backwards from a ')' to its '('.
int matchingOpen(const Tokens& t, int close)
{
    int depth = 0;
    for (int k = close; k >= 0; --k) {
        if (t[k].isPunct(QLatin1Char(')')))
            ++depth;
        else if (t[k].isPunct(QLatin1Char('(')) && --depth == 0)
            return k;
    }
    return -1;
}

const QSet<QString>& keywords()
{
    // Built on first use. isKeyword uses the set to end a + chain and to tell an alias from a
    // keyword after sysobjects.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"select", "from",   "where", "and",    "or",     "not",     "like",   "in",       "is",
              "null",   "as",     "on",    "join",   "inner",  "left",    "right",  "full",     "outer",
              "cross",  "group",  "order", "by",     "having", "union",   "all",    "distinct", "top",
              "case",   "when",   "then",  "else",   "end",    "between", "exists", "insert",   "into",
              "values", "update", "set",   "delete", "asc",    "desc",    "limit",  "escape",   "collate"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}
bool isKeyword(const Token& t)
{
    return t.kind == Kind::Word && keywords().contains(t.name.toLower());
}

// db.dbo.table → db.table, db..table → db.table, dbo.table → table.
Tokens reduceNames(const Tokens& in)
{
    Tokens out;
    for (size_t k = 0; k < in.size();) {
        // A name right after an emitted dot is copied as it is, so it does not start a new chain.
        if (!in[k].isName() || (!out.empty() && out.back().isPunct(QLatin1Char('.')))) {
            out.push_back(in[k++]);
            continue;
        }
        std::vector<const Token*> parts{&in[k]};
        size_t j = k + 1;
        // The chain continues only over adjacent tokens, so a dotted name with spaces around its
        // dots is left unreduced.
        while (j < in.size() && in[j].isPunct(QLatin1Char('.'))) {
            if (j + 1 < in.size() && in[j + 1].isName()) {
                parts.push_back(&in[j + 1]);
                j += 2;
            } else if (j + 1 < in.size() && in[j + 1].isPunct(QLatin1Char('.'))) {
                parts.push_back(nullptr); // the empty schema of db..table
                j += 1;
            } else {
                break;
            }
        }
        if (parts.back() == nullptr) { // "x." followed by something else: leave it
            out.push_back(in[k++]);
            continue;
        }
        auto isSchema = [](const Token* p) {
            return p == nullptr || p->name.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        };
        // Examples: erp.dbo.items becomes erp.items, erp..items becomes erp.items, dbo.items
        // becomes items; t.col and names of four parts are kept.
        if (parts.size() == 3 && isSchema(parts[1]))
            parts.erase(parts.begin() + 1);
        else if (parts.size() == 2 && isSchema(parts[0]))
            parts.erase(parts.begin());
        for (size_t p = 0; p < parts.size(); ++p) {
            if (p > 0)
                out.push_back({Kind::Punct, QStringLiteral("."), {}});
            // The parts are copied tokens, so a quoted part keeps its brackets.
            out.push_back(*parts[p]);
        }
        k = j;
    }
    return out;
}

// --- CREATE TABLE ---------------------------------------------------------

struct ColumnType {
    // declared follows the column name; check holds the CHECK expression; text adds COLLATE NOCASE
    // to the column.
    QString declared;
    QString check; // with %1 for the column name
    bool text = false;
};

// Matches the type name in any case. args are the raw argument texts, such as "10" and "2" for
// decimal(10,2). The CHECK keeps each column to values of its kind.
ColumnType mapType(const QString& typeName, const QStringList& args)
{
    const QString t = typeName.toLower();
    const QString argText =
        args.isEmpty() ? QString() : QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    const QString integers = QStringLiteral("typeof(%1) IN ('integer','null')");
    const QString numbers = QStringLiteral("typeof(%1) IN ('integer','real','null')");
    // julianday gives NULL for text it cannot read as a date, so the check rejects it; the
    // tokenizer has already turned the program's date literals into the form julianday reads.
    const QString dates = QStringLiteral("%1 IS NULL OR julianday(%1) IS NOT NULL");
    if (t == QLatin1String("tinyint") || t == QLatin1String("smallint") || t == QLatin1String("int")
        || t == QLatin1String("integer") || t == QLatin1String("bigint") || t == QLatin1String("bit"))
        return {t, integers};
    if (t == QLatin1String("decimal") || t == QLatin1String("numeric"))
        return {QStringLiteral("numeric") + argText, numbers};
    if (t == QLatin1String("money"))
        return {QStringLiteral("numeric(19,4)"), numbers};
    if (t == QLatin1String("smallmoney"))
        return {QStringLiteral("numeric(10,4)"), numbers};
    if (t == QLatin1String("float") || t == QLatin1String("real"))
        return {t, numbers};
    if (t == QLatin1String("datetime") || t == QLatin1String("smalldatetime") || t == QLatin1String("datetime2"))
        return {QStringLiteral("datetime"), dates};
    if (t == QLatin1String("date"))
        return {QStringLiteral("date"), dates};
    if (t == QLatin1String("nvarchar") || t == QLatin1String("varchar") || t == QLatin1String("nchar")
        || t == QLatin1String("char") || t == QLatin1String("text") || t == QLatin1String("ntext")) {
        bool sized = false;
        // Example: nvarchar(50) gives nvarchar(50) with length(col) <= 50. In nvarchar(max), max
        // is not a number, so the column gets plain nvarchar and no check. char and varchar are
        // declared as nvarchar too.
        const int length = args.isEmpty() ? 0 : args.first().trimmed().toInt(&sized);
        if (sized)
            return {QStringLiteral("nvarchar(%1)").arg(length),
                    QStringLiteral("length(%1) <= ") + QString::number(length), true};
        return {QStringLiteral("nvarchar"), QString(), true};
    }
    // An unknown type passes as written, with its arguments, no check and no collation.
    return {typeName + argText, QString()};
}

// Splits the tokens between open and close (exclusive) at top-level commas.
std::vector<Tokens> splitTopLevel(const Tokens& t, int open, int close)
{
    // Starts with one empty part, so an empty list gives one empty definition; commas inside
    // nested parentheses, as in decimal(10,2), do not split.
    std::vector<Tokens> parts(1);
    int depth = 0;
    for (int k = open + 1; k < close; ++k) {
        if (t[k].isPunct(QLatin1Char('(')))
            ++depth;
        else if (t[k].isPunct(QLatin1Char(')')))
            --depth;
        if (depth == 0 && t[k].isPunct(QLatin1Char(','))) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t[k]);
    }
    return parts;
}

Tokens significantOnly(const Tokens& t)
{
    Tokens out;
    for (const Token& x : t)
        if (x.significant())
            out.push_back(x);
    return out;
}

QString rewriteCreateTable(const Tokens& t, int tableWord)
{
    // The column list is the first '(' after the TABLE word.
    const int open = [&] {
        for (int k = tableWord; k < int(t.size()); ++k)
            if (t[k].isPunct(QLatin1Char('(')))
                return k;
        return -1;
    }();
    const int close = open < 0 ? -1 : matchingClose(t, open);
    // An unbalanced column list leaves the statement unchanged.
    if (close < 0)
        return join(t);
    // The head is trimmed, and each definition is rebuilt from significant tokens only, so
    // comments and line breaks inside the list are not kept.
    const QString head = join(t, 0, size_t(open)).trimmed();

    // Find the identity column first: a table-level primary key on it alone
    // becomes its INTEGER PRIMARY KEY AUTOINCREMENT.
    std::vector<Tokens> defs = splitTopLevel(t, open, close);
    QString identityColumn;
    for (Tokens& d : defs) {
        // Strips spaces and comments, so every later index into a definition counts significant
        // tokens only.
        d = significantOnly(d);
        for (size_t k = 0; k < d.size(); ++k)
            if (d[k].is("identity") && !d.empty() && d[0].isName())
                identityColumn = d[0].name;
    }

    QStringList columns;
    for (const Tokens& d : defs) {
        if (d.empty())
            continue;
        const bool tableConstraint =
            d[0].is("constraint") || d[0].is("primary") || d[0].is("unique") || d[0].is("foreign") || d[0].is("check");
        if (tableConstraint) {
            QStringList keyColumns; // the names in its parentheses
            bool primary = false;
            int depth = 0;
            QString text;
            for (const Token& x : d) {
                if (x.is("clustered") || x.is("nonclustered"))
                    continue;
                if (x.is("primary"))
                    primary = true;
                if (x.isPunct(QLatin1Char('(')))
                    ++depth;
                else if (x.isPunct(QLatin1Char(')')))
                    --depth;
                else if (depth > 0 && x.isName() && !x.is("asc") && !x.is("desc"))
                    keyColumns << x.name;
                // Rebuilds the constraint with single spaces, but none before ')' or ',' and none
                // after '('. Example: CONSTRAINT pk PRIMARY KEY CLUSTERED ( [id] ASC ) becomes
                // CONSTRAINT pk PRIMARY KEY ([id] ASC), with keyColumns holding id.
                text += (text.isEmpty() || x.isPunct(QLatin1Char(')')) || x.isPunct(QLatin1Char(','))
                                 || text.endsWith(QLatin1Char('('))
                             ? QString()
                             : QStringLiteral(" "))
                    + x.text;
            }
            // SQLite allows one primary key per table, and the identity column already is it, so
            // the constraint is dropped.
            if (primary && keyColumns.size() == 1
                && keyColumns.first().compare(identityColumn, Qt::CaseInsensitive) == 0)
                continue; // the identity column is the key already
            columns << text;
            continue;
        }
        const QString name = d[0].name;
        size_t k = 1;
        QString typeName;
        QStringList args;
        // The type may be quoted too, as [int]; a definition with no type name gets mapType of an
        // empty name, which declares no type.
        if (k < d.size() && d[k].isName()) {
            typeName = d[k].name;
            ++k;
            if (k < d.size() && d[k].isPunct(QLatin1Char('('))) {
                QString arg;
                // Each argument joins its tokens without spaces, so decimal(10, 2) gives "10" and
                // "2".
                for (++k; k < d.size() && !d[k].isPunct(QLatin1Char(')')); ++k) {
                    if (d[k].isPunct(QLatin1Char(','))) {
                        args << arg;
                        arg.clear();
                    } else {
                        arg += d[k].text;
                    }
                }
                args << arg;
                ++k;
            }
        }
        const ColumnType type = mapType(typeName, args);
        const QString columnName = quotedName(name);
        bool identity = false;
        QString rest;
        for (; k < d.size(); ++k) {
            if (d[k].is("identity")) {
                identity = true;
                // IDENTITY(1,1) is skipped up to its ')', and the loop's ++k passes that ')' as
                // well.
                if (k + 1 < d.size() && d[k + 1].isPunct(QLatin1Char('('))) {
                    while (k < d.size() && !d[k].isPunct(QLatin1Char(')')))
                        ++k;
                }
                continue;
            }
            if (d[k].is("clustered") || d[k].is("nonclustered"))
                continue;
            // Every remaining token gets a space before it, so NOT NULL DEFAULT (0) goes out as
            // NOT NULL DEFAULT ( 0 ).
            rest += QLatin1Char(' ') + d[k].text;
        }
        QString column = columnName + QLatin1Char(' ');
        // SQLite numbers rows of an INTEGER PRIMARY KEY itself, which is what
        // an identity column does; explicit values are always accepted, as
        // under IDENTITY_INSERT. The numbering starts at 1 whatever the IDENTITY start value.
        column += identity ? QStringLiteral("integer PRIMARY KEY AUTOINCREMENT") : type.declared;
        if (type.text)
            column += QStringLiteral(" COLLATE NOCASE");
        column += rest;
        // Example: [name] nvarchar(40) NULL becomes [name] nvarchar(40) COLLATE NOCASE NULL CHECK
        // (length([name]) <= 40).
        if (!identity && !type.check.isEmpty())
            column += QStringLiteral(" CHECK (") + type.check.arg(columnName) + QLatin1Char(')');
        columns << column;
    }
    // Whatever follows the column list (ON [PRIMARY], TEXTIMAGE_ON …) is
    // storage placement that SQLite has no use for.
    return head + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

// --- expressions ------------------------------------------------------------

bool isStringFunction(const Token& f)
{
    // A call to any of these functions yields text.
    for (const char* w :
         {"ltrim", "rtrim", "upper", "lower", "substring", "left", "right", "replace", "char", "nchar", "str"})
        if (f.is(w))
            return true;
    return false;
}

// Whether the call f(…) whose parentheses are open..close yields a text.
bool callIsText(const Tokens& t, int f, int open, int close)
{
    // f is -1 when nothing comes before the parenthesis; a bare parenthesised expression is not
    // taken for text.
    if (f < 0)
        return false;
    if (isStringFunction(t[f]))
        return true;
    // ISNULL or COALESCE counts as text when one of its direct arguments is a string literal:
    // ISNULL(name, '') does, ISNULL(qty, 0) does not. A literal nested deeper is ignored.
    if (t[f].is("isnull") || t[f].is("ifnull") || t[f].is("coalesce")) {
        int depth = 0;
        for (int k = open; k <= close; ++k) {
            if (t[k].isPunct(QLatin1Char('(')))
                ++depth;
            else if (t[k].isPunct(QLatin1Char(')')))
                --depth;
            else if (depth == 1 && t[k].kind == Kind::String)
                return true;
        }
    }
    return false;
}

// Looks only at the operand right before the +: a literal, or a call that ends there. A column
// name never counts as text.
bool leftIsText(const Tokens& t, int plus)
{
    const int p = prevSig(t, plus);
    if (p < 0)
        return false;
    if (t[p].kind == Kind::String)
        return true;
    if (t[p].isPunct(QLatin1Char(')'))) {
        const int open = matchingOpen(t, p);
        return open >= 0 && callIsText(t, prevSig(t, open), open, p);
    }
    return false;
}

bool rightIsText(const Tokens& t, int plus)
{
    const int n = nextSig(t, plus);
    if (n < 0)
        return false;
    if (t[n].kind == Kind::String)
        return true;
    // A word counts only as a call, when a '(' follows it.
    if (t[n].kind == Kind::Word) {
        const int open = nextSig(t, n);
        if (open >= 0 && t[open].isPunct(QLatin1Char('('))) {
            const int close = matchingClose(t, open);
            return close >= 0 && callIsText(t, n, open, close);
        }
    }
    return false;
}

// a + b on texts is a || b in SQLite. A chain of + whose operands include a
// text is a concatenation as a whole.
void rewriteConcatenation(Tokens& t)
{
    // plus holds the indices of the + tokens at one parenthesis level since the last break; text
    // records whether any of them touches a text operand.
    struct Chain {
        std::vector<int> plus;
        bool text = false;
    };
    // One chain for each open parenthesis; the bottom one is the statement level.
    std::vector<Chain> stack(1);
    // Turns every + of the chain into || only when the chain is text, then starts an empty chain.
    auto finish = [&](Chain& c) {
        if (c.text)
            for (int k : c.plus)
                t[k].text = QStringLiteral("||");
        c = Chain{};
    };
    for (int k = 0; k < int(t.size()); ++k) {
        const Token& x = t[k];
        if (!x.significant())
            continue;
        if (x.isPunct(QLatin1Char('('))) {
            stack.emplace_back();
        } else if (x.isPunct(QLatin1Char(')'))) {
            finish(stack.back());
            // The bottom chain is never popped, so a stray ')' cannot empty the stack.
            if (stack.size() > 1)
                stack.pop_back();
        } else if (x.isPunct(QLatin1Char('+'))) {
            stack.back().plus.push_back(k);
            // Example: a + b + ' kg'. The first + has no text operand, but the second has a
            // literal on its right, so both become ||: a || b || ' kg'. In qty + 1 the + stays.
            if (leftIsText(t, k) || rightIsText(t, k))
                stack.back().text = true;
        } else if ((x.kind == Kind::Punct && !x.isPunct(QLatin1Char('.')) && !x.isPunct(QLatin1Char('*'))
                    && !x.isPunct(QLatin1Char('/')))
                   || isKeyword(x)) {
            finish(stack.back());
        }
    }
    // Ends the chains still open at the end of the text, including those left by unbalanced
    // parentheses.
    for (Chain& c : stack)
        finish(c);
}

// Stands in for sysobjects with the columns id, name and xtype. id is the rowid, the same value
// that the OBJECT_ID rewrite returns.
const QString kSysObjects = QStringLiteral(
    "(SELECT rowid AS id, name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'index' THEN 'I' "
    "WHEN 'trigger' THEN 'TR' ELSE '' END AS xtype FROM sqlite_master)");

void rewriteSystemObjects(Tokens& t)
{
    for (int k = 0; k < int(t.size()); ++k) {
        if (t[k].is("object_id")) {
            const int open = nextSig(t, k);
            // An object_id that is not followed by '(' is left as it is.
            if (open < 0 || !t[open].isPunct(QLatin1Char('(')))
                continue;
            const int close = matchingClose(t, open);
            if (close < 0)
                continue;
            Tokens arg;
            for (int j = open + 1; j < close; ++j)
                arg.push_back(t[j]);
            Tokens sig = significantOnly(arg);
            QString argText = join(arg).trimmed();
            // The prefix is stripped only for a single string literal; any other argument goes
            // into the lookup as written.
            if (sig.size() == 1 && sig[0].kind == Kind::String) {
                // OBJECT_ID('dbo.ckmx') names the same table as OBJECT_ID('ckmx').
                QString inner = sig[0].text.mid(1, sig[0].text.size() - 2);
                for (const char* prefix : {"[dbo].", "dbo."})
                    if (inner.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                        inner = inner.mid(int(qstrlen(prefix)));
                argText = QLatin1Char('\'') + inner + QLatin1Char('\'');
            }
            // The whole call becomes this subquery, which gives NULL when no table or view has the
            // name. Names are compared without regard to case.
            t[k].text = QStringLiteral("(SELECT rowid FROM sqlite_master WHERE type IN ('table','view') AND name = ")
                + argText + QStringLiteral(" COLLATE NOCASE)");
            // Clears the parentheses and the argument, so the call is emitted only once, as the
            // subquery.
            for (int j = k + 1; j <= close; ++j)
                t[j].text.clear();
            // Skips the cleared tokens.
            k = close;
        } else if (t[k].is("sysobjects")) {
            const int p = prevSig(t, k);
            // Only a table source, one after FROM, JOIN or a comma, is replaced.
            if (p < 0 || !(t[p].is("from") || t[p].is("join") || t[p].isPunct(QLatin1Char(','))))
                continue;
            const int n = nextSig(t, k);
            // Without an alias, AS sysobjects is added so that references like sysobjects.name
            // still resolve.
            const bool aliased = n >= 0 && (t[n].is("as") || (t[n].isName() && !isKeyword(t[n])));
            t[k].text = kSysObjects + (aliased ? QString() : QLatin1String(" AS ") + t[k].name);
        }
    }
}

// ISNULL( becomes IFNULL(. The name stays isnull, so callIsText still recognises the call.
void rewriteFunctions(Tokens& t)
{
    for (int k = 0; k < int(t.size()); ++k) {
        if (!t[k].is("isnull"))
            continue;
        const int n = nextSig(t, k);
        if (n >= 0 && t[n].isPunct(QLatin1Char('(')))
            t[k].text = QStringLiteral("IFNULL");
    }
}

bool isCompoundOperator(const Token& t)
{
    return t.is("union") || t.is("except") || t.is("intersect");
}

// SELECT [DISTINCT] TOP n … → SELECT [DISTINCT] … LIMIT n, the limit placed
// where that SELECT ends (end of statement or its closing parenthesis).
// SQLite allows no LIMIT inside one half of a UNION, so such a half becomes
// a subquery: SELECT * FROM (SELECT … LIMIT n); the ORDER BY after the last
// half stays outside, where it orders the whole result as on SQL Server.
void rewriteTop(Tokens& t)
{
    for (int k = 0; k < int(t.size()); ++k) {
        if (!t[k].is("select"))
            continue;
        int top = nextSig(t, k);
        // SELECT DISTINCT TOP n and SELECT ALL TOP n are handled too; TOP has to come next.
        if (top >= 0 && (t[top].is("distinct") || t[top].is("all")))
            top = nextSig(t, top);
        if (top < 0 || !t[top].is("top"))
            continue;
        int count = nextSig(t, top);
        if (count < 0)
            continue;
        QString limit;
        int last = count;
        // The count is a number or a parenthesised expression, which is used whole: TOP (10) gives
        // LIMIT (10). Any other form is left unchanged.
        if (t[count].kind == Kind::Number) {
            limit = t[count].text;
        } else if (t[count].isPunct(QLatin1Char('('))) {
            last = matchingClose(t, count);
            if (last < 0)
                continue;
            limit = join(t, size_t(count), size_t(last) + 1);
        } else {
            continue;
        }
        // Clears TOP and its count, then one space after them so that no double space is left.
        for (int j = top; j <= last; ++j)
            t[j].text.clear();
        if (last + 1 < int(t.size()) && t[last + 1].kind == Kind::Space)
            t[last + 1].text.clear();
        const int before = prevSig(t, k);
        // This SELECT is a later half when it follows UNION, EXCEPT or INTERSECT, with or without
        // ALL.
        bool compound = before >= 0
            && (isCompoundOperator(t[before])
                || (t[before].is("all") && prevSig(t, before) >= 0 && isCompoundOperator(t[prevSig(t, before)])));
        // Where does this SELECT end?
        int depth = 0;
        int end = int(t.size());
        int orderBy = -1;
        // The SELECT ends at the ')' closing its level, at a top-level ';', or at a compound
        // operator after it, which makes it the first half. The first top-level ORDER is noted.
        for (int j = last + 1; j < int(t.size()); ++j) {
            if (t[j].isPunct(QLatin1Char('(')))
                ++depth;
            else if ((t[j].isPunct(QLatin1Char(')')) && --depth < 0)
                     || (depth == 0 && t[j].isPunct(QLatin1Char(';')))) {
                end = j;
                break;
            } else if (depth == 0 && isCompoundOperator(t[j])) {
                compound = true;
                end = j;
                orderBy = -1;
                break;
            } else if (depth == 0 && t[j].is("order") && orderBy < 0) {
                orderBy = j;
            }
        }
        if (compound && orderBy >= 0)
            end = orderBy;
        // LIMIT follows the last significant token, so trailing spaces and comments stay after it.
        const int lastInside = prevSig(t, end);
        if (lastInside < 0)
            continue;
        t[lastInside].text += QStringLiteral(" LIMIT ") + limit;
        // Example: SELECT a FROM t UNION SELECT TOP 3 b FROM u ORDER BY 1 gives … UNION SELECT *
        // FROM (SELECT b FROM u LIMIT 3) ORDER BY 1.
        if (compound) {
            t[k].text = QStringLiteral("SELECT * FROM (") + t[k].text;
            t[lastInside].text += QLatin1Char(')');
        }
    }
}

} // namespace

QString toSqlite(const QString& tsql)
{
    // Names are reduced before anything else, so every rewrite sees items rather than dbo.items.
    Tokens t = reduceNames(tokenize(tsql));
    const Tokens sig = significantOnly(t);
    // A statement of only spaces and comments is returned unchanged.
    if (sig.empty())
        return tsql;

    // Statements that change as a whole.
    if (sig.size() >= 2 && sig[0].is("set") && sig[1].is("identity_insert")) {
        // Explicit values always go into an SQLite identity column; what
        // remains is SQL Server's check that the table exists.
        QString table;
        // The table is the tokens between IDENTITY_INSERT and the final ON or OFF, joined without
        // spaces. Example: SET IDENTITY_INSERT dbo.items ON gives SELECT 1 FROM items WHERE 0,
        // which fails only when there is no such table.
        for (size_t k = 2; k + 1 < sig.size(); ++k)
            table += sig[k].text;
        return QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE 0");
    }
    // Example: BEGIN TRAN, COMMIT and ROLLBACK TRANSACTION give BEGIN, COMMIT and ROLLBACK
    // TRANSACTION; any transaction name after them is dropped.
    if ((sig[0].is("begin") || sig[0].is("commit") || sig[0].is("rollback"))
        && (sig.size() == 1 || sig[1].is("tran") || sig[1].is("transaction")))
        return sig[0].name.toUpper() + QStringLiteral(" TRANSACTION");
    if (sig.size() >= 2 && sig[0].is("create") && sig[1].is("table")) {
        // sig[0] is CREATE, so the first TABLE word in the list is the one after it.
        for (int k = 0; k < int(t.size()); ++k)
            if (t[k].is("table"))
                return rewriteCreateTable(t, k);
    }

    // Each pass edits texts in place and matches words by name, so ISNULL, already turned into
    // IFNULL, still counts as a call that yields text in the concatenation pass.
    rewriteSystemObjects(t);
    rewriteFunctions(t);
    rewriteTop(t);
    rewriteConcatenation(t);
    return join(t);
}

} // namespace sqlrewriter
