#include "erp/ErpSession.h"

#include "app/PasswordCipher.h"
#include "app/Settings.h"

namespace {
const QString kSection = QStringLiteral("连接配制");
}

ErpSession::ErpSession() = default;

ErpSession::~ErpSession()
{
    close();
}

QString ErpSession::accountNumber(const QString& accountSet)
{
    // 账套 names a database on SQL Server ("UFDATA_001_2021") but a file
    // with its folder where the embedded engine is reached over ODBC
    // ("/srv/u8/UFDATA_001_2021.db", "D:\\U8\\UFDATA_001_2021.db"): the
    // name is read after the last folder separator, without its extension.
    QString name = accountSet.mid(qMax(accountSet.lastIndexOf(u'/'), accountSet.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    static const QString kPrefix = QStringLiteral("UFDATA_");
    if (!name.startsWith(kPrefix, Qt::CaseInsensitive))
        return {};
    const qsizetype end = name.indexOf(u'_', kPrefix.size());
    return name.mid(kPrefix.size(), end < 0 ? -1 : end - kPrefix.size());
}

RecordSet ErpSession::cursor()
{
    RecordSet records;
    records.bind(&数据库连接);
    return records;
}

bool ErpSession::connectWith(const Login& login)
{
    m_error.clear();
    m_lists.clear();
    m_login = login;
    账套号 = accountNumber(m_login.accountSet);
    if (数据库连接.open(m_login.server, m_login.login, m_login.password, m_login.accountSet))
        return true;
    m_error = 数据库连接.lastError();
    return false;
}

bool ErpSession::connectOnce()
{
    // A station that has lost its account set is closing: it is not
    // connected again, and it is told only once.
    if (m_fixed && m_lost)
        return false;
    m_error.clear();
    m_lost = false;
    if (!m_fixed) {
        Login stored;
        stored.server = settings::readKey(kSection, QStringLiteral("服务器"));
        stored.login = settings::readKey(kSection, QStringLiteral("用户名"));
        stored.password = 解密密码(settings::readKey(kSection, QStringLiteral("密码")));
        stored.accountSet = settings::readKey(kSection, QStringLiteral("账套"));
        return connectWith(stored);
    }
    // The station's account set: nothing goes through the old connection
    // any more, the hold is taken again first, and only then the session
    // opens on the same login as before.
    close();
    QString why;
    if (m_guard.retake && !m_guard.retake(&why)) {
        m_error = why;
    } else if (connectWith(m_login)) {
        return true;
    } else {
        // Worded as the hold's own refusal: the station closes either way.
        m_error = QStringLiteral("扫码出库窗口无法回到账套【") + m_login.accountSet + QStringLiteral("】：无法连接（")
            + m_error.trimmed()
            + QStringLiteral("）\n扫码出库窗口将关闭。已保存到缓存表的出库明细仍留在该账套中，"
                             "待该账套可以连接后重新打开扫码出库即可恢复。");
    }
    m_lost = true;
    if (m_guard.lost)
        m_guard.lost(m_error);
    return false;
}

bool ErpSession::isOpen() const
{
    return 数据库连接.isOpen();
}

void ErpSession::fixAccountSet(AccountSetGuard guard)
{
    m_fixed = true;
    m_lost = false;
    m_guard = std::move(guard);
    数据库连接.setUsableWhile(m_guard.stillHeld);
}

void ErpSession::releaseAccountSet()
{
    m_fixed = false;
    m_lost = false;
    m_guard = {};
    数据库连接.setUsableWhile({});
}

void ErpSession::rememberList(const QString& query, const QStringList& items)
{
    Remembered& remembered = m_lists[query];
    remembered.items = items;
    remembered.age.start();
}

std::optional<QStringList> ErpSession::rememberedList(const QString& query) const
{
    const auto it = m_lists.constFind(query);
    if (it == m_lists.cend() || it->age.hasExpired(kListsKeptMilliseconds))
        return std::nullopt;
    return it->items;
}

void ErpSession::close()
{
    m_lists.clear();
    数据库连接.close();
}
