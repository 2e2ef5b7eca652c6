// The start window's created handler against the demo ERP: connection,
// directories and log, and the three header lists as a clerk sees them.
#include "app/AppPaths.h"
#include "app/OperationLog.h"
#include "app/PasswordCipher.h"
#include "app/Settings.h"
#include "erp_ui/ConnectionWindow.h"
#include "shell/StartWindow.h"
#include "tests/support/ShellTestEnvironment.h"
#include "tests/support/WriteSetting.h"
#include "tools/demo-erp/DemoErp.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Every test starts from a fresh environment with the demo ERP database built under it.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env.reset(new ShellTestEnvironment);
        QVERIFY(m_env->dir.isValid());
        QString error;
        // build writes the demo database into the "erp" directory. Its error text becomes the
        // failure message.
        QVERIFY2(demoerp::build(m_env->filePath(u"erp"_s), &error), qPrintable(error));
    }
    void cleanup() { m_env.reset(); }

    void createdHandlerConnectsAndFillsTheHeaderLists()
    {
        // The settings are written before the window is built, so onCreated finds a connection
        // instead of opening the connection window (see
        // withoutSettingsTheConnectionWindowComesFirst).
        writeDemoSettings();
        {
            // The inner scope closes the QFile, flushing it, before onCreated opens the same log.
            QFile log(m_env->filePath(u"syslog/yxlog.txt"_s));
            QVERIFY(QDir().mkpath(m_env->filePath(u"syslog"_s)));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write("earlier\r\n\r\n");
        }
        Workstation workstation;
        StartWindow w(workstation);
        // onCreated is called directly, so the whole startup runs synchronously inside the test.
        w.onCreated();
        // No message box was recorded, so the connection, the directories and the log all
        // succeeded without prompting.
        QVERIFY(m_env->boxes.messages.isEmpty());
        QVERIFY(w.erp().isOpen());
        // This matches the middle part of UFDATA_001_2021 in the settings. After switching to
        // UFDATA_002_2022 further down, the same field reads 002.
        QCOMPARE(w.erp().账套号, QStringLiteral("001"));

        auto* handler = w.findChild<QComboBox*>(u"组合框_经手人"_s);
        auto* warehouse = w.findChild<QComboBox*>(u"组合框_仓库"_s);
        auto* category = w.findChild<QComboBox*>(u"组合框_出库类别"_s);
        QStringList handlers = items(handler);
        QVERIFY(!handlers.isEmpty());
        // Only department 03, never the demo login, ordered by code.
        for (const QString& item : handlers)
            QVERIFY2(!item.startsWith(QStringLiteral("demo|")), qPrintable(item));
        // A sorted copy is compared with the list to check the order. The sort is a plain string
        // sort, so codes of equal width come out in code order.
        QStringList sorted = handlers;
        sorted.sort();
        QCOMPARE(handlers, sorted);
        // The counts of 14 handlers and 5 warehouses are tied to the demo ERP's data.
        QCOMPARE(handlers.size(), 14);
        QCOMPARE(items(warehouse).first(), QStringLiteral("01|原材料仓"));
        QCOMPARE(items(warehouse).size(), 5);
        // Every category entry must start with "20".
        for (const QString& item : items(category))
            QVERIFY(item.startsWith(QStringLiteral("20")));
        // Saved choices are not loaded back.
        for (auto* list : {handler, warehouse, category})
            QCOMPARE(list->currentIndex(), -1);

        QVERIFY(QFileInfo(m_env->filePath(u"数据采集记录"_s)).isDir());
        QVERIFY(OperationLog::instance().isOpen());
        QFile log(m_env->filePath(u"syslog/yxlog.txt"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log still holds exactly the earlier bytes: opening it neither truncated nor changed
        // the file.
        QCOMPARE(log.readAll(), QByteArray("earlier\r\n\r\n"));
    }

    // After a restart the lists show the saved header, found by code among
    // the ERP's entries; a saved value the ERP no longer has leaves its list
    // empty and the hint names it. Saving right away writes what was there.
    void savedHeaderIsShownAfterARestart_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("category");
        // hint is empty when every saved value is still in the ERP; otherwise it names each
        // missing value inside 【】.
        QTest::addColumn<QString>("hint");
        QTest::addRow("all in the ERP") << "02|五金仓"
                                        << "0001|王洋国"
                                        << "202|生产领料"
                                        << "";
        QTest::addRow("warehouse gone") << "99|无此仓"
                                        << "0001|王洋国"
                                        << "202|生产领料"
                                        << "ERP中已无已保存的出库仓库【99|无此仓】，请重新选择";
        // demo is a person, but never offered as a handler.
        QTest::addRow("handler and category gone")
            << "02|五金仓"
            << "demo|演示用户"
            << "101|采购入库"
            << "ERP中已无已保存的经手人【demo|演示用户】、出库类别【101|采购入库】，请重新选择";
    }
    void savedHeaderIsShownAfterARestart()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, handler);
        QFETCH(QString, category);
        QFETCH(QString, hint);
        writeDemoSettings();
        const QString section = QStringLiteral("材料出库单表头");
        testsettings::writeKey(section, QStringLiteral("仓库"), warehouse);
        testsettings::writeKey(section, QStringLiteral("经手人"), handler);
        testsettings::writeKey(section, QStringLiteral("出库类别"), category);
        // The bytes are captured so the test can prove that neither the restart nor the save
        // afterwards changes set.ini.
        const QByteArray before = fileBytes(apppaths::settingsFile());

        Workstation workstation;
        StartWindow w(workstation);
        w.onCreated();
        const QStringList saved{warehouse, handler, category};
        const char* names[] = {"组合框_仓库", "组合框_经手人", "组合框_出库类别"};
        for (int i = 0; i < 3; ++i) {
            auto* list = w.findChild<QComboBox*>(QString::fromUtf8(names[i]));
            // A list counts as missing when the hint holds its saved value inside 【】. In the
            // "warehouse gone" row, only 【99|无此仓】 appears, so the warehouse list must be
            // unselected and the other two must show their saved text.
            const bool missing = hint.contains(QStringLiteral("【") + saved[i] + QStringLiteral("】"));
            QCOMPARE(list->currentIndex() < 0, missing);
            QCOMPARE(list->currentText(), missing ? QString() : saved[i]);
        }
        auto* hintLabel = w.findChild<QLabel*>(u"标签_表头提示"_s);
        QVERIFY(hintLabel);
        QCOMPARE(hintLabel->toolTip(), hint);
        // The tooltip always holds the full hint. The label shows either the full hint or an
        // elided text ending in "…" (U+2026).
        QVERIFY(hintLabel->text() == hint || hintLabel->text().endsWith(QChar(0x2026)));

        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_保存设置"_s), Qt::LeftButton);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        // An empty list makes the save report incomplete input and write nothing. With all values
        // present, the save succeeds and writes the very same bytes, so the final comparison holds
        // in both cases.
        if (hint.isEmpty())
            QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("保存成功！"));
        else
            QVERIFY2(m_env->boxes.messages[0].text.startsWith(QStringLiteral("信息不完整请重新录入：请选择“")),
                     qPrintable(m_env->boxes.messages[0].text));
        QCOMPARE(fileBytes(apppaths::settingsFile()), before);
    }

    void withoutSettingsTheConnectionWindowComesFirst()
    {
        // The test starts with no settings file at all.
        QVERIFY(!settings::fileExists());
        bool windowSeen = false;
        // While the connection window is open the user enters the demo
        // settings; closing it lets the connection go ahead.
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("窗口_数据库连接配制"));
            windowSeen = true;
            writeDemoSettings();
            window->reject();
        });
        Workstation workstation;
        StartWindow w(workstation);
        w.onCreated();
        QVERIFY(windowSeen);
        QVERIFY(w.erp().isOpen());
        QVERIFY(w.findChild<QComboBox*>(u"组合框_仓库"_s)->count() > 0);
    }

    void onlineModeOpensTheScanningStation()
    {
        writeDemoSettings();
        Workstation workstation;
        StartWindow w(workstation);
        w.onCreated();
        bool windowSeen = false;
        // The timer is armed before the click because the click opens a modal dialog that blocks.
        // The lambda runs inside that dialog's event loop and closes it.
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("窗口_在线扫码出库"));
            QCOMPARE(window->parentWidget(), &w);
            windowSeen = true;
            window->reject();
        });
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_在线模式"_s), Qt::LeftButton);
        QVERIFY(windowSeen);
    }

    // 数据库连接 opens the connection window over the start window: 取消
    // only closes it (the program and its connection go on); Apply with
    // tested settings makes the program work on them at once.
    void connectionButtonOpensTheConnectionWindow()
    {
        writeDemoSettings();
        Workstation workstation;
        StartWindow w(workstation);
        w.onCreated();
        QVERIFY(w.erp().isOpen());
        QString opened;
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            opened = window->objectName();
            QCOMPARE(window->parentWidget(), &w);
            // The dialog is cancelled through its own button, so the window's cancel handling
            // runs.
            QTest::mouseClick(window->findChild<QPushButton*>(u"按钮_取消"_s), Qt::LeftButton);
        });
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_数据库连接"_s), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("窗口_数据库连接配制"));
        QVERIFY(w.erp().isOpen());

        // A second account set on the same server: chosen, tested, applied.
        QVERIFY(
            QFile::copy(m_env->filePath(u"erp/UFDATA_001_2021.db"_s), m_env->filePath(u"erp/UFDATA_002_2022.db"_s)));
        {
            // The copied account database is registered in master.db's SysDatabases so the
            // connection window can offer it. The QSqlDatabase lives only in this scope;
            // removeDatabase comes after it is gone, because removing a connection still in use
            // triggers a warning.
            QSqlDatabase master = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("master-edit"));
            master.setDatabaseName(m_env->filePath(u"erp/master.db"_s));
            QVERIFY(master.open());
            QSqlQuery q(master);
            QVERIFY2(q.exec(QStringLiteral("insert into SysDatabases (Name, dbid) values ('UFDATA_002_2022', 99)")),
                     qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("master-edit"));
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            auto* list = window->findChild<QComboBox*>(u"组合框_账套列表"_s);
            // The popup is opened and closed as a user would, so whatever the window does on popup
            // has run before findText looks for UFDATA_002_2022.
            list->showPopup();
            list->hidePopup();
            list->setCurrentIndex(list->findText(QStringLiteral("UFDATA_002_2022")));
            QTest::mouseClick(window->findChild<QPushButton*>(u"按钮_测试"_s), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>(u"按钮_应用"_s), Qt::LeftButton);
            if (window->isVisible()) // never hang the test: what went wrong is in the messages
                window->reject();
        });
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮_数据库连接"_s), Qt::LeftButton);
        QVERIFY(w.erp().isOpen());
        // Two recorded messages are expected: the second-to-last reports the successful test and
        // the last reports the finished apply. The size guard turns too few messages into a failed
        // comparison instead of an out-of-range index.
        QCOMPARE(m_env->boxes.messages.size() >= 2 ? m_env->boxes.messages[m_env->boxes.messages.size() - 2].text
                                                   : QString(),
                 QStringLiteral("测试连接成功！"));
        // After apply, the program works on the new account set at once: the account number reads
        // 002 and the warehouse list is refilled.
        QCOMPARE(w.erp().账套号, QStringLiteral("002"));
        QVERIFY(w.findChild<QComboBox*>(u"组合框_仓库"_s)->count() > 0);
        QCOMPARE(m_env->boxes.messages.last().text, QStringLiteral("配制完成！"));
    }

private:
    // Writes the connection section. The server is "sqlite:" followed by the erp directory, the
    // user is sa, the account set is UFDATA_001_2021, and the password is 加密密码 applied to an empty
    // string.
    void writeDemoSettings()
    {
        testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"),
                               QStringLiteral("sqlite:") + m_env->filePath(u"erp"_s));
        testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("用户名"), QStringLiteral("sa"));
        testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("账套"), QStringLiteral("UFDATA_001_2021"));
        testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("密码"), 加密密码(QString()));
    }
    // A file that cannot be opened yields empty bytes, so two reads of an absent file still
    // compare equal.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Collects every item text in list order, whatever is currently selected.
    static QStringList items(const QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->itemText(i));
        return out;
    }

    std::unique_ptr<ShellTestEnvironment> m_env;
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
