// What stands between a program and unixODBC, preloaded (LD_PRELOAD) into a
// program that reaches its database through the driver manager.
//
// A distant ERP on a near one (bench/roundtrip.sh): it counts the calls
// that cost a round trip to a database server and adds a set delay to each:
// executing a statement, ending a transaction, connecting, and fetching
// from a scrollable cursor (a forward-only result comes with its execute).
//
//   QUILLMARK_RTT_MS     the delay per round trip in milliseconds (0: none)
//   QUILLMARK_RTT_TRACE  when set, each round trip is printed to stderr
//
// quillmark_round_trips() and quillmark_characters_sent() (found with
// dlsym) give the counts so far.
//
// A statement that begins with the comment the connection puts in front of
// the later pieces of a batch it had to split for an engine taking one
// statement at a time is part of its batch's round trip, as on SQL Server,
// where the batch goes in one execute.
//
// SQL Server at the boundary (tests): the program under test takes its SQL
// Server branch against the SQLite ODBC driver, and every text it sends is
// kept as the driver received it.
//
//   QUILLMARK_SHIM_DBMS     SQLGetInfo(SQL_DBMS_NAME) answers this name
//   QUILLMARK_SHIM_TRACE    when set, each translated piece and the driver's
//                           answer are printed to stderr
//   QUILLMARK_SHIM_CAPTURE  each statement text is appended to this file,
//                           one JSON object per line ({"text": "…"}), with
//                           exactly the length it was handed over with: a
//                           terminator counted into the length shows as a
//                           trailing \u0000
//
// When the program defines quillmark_shim_translate (exported, found with
// dlsym), each executed text goes to the driver as the pieces it returns,
// one after the other on the same statement; the last one's result is the
// execute's. A piece that begins with kMayFail may fail without failing
// the execute.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>

extern "C" {

static long g_round_trips;
static long long g_characters;

long quillmark_round_trips(void)
{
    return g_round_trips;
}

// The characters of SQL text sent so far (continuation pieces included:
// on SQL Server they travel in their batch's execute).
long long quillmark_characters_sent(void)
{
    return g_characters;
}

static const char kContinuation[] = "/*+*/";

// A piece after the first of a batch split for SQLite comes with the
// comment in front; on SQL Server a newline stands in its place (the space
// after the comment counts for it).
static long long continuation_chars(int continues)
{
    return continues ? static_cast<long long>(sizeof kContinuation - 1) : 0;
}

static void count_a(const SQLCHAR* text, SQLINTEGER length, int continues)
{
    if (text)
        g_characters +=
            (length == SQL_NTS ? static_cast<long long>(strlen(reinterpret_cast<const char*>(text))) : length)
            - continuation_chars(continues);
}

static void count_w(const SQLWCHAR* text, SQLINTEGER length, int continues)
{
    if (!text)
        return;
    long long n = length;
    if (length == SQL_NTS)
        for (n = 0; text[n];)
            ++n;
    g_characters += n - continuation_chars(continues);
}

static void round_trip(const char* what, const char* text = nullptr)
{
    ++g_round_trips;
    if (getenv("QUILLMARK_RTT_TRACE"))
        fprintf(stderr, "round trip %ld: %s %.200s\n", g_round_trips, what, text ? text : "");
    const char* ms = getenv("QUILLMARK_RTT_MS");
    const double delay = ms ? atof(ms) : 0.0;
    if (delay <= 0)
        return;
    struct timespec t;
    t.tv_sec = static_cast<time_t>(delay / 1000);
    t.tv_nsec = static_cast<long>((delay - t.tv_sec * 1000.0) * 1e6);
    while (nanosleep(&t, &t) != 0) { }
}

static int continues_a(const SQLCHAR* text)
{
    return text && strncmp(reinterpret_cast<const char*>(text), kContinuation, sizeof kContinuation - 1) == 0;
}

static int continues_w(const SQLWCHAR* text)
{
    if (!text)
        return 0;
    for (size_t i = 0; i < sizeof kContinuation - 1; ++i)
        if (text[i] != static_cast<SQLWCHAR>(kContinuation[i]))
            return 0;
    return 1;
}

static std::u16string wide_text(const SQLWCHAR* text, SQLINTEGER length)
{
    std::u16string out;
    if (length == SQL_NTS)
        for (SQLINTEGER i = 0; text[i]; ++i)
            out += char16_t(text[i]);
    else
        for (SQLINTEGER i = 0; i < length; ++i)
            out += char16_t(text[i]);
    return out;
}

// One JSON line with the text exactly as received.
static void capture(const std::u16string& text)
{
    const char* file = getenv("QUILLMARK_SHIM_CAPTURE");
    if (!file || !*file)
        return;
    std::string line = "{\"text\":\"";
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c == '"' || c == '\\') {
            line += '\\';
            line += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            line += escaped;
        } else if (c < 0x80) {
            line += char(c);
        } else if (c < 0x800) {
            line += char(0xC0 | (c >> 6));
            line += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            line += char(0xE0 | (c >> 12));
            line += char(0x80 | ((c >> 6) & 0x3F));
            line += char(0x80 | (c & 0x3F));
        } else {
            line += char(0xF0 | (c >> 18));
            line += char(0x80 | ((c >> 12) & 0x3F));
            line += char(0x80 | ((c >> 6) & 0x3F));
            line += char(0x80 | (c & 0x3F));
        }
    }
    line += "\"}\n";
    if (FILE* f = fopen(file, "ab")) {
        fwrite(line.data(), 1, line.size(), f);
        fclose(f);
    }
}

static const char16_t kMayFail[] = u"/*may fail*/";

// Runs the translated pieces of a text into *result; false when the
// program translates nothing, and the text is to run as it is.
static bool run_translated(SQLHSTMT s, const std::u16string& text, SQLRETURN* result)
{
    using Translate = char16_t* (*)(const char16_t*, int);
    static const Translate translate = reinterpret_cast<Translate>(dlsym(RTLD_DEFAULT, "quillmark_shim_translate"));
    char16_t* pieces = translate ? translate(text.data(), int(text.size())) : nullptr;
    if (!pieces)
        return false;
    using Exec = SQLRETURN (*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER);
    static const Exec exec = reinterpret_cast<Exec>(dlsym(RTLD_NEXT, "SQLExecDirectW"));
    using Close = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT);
    static const Close close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "SQLFreeStmt"));
    SQLRETURN r = SQL_SUCCESS;
    for (char16_t* piece = pieces; *piece;) {
        std::u16string one(piece);
        piece += one.size() + 1;
        const bool mayFail = one.compare(0, sizeof kMayFail / 2 - 1, kMayFail) == 0;
        std::vector<SQLWCHAR> sqlText(one.begin(), one.end());
        r = exec(s, sqlText.data(), SQLINTEGER(sqlText.size()));
        if (getenv("QUILLMARK_SHIM_TRACE")) {
            std::string narrow;
            for (char16_t c : one)
                narrow += c < 128 ? char(c) : '?';
            SQLCHAR state[6] = {};
            SQLCHAR message[300] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            using Diag = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                       SQLSMALLINT, SQLSMALLINT*);
            static const Diag diag = reinterpret_cast<Diag>(dlsym(RTLD_NEXT, "SQLGetDiagRec"));
            if (!SQL_SUCCEEDED(r) && diag)
                diag(SQL_HANDLE_STMT, s, 1, state, &native, message, sizeof message, &length);
            fprintf(stderr, "shim: %d %.300s %s\n", int(r), narrow.c_str(), reinterpret_cast<char*>(message));
        }
        const bool last = *piece == 0;
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA && !mayFail)
            break;
        if (!last)
            close(s, SQL_CLOSE);
        else if (!SQL_SUCCEEDED(r) && mayFail)
            r = SQL_SUCCESS;
    }
    free(pieces);
    *result = r;
    return true;
}

#define NEXT(name, ...)                                                                                                \
    using Next = __VA_ARGS__;                                                                                          \
    static Next next = nullptr;                                                                                        \
    if (!next)                                                                                                         \
    next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, name))

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT s, SQLCHAR* text, SQLINTEGER length)
{
    NEXT("SQLExecDirect", SQLRETURN(*)(SQLHSTMT, SQLCHAR*, SQLINTEGER));
    count_a(text, length, continues_a(text));
    if (!continues_a(text))
        round_trip("execute", reinterpret_cast<const char*>(text));
    if (text) {
        std::u16string wide;
        const size_t n = length == SQL_NTS ? strlen(reinterpret_cast<const char*>(text)) : size_t(length);
        for (size_t i = 0; i < n; ++i)
            wide += char16_t(text[i]); // the program's narrow texts are ASCII
        capture(wide);
    }
    return next(s, text, length);
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT s, SQLWCHAR* text, SQLINTEGER length)
{
    NEXT("SQLExecDirectW", SQLRETURN(*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER));
    count_w(text, length, continues_w(text));
    if (!continues_w(text)) {
        char narrow[256] = {};
        for (size_t i = 0; text && text[i] && i + 1 < sizeof narrow; ++i)
            narrow[i] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
        round_trip("execute", narrow);
    }
    if (!text)
        return next(s, text, length);
    const std::u16string received = wide_text(text, length);
    capture(received);
    SQLRETURN r = SQL_SUCCESS;
    return run_translated(s, received, &r) ? r : next(s, text, length);
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT s, SQLWCHAR* text, SQLINTEGER length)
{
    NEXT("SQLPrepareW", SQLRETURN(*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER));
    if (text)
        capture(wide_text(text, length));
    return next(s, text, length);
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC c, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length)
{
    NEXT("SQLGetInfo", SQLRETURN(*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*));
    const char* dbms = getenv("QUILLMARK_SHIM_DBMS");
    if (type != SQL_DBMS_NAME || !dbms || !*dbms)
        return next(c, type, value, size, length);
    if (value && size > 0)
        snprintf(static_cast<char*>(value), size_t(size), "%s", dbms);
    if (length)
        *length = static_cast<SQLSMALLINT>(strlen(dbms));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC c, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length)
{
    NEXT("SQLGetInfoW", SQLRETURN(*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*));
    const char* dbms = getenv("QUILLMARK_SHIM_DBMS");
    if (type != SQL_DBMS_NAME || !dbms || !*dbms)
        return next(c, type, value, size, length);
    const size_t n = strlen(dbms);
    auto* out = static_cast<SQLWCHAR*>(value);
    const size_t room = size > 0 ? size_t(size) / sizeof(SQLWCHAR) : 0;
    for (size_t i = 0; out && i < n && i + 1 < room; ++i)
        out[i] = static_cast<SQLWCHAR>(dbms[i]);
    if (out && room > 0)
        out[n < room ? n : room - 1] = 0;
    if (length)
        *length = static_cast<SQLSMALLINT>(n * sizeof(SQLWCHAR));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT s)
{
    NEXT("SQLExecute", SQLRETURN(*)(SQLHSTMT));
    round_trip("execute prepared");
    return next(s);
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion)
{
    NEXT("SQLEndTran", SQLRETURN(*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT));
    round_trip(completion == SQL_COMMIT ? "commit" : "rollback");
    return next(kind, handle, completion);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC c, SQLHWND w, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    NEXT("SQLDriverConnect",
         SQLRETURN(*)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT));
    round_trip("connect");
    return next(c, w, in, inLength, out, outMax, outLength, completion);
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC c, SQLHWND w, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                                    SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    NEXT("SQLDriverConnectW",
         SQLRETURN(*)(SQLHDBC, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT));
    round_trip("connect");
    return next(c, w, in, inLength, out, outMax, outLength, completion);
}

// Rows of a forward-only result stream to the client with the execute;
// each fetch from a scrollable (server-side) cursor asks the server again.
static bool scrollable(SQLHSTMT s)
{
    using Get = SQLRETURN (*)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*);
    static Get get = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "SQLGetStmtAttr"));
    SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
    if (!get || !SQL_SUCCEEDED(get(s, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)))
        return false;
    return type != SQL_CURSOR_FORWARD_ONLY;
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT s, SQLSMALLINT orientation, SQLLEN offset)
{
    NEXT("SQLFetchScroll", SQLRETURN(*)(SQLHSTMT, SQLSMALLINT, SQLLEN));
    if (scrollable(s))
        round_trip("scrollable fetch");
    return next(s, orientation, offset);
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT s, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rows,
                                   SQLUSMALLINT* status)
{
    NEXT("SQLExtendedFetch", SQLRETURN(*)(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*));
    if (scrollable(s))
        round_trip("scrollable fetch");
    return next(s, orientation, offset, rows, status);
}

} // extern "C"
