#include "erp_ui/SessionConnect.h"

#include "app/OperationLog.h"
#include "erp/ConnectionSetup.h"
#include "erp/ErpSession.h"
#include "erp_ui/ConnectionWindow.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>

namespace erpui {
namespace {
// Set once 按钮_取消 was pressed: from then on no window is shown again
// (no event loop runs any more) and no connect is retried.
bool g_ending = false;
} // namespace

bool editConnection(QWidget* owner)
{
    if (g_ending)
        return false;
    ConnectionWindow window(owner);
    if (window.exec() != ConnectionWindow::kCancelled)
        return true;
    // 按钮_取消: every running event loop returns, the outermost one with
    // exit code 0, and main ends the program.
    g_ending = true;
    QCoreApplication::exit(0);
    return false;
}

bool connectSession(ErpSession& session, QWidget* owner)
{
    // An open scanning station's account set is fixed: its reconnection
    // goes back to it or fails, and the connection window, which could
    // name another account set, is not shown. The station closes.
    if (session.isAccountSetFixed()) {
        if (g_ending)
            return false;
        if (session.connectOnce())
            return true;
        msgbox::show(session.lastError(), msgbox::Icon::Error, msgbox::kDefaultCaption, owner);
        return false;
    }
    while (!g_ending && !session.connectOnce()) {
        // The driver's reason goes to the screen and to the log: without it
        // the IT person can only guess between a wrong password, a server
        // that does not answer and a missing driver.
        // An empty server or account set in set.ini never reached a driver;
        // the message names the key.
        const QString why = session.数据库连接.lastError();
        const QString reason =
            ConnectionSetup::failureReason(why, session.数据库连接.lastErrorCode(), ConnectionSetup::stored());
        写日志(QStringLiteral("连接U8账套失败：") + reason + QStringLiteral("；驱动程序原文：") + why.trimmed());
        msgbox::show(QStringLiteral("连接U8账套失败，请重新配制数据库连接信息\n") + reason, msgbox::Icon::Error,
                     msgbox::kDefaultCaption, owner);
        if (!editConnection(owner))
            return false;
    }
    return !g_ending;
}

} // namespace erpui
