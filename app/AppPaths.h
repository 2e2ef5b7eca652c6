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

// Tests and tools point the program at another directory; "" restores the
// normal choice.
void setDataDirectory(const QString& directory);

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
