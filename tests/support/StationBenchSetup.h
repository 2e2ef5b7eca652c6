#pragma once
// What the station benchmarks share: set.ini pointing at an embedded
// account set, and the processor time of the
// calling thread (wall time also counts the engine's writes to disk and
// whatever else the machine runs).
#include "app/PasswordCipher.h"
#include "app/Settings.h"
#include "erp/ErpConnection.h"
#include "tests/support/WriteSetting.h"

#include <QString>

#include <ctime>

namespace benchsetup {

inline void useEmbeddedErp(const QString& folder)
{
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"),
                           ErpConnection::kEmbeddedPrefix + folder);
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("账套"), QStringLiteral("UFDATA_001_2021"));
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("密码"), 加密密码(QString()));
    testsettings::writeKey(QStringLiteral("材料出库单表头"), QStringLiteral("仓库"), QStringLiteral("02|五金仓"));
}

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace benchsetup
