// The personnel and device label windows driven by their control names, on
// a copy of the demo ERP, with message boxes answered by the test and
// print jobs sent to PDF files.
#include "app/Settings.h"
#include "app/TextCodec.h"
#include "labels/DeviceLabelWindow.h"
#include "labels/PersonLabelWindow.h"
#include "shell/DataDirectories.h"
#include "shell/StartWindow.h"
#include "tests/labels/LabelTestSupport.h"
#include "tests/support/Arrangement.h"
#include "tests/support/ShellTestEnvironment.h"
#include "tests/support/TestGate.h"
#include "tests/support/WriteSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

using namespace labeltest;

namespace {

// The settings sections of the two windows. Tests write the other window's section with different
// values, which shows that each window reads and writes only its own section.
const QString kPersonSection = QStringLiteral("人员打印机配制");
const QString kDeviceSection = QStringLiteral("设备打印机配制");
// The nine keys of a section, in a fixed order. The tests' box lists are indexed in step with it,
// so index 4 is the printer, which has no line edit, and index 6 is the bottom margin.
const QStringList kKeys = {u"纸张长"_s, u"纸张宽"_s, u"二维码长"_s, u"二维码宽"_s, u"打印机"_s,
                           u"边距上"_s, u"边距下"_s, u"边距左"_s,   u"边距右"_s};

// Looks up a control by object name anywhere below w. When none is found it logs the name before
// returning null, so a later failure can be traced back to the control that was asked for.
template <class T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Clicks through QTest's mouse path, so the button reacts as it would to a user. When the button
// opens a modal window, the call comes back only after that window closes.
void click(QWidget* w, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Both windows give their grid the same object name, so this one lookup serves the person tests
// and the device tests alike.
QTableWidget* grid(QWidget* w)
{
    return child<QTableWidget>(w, QStringLiteral("高级表格_人员"));
}

// Returns the texts of column c for every grid row, hidden rows included. Tests use column 1 for
// the codes the windows list.
QStringList column(QWidget* w, int c)
{
    QStringList out;
    for (int r = 0; r < grid(w)->rowCount(); ++r)
        out << grid(w)->item(r, c)->text();
    return out;
}

// row counts from 1, like the window's isTicked and setTicked, hence row - 1. The QR picture of a
// row sits in column 4 as a QImage in the decoration role.
QStringList decodedCell(QWidget* w, int row)
{
    const QImage picture = grid(w)->item(row - 1, 4)->data(Qt::DecorationRole).value<QImage>();
    // The 50-pixel picture has a narrow quiet zone; zbar reads it surely
    // with a white border around it.
    QImage framed(picture.width() + 40, picture.height() + 40, QImage::Format_RGB32);
    // Copies the picture into the white canvas at an offset of 20, which leaves a 20-pixel white
    // border on every side. For example, a 50x50 picture becomes a 90x90 image.
    framed.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            framed.setPixel(x + 20, y + 20, picture.pixel(x, y));
    // Scales the framed image fourfold, for example from 90x90 to 360x360, so that every module
    // spans more pixels when zbar decodes it.
    return decode(framed.scaled(framed.size() * 4));
}

// The label most tests print: 50 x 30 mm, QR 22 mm, margins 2.
void fillSizes(QWidget* w)
{
    // The paper is 50 wide and 30 high and the QR is 22 by 22. Only the top and left margins are
    // set; the bottom and right boxes keep whatever the window loaded.
    setBox(w, "编辑框_纸张长", QStringLiteral("50"));
    setBox(w, "编辑框_纸张宽", QStringLiteral("30"));
    setBox(w, "编辑框_二维码长", QStringLiteral("22"));
    setBox(w, "编辑框_二维码宽", QStringLiteral("22"));
    setBox(w, "编辑框_上", QStringLiteral("2"));
    setBox(w, "编辑框_左", QStringLiteral("2"));
}

// Data rows for a test that runs on both windows.
void bothWindows()
{
    // Adds a bool column "person" to the test's data. Each test reads it with QFETCH and passes it
    // to open(), where true gives the person window and false the device window.
    QTest::addColumn<bool>("person");
    QTest::addRow("person") << true;
    QTest::addRow("device") << false;
}

// The window tables: each control with its caption and its place as the
// design has it at 1920x1080.
struct Control {
    // tag names the data row, name is the control's object name, and design is the rectangle
    // handed to arrangement::broken. caption is the text checked only on labels, buttons and group
    // boxes; the other controls leave it empty.
    const char* tag;
    QString name;
    QRect design;
    QString caption;
};

QList<Control> controlTable(bool person)
{
    // Only the outer group, the grid, the read button's caption and the select buttons differ
    // between the two windows; every other row is shared. Each device position is the person one
    // moved by 8 right and 5 down, for example the grid from (0,104) to (8,109).
    QList<Control> table{
        {"group", u"分组框1"_s, (person ? QRect(0, 3, 984, 96) : QRect(8, 8, 984, 96)), u"设置"_s},
        {"paper group", u"分组框_纸张长宽"_s, QRect(8, 15, 191, 70), u"纸张长宽(毫米)"_s},
        {"paper w label", u"标签_长"_s, QRect(8, 16, 24, 23), u"宽:"_s},
        {"paper w", u"编辑框_纸张长"_s, QRect(40, 16, 48, 20), u""_s},
        {"paper h label", u"标签_宽"_s, QRect(96, 16, 24, 23), u"高:"_s},
        {"paper h", u"编辑框_纸张宽"_s, QRect(128, 16, 48, 20), u""_s},
        {"paper save", u"按钮_纸张设置"_s, QRect(120, 40, 64, 22), u"保存"_s},
        {"qr group", u"分组框_二维码"_s, QRect(200, 16, 191, 70), u"二维码长宽(毫米)"_s},
        {"qr h label", u"标签_长1"_s, QRect(8, 16, 24, 23), u"高:"_s},
        {"qr long", u"编辑框_二维码长"_s, QRect(40, 16, 48, 20), u""_s},
        {"qr w label", u"标签_宽1"_s, QRect(96, 16, 24, 23), u"宽:"_s},
        {"qr wide", u"编辑框_二维码宽"_s, QRect(128, 16, 48, 20), u""_s},
        {"qr save", u"按钮_二维码设置"_s, QRect(120, 40, 64, 22), u"保存"_s},
        {"margin group", u"分组框_打印边距"_s, QRect(400, 16, 240, 70), u"打印边距(毫米)"_s},
        {"top label", u"标签_上"_s, QRect(8, 16, 24, 23), u"上:"_s},
        {"top", u"编辑框_上"_s, QRect(40, 16, 48, 20), u""_s},
        {"bottom label", u"标签_宽2"_s, QRect(96, 16, 24, 23), u"下:"_s},
        {"bottom", u"编辑框_下"_s, QRect(128, 16, 48, 20), u""_s},
        {"left label", u"标签_长3"_s, QRect(8, 40, 24, 23), u"左:"_s},
        {"left", u"编辑框_左"_s, QRect(40, 40, 48, 20), u""_s},
        {"right label", u"标签_宽3"_s, QRect(96, 40, 24, 23), u"右:"_s},
        {"right", u"编辑框_右"_s, QRect(128, 40, 48, 20), u""_s},
        {"margin save", u"按钮_边距设置"_s, QRect(184, 14, 48, 41), u"保存"_s},
        {"printer group", u"分组框_打印机设置"_s, QRect(648, 16, 191, 70), u"打印机设置"_s},
        {"printer", u"组合框_打印机"_s, QRect(8, 16, 176, 20), u""_s},
        {"printer save", u"按钮_默认打印机"_s, QRect(112, 40, 64, 22), u"保存"_s},
        {"read", u"按钮_读取U8"_s, QRect(848, 13, 128, 32), (person ? u"读取U8人员档案"_s : u"读取U8设备档案"_s)},
        {"print", u"按钮_打印"_s, QRect(848, 56, 128, 32), u"打  印"_s},
        {"grid", u"高级表格_人员"_s, (person ? QRect(0, 104, 728, 272) : QRect(8, 109, 728, 443)), u""_s},
    };
    // The select buttons follow the same shift. Select-all moves from (744,112) in the person
    // window to (752,117) in the device window, which is the same 8 by 5 offset as the group and
    // the grid.
    if (person)
        table << Control{"select all", u"按钮_全选"_s, QRect(744, 112, 80, 32), u"全选"_s}
              << Control{"select none", u"按钮_全不选"_s, QRect(744, 160, 80, 32), u"全不选"_s};
    else
        table << Control{"select all", u"按钮_全选"_s, QRect(752, 117, 80, 32), u"全选"_s}
              << Control{"select none", u"按钮_全不选"_s, QRect(752, 165, 80, 32), u"全不选"_s};
    return table;
}

// Builds a fresh window with no parent on each call. The unique_ptr ties its lifetime to the
// calling test function.
std::unique_ptr<LabelWindow> open(bool person, ErpSession& erp)
{
    if (person)
        return std::make_unique<PersonLabelWindow>(erp);
    return std::make_unique<DeviceLabelWindow>(erp);
}

} // namespace

// Qt Test runs each private slot as a test. init and cleanup wrap every test function, so each one
// starts with a new shell environment, a new copy of the demo ERP and an empty output folder.
class LabelWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The QR module is started once per process, so starting it once before all the tests is
    // enough.
    void initTestCase() { startQrModule(); }
    void init()
    {
        // The environment is created first. The ERP and the windows opened afterwards work inside
        // it, and its recorded message boxes are what the tests inspect.
        m_env = std::make_unique<ShellTestEnvironment>();
        m_erp = std::make_unique<DemoErp>();
        m_out = std::make_unique<QTemporaryDir>();
        // A demo ERP that did not open fails the test here in init, before the test body runs.
        QVERIFY(m_erp->isReady());
    }
    void cleanup()
    {
        // Tears down in the reverse order of creation: the ERP goes before the environment it was
        // opened in. m_out is replaced by the next init, which removes the previous temporary
        // folder.
        m_erp.reset();
        m_env.reset();
    }

    // Built from layouts, each window keeps the arrangement of its table
    // and every control at least its design size; the window opens at its
    // design place and size or larger.
    void controlsKeepTheWindowTablesArrangement_data()
    {
        // Adds one data row per control per window, named like "person paper w" or "device grid".
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        for (bool person : {true, false})
            for (const Control& c : controlTable(person))
                QTest::addRow("%s %s", person ? "person" : "device", c.tag) << person << c.name << c.caption;
    }
    void controlsKeepTheWindowTablesArrangement()
    {
        QFETCH(bool, person);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto w = open(person, m_erp->session);
        QCOMPARE(w->objectName(), person ? QStringLiteral("窗口_人员条码打印") : QStringLiteral("窗口_设备码打印"));
        QCOMPARE(w->windowTitle(), person ? QStringLiteral("打印人员条码") : QStringLiteral("设备码打印"));
        // The window opens at (50,50). Its size may exceed the design size (996x413 for the person
        // window, 1002x598 for the device window) but must not fall below it.
        QCOMPARE(w->pos(), QPoint(50, 50));
        const QSize design = person ? QSize(996, 413) : QSize(1002, 598);
        QVERIFY(w->width() >= design.width() && w->height() >= design.height());
        // A null parent means the window is top-level and owned only by the test's unique_ptr.
        QCOMPARE(w->parent(), nullptr);
        auto* control = w->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // Only labels, buttons and group boxes have a caption to compare. Line edits, the combo
        // box and the grid are checked for their place alone.
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), caption);
        // Laid out at the size it opens with.
        arrangement::layOut(*w);
        // Gathers the places of the whole table, not only the control under test. broken returns
        // an empty string when the named control keeps the arrangement; any text it returns
        // becomes the failure message.
        QList<arrangement::Place> places;
        for (const Control& c : controlTable(person))
            places.append({c.name, c.design});
        QCOMPARE(arrangement::broken(*w, places, name), QString());
    }

    void startWindowOpensThemModallyWithoutOwner_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addRow("person") << "按钮_打印人员条码"
                                << "窗口_人员条码打印";
        QTest::addRow("device") << "按钮_打印设备条码"
                                << "窗口_设备码打印";
    }
    void startWindowOpensThemModallyWithoutOwner()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        // A start window is built around a workstation object so that its buttons can be clicked
        // just as the program's main window would be.
        Workstation workstation;
        StartWindow start(workstation);
        QString opened;
        bool owned = true;
        // This single-shot timer runs in the event loop of the modal window that the click opens,
        // since the click blocks until that window closes. It records the modal window's name and
        // whether it has a parent, then closes it so the click can return. If no modal window is
        // active, nothing is recorded and the comparisons below fail.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal->objectName();
            owned = modal->parentWidget() != nullptr;
            modal->close();
        });
        click(&start, button); // returns once the window has closed
        QCOMPARE(opened, window);
        // owned starts as true, so this check passes only after the timer has seen a modal window
        // with no parent.
        QVERIFY(!owned);
    }

    void selectAllTicksTheRowsTheFilterShows_data() { bothWindows(); }
    void selectAllTicksTheRowsTheFilterShows()
    {
        QFETCH(bool, person);
        auto w = open(person, m_erp->session);
        // Reading fills the grid from the demo ERP; codes[2] needs at least four rows, which the
        // next check ensures.
        click(w.get(), QStringLiteral("按钮_读取U8"));
        const QStringList codes = column(w.get(), 1);
        QVERIFY(codes.size() > 3);
        // One code typed in lower case finds its row among all the others.
        const QString wanted = codes[2];
        // The code is typed key by key into the filter box, in lower case, so that a match has to
        // ignore case.
        QTest::keyClicks(child<QLineEdit>(w.get(), QStringLiteral("编辑框_筛选")), wanted.toLower());
        QTableWidget* g = grid(w.get());
        QStringList shown;
        for (int r = 0; r < g->rowCount(); ++r)
            if (!g->isRowHidden(r))
                shown << g->item(r, 1)->text();
        QVERIFY(shown.contains(wanted));
        // The wanted code is still shown while fewer rows are shown than were read, which proves
        // the filter hides at least one row.
        QVERIFY(shown.size() < codes.size());
        click(w.get(), QStringLiteral("按钮_全选"));
        // Select-all ticks exactly the visible rows: data row r (counted from 1) is ticked only
        // when its code, codes[r - 1], is among the shown codes.
        for (int row = 1; row <= w->dataRowCount(); ++row)
            QCOMPARE(w->isTicked(row), shown.contains(codes[row - 1]));
        // Clearing the filter brings every row back into view.
        child<QLineEdit>(w.get(), QStringLiteral("编辑框_筛选"))->clear();
        for (int r = 0; r < g->rowCount(); ++r)
            QVERIFY(!g->isRowHidden(r));
        click(w.get(), QStringLiteral("按钮_全选"));
        // Select-all on the full list followed by select-none must leave no row ticked.
        click(w.get(), QStringLiteral("按钮_全不选"));
        for (int row = 1; row <= w->dataRowCount(); ++row)
            QVERIFY(!w->isTicked(row));
    }

    void theListGrowsWithTheWindow_data() { bothWindows(); }
    void theListGrowsWithTheWindow()
    {
        QFETCH(bool, person);
        auto w = open(person, m_erp->session);
        // The window is shown and exposed so that its layouts run and the geometries compared
        // below are real ones.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* g = grid(w.get());
        const QRect before = g->geometry();
        auto* selectAll = child<QPushButton>(w.get(), QStringLiteral("按钮_全选"));
        const QPoint buttonBefore = selectAll->pos();
        // Grows the window by 200 in width and 150 in height.
        w->resize(w->width() + 200, w->height() + 150);
        // QTRY_COMPARE waits for the layout to settle. The grid takes all of the extra width and
        // height while its top-left corner stays put.
        QTRY_COMPARE(g->geometry(), before.adjusted(0, 0, 200, 150));
        // The select-all button moves right by the full 200 but not down, and it stays to the
        // right of the grown grid.
        QCOMPARE(selectAll->pos(), buttonBefore + QPoint(200, 0));
        QVERIFY(selectAll->geometry().left() > g->geometry().right());
    }

    void gridHasItsColumns_data()
    {
        QTest::addColumn<bool>("person");
        QTest::addColumn<QStringList>("headers");
        QTest::addRow("person") << true << QStringList{u"选择"_s, u"工号"_s, u"姓名"_s, u"部门"_s, u"二维码"_s};
        QTest::addRow("device") << false
                                << QStringList{u"选择"_s, u"设备编码"_s, u"设备名称"_s, u"线别"_s, u"二维码"_s};
    }
    void gridHasItsColumns()
    {
        QFETCH(bool, person);
        QFETCH(QStringList, headers);
        auto w = open(person, m_erp->session);
        QTableWidget* g = grid(w.get());
        // A freshly opened window already has its five columns and has no rows until reading.
        QCOMPARE(g->columnCount(), 5);
        QCOMPARE(g->rowCount(), 0);
        // The expected width in pixels of each column, in header order; for example column 3,
        // department or line, is 150.
        const int widths[] = {40, 100, 100, 150, 100};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(g->horizontalHeaderItem(c)->text(), headers[c]);
            QCOMPARE(g->columnWidth(c), widths[c]);
        }
    }

    void settingsAreLoadedIntoTheBoxes_data() { bothWindows(); }
    void settingsAreLoadedIntoTheBoxes()
    {
        QFETCH(bool, person);
        const QString section = person ? kPersonSection : kDeviceSection;
        const QString other = person ? kDeviceSection : kPersonSection;
        // Each key gets its own value, and the printer name contains a blank. The other window's
        // section is filled with "9" throughout, so a value read from the wrong section would show
        // up as 9.
        const QStringList values = {u"60"_s, u"40"_s, u"20"_s, u"30"_s, u"标签 打印机"_s,
                                    u"1"_s,  u"2"_s,  u"3"_s,  u"4"_s};
        for (int i = 0; i < kKeys.size(); ++i) {
            testsettings::writeKey(section, kKeys[i], values[i]);
            testsettings::writeKey(other, kKeys[i], QStringLiteral("9"));
        }
        auto w = open(person, m_erp->session);
        // The empty entry stands for the printer, which is checked through the combo box's current
        // text instead of a line edit. The indexes match kKeys and values.
        const QStringList boxes = {
            u"编辑框_纸张长"_s, u"编辑框_纸张宽"_s, u"编辑框_二维码长"_s, u"编辑框_二维码宽"_s, u""_s,
            u"编辑框_上"_s,     u"编辑框_下"_s,     u"编辑框_左"_s,       u"编辑框_右"_s};
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].isEmpty())
                QCOMPARE(child<QComboBox>(w.get(), QStringLiteral("组合框_打印机"))->currentText(), values[i]);
            else
                QCOMPARE(child<QLineEdit>(w.get(), boxes[i])->text(), values[i]);
        }
    }

    // A box keeps what is typed: "1e9" is not silently read as 19, nor "5O"
    // (letter O) as 5. Saving refuses it and says why.
    void sizesThatAreNoWholeNumberAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("says");
        // Each row gives the box to spoil, the text typed into it, the save button of that box's
        // group and the exact error expected. Paper and QR sizes must be 1 to 500 and margins 0 to
        // 500, so the margin rows -1 and 501 are refused as out of range, not as "not whole".
        QTest::addRow("paper 1e9")
            << "编辑框_纸张长"
            << "1e9"
            << "按钮_纸张设置"
            << "纸张尺寸未保存：纸张长宽的“宽:”框中的“1e9”不是整数（只能填数字，不能有字母、小数点或符号）："
               "应为 1 到 500 之间的整毫米数";
        QTest::addRow("QR 5O")
            << "编辑框_二维码宽"
            << "5O"
            << "按钮_二维码设置"
            << "二维码尺寸未保存：二维码长宽的“宽:”框中的“5O”不是整数（只能填数字，不能有字母、小数点或符号）："
               "应为 1 到 500 之间的整毫米数";
        QTest::addRow("QR 2.5")
            << "编辑框_二维码长"
            << "2.5"
            << "按钮_二维码设置"
            << "二维码尺寸未保存：二维码长宽的“高:”框中的“2.5”不是整数（只能填数字，不能有字母、小数点或符号）："
               "应为 1 到 500 之间的整毫米数";
        QTest::addRow("margin -1")
            << "编辑框_右"
            << "-1"
            << "按钮_边距设置"
            << "打印边距未保存：打印边距的“右:”框中的“-1”无效：应为 0 到 500 之间的整毫米数（只能填数字）";
        QTest::addRow("margin 501")
            << "编辑框_上"
            << "501"
            << "按钮_边距设置"
            << "打印边距未保存：打印边距的“上:”框中的“501”无效：应为 0 到 500 之间的整毫米数（只能填数字）";
    }
    void sizesThatAreNoWholeNumberAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, says);
        // These rows are checked on the person window only.
        auto w = open(true, m_erp->session);
        // The other boxes get valid sizes, so the one spoiled box is the only reason for the
        // refusal.
        fillSizes(w.get());
        QLineEdit* edit = child<QLineEdit>(w.get(), box);
        edit->clear();
        QTest::keyClicks(edit, typed);
        // The box must hold exactly what was typed. Nothing may reject or alter a keystroke before
        // saving sees the text.
        QCOMPARE(edit->text(), typed);
        click(w.get(), button);
        // The test environment records message boxes instead of showing them. Exactly one error is
        // expected.
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, says);
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        // A refused save writes nothing at all; set.ini is not even created.
        QVERIFY(!QFile::exists(m_env->filePath(u"set.ini"_s)));
    }

    void eachSaveButtonWritesExactlyItsKeys_data()
    {
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("keys");
        for (bool person : {true, false}) {
            const char* w = person ? "person " : "device ";
            // Adds one row per save button per window: paper, QR and margins, each with the keys
            // it is expected to write.
            QTest::addRow("%spaper", w) << person << "按钮_纸张设置" << QStringList{u"纸张长"_s, u"纸张宽"_s};
            QTest::addRow("%sqr", w) << person << "按钮_二维码设置" << QStringList{u"二维码长"_s, u"二维码宽"_s};
            QTest::addRow("%smargins", w)
                << person << "按钮_边距设置" << QStringList{u"边距上"_s, u"边距下"_s, u"边距左"_s, u"边距右"_s};
        }
    }
    void eachSaveButtonWritesExactlyItsKeys()
    {
        QFETCH(bool, person);
        QFETCH(QString, button);
        QFETCH(QStringList, keys);
        const QString section = person ? kPersonSection : kDeviceSection;
        auto w = open(person, m_erp->session);
        const QStringList boxes = {
            u"编辑框_纸张长"_s, u"编辑框_纸张宽"_s, u"编辑框_二维码长"_s, u"编辑框_二维码宽"_s, u""_s,
            u"编辑框_上"_s,     u"编辑框_下"_s,     u"编辑框_左"_s,       u"编辑框_右"_s};
        // Each line edit gets 90 - 10*i for its index i in kKeys. That gives 90, 80, 70 and 60 for
        // the paper and QR boxes, skips index 4 (the printer), and gives 40, 30, 20 and 10 for
        // top, bottom, left and right.
        for (int i = 0; i < boxes.size(); ++i)
            if (!boxes[i].isEmpty())
                QTest::keyClicks(child<QLineEdit>(w.get(), boxes[i]), QString::number(90 - 10 * i));
        // The bottom margin, which would have held 30, is cleared so that the test covers an empty
        // margin being saved.
        child<QLineEdit>(w.get(), QStringLiteral("编辑框_下"))->clear(); // an empty margin is stored empty
        click(w.get(), button);
        for (int i = 0; i < kKeys.size(); ++i) {
            // Keys outside the button's group must read back empty, and so must the bottom margin
            // at index 6. For example, the margins button gives 边距上 40, 边距下 empty, 边距左 20 and 边距右
            // 10.
            const QString expected = !keys.contains(kKeys[i]) || i == 6 ? QString() : QString::number(90 - 10 * i);
            QCOMPARE(settings::readKey(section, kKeys[i]), expected);
            // Saving from one window never leaves a value in the other window's section.
            QCOMPARE(settings::readKey(person ? kDeviceSection : kPersonSection, kKeys[i]), QString());
        }
        if (keys.contains(QStringLiteral("边距下"))) // written, as the empty text typed
            QVERIFY(QFile(m_env->filePath(u"set.ini"_s)).open(QIODevice::ReadOnly));
        // A valid save shows no message.
        QVERIFY(m_env->boxes.messages.isEmpty());
    }

    void printerSaveWithNothingSelectedStoresEmptyAndPrintingAsksForAPrinter()
    {
        // A printer name is stored before the window opens. The save below must replace it with
        // the empty selection.
        testsettings::writeKey(kPersonSection, QStringLiteral("打印机"), QStringLiteral("Label"));
        auto w = open(true, m_erp->session);
        // While this object exists, labels go to PDF files in m_out and any non-empty printer name
        // counts as installed. So here only the empty name can make printing fail.
        const PdfFilePrinters printers(m_out->path());
        w->show();
        // The window must be active for the focus check at the end to mean anything.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        click(w.get(), QStringLiteral("按钮_默认打印机"));
        // Saving with no printer selected stores an empty value, which overwrites "Label".
        QCOMPARE(settings::readKey(kPersonSection, QStringLiteral("打印机")), QString());
        click(w.get(), QStringLiteral("按钮_读取U8"));
        click(w.get(), QStringLiteral("按钮_全选"));
        click(w.get(), QStringLiteral("按钮_打印"));
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("请先设置打印机！！"));
        QCOMPARE(m_env->boxes.messages[0].caption, QStringLiteral("错误提示"));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        // After the error, focus is moved to the printer combo box.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(w.get(), QStringLiteral("组合框_打印机")));
        // No label file was written.
        QVERIFY(QDir(m_out->path()).isEmpty());
    }

    void printerNameTheSettingsFileCannotHoldIsRefused()
    {
        testsettings::writeKey(kPersonSection, QStringLiteral("打印机"), QStringLiteral("Label"));
        QFile ini(m_env->filePath(u"set.ini"_s));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Keeps the settings file's bytes so that the refusal can be shown to leave the file
        // unchanged.
        const QByteArray before = ini.readAll();
        ini.close();
        auto w = open(true, m_erp->session);
        auto* list = child<QComboBox>(w.get(), QStringLiteral("组合框_打印机"));
        // Hangul has no place in GBK: stored, it would come back as "?".
        list->addItem(QStringLiteral("라벨 프린터"));
        // Makes the added name the current selection, so that the save button tries to store it.
        list->setCurrentIndex(list->count() - 1);
        click(w.get(), QStringLiteral("按钮_默认打印机"));
        QCOMPARE(m_env->boxes.messages.size(), 1);
        // The refusal names the printer in its text. QVERIFY2 prints the whole message when the
        // check fails.
        QVERIFY2(m_env->boxes.messages[0].text.contains(QStringLiteral("打印机")),
                 qPrintable(m_env->boxes.messages[0].text));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The refused save leaves the file byte for byte as it was, and the stored printer still
        // reads "Label".
        QCOMPARE(ini.readAll(), before);
        QCOMPARE(settings::readKey(kPersonSection, QStringLiteral("打印机")), QStringLiteral("Label"));
    }

    void printerThatIsNotInstalledStopsPrinting()
    {
        // Stored name with Chinese and blanks; the system has no such printer.
        testsettings::writeKey(kDeviceSection, QStringLiteral("打印机"), QStringLiteral("仓库 标签 打印机 2"));
        // No PdfFilePrinters is created in this test, so nothing marks the stored name as
        // installed.
        auto w = open(false, m_erp->session);
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // One row is ticked, so the missing printer is the only reason printing stops. The message
        // is the same one shown for an empty printer.
        w->setTicked(1, true);
        click(w.get(), QStringLiteral("按钮_打印"));
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("请先设置打印机！！"));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
    }

    void readFillsPeopleInQueryOrder()
    {
        // Adds a person with job number 00123, which sorts first, and a person with no job number,
        // whom the read must leave out.
        QVERIFY(m_erp->exec(QStringLiteral("insert into hr_hi_person (cPsn_Num, cPsn_Name, cDept_num, JobNumber) "
                                           "values ('9001', '测试工', '03', '00123')")));
        QVERIFY(m_erp->exec(QStringLiteral("insert into hr_hi_person (cPsn_Num, cPsn_Name, cDept_num, JobNumber) "
                                           "values ('9002', '无工号', '03', NULL)")));
        auto w = open(true, m_erp->session);
        // Clears the trace so that it holds only the statements the read sends.
        testGate(m_erp->session.数据库连接).clearTrace();
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // The exact SQL text is compared, double spaces included, so any change to the wording of
        // the statement fails this check.
        QCOMPARE(testGate(m_erp->session.数据库连接).trace(),
                 QStringList{QStringLiteral(
                     "select  ry.JobNumber as 工号,cPsn_Name as 姓名,bm.cDepName as 部门名称 from hr_hi_person ry "
                     "inner join department bm on ry.cDept_num=bm.cDepCode  and ry.JobNumber is not null order by "
                     "ry.JobNumber")});
        // The expected order comes from an independent query on a connection of its own. It uses
        // the same join, the same null filter and the same ordering by job number.
        const QStringList expected = m_erp->column(
            QStringLiteral("select JobNumber from hr_hi_person p join department d on p.cDept_num = d.cDepCode "
                           "where JobNumber is not null order by JobNumber"));
        QVERIFY(expected.size() > 10);
        QCOMPARE(column(w.get(), 1), expected);
        QVERIFY(!column(w.get(), 2).contains(QStringLiteral("无工号")));
        QCOMPARE(w->dataRowCount(), expected.size());
        QCOMPARE(expected.first(), QStringLiteral("00123"));
        QCOMPARE(grid(w.get())->item(0, 2)->text(), QStringLiteral("测试工"));
        // A person's QR holds "R" followed by the job number; for example, row 1 decodes to
        // R00123.
        QCOMPARE(decodedCell(w.get(), 1), QStringList{QStringLiteral("R00123")});
        QCOMPARE(decodedCell(w.get(), w->dataRowCount()), QStringList{u"R"_s + expected.last()});
        // Every row is 60 pixels high, and read rows start unticked.
        QCOMPARE(grid(w.get())->rowHeight(0), 60);
        QCOMPARE(grid(w.get())->item(0, 0)->checkState(), Qt::Unchecked);
        QVERIFY(m_env->boxes.messages.isEmpty());
    }

    void readListsEveryDeviceWithACode()
    {
        // Adds a device with ID 90 and code A-01. Ordered by ID, it is expected to come last.
        QVERIFY(m_erp->exec(QStringLiteral(
            "insert into U8CUSTDEF_0001_E001 (ID, cNo, cCardName, cx) values (90, 'A-01', '测试设备', '测试线')")));
        auto w = open(false, m_erp->session);
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // In the archive's order (the demo's index on cNo would otherwise
        // give this query, which reads cNo only, in code order).
        const QStringList expected =
            m_erp->column(QStringLiteral("select cNo from U8CUSTDEF_0001_E001 where cNo is not null order by ID"));
        QCOMPARE(column(w.get(), 1), expected); // all n of them, the last included
        QCOMPARE(column(w.get(), 1).last(), QStringLiteral("A-01"));
        QCOMPARE(column(w.get(), 2).last(), QStringLiteral("测试设备"));
        QCOMPARE(column(w.get(), 3).last(), QStringLiteral("测试线"));
        // A device's QR holds "S" followed by its code, so the last row decodes to SA-01.
        QCOMPARE(decodedCell(w.get(), w->dataRowCount()), QStringList{QStringLiteral("SA-01")});
        QVERIFY(!column(w.get(), 2).contains(QStringLiteral("新购激光打标机"))); // cNo is NULL
    }

    void aSingleDeviceShowsOneRow()
    {
        // Leaves only the device with ID 3, so reading must show exactly one row.
        QVERIFY(m_erp->exec(QStringLiteral("delete from U8CUSTDEF_0001_E001 where ID <> 3")));
        auto w = open(false, m_erp->session);
        click(w.get(), QStringLiteral("按钮_读取U8"));
        QCOMPARE(w->dataRowCount(), 1);
    }

    void failedOrEmptyReadLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("spoil");
        // Each spoil either leaves the query with no rows or makes it fail.
        QTest::addRow("person, no rows") << true << "update hr_hi_person set JobNumber = NULL";
        QTest::addRow("person, query fails") << true << "drop table department";
        QTest::addRow("device, no rows") << false << "delete from U8CUSTDEF_0001_E001";
        QTest::addRow("device, query fails") << false << "drop table U8CUSTDEF_0001_E001";
    }
    void failedOrEmptyReadLeavesTheGrid()
    {
        QFETCH(bool, person);
        QFETCH(QString, spoil);
        auto w = open(person, m_erp->session);
        click(w.get(), QStringLiteral("按钮_读取U8"));
        const QStringList before = column(w.get(), 1);
        QVERIFY(!before.isEmpty());
        // Ticks row 2 so the test can show that a second read keeps the ticks as well as the rows.
        w->setTicked(2, true);
        QVERIFY(m_erp->exec(spoil));
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // A read that fails or finds nothing leaves the earlier rows and ticks as they were, and
        // shows no message.
        QCOMPARE(column(w.get(), 1), before);
        QVERIFY(w->isTicked(2));
        QVERIFY(m_env->boxes.messages.isEmpty());
    }

    void selectAllAndNone()
    {
        auto w = open(true, m_erp->session);
        click(w.get(), QStringLiteral("按钮_全选")); // an empty grid is fine
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // One row is ticked beforehand, so select-all must tick all the others as well.
        w->setTicked(3, true);
        click(w.get(), QStringLiteral("按钮_全选"));
        for (int row = 1; row <= w->dataRowCount(); ++row)
            QVERIFY(w->isTicked(row));
        click(w.get(), QStringLiteral("按钮_全不选"));
        for (int row = 1; row <= w->dataRowCount(); ++row)
            QVERIFY(!w->isTicked(row));
    }

    void aRowIsTickedFromTheKeyboardAndTheMouse()
    {
        auto w = open(false, m_erp->session);
        // The window is shown so that clicks land on real geometry.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        click(w.get(), QStringLiteral("按钮_读取U8"));
        QTableWidget* g = grid(w.get());
        g->setFocus();
        // Grid row index 1 is data row 2, because isTicked counts from 1.
        g->setCurrentCell(1, 0);
        // Space toggles the tick of the current row only; row 1 stays unticked.
        QTest::keyClick(g, Qt::Key_Space);
        QVERIFY(w->isTicked(2));
        QVERIFY(!w->isTicked(1));
        // The box sits at the left of its cell, centred in height.
        const QRect cell = g->visualItemRect(g->item(0, 0));
        // Steps across the first row's check cell 3 pixels at a time at its vertical centre,
        // stopping as soon as row 1 is ticked, because the test does not fix the check box's exact
        // x position.
        for (int x = cell.left() + 2; x < cell.right() && !w->isTicked(1); x += 3)
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        QVERIFY(w->isTicked(1));
    }

    void sizesOutsideTheRangeAreNotSaved_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("values"); // paper width, height, QR 长, QR 宽
        QTest::addColumn<QString>("says");
        // A height of 0 is below the range of 1 to 500.
        QTest::addRow("paper height 0") << "按钮_纸张设置" << QStringList{u"50"_s, u"0"_s, u"20"_s, u"20"_s}
                                        << "纸张尺寸未保存：纸张长宽的“高:”框中的“0”无效：应为 1 到 500 之间的整毫米数";
        QTest::addRow("paper 501") << "按钮_纸张设置" << QStringList{u"501"_s, u"30"_s, u"20"_s, u"20"_s}
                                   << "纸张尺寸未保存：纸张长宽的“宽:”框中的“501”无效：应为 1 到 500 之间的整毫米数";
        QTest::addRow("QR empty") << "按钮_二维码设置" << QStringList{u"50"_s, u"30"_s, u""_s, u"20"_s}
                                  << "二维码尺寸未保存：二维码长宽的“高:”框中的“”无效：应为 1 到 500 之间的整毫米数";
        // A QR 31 high on a 30-high label is refused. The 长 box is reported as the printed height
        // and the 宽 box as the width, so the message reads 宽 20 × 高 31.
        QTest::addRow("QR higher than the label")
            << "按钮_二维码设置" << QStringList{u"50"_s, u"30"_s, u"31"_s, u"20"_s}
            << "二维码尺寸未保存：二维码（印出宽 20 × 高 31 毫米）大于标签（50 × 30 毫米）";
    }
    void sizesOutsideTheRangeAreNotSaved()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, values);
        QFETCH(QString, says);
        auto w = open(true, m_erp->session);
        // The boxes are listed in the same order as the values in each data row.
        const char* boxes[] = {"编辑框_纸张长", "编辑框_纸张宽", "编辑框_二维码长", "编辑框_二维码宽"};
        for (int i = 0; i < 4; ++i)
            setBox(w.get(), boxes[i], values[i]);
        click(w.get(), button);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, says);
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        // As with the other refusals, set.ini is never created.
        QVERIFY(!QFile::exists(m_env->filePath(u"set.ini"_s)));
    }

    void printingOrPreviewWithNothingTickedAsksToTick_data()
    {
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("button");
        QTest::addRow("person, print") << true << "按钮_打印";
        QTest::addRow("device, print") << false << "按钮_打印";
        QTest::addRow("person, preview") << true << "按钮_预览";
        QTest::addRow("device, preview") << false << "按钮_预览";
    }
    void printingOrPreviewWithNothingTickedAsksToTick()
    {
        QFETCH(bool, person);
        QFETCH(QString, button);
        // A printer named "P" is stored and, with PdfFilePrinters in scope, counts as installed.
        // That leaves the missing tick as the only fault, for preview as well as for print.
        testsettings::writeKey(person ? kPersonSection : kDeviceSection, QStringLiteral("打印机"), QStringLiteral("P"));
        auto w = open(person, m_erp->session);
        const PdfFilePrinters printers(m_out->path());
        click(w.get(), QStringLiteral("按钮_读取U8"));
        click(w.get(), button);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        QCOMPARE(m_env->boxes.messages[0].text, QStringLiteral("请先勾选要打印的标签"));
        QCOMPARE(m_env->boxes.messages[0].icon, msgbox::Icon::Error);
        // Nothing is written to the output folder.
        QVERIFY(QDir(m_out->path()).isEmpty());
    }

    void badStoredSizeIsNamedWhenPrinting()
    {
        testsettings::writeKey(kDeviceSection, QStringLiteral("打印机"), QStringLiteral("P"));
        // A paper width of 99999 is stored directly in settings, bypassing the save buttons'
        // checks. It is caught when printing is attempted.
        testsettings::writeKey(kDeviceSection, QStringLiteral("纸张长"), QStringLiteral("99999"));
        testsettings::writeKey(kDeviceSection, QStringLiteral("纸张宽"), QStringLiteral("30"));
        auto w = open(false, m_erp->session);
        const PdfFilePrinters printers(m_out->path());
        click(w.get(), QStringLiteral("按钮_读取U8"));
        w->setTicked(1, true);
        click(w.get(), QStringLiteral("按钮_打印"));
        QCOMPARE(m_env->boxes.messages.size(), 1);
        // The message names the box and the value, and says that no label was printed.
        QCOMPARE(
            m_env->boxes.messages[0].text,
            QStringLiteral(
                "纸张长宽的“宽:”框中的“99999”无效：应为 1 到 500 之间的整毫米数。未打印任何标签，请改正后再打印。"));
        QVERIFY(QDir(m_out->path()).isEmpty());
    }

    void labelsThatCannotBeSentAreNamed()
    {
        testsettings::writeKey(kPersonSection, QStringLiteral("打印机"), QStringLiteral("P"));
        auto w = open(true, m_erp->session);
        fillSizes(w.get());
        // Jobs 2 and 3 go where no file can be made.
        const PdfFilePrinters printers(m_out->path(), 203, [this](int job) {
            return m_out->filePath(job > 0 ? QStringLiteral("missing/label.pdf") : QStringLiteral("label-1.pdf"));
        });
        click(w.get(), QStringLiteral("按钮_读取U8"));
        // Ticking rows 1, 2 and 4 gives jobs 0, 1 and 2. The labels of rows 2 and 4 are the ones
        // that fail.
        for (int row : {1, 2, 4})
            w->setTicked(row, true);
        click(w.get(), QStringLiteral("按钮_打印"));
        QCOMPARE(m_env->boxes.messages.size(), 1);
        const msgbox::Message& m = m_env->boxes.messages[0];
        QCOMPARE(m.icon, msgbox::Icon::Error);
        const QStringList codes = column(w.get(), 1);
        // codes[1] and codes[3] are the codes of rows 2 and 4. The one label that was sent is
        // counted as the remainder.
        QCOMPARE(m.text,
                 QStringLiteral("2 张标签未能发送到打印机：%1、%2\r\n全部未打印的编号及原因已写入操作日志。\r\n"
                                "其余 1 张已发送到打印机，请等待打印结束！！")
                     .arg(codes[1], codes[3]));
        QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("label-1.pdf"))));
    }

    void cancellingALongRunNamesTheLabelsNotSent()
    {
        testsettings::writeKey(kPersonSection, QStringLiteral("打印机"), QStringLiteral("P"));
        // Opens the log so that the cancelled run can write the full list of labels not printed.
        QVERIFY(datadirectories::prepareAndOpenLog());
        auto w = open(true, m_erp->session);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fillSizes(w.get());
        const PdfFilePrinters printers(m_out->path());
        click(w.get(), QStringLiteral("按钮_读取U8"));
        click(w.get(), QStringLiteral("按钮_全选"));
        const int total = w->dataRowCount();
        // More than ten labels are needed so that the message has to cut its list at ten.
        QVERIFY(total > 10);
        // The clerk presses 取消 once the dialog shows three labels sent.
        QTimer clerk;
        bool pressed = false;
        // A 0 ms timer fires whenever the event loop runs during printing. Once the progress
        // dialog shows a value of at least 3, it clicks the first push button found in the dialog,
        // only once.
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            auto* dialog = w->findChild<QProgressDialog*>(QStringLiteral("进度_打印"));
            if (!pressed && dialog && dialog->value() >= 3) {
                QVERIFY(dialog->isVisible());
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
                pressed = true;
            }
        });
        clerk.start(0);
        // The click comes back after the printing run has stopped.
        click(w.get(), QStringLiteral("按钮_打印"));
        clerk.stop();
        QVERIFY(pressed);
        QCOMPARE(m_env->boxes.messages.size(), 1);
        // Each file in m_out is one label sent. Since every row was ticked, the unsent labels are
        // the grid's rows from index "sent" onward.
        const int sent = int(QDir(m_out->path()).entryList(QDir::Files).size());
        QVERIFY(sent >= 3 && sent < total);
        const QStringList notSent = column(w.get(), 1).mid(sent);
        // The message names the first ten; the log has every one.
        QVERIFY(notSent.size() > 10);
        // For example, with 40 rows and 4 sent, the message says 36 labels were not printed, names
        // the first ten joined by 、 and followed by 等, and reports 4 as sent.
        QCOMPARE(m_env->boxes.messages[0].text,
                 QStringLiteral("打印已取消，%1 张标签未打印：%2 等\r\n全部未打印的编号及原因已写入操作日志。\r\n"
                                "其余 %3 张已发送到打印机，请等待打印结束！！")
                     .arg(notSent.size())
                     .arg(notSent.mid(0, 10).join(QStringLiteral("、")))
                     .arg(sent));
        QFile log(m_env->filePath(QStringLiteral("syslog/yxlog.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is decoded from GBK and must hold the whole list, not only the first ten.
        QVERIFY(textcodec::fromGbk(log.readAll())
                    .contains(QStringLiteral("打印已取消，%1 张标签未打印：%2")
                                  .arg(notSent.size())
                                  .arg(notSent.join(QStringLiteral("、")))));
        // The progress dialog is gone once the run has ended.
        QVERIFY(!w->findChild<QProgressDialog*>(QStringLiteral("进度_打印")));
    }

    void previewShowsTheFirstTickedLabelAsItPrints_data() { bothWindows(); }
    void previewShowsTheFirstTickedLabelAsItPrints()
    {
        QFETCH(bool, person);
        // A printer "P" is stored, and PdfFilePrinters at 300 dpi makes it installed; the dpi is
        // reported back in the preview text.
        testsettings::writeKey(person ? kPersonSection : kDeviceSection, QStringLiteral("打印机"), QStringLiteral("P"));
        auto w = open(person, m_erp->session);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fillSizes(w.get());
        const PdfFilePrinters printers(m_out->path(), 300);
        click(w.get(), QStringLiteral("按钮_读取U8"));
        w->setTicked(2, true);
        // Rows 2 and 4 are ticked; the preview must show row 2, the first ticked row.
        w->setTicked(4, true);

        // The button sits in a free place: it covers no other control.
        auto* preview = child<QPushButton>(w.get(), QStringLiteral("按钮_预览"));
        QCOMPARE(preview->text(), QStringLiteral("预览"));
        // Maps the preview button's rectangle into window coordinates so it can be compared with
        // every other control.
        const QRect place(preview->mapTo(w.get(), QPoint()), preview->size());
        for (QWidget* other : w->findChildren<QWidget*>()) {
            // Skips the button itself, top-level widgets, hidden or unnamed widgets, and the
            // button's ancestors, which contain it by nature.
            if (other == preview || other->parentWidget() == nullptr || !other->isVisible()
                || other->objectName().isEmpty() || other->isAncestorOf(preview))
                continue;
            const QRect r(other->mapTo(w.get(), QPoint()), other->size());
            QVERIFY2(!r.intersects(place), qPrintable(other->objectName()));
        }

        click(w.get(), QStringLiteral("按钮_预览"));
        // The preview dialog is found as a child of the window and has to be exposed before its
        // picture is read.
        auto* dialog = w->findChild<QDialog*>(QStringLiteral("窗口_标签预览"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QPixmap shown = child<QLabel>(dialog, QStringLiteral("图片_标签"))->pixmap();
        // Column 1 at index 1 is the code of data row 2, prefixed with R or S as the QR contents
        // are.
        const QString code = (person ? u"R"_s : u"S"_s) + column(w.get(), 1)[1];
        QCOMPARE(decode(shown.toImage()), QStringList{code});
        // 50 x 30 mm at 300 dpi is 591 x 354 dots, shown whole dots enlarged
        // by a whole factor, framed by one pixel.
        QCOMPARE((shown.width() - 2) % 591, 0);
        // For example, a picture 1184 wide gives a factor of (1184 - 2) / 591 = 2, and the height
        // must then be 2 * 354 + 2 = 710.
        QCOMPARE((shown.height() - 2) / ((shown.width() - 2) / 591), 354);
        const QString text = child<QLabel>(dialog, QStringLiteral("标签_预览说明"))->text();
        QVERIFY2(text.contains(QStringLiteral("打印机：P（300 dpi）")), qPrintable(text));
        // At 300 dpi, each QR module is printed as 10 by 10 dots.
        QVERIFY2(text.contains(QStringLiteral("每模块 10 × 10 点")), qPrintable(text));
        QVERIFY(m_env->boxes.messages.isEmpty());
        QVERIFY(QDir(m_out->path()).isEmpty()); // a preview prints nothing
        // The dialog is closed so that it does not outlive the test's window.
        dialog->close();
    }

private:
    // Recreated in init for each test; messages shown during a test are recorded in its boxes.
    std::unique_ptr<ShellTestEnvironment> m_env;
    // Gives each test its own copy of the demo ERP and the session the windows read through.
    std::unique_ptr<DemoErp> m_erp;
    // The folder that PdfFilePrinters writes into. Tests check whether it is empty to tell whether
    // anything was printed.
    std::unique_ptr<QTemporaryDir> m_out;
};

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LabelWindowTest)
#include "LabelWindowTest.moc"
