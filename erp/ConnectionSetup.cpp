/*
 * Backs the connection window without its widgets: it reads and writes the four connection keys of
 * set.ini, lists a server's account-set databases and tests a connection over the second
 * connection 外部数据库_配制, and turns a driver's failure text and native numbers into a cause and a
 * Chinese message. A test that passes records its trimmed values in a function-local static.
 * changedSinceTest compares the window's boxes against those values, and against the stored ones,
 * so that Apply stores only what was tested. listAccountSets and test fill lastFailure and
 * lastFailureCode from that same connection's last error.
 */
#include "erp/ConnectionSetup.h"

#include "app/PasswordCipher.h"
#include "app/Settings.h"
#include "app/TextCodec.h"
#include "erp/OdbcDrivers.h"
#include "erp/RecordSet.h"

namespace {
// stored and store both read and write their keys under this one section.
const QString kSection = QStringLiteral("连接配制");
}

const QString ConnectionSetup::kListQuery = QStringLiteral("SELECT Name FROM Master..SysDatabases ORDER BY Name");

ConnectionSetup::Values ConnectionSetup::stored()
{
    // The braces follow the field order of Values (server, login, password, accountSet), and only
    // the password passes through 解密密码.
    return {settings::readKey(kSection, QStringLiteral("服务器")),
            settings::readKey(kSection, QStringLiteral("用户名")),
            解密密码(settings::readKey(kSection, QStringLiteral("密码"))),
            settings::readKey(kSection, QStringLiteral("账套"))};
}

bool& ConnectionSetup::测试通过()
{
    // A function-local static, so the flag is shared by every ConnectionSetup object, outlives the
    // window and starts false in each run of the program.
    static bool passed = false;
    return passed;
}

ConnectionSetup::Values& ConnectionSetup::tested()
{
    // Empty in every field until a test passes; test overwrites it only on success, so a later
    // failed test keeps the last passed values.
    static Values values;
    return values;
}

QString ConnectionSetup::changedSinceTest(const QString& server, const QString& login, const QString& password,
                                          const QString& accountSet)
{
    using textcodec::trimBlanks;
    const Values& t = tested();
    // A test that passed in an earlier opening of the window was stored
    // then: the values read back from set.ini count as tested too.
    const Values now{trimBlanks(server), trimBlanks(login), trimBlanks(password), trimBlanks(accountSet)};
    const Values s = stored();
    const auto same = [](const Values& a, const Values& b) {
        return a.server == b.server && a.login == b.login && a.password == b.password && a.accountSet == b.accountSet;
    };
    // Both comparisons use trimmed values, so extra blanks typed around a tested value count as
    // unchanged. Otherwise the first field that differs from the tested values is named, and the
    // account set is the fallback. Example: tested login "sa", typed " sa " with a new password
    // gives "密码".
    if (same(now, t) || same(now, s))
        return {};
    if (now.server != t.server)
        return QStringLiteral("服务器");
    if (now.login != t.login)
        return QStringLiteral("用户名");
    if (now.password != t.password)
        return QStringLiteral("密码");
    return QStringLiteral("U8账套");
}

bool ConnectionSetup::isAccountSetName(const QString& databaseName)
{
    // The comparison is case-sensitive: "UFDATA_001" is listed, "ufdata_001" is not.
    return databaseName.startsWith(QLatin1String("UFDATA"), Qt::CaseSensitive);
}

// Registers FreeTDS under the driver name "SQL Server" at the Debian x86_64 multiarch library
// path. It is appended to the driver-missing message on systems other than Windows.
const QString ConnectionSetup::kOdbcinstLines =
    QStringLiteral("[SQL Server]\n"
                   "Description=FreeTDS under the name the program asks for\n"
                   "Driver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n"
                   "TDS_Version=7.4");

bool ConnectionSetup::isDriverMissing(const QString& driverText)
{
    // The driver manager's words when no driver of that name is registered
    // (IM002; Windows says the same), or when the registered driver's
    // library cannot be loaded (unixODBC 01000, Windows IM003).
    return driverText.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive)
        || driverText.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive)
        || driverText.contains(QLatin1String("IM002"))
        || driverText.contains(QLatin1String("specified driver could not be loaded"), Qt::CaseInsensitive);
}

ConnectionSetup::Cause ConnectionSetup::causeOf(const QString& driverText, const QString& nativeCode)
{
    const auto has = [&driverText](const char* words) {
        return driverText.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    const auto code = [&nativeCode](const char* number) {
        // nativeCode is a ';'-separated list, and a number must equal one element exactly. For
        // example, "18456;4060" matches both 18456 and 4060, while "184560" matches neither.
        return nativeCode.split(QLatin1Char(';')).contains(QLatin1String(number));
    };
    // These exact texts are produced by ErpConnection itself for an empty server or database, so
    // they are tested before any driver wording.
    if (driverText == ErpConnection::kNoServer)
        return Cause::NoServer;
    if (driverText == ErpConnection::kNoDatabase)
        return Cause::NoAccountSet;
    if (isDriverMissing(driverText))
        return Cause::DriverMissing;
    // SQL Server's own numbers first (4060 cannot open database, 911 no
    // such database; 18456 login failed, 18452 untrusted domain, 18470
    // disabled, 18487/18488 password expired or to change), then the words
    // of the drivers, which do not all pass the numbers on.
    // A database the login cannot open is also reported as a failed
    // login (4060 with 18456): the database is what to mend.
    if (code("4060") || code("911") || has("Cannot open database") || has("no such database")
        || has("not an account-set database") || has("file is not a database") || has("unable to open database"))
        return Cause::DatabaseMissing;
    if (code("18456") || code("18452") || code("18470") || code("18487") || code("18488") || has("Login failed")
        || has("login incorrect"))
        return Cause::LoginRefused;
    // Order decides mixed texts: a message with both "timed out" and "Connection refused" is a
    // Timeout, because Timeout is checked before ServerNotFound.
    if (has("timeout expired") || has("timed out") || has("HYT00") || code("20003"))
        return Cause::Timeout;
    if (has("Adaptive Server is unavailable") || has("does not exist or access denied")
        || has("not found or not accessible") || has("No such host") || has("Unknown host")
        || has("Could not open a connection to SQL Server") || has("network-related or instance-specific")
        || has("Connection refused") || has("Server name not found") || has("Server does not exist"))
        return Cause::ServerNotFound;
    // Reached only when nothing above matched; failureReason then shows the driver's own text.
    return Cause::Other;
}

QString ConnectionSetup::failureReason(const QString& driverText, const QString& nativeCode, const Values& tried)
{
    using textcodec::trimBlanks;
    const QString server = trimBlanks(tried.server);
    // For the embedded engine no ODBC driver is involved, so the driver suffix stays empty.
    const bool embedded = server.startsWith(ErpConnection::kEmbeddedPrefix);
    const QString driver =
        embedded ? QString() : QStringLiteral("\n（ODBC 驱动程序：") + odbcdrivers::chosen() + QStringLiteral("）");
    // This first pass only lets an unreadable set.ini take precedence for the two empty-value
    // causes. Every other case falls through to the second switch.
    switch (causeOf(driverText, nativeCode)) {
    case Cause::NoServer:
    case Cause::NoAccountSet:
        // A set.ini that is not read at all is named as such.
        if (const QString unread = settings::unreadableReason(); !unread.isEmpty())
            return unread
                + QStringLiteral("，其中的连接配制没有读到。请修复或删除该文件，然后在连接配制窗口中填写服务器，"
                                 "选择U8账套，测试后应用。");
        break;
    default:
        break;
    }
    switch (causeOf(driverText, nativeCode)) {
    case Cause::NoServer:
        return QStringLiteral("set.ini 的“连接配制”中“服务器”是空的，没有连接任何服务器。请在连接配制窗口中填写服务器，"
                              "选择U8账套，测试后应用。");
    case Cause::NoAccountSet:
        return QStringLiteral("set.ini 的“连接配制”中“账套”是空的，没有连接任何账套。请在连接配制窗口中选择U8账套，"
                              "测试后应用。");
    // No driver suffix is added here, since no usable driver was found to name.
    case Cause::DriverMissing:
#ifdef Q_OS_WIN
        return QStringLiteral("本机没有可用的 SQL Server ODBC 驱动程序（程序依次查找“ODBC Driver 18 for SQL Server”、"
                              "“ODBC Driver 17 for SQL Server”、“SQL Server Native Client 11.0”和 Windows 自带的"
                              "“SQL Server”）。\n请以管理员身份安装微软的“Microsoft ODBC Driver 18 for SQL Server”"
                              "（msodbcsql.msi，可从微软网站下载），安装后在“ODBC 数据源(64 位)”的“驱动程序”页中"
                              "应能看到它，然后重新启动本程序。");
#else
        return QStringLiteral("本机没有登记名为“SQL Server”的 ODBC 驱动程序。请安装 FreeTDS（Debian 软件包 tdsodbc），"
                              "并以管理员身份把下面几行加入 /etc/odbcinst.ini：\n")
            + kOdbcinstLines;
#endif
    case Cause::ServerNotFound:
        return QStringLiteral("找不到服务器【%1】，或它没有应答。请检查服务器名称或 IP 地址、端口（主机,端口）"
                              "或实例名（主机\\实例）是否正确，SQL Server 服务是否在运行，防火墙是否放行"
                              "（默认 TCP 1433）。")
                   .arg(server)
            + driver;
    case Cause::LoginRefused:
        return QStringLiteral("服务器【%1】拒绝了登录【%2】：用户名或密码不正确，或该登录已被禁用。")
                   .arg(server, trimBlanks(tried.login))
            + driver;
    case Cause::DatabaseMissing:
        // Listing the account sets names none: the login's own database
        // could not be opened.
        if (trimBlanks(tried.accountSet).isEmpty())
            return QStringLiteral("服务器【%1】上打不开登录【%2】的默认数据库：它不存在，或登录【%2】无权访问它。"
                                  "请让数据库管理员检查该登录的默认数据库和权限。")
                       .arg(server, trimBlanks(tried.login))
                + driver;
        return QStringLiteral("服务器【%1】上打不开账套【%2】：没有这个数据库，它不是U8账套，或登录【%3】无权访问它。")
                   .arg(server, trimBlanks(tried.accountSet), trimBlanks(tried.login))
            + driver;
    case Cause::Timeout:
        // The first arg fills %1 with the server and the second fills %2 with the login timeout in
        // seconds.
        return QStringLiteral("连接服务器【%1】超时：%2 秒内没有应答。请检查网络和服务器名称；服务器繁忙时请稍后再试。")
                   .arg(server)
                   .arg(ErpConnection::loginTimeoutSeconds())
            + driver;
    case Cause::Other:
        break;
    }
    return QStringLiteral("连接服务器【%1】失败，驱动程序的原文（已写入日志）：").arg(server) + driverText.trimmed()
        + driver;
}

bool ConnectionSetup::listAccountSets(const QString& server, const QString& login, const QString& password,
                                      QStringList& names)
{
    using textcodec::trimBlanks;
    // Both are cleared before opening so that a listing that works leaves them "".
    m_lastFailure.clear();
    m_lastFailureCode.clear();
    // On this early return names is left as it was.
    if (!外部数据库_配制.openServer(trimBlanks(server), trimBlanks(login), trimBlanks(password))) {
        m_lastFailure = 外部数据库_配制.lastError();
        m_lastFailureCode = 外部数据库_配制.lastErrorCode();
        return false;
    }
    // names is emptied before the query runs, so a list query that fails to open still returns
    // true with an empty list.
    names.clear();
    RecordSet list;
    list.bind(&外部数据库_配制);
    if (list.open(kListQuery)) {
        list.moveFirst();
        // The loop walks recordCount rows with moveNext. A row whose Name cannot be read, or that
        // lacks the account-set prefix, is skipped.
        for (int i = 0, n = list.recordCount(); i < n; ++i) {
            QString name;
            if (list.readText(QStringLiteral("Name"), name) && isAccountSetName(name))
                names << name;
            list.moveNext();
        }
    }
    list.close();
    // The connection is closed only on this path; the failed open above returns before it.
    外部数据库_配制.close();
    return true;
}

bool ConnectionSetup::test(const QString& server, const QString& login, const QString& password,
                           const QString& accountSet)
{
    using textcodec::trimBlanks;
    // The flag is overwritten on every test, so a failed test clears an earlier pass in this run.
    测试通过() = 外部数据库_配制.open(trimBlanks(server), trimBlanks(login), trimBlanks(password), accountSet);
    m_lastFailure = 测试通过() ? QString() : 外部数据库_配制.lastError();
    m_lastFailureCode = 测试通过() ? QString() : 外部数据库_配制.lastErrorCode();
    if (测试通过())
        tested() = {trimBlanks(server), trimBlanks(login), trimBlanks(password), trimBlanks(accountSet)};
    // The connection is closed whether or not open succeeded.
    外部数据库_配制.close();
    return 测试通过();
}

QString ConnectionSetup::refusal(const QString& server, const QString& login, const QString& password,
                                 const QString& accountSet)
{
    using textcodec::trimBlanks;
    // The password is stored enciphered, so only its GBK bytes matter.
    for (const QString& why : {settings::refusal(QStringLiteral("服务器"), trimBlanks(server)),
                               settings::refusal(QStringLiteral("用户名"), trimBlanks(login)),
                               settings::gbkRefusal(QStringLiteral("密码"), trimBlanks(password)),
                               settings::refusal(QStringLiteral("U8账套"), trimBlanks(accountSet))})
        if (!why.isEmpty())
            return why;
    return {};
}

bool ConnectionSetup::store(const QString& server, const QString& login, const QString& password,
                            const QString& accountSet, QString* error)
{
    using textcodec::trimBlanks;
    // Refusing before writing means that nothing reaches set.ini when any value would not read
    // back unchanged.
    const QString why = refusal(server, login, password, accountSet);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // The password is enciphered after trimming, so stored() deciphers it back to the trimmed
    // text.
    return settings::writeKeys(kSection,
                               {{QStringLiteral("服务器"), trimBlanks(server)},
                                {QStringLiteral("用户名"), trimBlanks(login)},
                                {QStringLiteral("账套"), trimBlanks(accountSet)},
                                {QStringLiteral("密码"), 加密密码(trimBlanks(password))}},
                               error);
}
