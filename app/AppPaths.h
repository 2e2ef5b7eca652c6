#pragma once
// Where the program keeps its files. Normally the program directory (the
// portable zip keeps everything beside the program). An installed Windows
// program keeps them for the whole PC in %ProgramData%\Quillmark, since a
// station is a PC and not a Windows user: a connection set up under an
// administrator's account is the clerk's too. Elsewhere, when the program
// directory is not writable, a per-user data directory.
// Every path is formed anew from the data directory on each call.
#include <QString>

namespace apppaths {

// The directory that holds set.ini, syslog/ and 数据采集记录/, without a
// trailing separator.
QString dataDirectory();

// What dataDirectory() gives. The process has one, which makes the choice
// described above once; a test or benchmark puts a subclass in its place
// (tests/support/TestDataDirectory.h).
class DataDirectory {
public:
    virtual ~DataDirectory() = default;
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    static const DataDirectory& instance();
    // The directory, without a trailing separator.
    virtual QString path() const;

protected:
    DataDirectory() = default;
    // Puts directory in the place of the current one, which it returns; the
    // caller keeps ownership and puts the returned one back when done.
    static const DataDirectory* setInstance(const DataDirectory* directory);

private:
    static const DataDirectory*& current();
};

// dataDirectory() + "/" + relative.
QString path(const QString& relative);

// An installed program's data directory for the whole PC
// (%ProgramData%\Quillmark); "" where there is none (not Windows).
QString machineDirectory();

// Earlier versions kept an installed program's set.ini per Windows user
// (%LOCALAPPDATA%\Quillmark\Quillmark). When the data directory is the
// machine's and has no set.ini yet, that file is moved there, once (its
// bytes are copied, then the old file is removed). Returns the line for the
// log saying what was moved or why it could not be, "" when there was
// nothing to move.
QString moveEarlierSettings();

QString settingsFile(); // set.ini
QString collectionDirectory(); // 数据采集记录
QString logDirectory(); // syslog
QString logFile(); // syslog/yxlog.txt

} // namespace apppaths
