// The windows on a clerk's screen. Each window of windowTable() is opened
// on a desktop of the test's own, an X server (Xvfb) with the openbox window
// manager, at one screen size (QUILLMARK_TEST_SCREEN, e.g. 1280x720; ctest
// runs the sizes the counters' PCs have). With its title bar and frame the
// window lies inside the screen's free area, every named control is on the
// screen whole and at least as large as its caption and contents need, and
// nothing needs scrolling. A shot of the whole screen, frame included, is
// kept in QUILLMARK_SCREENSHOTS (default: screenshots/ in the working
// directory).
//
// Adding a window is one row in windowTable(): a name for the row and the
// screenshot, how the window is made from the fixture (a demo ERP with its
// session, set.ini, the log, message boxes answered, prompts recorded), and
// optionally what is done once it is shown, as the clerk would.
//
// Without Xvfb or openbox the test is skipped (exit code 77) and says why;
// under CI (CI=true) it fails instead.
#include "ui/WindowFit.h"
#include "erp/RecordSet.h"
#include "erp_ui/ConnectionWindow.h"
#include "labels/DeviceLabelWindow.h"
#include "labels/PersonLabelWindow.h"
#include "scanner_setup/ScannerSetupWindow.h"
#include "shell/Skin.h"
#include "shell/StartWindow.h"
#include "shell/Workstation.h"
#include "station/ScanWindow.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/StationFixture.h"

#include "qr/facade.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QSize screenSize()
{
    const QString wanted = qEnvironmentVariable("QUILLMARK_TEST_SCREEN", QStringLiteral("1366x768"));
    const QStringList parts = wanted.split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1366, 768);
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct WindowRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>(StationFixture&)> make;
    std::function<void(QWidget&)> fill; // once shown; may be empty
};

void click(QWidget& window, const QString& button)
{
    if (auto* b = window.findChild<QAbstractButton*>(button))
        b->click();
}

// The windows checked.
const std::vector<WindowRow>& windowTable()
{
    static const std::vector<WindowRow> rows{
        {"start",
         [](StationFixture&) {
             // The program's own objects outlive its start window.
             static std::unique_ptr<Workstation> workstation;
             workstation = std::make_unique<Workstation>();
             return std::make_unique<StartWindow>(*workstation);
         },
         // As at start-up: connected, header lists filled, saved choices shown.
         [](QWidget& w) { static_cast<StartWindow&>(w).onCreated(); }},
        {"person-labels", [](StationFixture& f) { return std::make_unique<PersonLabelWindow>(*f.erp); },
         [](QWidget& w) { click(w, QStringLiteral("按钮_读取U8")); }},
        {"device-labels", [](StationFixture& f) { return std::make_unique<DeviceLabelWindow>(*f.erp); },
         [](QWidget& w) { click(w, QStringLiteral("按钮_读取U8")); }},
        {"scanner-setup", [](StationFixture&) { return std::make_unique<ScannerSetupWindow>(); },
         [](QWidget& w) { click(w, QStringLiteral("按钮_清除数据")); }},
        {"connection", [](StationFixture&) { return std::make_unique<ConnectionWindow>(); }, {}},
        // The station with its lines, a device with a name of 12
        // characters, a long refusal in 信息 and QM-005 ("RVV 3*1.5mm²")
        // on top.
        {"station",
         [](StationFixture& f) {
             f.exec({QStringLiteral("insert into U8CUSTDEF_0001_E001 (ID, cNo, cCardName, cx) values (24, "
                                    "'CNC-12B', '数控激光切割机床十二号机', '机加线')")});
             return std::make_unique<ScanWindow>(*f.erp, &f.player);
         },
         [](QWidget& w) {
             ScanStation& station = static_cast<ScanWindow&>(w).station();
             for (const char* code : {"R10001", "SCNC-12B", "QM-001", "M6-25", "QD-PC8-01", "DX-RVV-01", "QM-005"})
                 station.handleScan(QString::fromUtf8(code));
         }},
    };
    return rows;
}

// The controls a clerk sees: those named by the system (Chinese names), not
// Qt's own parts (qt_…).
bool isNamedControl(const QWidget* c)
{
    const QString name = c->objectName();
    return !name.isEmpty() && name.at(0).unicode() >= 128;
}

// The size a control needs to show its caption and contents uncut: its
// minimum size hint, or for wrapping text the height at its width.
QSize neededSize(const QWidget* c)
{
    QSize need = c->minimumSizeHint();
    if (c->hasHeightForWidth())
        need.setHeight(c->heightForWidth(c->width()));
    return need;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qr::初始化二维码模块(); }

    void windowFitsTheScreenWithItsFrame_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(windowTable().size()); ++i)
            QTest::addRow("%s", windowTable()[i].name) << i;
    }
    void windowFitsTheScreenWithItsFrame()
    {
        QFETCH(int, row);
        const WindowRow& entry = windowTable()[row];
        StationFixture f;
        QVERIFY(f.ok);
        const std::unique_ptr<QWidget> w = entry.make(f);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (entry.fill)
            entry.fill(*w);
        QScreen* screen = w->screen();
        QCOMPARE(screen->size(), screenSize());
        const QRect reach = screen->availableGeometry();
        QCOMPARE(reach.height(), screen->size().height() - DesktopSession::kTaskBarHeight);
        // The window manager has framed it (so the frame is really
        // checked), and with its frame it lies in the free area.
        QTRY_VERIFY2(w->frameGeometry() != w->geometry() && reach.contains(w->frameGeometry()),
                     qPrintable(w->objectName() + u' ' + rectText(w->frameGeometry()) + u" in "_s + rectText(reach)));

        int controls = 0;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!isNamedControl(c) || !c->isVisibleTo(w.get()))
                continue;
            ++controls;
            const QString name = c->objectName();
            const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
            QVERIFY2(reach.contains(global), qPrintable(name + u' ' + rectText(global)));
            // Not cut off by the window or by any group it sits in.
            for (QWidget* inner = c; inner != w.get(); inner = inner->parentWidget())
                QVERIFY2(inner->parentWidget()->rect().contains(inner->geometry()),
                         qPrintable(name + u" cut off by "_s + inner->parentWidget()->objectName()));
            // Its caption and contents shown uncut.
            const QSize need = neededSize(c);
            QVERIFY2(c->width() >= need.width() && c->height() >= need.height(),
                     qPrintable(name + u' ' + sizeText(c->size()) + u" needs "_s + sizeText(need)));
        }
        QVERIFY(controls > 5);
        // Nothing scrolls: whatever scrolls as a whole shows all of it.
        for (const QScrollArea* area : w->findChildren<QScrollArea*>()) {
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        }
        saveShot(*w, QString::fromLatin1(entry.name));
    }

    // A window as large as the station's design (1920 x 1025 at 2,2) is
    // moved and shrunk until, title bar and frame included, it lies in the
    // free area above the task bar, whatever the screen.
    void aWindowLargerThanTheScreenIsFittedWithItsFrame()
    {
        QWidget big;
        big.setWindowTitle(QStringLiteral("big"));
        big.move(2, 2);
        big.resize(1920, 1025);
        windowfit::keepOnScreen(&big);
        big.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        const QRect reach = big.screen()->availableGeometry();
        // It uses the room there is: the frame reaches the free area's
        // bottom or right edge.
        const auto fitted = [&] {
            const QRect frame = big.frameGeometry();
            return frame != big.geometry() && reach.contains(frame)
                && (frame.bottom() == reach.bottom() || frame.right() == reach.right());
        };
        QTRY_VERIFY2(fitted(), qPrintable(rectText(big.frameGeometry()) + u" in "_s + rectText(reach)));
    }

private:
    // The whole screen, window frame and all, for a person to look at.
    static void saveShot(QWidget& window, const QString& name)
    {
        // Painted now, so that the shot shows what was just filled in.
        window.repaint();
        QCoreApplication::processEvents();
        const QString folder =
            qEnvironmentVariable("QUILLMARK_SCREENSHOTS", QDir::current().filePath(u"screenshots"_s));
        QDir().mkpath(folder);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(shot.save(QStringLiteral("%1/%2-%3.png").arg(folder, name, sizeText(screenSize()))));
    }
};

int main(int argc, char* argv[])
{
    // A desktop of the test's own, outliving the application.
    DesktopSession desktop(screenSize());
    if (!desktop.ok())
        return DesktopSession::noDesktopExitCode(desktop.why());
    qputenv("DISPLAY", desktop.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The look the program gives every window at start-up.
    skin::apply();
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowFitTest.moc"
