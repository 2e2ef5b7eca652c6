// 窗口_条码枪设置 driven as the clerk and the scanner would: buttons clicked
// by name, scans typed as keys into whatever has the focus, pictures read
// back by zbar.
#include "scanner_setup/ScannerSetupWindow.h"
#include "qr/facade.h"
#include "scanner_setup/PictureBox.h"
#include "scanner_setup/ScanSelfTest.h"
#include "shell/StartWindow.h"
#include "tests/support/Arrangement.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ZbarDecode.h"
#include "ui/MessageBox.h"

#include <QApplication>

#include <algorithm>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Each test function gets a fresh QuickSetupWindow from init(), built over a temporary picture
// directory, and cleanup() destroys it and deletes the sd.png and zd.png copies so no test sees
// another's pictures. The helpers click buttons by object name, type scans into whatever has
// focus, and look controls up again by name on each call. Results are read back by decoding the
// window's pictures, screen grabs or a rendered PDF page with zbar, and by sampling grabbed
// pixels. The command sheet is checked by running the pdfinfo, pdftoppm and pdftotext tools on the
// file the window wrote. initTestCase initialises the QR module once, before any window exists.
const QString kAssets = QStringLiteral(QUILLMARK_ASSETS_DIR);

// Copies the bytes into a vector because qrtest::decodeBmp takes a byte vector rather than a
// QByteArray.
std::vector<std::uint8_t> bytesOf(const QByteArray& a)
{
    return {a.begin(), a.end()};
}

// Types as a keyboard-wedge scanner does, into the focused widget: '\n'
// presses Enter, '\t' Tab, everything else is typed as text.
void scan(const QString& keys)
{
    // Focus is looked up again for each character because Enter or Tab may move it; if nothing has
    // focus, QVERIFY records the failure and returns from this helper, so the remaining keys are
    // not typed.
    for (const QChar c : keys) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        if (c == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClicks(target, QString(c));
    }
}

// The window's table: each control with its caption and its place as the
// design has it at 1920x1080.
struct Control {
    // Used as the data row's name, so a failing row names the control.
    const char* tag;
    QString name;
    // In the design's coordinates at 1920x1080; arrangement::broken compares it with the live
    // geometry.
    QRect design;
    // Empty for controls that are not buttons; it is compared only when the control is a
    // QPushButton.
    QString caption;
};

const QList<Control>& controlTable()
{
    // Built once on first use and shared by the data function and each of its rows.
    static const QList<Control> table{
        {"text box", u"编辑框_扫描内容"_s, QRect(8, 8, 272, 416), u""_s},
        {"picture box", u"图片框_二维码"_s, QRect(289, 16, 207, 200), u""_s},
        {"group", u"分组框1"_s, QRect(506, 8, 312, 424), u""_s},
        {"normal", u"按钮_普通模式"_s, QRect(14, 16, 80, 32), u"普通模式"_s},
        {"inventory", u"按钮_盘点模式"_s, QRect(104, 16, 80, 32), u"盘点模式"_s},
        {"record count", u"按钮_显示记录数"_s, QRect(14, 72, 80, 32), u"显示记录数"_s},
        {"battery", u"按钮_显示电量"_s, QRect(104, 72, 80, 32), u"显示电量"_s},
        {"manual", u"按钮_手动模式"_s, QRect(16, 128, 80, 32), u"手动模式"_s},
        {"continuous", u"按钮_连续模式"_s, QRect(106, 128, 80, 32), u"连续模式"_s},
        {"clear", u"按钮_清除数据"_s, QRect(16, 176, 80, 32), u"清除数据"_s},
        {"self-test", u"按钮_扫描测试"_s, QRect(16, 224, 80, 32), u"扫描测试"_s},
        {"what the code sets", u"标签_二维码说明"_s, QRect(289, 220, 207, 44), u""_s},
        {"self-test verdict", u"标签_测试结果"_s, QRect(289, 268, 207, 156), u""_s},
        {"write the voucher", u"图片框_命令_生成出库单"_s, QRect(6, 282, 100, 100), u""_s},
        {"undo the last scan", u"图片框_命令_撤销"_s, QRect(106, 282, 100, 100), u""_s},
        {"cancel", u"图片框_命令_取消"_s, QRect(206, 282, 100, 100), u""_s},
        {"instructions", u"标签_使用说明"_s, QRect(8, 436, 810, 22), u""_s},
    };
    return table;
}

// The window as the tests drive it: the codes they type arrive at once, so
// the self-test judges them after 30 ms instead of a person's pause.
// It writes the command sheet where the test says, without a file dialog.
class QuickSetupWindow : public ScannerSetupWindow {
public:
    explicit QuickSetupWindow(const QString& pictureDirectory) : ScannerSetupWindow(nullptr, pictureDirectory)
    {
        // Kept short so the self-test's verdict arrives within QTRY_COMPARE's wait and within the
        // 100 ms pause in theBoxIsNotReadOutsideTheSelfTest.
        setScanPause(std::chrono::milliseconds(30));
    }
    // Set by the test before the sheet button is clicked; until then it is empty.
    QString sheetPath;

protected:
    // The suggested path is ignored; sheetPath alone decides where the sheet goes.
    QString commandSheetPath(const QString&) override { return sheetPath; }
    // The print dialog, cancelled.
    bool choosePrinter(QPrinter&) override { return false; }
};

// Neither the exit code nor the outcome of the 60 s wait is checked: a missing or hung tool yields
// empty or partial output, which the caller's own checks then reject.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ScannerSetupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qr::初始化二维码模块(); }

    // A new window for each test function and each data row; waiting until it is active lets typed
    // keys reach the focused text box.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_window = std::make_unique<QuickSetupWindow>(m_dir.path());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first so nothing still refers to the pictures being removed.
        m_window.reset();
        // Removing the copies lets pictureButtonsShowTheFileUnchanged copy sd.png again, since
        // QFile::copy fails when the target exists, and keeps zd.png away from
        // missingPictureLeavesTheBoxEmpty.
        QFile::remove(m_dir.filePath(QStringLiteral("sd.png")));
        QFile::remove(m_dir.filePath(QStringLiteral("zd.png")));
    }

    // Built from layouts, the window keeps the arrangement of its table
    // (the places the design gives at 1920x1080) and every control at
    // least its design size; the window opens at least at its design size.
    void controlsKeepTheWindowTablesArrangement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        for (const Control& c : controlTable())
            QTest::addRow("%s", c.tag) << c.name << c.caption;
    }
    void controlsKeepTheWindowTablesArrangement()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(m_window->objectName(), QStringLiteral("窗口_条码枪设置"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("条码枪设置"));
        // Each row also checks the window itself, so any single row fails if the window's name,
        // title or minimum height is wrong.
        QVERIFY(m_window->height() >= 464);
        auto* control = m_window->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            // Only buttons are checked for caption and for sitting inside the group box.
            QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("分组框1"));
        }
        // The whole table is passed with the name of one control, so that control is judged
        // against the places of all the others; an empty string means nothing was found broken.
        QList<arrangement::Place> places;
        for (const Control& c : controlTable())
            places.append({c.name, c.design});
        QCOMPARE(arrangement::broken(*m_window, places, name), QString());
    }

    void codeButtonShowsItsCommandCentredAndSharp_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QRgb>("dark");
        QTest::addRow("normal") << "按钮_普通模式"
                                << "%%SpecCode10" << qRgb(0, 0, 0);
        QTest::addRow("inventory") << "按钮_盘点模式"
                                   << "%%SpecCode11" << qRgb(0, 0, 0);
        QTest::addRow("record count") << "按钮_显示记录数"
                                      << "%%SpecCode17" << qRgb(0, 0, 0);
        QTest::addRow("battery") << "按钮_显示电量"
                                 << "%%SpecCode15" << qRgb(0, 0, 0);
        // Black too: a red-light scanner cannot read red.
        QTest::addRow("clear") << "按钮_清除数据"
                               << "%%SpecCode18" << qRgb(0, 0, 0);
    }
    void codeButtonShowsItsCommandCentredAndSharp()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QFETCH(QRgb, dark);
        click(button);
        const QByteArray bmp = box()->picture();
        const auto found = qrtest::decodeBmp(bytesOf(bmp));
        // Exactly one symbol: a stray second code in the picture would fail here.
        QCOMPARE(found.size(), 1u);
        QCOMPARE(QString::fromStdString(found[0]), command);

        const QImage picture = QImage::fromData(bmp, "BMP");
        QCOMPARE(picture.size(), QSize(100, 100));
        // Alpha is masked off so that only RGB is compared; the BMP must hold exactly white and
        // the dark colour, with no grey from scaling.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        QCOMPARE(colours, (QSet<QRgb>{qRgb(255, 255, 255) & 0xFFFFFF, dark & 0xFFFFFF}));

        // On screen: the modules' colours only (no smoothing), and the
        // symbol in the middle of the box.
        const QImage shown = box()->grab().toImage();
        // The dark pixels are united into one bounding box; uniting a 1x1 rect into the initially
        // null QRect yields that rect, so the first dark pixel starts the box.
        QRect symbol;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == (dark & 0xFFFFFF))
                    symbol |= QRect(x, y, 1, 1);
        QCOMPARE(symbol.size(), QSize(75, 75)); // 25 modules of 3 pixels
        // One pixel of slack, because a 75-pixel symbol cannot sit exactly in the middle of a box
        // with an even width.
        QVERIFY(qAbs(symbol.center().x() - shown.width() / 2) <= 1);
        QVERIFY(qAbs(symbol.center().y() - shown.height() / 2) <= 1);
        // A click must hand focus back to the text box so the next scan lands there.
        QCOMPARE(QApplication::focusWidget(), textBox());

        // Under the picture, what the code sets; the dangerous one in a red
        // frame with a red caption that says so, the others without.
        auto* purpose = m_window->findChild<QLabel*>(QStringLiteral("标签_二维码说明"));
        const QString caption = m_window->findChild<QPushButton*>(button)->text();
        // Either the button's caption followed by a full-width colon, or the warning prefix used
        // for the dangerous command.
        QVERIFY2(purpose->text().startsWith(caption + u'：') || purpose->text().startsWith(QStringLiteral("危险：")),
                 qPrintable(purpose->text()));
        const bool dangerous = button == QStringLiteral("按钮_清除数据");
        QCOMPARE(purpose->text().contains(QStringLiteral("危险")), dangerous);
        // The frame is sampled one pixel in from the left edge at mid-height: strong red with
        // little green and blue counts as a red frame.
        const QRgb frame = shown.pixel(1, shown.height() / 2);
        QCOMPARE(qRed(frame) > 150 && qGreen(frame) < 80 && qBlue(frame) < 80, dangerous);
        const QImage text = purpose->grab().toImage();
        // The loops stop at the first red pixel in the label's grab.
        bool red = false;
        for (int y = 0; y < text.height() && !red; ++y)
            for (int x = 0; x < text.width() && !red; ++x)
                red = qRed(text.pixel(x, y)) > 150 && qGreen(text.pixel(x, y)) < 80;
        QCOMPARE(red, dangerous);
    }

    // The station's command barcodes, read by zbar off the window as a
    // scanner would read them off the screen, each with its caption.
    void commandBarcodesAreReadOffTheWindow()
    {
        // Greyscale gives one byte per pixel for decodeGrey; rows are copied one by one because
        // QImage pads each scanline to a 4-byte boundary.
        const QImage shot = m_window->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        std::vector<unsigned char> grey;
        for (int y = 0; y < shot.height(); ++y)
            grey.insert(grey.end(), shot.constScanLine(y), shot.constScanLine(y) + shot.width());
        std::vector<std::string> found = qrtest::decodeGrey(grey, unsigned(shot.width()), unsigned(shot.height()));
        // Sorted because zbar reports codes in the order it finds them on screen.
        std::sort(found.begin(), found.end());
        QCOMPARE(found,
                 (std::vector<std::string>{"#QM-CANCEL", "#QM-MINUS", "#QM-NO", "#QM-PLUS", "#QM-UNDO", "#QM-WRITE",
                                           "#QM-YES"}));
        // These seven boxes cover every decoded text, including the four not listed in
        // controlTable.
        const QList<std::pair<QString, QString>> captions = {{u"图片框_命令_生成出库单"_s, u"生成出库单"_s},
                                                             {u"图片框_命令_撤销"_s, u"撤销上一次扫码"_s},
                                                             {u"图片框_命令_取消"_s, u"取消"_s},
                                                             {u"图片框_命令_加一"_s, u"最后一行数量加1"_s},
                                                             {u"图片框_命令_减一"_s, u"最后一行数量减1"_s},
                                                             {u"图片框_命令_是"_s, u"回答提问“是”"_s},
                                                             {u"图片框_命令_否"_s, u"回答提问“否”"_s}};
        for (const auto& [box, caption] : captions) {
            auto* label = m_window->findChild<QLabel*>(box + QStringLiteral("_说明"));
            QVERIFY2(label, qPrintable(box));
            QCOMPARE(label->text(), caption);
            auto* picture = m_window->findChild<PictureBox*>(box);
            // QRect::bottom() is top + height - 1, so a top 3 below it leaves a 2-pixel gap
            // between picture and caption.
            QCOMPARE(label->geometry().top(), picture->geometry().bottom() + 3); // right under its code
            QCOMPARE(label->geometry().left(), picture->geometry().left());
            // Each code alone decodes to its own text.
            const auto one = qrtest::decodeBmp(bytesOf(picture->picture()));
            QCOMPARE(one.size(), 1u);
        }
        QVERIFY(!m_window->findChild<QLabel*>(QStringLiteral("标签_使用说明"))->text().isEmpty());
    }

    // 存为PDF: the command codes on one A4 page, each read by zbar off the
    // page as printed (rendered at a printer's 300 dpi), with its caption.
    void commandSheetIsOneA4PageOfEveryCommandCode()
    {
        QTemporaryDir out;
        // Set before the click so the overridden commandSheetPath hands this path to the window.
        m_window->sheetPath = out.filePath(u"命令条码.pdf"_s);
        MessageRecorder boxes;
        click(QStringLiteral("按钮_命令条码存为PDF"));
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY2(boxes.messages[0].text.startsWith(u"命令条码已存为"_s), qPrintable(boxes.messages[0].text));
        const QString info = runTool(u"pdfinfo"_s, {m_window->sheetPath});
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
        // A4: 210 × 297 mm.
        const QRegularExpressionMatch size =
            QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Points to millimetres is × 25.4 / 72: A4's 595.28 × 841.89 pt gives 210.0 × 297.0 mm,
        // and 1 mm of slack is allowed.
        QVERIFY2(qAbs(size.captured(1).toDouble() * 25.4 / 72 - 210) < 1
                     && qAbs(size.captured(2).toDouble() * 25.4 / 72 - 297) < 1,
                 qPrintable(info));
        const QString stem = out.filePath(u"page"_s);
        // With -singlefile, pdftoppm writes stem + ".png"; its exit is not checked, so a failed
        // render shows up as a null page below.
        runTool(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-gray"_s, u"-singlefile"_s, u"-png"_s, m_window->sheetPath, stem});
        const QImage page = QImage(stem + u".png"_s).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!page.isNull());
        std::vector<unsigned char> grey;
        for (int y = 0; y < page.height(); ++y)
            grey.insert(grey.end(), page.constScanLine(y), page.constScanLine(y) + page.width());
        std::vector<std::string> found = qrtest::decodeGrey(grey, unsigned(page.width()), unsigned(page.height()));
        std::sort(found.begin(), found.end());
        QCOMPARE(found,
                 (std::vector<std::string>{"#QM-CANCEL", "#QM-MINUS", "#QM-NO", "#QM-PLUS", "#QM-UNDO", "#QM-WRITE",
                                           "#QM-YES"}));
        // Each code's text is printed beside it, for the eye.
        const QString text = runTool(u"pdftotext"_s, {m_window->sheetPath, u"-"_s});
        // Every decoded code must also appear in the page's extracted text.
        for (const std::string& code : found)
            QVERIFY2(text.contains(QString::fromStdString(code)), qPrintable(text));
        // A file that cannot be written is said so.
        boxes.messages.clear();
        // The folder does not exist, so writing fails and a single error message is expected.
        m_window->sheetPath = out.filePath(u"no-such-folder/sheet.pdf"_s);
        click(QStringLiteral("按钮_命令条码存为PDF"));
        QCOMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages[0].icon, msgbox::Icon::Error);
    }

    void nextCodeReplacesThePictureAndKeepsTheTypedText()
    {
        click(QStringLiteral("按钮_普通模式"));
        scan(QStringLiteral("R10001\n"));
        click(QStringLiteral("按钮_显示电量"));
        const auto found = qrtest::decodeBmp(bytesOf(box()->picture()));
        // The new code's picture replaces the previous one, and the text box still holds the
        // earlier scan.
        QCOMPARE(found, std::vector<std::string>{"%%SpecCode15"});
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("R10001\n"));
    }

    void pictureButtonsShowTheFileUnchanged()
    {
        // The button loads sd.png from the window's picture directory, so the asset is copied
        // there first.
        QVERIFY(QFile::copy(kAssets + QStringLiteral("/sd.png"), m_dir.filePath(QStringLiteral("sd.png"))));
        QFile file(m_dir.filePath(QStringLiteral("sd.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        click(QStringLiteral("按钮_手动模式"));
        QCOMPARE(box()->picture(), file.readAll());
        QVERIFY(!box()->pixmap().isNull());
        QCOMPARE(box()->pixmap().size(), QSize(200, 190)); // fits: shown at its own size
        QCOMPARE(QApplication::focusWidget(), textBox());
    }

    void pictureLargerThanTheBoxIsReducedNotCut()
    {
        // A site's photo of the manual's page, larger than the box.
        QImage photo(600, 300, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("zd.png"))));
        click(QStringLiteral("按钮_连续模式"));
        QFile file(m_dir.filePath(QStringLiteral("zd.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(box()->picture(), file.readAll());
        // Scaled to fit the 207 × 200 box keeping its aspect: width limits, 207 / 600 = 0.345, and
        // 300 × 0.345 = 103.5 gives 103.
        QCOMPARE(box()->pixmap().size(), QSize(207, 103));
    }

    void missingPictureLeavesTheBoxEmpty()
    {
        // A picture is shown first so that the empty box afterwards proves the old picture was
        // cleared.
        click(QStringLiteral("按钮_普通模式"));
        click(QStringLiteral("按钮_连续模式")); // no zd.png in the directory
        QVERIFY(box()->picture().isEmpty());
        QVERIFY(box()->pixmap().isNull());
        QCOMPARE(QApplication::focusWidget(), textBox());
        scan(QStringLiteral("x"));
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("x"));
    }

    void typingAfterAnyClickLandsInTheTextBox()
    {
        QCOMPARE(QApplication::focusWidget(), textBox()); // from the start
        QString expected;
        for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
            QTest::mouseClick(button, Qt::LeftButton);
            // The number is the length typed so far (0, 7, 14, ...), so each scan differs and the
            // final text shows that every one landed in order.
            const QString code = QStringLiteral("R1000%1\n").arg(expected.size());
            scan(code);
            expected += code;
        }
        QCOMPARE(textBox()->toPlainText(), expected);
        QCOMPARE(m_window->findChildren<QPushButton*>().size(), 10);
    }

    void selfTestJudgesTheScan_data()
    {
        // Inverting the case of each letter imitates a scanner typing with Caps Lock on.
        const QString t = ScanSelfTest::kTestText;
        QString swapped;
        for (const QChar c : t)
            swapped += c.isUpper() ? c.toLower() : c.toUpper();
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("verdict");
        QTest::addRow("exact with Enter") << t + u'\n' << "测试通过：内容正确，结尾有回车。";
        QTest::addRow("Caps Lock") << swapped + u'\n'
                                   << "测试未通过：字母大小写反了（大写锁定 Caps Lock 开着，或键盘布局不对）。";
        QTest::addRow("no Enter") << t << "测试未通过：条码后没有回车（请给条码枪设置回车后缀）。";
        QTest::addRow("Tab") << t + u'\t' << "测试未通过：条码后是 Tab 而不是回车（请把条码枪的后缀改为回车）。";
        QTest::addRow("prefix and suffix") << u"]Q1"_s + t
                + u"#\n"_s << "测试未通过：条码前多了“]Q1”（条码枪设了前缀）；条码后多了“#”（条码枪设了后缀）。";
        QTest::addRow("twice") << t + u'\n' + t + u'\n'
                               << "测试未通过：同一个码输入了两次（条码枪重复发送或扫了两次）。";
    }
    void selfTestJudgesTheScan()
    {
        QFETCH(QString, keys);
        QFETCH(QString, verdict);
        // The box must first show the test code itself, and the verdict label must ask for a scan.
        click(QStringLiteral("按钮_扫描测试"));
        const auto found = qrtest::decodeBmp(bytesOf(box()->picture()));
        QCOMPARE(found, std::vector<std::string>{ScanSelfTest::kTestText.toStdString()});
        QCOMPARE(result()->text(), QStringLiteral("请用条码枪扫描上方的测试码。"));
        scan(keys);
        // Polled, because the verdict comes only after the window's scan pause.
        QTRY_COMPARE(result()->text(), verdict);
        // The box shows what arrived, as always.
        QCOMPARE(textBox()->toPlainText(), keys);
    }

    void theBoxIsNotReadOutsideTheSelfTest()
    {
        // Starting the self-test and then switching to another mode must leave the verdict empty.
        click(QStringLiteral("按钮_扫描测试"));
        click(QStringLiteral("按钮_普通模式"));
        QVERIFY(result()->text().isEmpty());
        scan(ScanSelfTest::kTestText);
        // Waits well past the 30 ms pause, so a verdict would have appeared if the box were still
        // being read.
        QTest::qWait(100);
        QVERIFY(result()->text().isEmpty());
    }

    void startWindowOpensAFreshModalWindowEachTime()
    {
        // The test's own window is closed so that activeModalWidget can only be the window opened
        // from the start window.
        m_window.reset();
        Workstation workstation;
        StartWindow start(workstation);
        start.show();
        auto* open = start.findChild<QPushButton*>(QStringLiteral("按钮_条码枪设置"));
        QVERIFY(open);
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            // A zero timer fires inside the modal loop that the click starts, so it sees the open
            // dialog; each pass queues one such timer.
            QTimer::singleShot(0, &start, [&] {
                auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!w)
                    return;
                auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_扫描内容"));
                auto* picture = w->findChild<PictureBox*>(QStringLiteral("图片框_二维码"));
                // Records the name, whether the start window owns the dialog, and whether the text
                // box and picture start out empty.
                seen << w->objectName() + (w->parentWidget() == &start ? u"|owned"_s : u"|unowned"_s)
                        + (text->toPlainText().isEmpty() && picture->picture().isEmpty() ? u"|empty"_s : u"|kept"_s);
                // Leave something behind that the next opening must not show.
                text->setPlainText(QStringLiteral("R10001"));
                // Leaves both text and a picture behind; if the next opening reused this window,
                // the second entry would read kept.
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("按钮_普通模式")), Qt::LeftButton);
                w->close();
            });
            QTest::mouseClick(open, Qt::LeftButton); // returns when the window has closed
        }
        QCOMPARE(seen, QStringList(2, QStringLiteral("窗口_条码枪设置|owned|empty")));
    }

private:
    void click(const QString& name)
    {
        // A missing button fails through QVERIFY2, which returns only from this helper, so the
        // test goes on to its next check.
        auto* button = m_window->findChild<QPushButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Looked up by name on each call, so these helpers always follow the current m_window.
    PictureBox* box() const { return m_window->findChild<PictureBox*>(QStringLiteral("图片框_二维码")); }
    QPlainTextEdit* textBox() const { return m_window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_扫描内容")); }
    QLabel* result() const { return m_window->findChild<QLabel*>(QStringLiteral("标签_测试结果")); }

    // Lives as long as the test object, so one directory serves every test function; cleanup
    // removes what the tests put in it.
    QTemporaryDir m_dir;
    std::unique_ptr<QuickSetupWindow> m_window;
};

QTEST_MAIN(ScannerSetupWindowTest)
#include "ScannerSetupWindowTest.moc"
