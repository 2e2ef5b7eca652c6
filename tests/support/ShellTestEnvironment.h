#pragma once
// What every shell test starts from: an empty data directory of its own
// and message boxes recorded instead of shown.
#include "app/AppPaths.h"
#include "app/OperationLog.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDataDirectory.h"

#include <QTemporaryDir>

class ShellTestEnvironment {
public:
    ShellTestEnvironment() { }
    ~ShellTestEnvironment() { OperationLog::instance().close(); }
    ShellTestEnvironment(const ShellTestEnvironment&) = delete;
    ShellTestEnvironment& operator=(const ShellTestEnvironment&) = delete;

    QString filePath(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TestDataDirectory data{dir.path()};
    MessageRecorder boxes; // answers Yes to every question
};
