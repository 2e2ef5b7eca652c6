/*
 * Each function opens a new ProfileFile on apppaths::settingsFile() for that one call, so no state
 * is kept between calls. writeKeys first checks every entry with refusal: a GBK check, then a
 * readBack round trip. It stops at the first entry that fails. Only when all entries pass are they
 * handed together to ProfileFile::writeKeys for one replacement of the file, and each of its three
 * outcomes becomes a message for the user.
 */
#include "app/Settings.h"

#include "app/AppPaths.h"
#include "app/ProfileFile.h"
#include "app/TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

QString readKey(const QString& section, const QString& key, QString* error)
{
    return ProfileFile(apppaths::settingsFile()).read(section, key, error);
}

QString unreadableReason()
{
    QString why;
    // The section and key are empty because the value is thrown away; the call is made only so
    // that read fills why from the file's state.
    ProfileFile(apppaths::settingsFile()).read(QString(), QString(), &why);
    return why;
}

QString gbkRefusal(const QString& field, const QString& text)
{
    const QString bad = textcodec::nonGbkCharacters(text);
    if (bad.isEmpty())
        return {};
    return QStringLiteral("%1中有设置文件无法保存的字符“%2”，请修改后重试").arg(field, bad);
}

QString refusal(const QString& field, const QString& value)
{
    QString why = gbkRefusal(field, value);
    // The round trip is tested only after the GBK check passes, so a value with a character GBK
    // lacks gets the message naming that character. For example, " abc" reads back as "abc" and is
    // refused here.
    if (why.isEmpty() && ProfileFile::readBack(value) != value)
        why = QStringLiteral("%1无法原样保存到设置文件（不能含换行，首尾不能有空白，不能超过%2字节），请修改后重试")
                  .arg(field)
                  .arg(ProfileFile::kMaxValueBytes);
    return why;
}

bool writeKeys(const QString& section, const QList<Entry>& entries, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QList<std::pair<QString, QString>> pairs;
    for (const Entry& e : entries) {
        const QString why = refusal(e.key, e.value);
        // The first refused entry ends the call before the file is read, so no entry of the list
        // is written.
        if (!why.isEmpty())
            return fail(why);
        pairs.append({e.key, e.value});
    }
    const QString path = apppaths::settingsFile();
    QString unreadable;
    switch (ProfileFile(path).writeKeys(section, pairs, &unreadable)) {
    case ProfileFile::WriteStatus::Written:
        return true;
    case ProfileFile::WriteStatus::Unreadable:
        // unreadable already names the file and the cause, as read() words it; only the note that
        // nothing was saved is added.
        return fail(unreadable + QStringLiteral("，设置未保存"));
    case ProfileFile::WriteStatus::Unwritable:
        break;
    }
    return fail(QStringLiteral("无法写入设置文件“%1”，设置未保存").arg(QDir::toNativeSeparators(path)));
}

bool tryWriteKey(const QString& section, const QString& key, const QString& value, QString* error)
{
    return writeKeys(section, {{key, value}}, error);
}

bool fileExists()
{
    return QFileInfo::exists(apppaths::settingsFile());
}

} // namespace settings
