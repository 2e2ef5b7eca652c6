#pragma once
// While a TestDataDirectory exists, the program keeps set.ini, its log and
// everything else in the directory given, instead of the one it would
// choose. Nest them: the one made last goes first.
#include "app/AppPaths.h"

#include <QString>

class TestDataDirectory : public apppaths::DataDirectory {
public:
    explicit TestDataDirectory(const QString& directory) : m_path(withoutTrailingSeparator(directory))
    {
        m_previous = setInstance(this);
    }
    ~TestDataDirectory() override { setInstance(m_previous); }

    QString path() const override { return m_path; }

private:
    static QString withoutTrailingSeparator(QString directory)
    {
        while (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(u'\\')))
            directory.chop(1);
        return directory;
    }

    QString m_path;
    const DataDirectory* m_previous = nullptr;
};
