#include "shell/CheckErpCommand.h"

#include "app/AppPaths.h"
#include "app/Settings.h"
#include "bookings/ErpCheck.h"
#include "erp/ConnectionSetup.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace checkerp {
namespace {

const char kOption[] = "--check-erp";

void print(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

// The program is a windows program: started from a console it has none of
// its own, so the report goes to the console it was started from (when
// standard output is not redirected to a file already).
void useParentConsole()
{
#ifdef Q_OS_WIN
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN && AttachConsole(ATTACH_PARENT_PROCESS)
        && !std::freopen("CONOUT$", "w", stdout))
        return;
    SetConsoleOutputCP(CP_UTF8);
#endif
}

} // namespace

bool requested(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kOption) == 0)
            return true;
    return false;
}

int run(int& argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmark"));
    useParentConsole();

    return check(print);
}

int check(const std::function<void(const QString&)>& print)
{
    print(QStringLiteral("Quillmark ERP上线检查（设置文件 ") + apppaths::settingsFile() + QStringLiteral("）\n"));
    // A set.ini that is not read (too large, no permission, no file) is
    // named as such, not taken for one without a server.
    if (const QString unread = settings::unreadableReason(); !unread.isEmpty()) {
        print(erpcheck::kFailMark + u' ' + unread
              + QStringLiteral(" —— 请修复或删除该文件后重新启动 Quillmark，"
                               "在“数据库连接配制”中测试并应用连接\n"));
        return 1;
    }
    const ConnectionSetup::Values values = ConnectionSetup::stored();
    if (values.server.isEmpty() || values.accountSet.isEmpty()) {
        QStringList missing;
        if (values.server.isEmpty())
            missing << QStringLiteral("“服务器”");
        if (values.accountSet.isEmpty())
            missing << QStringLiteral("“账套”");
        print(erpcheck::kFailMark + QStringLiteral(" 设置文件中没有") + missing.join(QStringLiteral("和"))
              + QStringLiteral(" —— 请先启动 Quillmark，在“数据库连接配制”中测试并应用连接\n"));
        return 1;
    }
    const erpcheck::Report report = erpcheck::run(values, erpcheck::savedHeader());
    print(report.text());
    return report.passed() ? 0 : 1;
}

} // namespace checkerp
