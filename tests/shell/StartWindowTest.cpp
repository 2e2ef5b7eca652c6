// The start window driven as a user would: by control names, with message
// boxes answered by the test.
#include "shell/StartWindow.h"
#include "app/AppPaths.h"
#include "app/OperationLog.h"
#include "app/ProfileFile.h"
#include "app/TextCodec.h"
#include "shell/DataDirectories.h"
#include "shell/Skin.h"
#include "shell/Translations.h"
#include "tests/support/Arrangement.h"
#include "tests/support/ShellTestEnvironment.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// One row of the window's table. tag names the data row in test output, name is the objectName
// that findChild looks up, and design is the control's rectangle at the design size. caption is
// the text expected on labels and buttons; it is empty for the group box, the combo boxes and the
// date box, where it is never compared.
struct Control {
    const char* tag;
    QString name;
    QRect design;
    QString caption;
};

// Built once as a function-local static and read twice: by the _data function for the rows, and by
// the test body for the full list of places. A control added here is therefore tested on its own
// and also counted among the others.
const QList<Control>& controlTable()
{
    static const QList<Control> table{
        {"group", u"分组框1"_s, QRect(0, -1, 800, 97), u""_s},
        {"warehouse label", u"标签_仓库"_s, QRect(3, 10, 72, 24), u"出库仓库"_s},
        {"warehouse", u"组合框_仓库"_s, QRect(81, 10, 128, 20), u""_s},
        {"handler label", u"标签_经手人"_s, QRect(215, 10, 72, 24), u"经手人"_s},
        {"handler", u"组合框_经手人"_s, QRect(296, 10, 128, 20), u""_s},
        {"date label", u"标签_出库日期"_s, QRect(3, 40, 72, 24), u"出库日期"_s},
        {"date", u"日期框_盘点日期"_s, QRect(82, 40, 128, 24), u""_s},
        {"category label", u"标签_出库类别"_s, QRect(215, 40, 72, 24), u"出库类别"_s},
        {"category", u"组合框_出库类别"_s, QRect(296, 40, 128, 20), u""_s},
        {"save", u"按钮_保存设置"_s, QRect(432, 13, 80, 32), u"保存设置"_s},
        {"scanner", u"按钮_条码枪设置"_s, QRect(520, 13, 80, 32), u"条码枪设置"_s},
        {"online", u"按钮_在线模式"_s, QRect(610, 13, 80, 32), u"在线模式"_s},
        {"person labels", u"按钮_打印人员条码"_s, QRect(432, 56, 80, 32), u"打印人员条码"_s},
        {"device labels", u"按钮_打印设备条码"_s, QRect(520, 56, 80, 32), u"打印设备条码"_s},
        {"connection", u"按钮_数据库连接"_s, QRect(610, 56, 80, 32), u"数据库连接"_s},
    };
    return table;
}

} // namespace

class StartWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh ShellTestEnvironment, and its directory must be valid before the test
    // runs. Settings files, logs and the recorded message boxes are all reached through m_env.
    void init()
    {
        m_env.reset(new ShellTestEnvironment);
        QVERIFY(m_env->dir.isValid());
    }
    // Destroying the environment after each test keeps files and recorded messages from one test
    // out of the next.
    void cleanup() { m_env.reset(); }

    // The window's table: each control with its caption, and its place as
    // the design has it at 1920x1080. Built from layouts, the window keeps
    // that arrangement and every control at least its design size.
    void controlsKeepTheWindowTablesArrangement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // One data row per table entry, named by its tag, so a failure says which control broke.
        for (const Control& c : controlTable())
            QTest::addRow("%s", c.tag) << c.name << c.caption;
    }
    void controlsKeepTheWindowTablesArrangement()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Workstation workstation;
        StartWindow w(workstation);
        QCOMPARE(w.objectName(), QStringLiteral("窗口_启动"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillmark"));
        // Only a lower bound is checked, so the layouts may open the window larger than 810x134
        // without failing.
        QVERIFY(w.width() >= 810 && w.height() >= 134);
        auto* control = w.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // qobject_cast yields null for any other widget type, so combo boxes and the date box skip
        // both caption comparisons.
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        // findChild searches recursively, so it would also find a control nested deeper. This
        // check is what pins every control except the group box itself directly under 分组框1.
        if (name != QStringLiteral("分组框1"))
            QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("分组框1"));
        // Laid out at the size it opens with.
        arrangement::layOut(w);
        // broken receives the design place of every control, not only this row's, so the named
        // control can be judged against the rest. The test passes only when it returns an empty
        // string.
        QList<arrangement::Place> places;
        for (const Control& c : controlTable())
            places.append({c.name, c.design});
        QCOMPARE(arrangement::broken(w, places, name), QString());
    }

    // Every voucher takes the day it is written: the date box shows today
    // and no key, wheel or typing changes it.
    void issueDateShowsTodayAndCannotBeChanged()
    {
        Workstation workstation;
        StartWindow w(workstation);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* date = w.findChild<QDateEdit*>(QStringLiteral("日期框_盘点日期"));
        QCOMPARE(date->date(), QDate::currentDate());
        QVERIFY(date->isReadOnly());
        QVERIFY(!date->calendarPopup());
        // Focus is set first so the key clicks and typed text reach the date box as a user's keys
        // would.
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Up);
        QTest::keyClick(date, Qt::Key_Down);
        QTest::keyClicks(date, QStringLiteral("2020-01-01"));
        // A synthetic wheel event with a vertical angle delta of 120 (one notch) at a point inside
        // the box. It is sent directly, so the result does not depend on where the pointer is.
        QWheelEvent wheel(QPointF(5, 5), date->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(date, &wheel);
        QCOMPARE(date->date(), QDate::currentDate());
    }

    // The clerk's first key starts the station: the window opens with the
    // keyboard on 在线模式, and Enter there presses it.
    void theKeyboardStartsOnTheOnlineButton()
    {
        Workstation workstation;
        StartWindow w(workstation);
        w.show();
        // The test waits for the window to be active, not just exposed, because focusWidget only
        // reports the keyboard focus once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* online = w.findChild<QPushButton*>(QStringLiteral("按钮_在线模式"));
        QCOMPARE(QApplication::focusWidget(), online);
    }

    // Qt's own buttons and calendar speak Chinese like the rest.
    void qtOwnTextsAreChinese()
    {
        // installChinese must return a non-empty result before any text is checked. The button
        // texts are tested with contains, so accelerator marks or extra characters around the word
        // still pass.
        QVERIFY(!translations::installChinese(*qApp).isEmpty());
        QMessageBox box(QMessageBox::Question, QStringLiteral("信息："), QStringLiteral("是否还要保存?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
        QVERIFY(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
        QCalendarWidget calendar;
        // The month name checks that the calendar's locale is Chinese, not only that translated
        // strings are loaded.
        QCOMPARE(calendar.locale().monthName(1), QStringLiteral("一月"));
    }

    // fill leaves all three lists unselected, and only the warehouse and handler are then chosen.
    // The save must raise exactly one Question box naming the missing 出库类别 and must not create the
    // settings file.
    void saveWithAListUnselectedWritesNothing()
    {
        Workstation workstation;
        StartWindow w(workstation);
        fill(w);
        w.findChild<QComboBox*>(u"组合框_仓库"_s)->setCurrentIndex(0);
        w.findChild<QComboBox*>(u"组合框_经手人"_s)->setCurrentIndex(0);
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_保存设置"_s), Qt::LeftButton);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("信息不完整请重新录入：请选择“出库类别”"));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Question);
        QCOMPARE(m_env->boxes.messages[0].caption, QStringLiteral("信息："));
        QVERIFY(!QFile::exists(apppaths::settingsFile()));
    }

    void saveWritesTheSelectedItemsTrimmedInOrder()
    {
        Workstation workstation;
        StartWindow w(workstation);
        fill(w);
        w.findChild<QComboBox*>(u"组合框_仓库"_s)->setCurrentIndex(1);
        w.findChild<QComboBox*>(u"组合框_经手人"_s)->setCurrentIndex(0);
        w.findChild<QComboBox*>(u"组合框_出库类别"_s)->setCurrentIndex(0);
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_保存设置"_s), Qt::LeftButton);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("保存成功！"));
        // A successful save shows a box with no icon.
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::None);
        QFile f(apppaths::settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 textcodec::toGbk(QStringLiteral(
                     "[材料出库单表头]\r\n仓库=02|成品仓\r\n经手人=0301|张三\r\n出库类别=201|生产领用\r\n")));
    }

    // A failed save says why instead of "保存成功！" and leaves set.ini as it
    // was: a name GBK cannot hold would come back as "?", and a settings
    // file that cannot be read must not be replaced by the three keys alone.
    void saveThatCannotBeStoredSaysSo()
    {
        {
            // This scope destroys the first window and workstation before the second case builds
            // its own.
            Workstation workstation;
            StartWindow w(workstation);
            fill(w);
            auto* handler = w.findChild<QComboBox*>(u"组合框_经手人"_s);
            // A Hangul name, which GBK cannot encode, is added as index 1 after the item from fill
            // and then selected.
            handler->addItem(QStringLiteral("0302|김철수"));
            for (auto* name : {"组合框_仓库", "组合框_出库类别"})
                w.findChild<QComboBox*>(QString::fromUtf8(name))->setCurrentIndex(0);
            handler->setCurrentIndex(1);
            QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_保存设置"_s), Qt::LeftButton);
            QCOMPARE(m_env->boxes.messages.size(), 1);
            QCOMPARE(m_env->boxes.messages[0].text,
                     QStringLiteral("经手人中有设置文件无法保存的字符“김철수”，请修改后重试"));
            QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
            // The settings file is still absent, so the encoding failure stopped the write before
            // anything reached disk.
            QVERIFY(!QFile::exists(apppaths::settingsFile()));
        }
        // The recorded boxes are cleared so the second case's count starts from zero.
        m_env->boxes.messages.clear();
        // Something that is there but cannot be read as a file.
        QVERIFY(QDir().mkpath(apppaths::settingsFile()));
        Workstation workstation;
        StartWindow w(workstation);
        fill(w);
        for (auto* name : {"组合框_仓库", "组合框_经手人", "组合框_出库类别"})
            w.findChild<QComboBox*>(QString::fromUtf8(name))->setCurrentIndex(0);
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_保存设置"_s), Qt::LeftButton);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QVERIFY2(m_env->boxes.messages[0].text.startsWith(QStringLiteral("无法读取设置文件")),
                 qPrintable(m_env->boxes.messages[0].text));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        // The path is still a directory afterwards: the save did not replace it.
        QVERIFY(QFileInfo(apppaths::settingsFile()).isDir());
    }

    // A log from an earlier run is written first. After prepareAndOpenLog and one 写日志 call, the
    // file must begin with those old bytes followed by "[". That shows the log was appended to
    // rather than truncated.
    void existingLogIsKeptAndDirectoriesMade()
    {
        QVERIFY(QDir().mkpath(m_env->filePath(u"syslog"_s)));
        QFile old(m_env->filePath(u"syslog/yxlog.txt"_s));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run\r\n\r\n");
        old.close();
        QVERIFY(datadirectories::prepareAndOpenLog());
        QVERIFY(QFileInfo(m_env->filePath(u"数据采集记录"_s)).isDir());
        写日志(QStringLiteral("x"));
        QFile log(m_env->filePath(u"syslog/yxlog.txt"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().startsWith("earlier run\r\n\r\n["));
    }

    void directoryThatCannotBeMadeLeavesTheLogClosed()
    {
        // A file where the directory should be: it cannot be created.
        QFile blocker(m_env->filePath(u"syslog"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // prepareAndOpenLog reports the failure by returning false, and the process-wide
        // OperationLog stays closed.
        QVERIFY(!datadirectories::prepareAndOpenLog());
        QVERIFY(!OperationLog::instance().isOpen());
    }

    void skinIsCompiledInAndApplied()
    {
        // apply sets the application's style sheet, checked here through the presence of a
        // QPushButton selector. The sheet is cleared afterwards because qApp is shared by every
        // test function in this process, and the style would otherwise carry into later layouts.
        skin::apply();
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
        qApp->setStyleSheet({});
    }

private:
    // A non-editable QComboBox selects its first item when items are added to an empty list.
    // Resetting each list to -1 leaves all three unselected, so each test chooses explicitly.
    static void fill(StartWindow& w)
    {
        auto* warehouse = w.findChild<QComboBox*>(u"组合框_仓库"_s);
        warehouse->addItems({QStringLiteral("01|原料仓"), QStringLiteral("\u300002|成品仓 ")});
        warehouse->setCurrentIndex(-1);
        auto* handler = w.findChild<QComboBox*>(u"组合框_经手人"_s);
        handler->addItem(QStringLiteral("0301|张三"));
        handler->setCurrentIndex(-1);
        auto* category = w.findChild<QComboBox*>(u"组合框_出库类别"_s);
        category->addItem(QStringLiteral("201|生产领用"));
        category->setCurrentIndex(-1);
    }

    // Owned by the test object; it is created in init and destroyed in cleanup.
    std::unique_ptr<ShellTestEnvironment> m_env;
};

// QTEST_MAIN creates the application object that the widgets and qApp above rely on, then runs
// every private slot in order.
QTEST_MAIN(StartWindowTest)
#include "StartWindowTest.moc"
