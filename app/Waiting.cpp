/*
 * State is two file-scope globals with no locking: the innermost Activity's name, which each
 * destructor restores, and a counter of nested waits.
 */
#include "app/Waiting.h"

namespace waiting {

namespace {
QString g_current;
int g_waiting = 0;
} // namespace

Notices& notices()
{
    static Notices instance;
    return instance;
}

Activity::Activity(const QString& what) : m_before(g_current)
{
    g_current = what;
}

Activity::~Activity()
{
    g_current = m_before;
}

QString current()
{
    return g_current.isEmpty() ? QStringLiteral("正在读取U8数据") : g_current;
}

QString text(const QString& what, int seconds)
{
    QString shown = what + QStringLiteral("…");
    if (seconds > 0)
        shown += QStringLiteral(" %1 秒").arg(seconds);
    return shown;
}

bool isWaiting()
{
    return g_waiting > 0;
}

void setWaiting(bool on)
{
    // Calls must come in pairs: isWaiting stays true until every on has had its off.
    g_waiting += on ? 1 : -1;
}

} // namespace waiting
