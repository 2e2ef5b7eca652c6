/*
 * Tests the settings file reader and writer on set.ini in a temporary directory. Missing sections
 * and keys read empty, and writes create or update lines in place, in GBK with CRLF endings,
 * leaving the file owner-only. An unreadable file, or anything but a regular file of sane size, is
 * refused with a reason and left untouched. Values are cut and flattened so they cannot break the
 * format, and odd contents are survived. PermissionsHold lets the unreadable-file test run even as
 * root on Linux by dropping the file-override capabilities for its lifetime.
 */
#include "app/ProfileFile.h"
#include "app/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// While it lives, file permissions hold for this thread even when it runs
// as root: the capabilities that let root read and write any file are taken
// out of the effective set (they stay permitted and come back at the end).
class PermissionsHold {
public:
    PermissionsHold()
    {
#ifdef __linux__
        // A process that is not root is already bound by file permissions, so nothing needs
        // dropping.
        if (geteuid() != 0) {
            m_active = true;
            return;
        }
        // Version 3 of the capability interface uses two data words, hence the two-element arrays;
        // pid 0 means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Both capabilities have numbers below 32, so they are cleared in the first word only; the
        // permitted set is left as saved, which lets the destructor restore them.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
        // If capset fails, the hold stays inactive and the test that needs it skips instead of
        // running without effect.
        m_active = m_dropped;
#endif
    }
    // Puts back exactly the sets read by capget, and only when they were changed.
    ~PermissionsHold()
    {
#ifdef __linux__
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
#endif
    }
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;

    bool active() const
    {
        return m_active;
    }

private:
    // Off Linux this stays false, so the unreadable-file test skips there.
    bool m_active = false;
#ifdef __linux__
    bool m_dropped = false;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
#endif
};

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("set.ini")); }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void setBytes(const QByteArray& b) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // Expected contents are built from UTF-8 literals encoded to GBK, the encoding the file is
    // written in.
    QByteArray gbk(const char* utf8) const { return textcodec::toGbk(QString::fromUtf8(utf8)); }

    QTemporaryDir dir;
};

TEST_F(ProfileFileTest, MissingFileSectionOrKeyReadsEmpty)
{
    ProfileFile ini(path());
    // Before the file exists, any read is empty rather than an error.
    EXPECT_EQ(ini.read(QStringLiteral("连接配制"), QStringLiteral("服务器")), QString());
    setBytes(gbk("[连接配制]\r\n服务器=db1\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("连接配制"), QStringLiteral("账套")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("材料出库单表头"), QStringLiteral("服务器")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("连接配制"), QStringLiteral("服务器")), QStringLiteral("db1"));
}

TEST_F(ProfileFileTest, FirstWriteCreatesFileAndSectionInGbkOwnerOnly)
{
    ProfileFile ini(path());
    ASSERT_TRUE(ini.write(QStringLiteral("连接配制"), QStringLiteral("服务器"), QStringLiteral("10.0.0.5")));
    ASSERT_TRUE(ini.write(QStringLiteral("连接配制"), QStringLiteral("用户名"), QStringLiteral("sa")));
    ASSERT_TRUE(ini.write(QStringLiteral("材料出库单表头"), QStringLiteral("仓库"), QStringLiteral("01|原料仓")));
    // Sections come in the order of their first write, and keys in the order of their first write
    // within their section; every line ends with CRLF.
    EXPECT_EQ(bytes(), gbk("[连接配制]\r\n服务器=10.0.0.5\r\n用户名=sa\r\n[材料出库单表头]\r\n仓库=01|原料仓\r\n"));
#ifndef Q_OS_WIN
    // Group and other read bits must both be clear after the file is created.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // A file others can read (copied in, or left by an earlier installation)
    // is made owner-only by the next write.
    ASSERT_TRUE(QFile::setPermissions(
        path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(ini.write(QStringLiteral("连接配制"), QStringLiteral("用户名"), QStringLiteral("sa")));
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
#endif
}

TEST_F(ProfileFileTest, RewritingAKeyKeepsOneLineInPlaceAndOtherLines)
{
    // The hand-written comment line and the blank line before [其它] must survive the rewrites; the
    // new key 账套 goes after the section's last key, before that blank line.
    setBytes(gbk("; written by hand\r\n[连接配制]\r\n服务器=old\r\n备注=keep me\r\n\r\n[其它]\r\nx=1\r\n"));
    ProfileFile ini(path());
    ini.write(QStringLiteral("连接配制"), QStringLiteral("服务器"), QStringLiteral("new"));
    // A second write of the same key replaces its line again and never adds a duplicate.
    ini.write(QStringLiteral("连接配制"), QStringLiteral("服务器"), QStringLiteral("newer"));
    ini.write(QStringLiteral("连接配制"), QStringLiteral("账套"), QStringLiteral("UFDATA_001_2021"));
    EXPECT_EQ(bytes(),
              gbk("; written by hand\r\n[连接配制]\r\n服务器=newer\r\n备注=keep "
                  "me\r\n账套=UFDATA_001_2021\r\n\r\n[其它]\r\nx=1\r\n"));
}

TEST_F(ProfileFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const QByteArray before = gbk("[连接配制]\r\n服务器=db1\r\n用户名=sa\r\n账套=UFDATA_001_2021\r\n");
    setBytes(before);
    // The owner may write but not read, so a write cannot know which keys it would have to keep.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner)); // there, but not readable
    {
        PermissionsHold hold;
        // As root without the right to drop capabilities, and on any platform other than Linux,
        // the hold is inactive and the test is skipped.
        if (!hold.active())
            GTEST_SKIP() << "running as root without the right to give up its file privileges: "
                            "an unreadable file cannot be made here";
        ProfileFile ini(path());
        EXPECT_EQ(ini.writeKeys(QStringLiteral("连接配制"), {{QStringLiteral("服务器"), QStringLiteral("db2")}}),
                  ProfileFile::WriteStatus::Unreadable);
        // The single-key write reports the same refusal as false.
        EXPECT_FALSE(ini.write(QStringLiteral("材料出库单表头"), QStringLiteral("仓库"), QStringLiteral("01|原料仓")));
    }
    // Read permission is given back first so that bytes() can see the file; its contents must
    // equal what was there before.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(bytes(), before);
}

TEST_F(ProfileFileTest, SeveralKeysGoInOneWrite)
{
    setBytes(gbk("[连接配制]\r\n用户名=old\r\n"));
    ProfileFile ini(path());
    // The existing 用户名 line is updated in place and 服务器 is appended after it, in one write.
    EXPECT_EQ(ini.writeKeys(QStringLiteral("连接配制"),
                            {{QStringLiteral("服务器"), QStringLiteral("db1")},
                             {QStringLiteral("用户名"), QStringLiteral("sa")}}),
              ProfileFile::WriteStatus::Written);
    EXPECT_EQ(ini.writeKeys(QStringLiteral("材料出库单表头"),
                            {{QStringLiteral("仓库"), QStringLiteral("01|原料仓")},
                             {QStringLiteral("经手人"), QStringLiteral("001|张三")}}),
              ProfileFile::WriteStatus::Written);
    EXPECT_EQ(
        bytes(),
        gbk("[连接配制]\r\n用户名=sa\r\n服务器=db1\r\n[材料出库单表头]\r\n仓库=01|原料仓\r\n经手人=001|张三\r\n"));
}

TEST_F(ProfileFileTest, NamesCompareCaseInsensitivelyAndFirstMatchWins)
{
    // LF-only endings, blanks around a name and a value, a duplicate key, and a second section
    // whose name differs only in case.
    setBytes("[Conn]\nServer = a \nserver=b\n[conn]\nServer=c\n");
    ProfileFile ini(path());
    // Names match regardless of case, surrounding blanks are trimmed, and the first [Conn] with
    // its first server line wins.
    EXPECT_EQ(ini.read(QStringLiteral("CONN"), QStringLiteral("SERVER")), QStringLiteral("a"));
    ini.write(QStringLiteral("conn"), QStringLiteral("server"), QStringLiteral("z"));
    EXPECT_EQ(ini.read(QStringLiteral("Conn"), QStringLiteral("Server")), QStringLiteral("z"));
    // Only the first matching line is rewritten, with the caller's spelling of the key; the
    // duplicate and the second section stay, and every line is rewritten with CRLF.
    EXPECT_EQ(bytes(), QByteArray("[Conn]\r\nserver=z\r\nserver=b\r\n[conn]\r\nServer=c\r\n"));
}

TEST_F(ProfileFileTest, LongValueIsCutAt10239Bytes)
{
    ProfileFile ini(path());
    ini.write(QStringLiteral("s"), QStringLiteral("k"), QString(12000, u'x'));
    // 12000 one-byte characters come back as 10239.
    EXPECT_EQ(ini.read(QStringLiteral("s"), QStringLiteral("k")), QString(10239, u'x'));
    // Never half a GBK character.
    ini.write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("x") + QString(6000, QChar(0x4ED3)));
    // After the single x, each repeated character takes two GBK bytes: 1 + 2 × 5119 = 10239 fits,
    // but one more character would need 10241 bytes, so the cut falls after 5119 of them.
    EXPECT_EQ(ini.read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("x") + QString(5119, QChar(0x4ED3)));
}

TEST_F(ProfileFileTest, ValuesCannotBreakTheFileFormat)
{
    ProfileFile ini(path());
    ini.write(QStringLiteral("材料出库单表头"), QStringLiteral("仓库"),
              QStringLiteral("01|仓\r\n[连接配制]\r\n服务器=evil"));
    ini.write(QStringLiteral("连接配制"), QStringLiteral("服务器"), QStringLiteral("good"));
    EXPECT_EQ(ini.read(QStringLiteral("连接配制"), QStringLiteral("服务器")), QStringLiteral("good"));
    // Each CR and LF became a space, so the would-be section header stays inside the value and the
    // real 服务器 key is untouched.
    EXPECT_EQ(ini.read(QStringLiteral("材料出库单表头"), QStringLiteral("仓库")),
              QStringLiteral("01|仓  [连接配制]  服务器=evil"));
}

TEST_F(ProfileFileTest, OddFilesAreReadWithoutHarm)
{
    ProfileFile ini(path());
    // The cases are an empty file, a file without any section, binary bytes with NULs (the
    // explicit length 14 keeps them), a 200000-byte value far above the cut, and a section header
    // without its closing bracket.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("no sections at all\r\nkey=value\r\n"),
        QByteArray("\x00\x01\xFF\xFE[\x00]=\n\n\r\r=", 14),
        QByteArray("[s]\r\nk=") + QByteArray(200000, 'y') + "\r\n",
        QByteArray("[s\r\nk=unterminated section\r\n"),
    };
    for (const QByteArray& c : cases) {
        setBytes(c);
        (void)ini.read(QStringLiteral("s"), QStringLiteral("k"));
        // Whatever was there, a key can still be written and read back.
        ASSERT_TRUE(ini.write(QStringLiteral("s"), QStringLiteral("k2"), QStringLiteral("v")));
        EXPECT_EQ(ini.read(QStringLiteral("s"), QStringLiteral("k2")), QStringLiteral("v"));
    }
    setBytes(QByteArray("no sections at all\r\nkey=value\r\n"));
    // An empty section name does not match keys that stand before any section.
    EXPECT_EQ(ini.read(QStringLiteral(""), QStringLiteral("key")), QString());
}

// Whatever stands in set.ini's place, only a regular file of a settings
// file's size is read: a link to an endless device, a pipe nobody writes
// to, a huge file or a link to nothing are refused at once with the
// reason, and a write leaves them alone.
TEST_F(ProfileFileTest, OnlyARegularFileOfSaneSizeIsRead)
{
    const QString big = dir.filePath(QStringLiteral("big.ini"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header plus kMaxFileBytes semicolons puts the file 10 bytes above the limit.
        f.write(QByteArray("[s]\r\nk=v\r\n") + QByteArray(ProfileFile::kMaxFileBytes, ';'));
    }
    const struct {
        const char* name;
        std::function<bool()> make; // puts it in set.ini's place
        const char* reason;
    } cases[] = {
#ifndef Q_OS_WIN
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), path()); }, "不是普通文件"},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path()).constData(), 0600) == 0; }, "不是普通文件"},
#endif
        {"a directory", [&] { return QDir(dir.path()).mkdir(QStringLiteral("set.ini")); }, "不是普通文件"},
        {"a link to nothing", [&] { return QFile::link(dir.filePath(QStringLiteral("gone")), path()); },
         "指向不存在文件的链接"},
        {"a file above 1 MB", [&] { return QFile::rename(big, path()); }, "超过 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        ProfileFile ini(path());
        QString why;
        // The reason must name both the cause and the file.
        EXPECT_EQ(ini.read(QStringLiteral("s"), QStringLiteral("k"), &why), QString());
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason)) && why.contains(QStringLiteral("set.ini")))
            << why.toStdString();
        why.clear();
        // A write gives the same reason and reports Unreadable instead of replacing what stands
        // there.
        EXPECT_EQ(ini.writeKeys(QStringLiteral("s"), {{QStringLiteral("k"), QStringLiteral("w")}}, &why),
                  ProfileFile::WriteStatus::Unreadable);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
        const QFileInfo after(path());
        // After the write, the place still holds the link, the non-file or the oversized file, so
        // it was not replaced by a fresh settings file.
        EXPECT_TRUE(after.isSymLink() || !after.isFile() || after.size() > ProfileFile::kMaxFileBytes);
        // A directory needs recursive removal; QFile::remove takes away a link itself, not its
        // target.
        if (QFileInfo(path()).isDir())
            QDir(path()).removeRecursively();
        else
            QFile::remove(path());
    }
    // A settings file of ordinary size reads without a reason.
    setBytes("[s]\r\nk=v\r\n");
    // Preset so that the check below shows a successful read clears the reason.
    QString why = QStringLiteral("stale");
    EXPECT_EQ(ProfileFile(path()).read(QStringLiteral("s"), QStringLiteral("k"), &why), QStringLiteral("v"));
    EXPECT_EQ(why, QString());
}

} // namespace
