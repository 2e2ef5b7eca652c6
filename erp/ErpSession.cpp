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

bool ErpSession::connectOnce()
{
    m_login.server = settings::readKey(kSection, QStringLiteral("服务器"));
    m_login.login = settings::readKey(kSection, QStringLiteral("用户名"));
    m_login.password = 解密密码(settings::readKey(kSection, QStringLiteral("密码")));
    m_login.accountSet = settings::readKey(kSection, QStringLiteral("账套"));
    账套号 = accountNumber(m_login.accountSet);
    for (RecordSet* r : {&记录集1, &记录集2, &记录集3})
        r->bind(&数据库连接);
    return 数据库连接.open(m_login.server, m_login.login, m_login.password, m_login.accountSet);
}

bool ErpSession::isOpen() const
{
    return 数据库连接.isOpen();
}

void ErpSession::close()
{
    for (RecordSet* r : {&记录集1, &记录集2, &记录集3})
        r->close();
    数据库连接.close();
}
