#pragma once
// One set.ini key written as the program writes its keys
// (settings::writeKeys), for tests and benchmarks that prepare a set.ini.
#include "app/Settings.h"

#include <QString>

namespace testsettings {

inline bool writeKey(const QString& section, const QString& key, const QString& value)
{
    return settings::writeKeys(section, {{key, value}});
}

} // namespace testsettings
