#include "scanner_setup/ScannerSetupWindow.h"

#include "scanner_setup/CommandSheet.h"
#include "scanner_setup/PictureBox.h"
#include "scanner_setup/SetupCode.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/WindowFit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using controls::AtLeast;
using controls::named;

namespace {

constexpr std::uint32_t kBlack = 0;

// The whole file, or nothing when it is missing or unreadable.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QPushButton* makeButton(QWidget* group, const QString& name, const QString& caption)
{
    auto* button = named<AtLeast<QPushButton>>(group, name, QSize(80, 32), caption);
    // Enter typed by the scanner belongs to the text box, never to a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ScannerSetupWindow::ScannerSetupWindow(QWidget* owner, const QString& pictureDirectory)
    : QDialog(owner)
    , m_pictureDirectory(pictureDirectory)
{
    setObjectName(QStringLiteral("窗口_条码枪设置"));
    setWindowTitle(QStringLiteral("条码枪设置"));

    // Left the text box that receives the scans, in the middle the code
    // shown with what it sets and the self-test's verdict, right the group
    // of buttons above the station's command codes, and one line of help
    // along the bottom. Layouts keep that arrangement on every screen.
    编辑框_扫描内容 = named<AtLeast<QPlainTextEdit>>(this, QStringLiteral("编辑框_扫描内容"), QSize(272, 0));
    编辑框_扫描内容->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    编辑框_扫描内容->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    编辑框_扫描内容->installEventFilter(this);
    图片框_二维码 = named<AtLeast<PictureBox>>(this, QStringLiteral("图片框_二维码"), QSize(207, 200));
    // Under the picture: what the code shown sets; below that the
    // self-test's verdict.
    标签_二维码说明 = named<AtLeast<QLabel>>(this, QStringLiteral("标签_二维码说明"), QSize(0, 44));
    标签_二维码说明->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    标签_二维码说明->setWordWrap(true);
    标签_测试结果 = named<AtLeast<QLabel>>(this, QStringLiteral("标签_测试结果"), QSize(0, 60));
    标签_测试结果->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    标签_测试结果->setWordWrap(true);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(图片框_二维码);
    middle->addWidget(标签_二维码说明);
    middle->addWidget(标签_测试结果, 1);
    // Both labels wrap within the picture's width.
    for (QLabel* label : {标签_二维码说明, 标签_测试结果})
        label->setFixedWidth(207);

    分组框1 = named<QGroupBox>(this, QStringLiteral("分组框1"));
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(10);
    buttons->setVerticalSpacing(16);
    // Two columns, in the order of the design: 普通模式 盘点模式 /
    // 显示记录数 显示电量 / 手动模式 连续模式 / 清除数据 / 扫描测试.
    struct Cell {
        int row, column;
    };
    static constexpr Cell kCodeCells[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 0}};
    const QList<SetupCode>& codes = SetupCode::commands();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const SetupCode& code = codes[i];
        auto* button = makeButton(分组框1, code.buttonName, code.caption);
        buttons->addWidget(button, kCodeCells[i].row, kCodeCells[i].column);
        connect(button, &QPushButton::clicked, this, [this, &code] { showCommandCode(code); });
    }
    auto* manual = makeButton(分组框1, QStringLiteral("按钮_手动模式"), QStringLiteral("手动模式"));
    buttons->addWidget(manual, 2, 0);
    connect(manual, &QPushButton::clicked, this,
            [this] { showPictureFile(QStringLiteral("sd.png"), SetupCode::manualPurpose()); });
    auto* continuous = makeButton(分组框1, QStringLiteral("按钮_连续模式"), QStringLiteral("连续模式"));
    buttons->addWidget(continuous, 2, 1);
    connect(continuous, &QPushButton::clicked, this,
            [this] { showPictureFile(QStringLiteral("zd.png"), SetupCode::continuousPurpose()); });
    auto* selfTest = makeButton(分组框1, QStringLiteral("按钮_扫描测试"), QStringLiteral("扫描测试"));
    buttons->addWidget(selfTest, 4, 0);
    connect(selfTest, &QPushButton::clicked, this, [this] { startSelfTest(); });
    // The command codes on one A4 page, for the counter.
    auto* print = makeButton(分组框1, QStringLiteral("按钮_打印命令条码"), QStringLiteral("打印命令条码"));
    buttons->addWidget(print, 4, 1);
    connect(print, &QPushButton::clicked, this, [this] { printCommandSheet(); });
    auto* pdf = makeButton(分组框1, QStringLiteral("按钮_命令条码存为PDF"), QStringLiteral("存为PDF"));
    buttons->addWidget(pdf, 3, 1);
    connect(pdf, &QPushButton::clicked, this, [this] { saveCommandSheet(); });
    // The second column starts where the design has it, beside the first
    // command code below.
    buttons->setColumnMinimumWidth(0, 90);
    buttons->setColumnStretch(2, 1);

    // The station's command barcodes, always shown: the clerk scans them at
    // the counter instead of reaching for the mouse. Three to a row, so
    // that more codes add rows rather than widen the window.
    auto* commandsCaption = named<QLabel>(分组框1, QStringLiteral("标签_命令条码"),
                                          QStringLiteral("扫码出库窗口的命令条码（代替鼠标操作）："));
    commandsCaption->setWordWrap(true);
    auto* commandCodes = new QGridLayout;
    commandCodes->setHorizontalSpacing(0);
    commandCodes->setVerticalSpacing(2);
    constexpr int kPerRow = 4;
    const QList<SetupCode::Command> commands = SetupCode::stationCommands();
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const int row = int(i) / kPerRow * 2;
        const int column = int(i) % kPerRow;
        auto* box = named<PictureBox>(分组框1, commands[i].boxName);
        box->setFixedSize(100, 100);
        box->setPicture(SetupCode::picture(commands[i].text, kBlack));
        auto* caption = named<AtLeast<QLabel>>(分组框1, commands[i].boxName + QStringLiteral("_说明"), QSize(0, 32),
                                               commands[i].caption);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(true);
        caption->setFixedWidth(100);
        commandCodes->addWidget(box, row, column);
        commandCodes->addWidget(caption, row + 1, column, Qt::AlignTop);
    }
    commandCodes->setColumnStretch(kPerRow, 1);

    auto* inGroup = new QVBoxLayout(分组框1);
    inGroup->setContentsMargins(6, 16, 6, 8);
    inGroup->addLayout(buttons);
    inGroup->addSpacing(6);
    inGroup->addWidget(commandsCaption);
    inGroup->addLayout(commandCodes);
    inGroup->addStretch(1);

    // One line that says how the window is used; it wraps rather than
    // widen the window.
    auto* help = named<QLabel>(this, QStringLiteral("标签_使用说明"),
                               QStringLiteral("使用方法：点右侧按钮显示设置码，用条码枪扫描屏幕上的码即完成设置；"
                                              "扫到的内容显示在左侧文本框中，可用“扫描测试”检查条码枪。"));
    help->setWordWrap(true);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(9);
    columns->addWidget(编辑框_扫描内容, 1);
    columns->addLayout(middle);
    columns->addWidget(分组框1);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(8, 8, 8, 6);
    whole->setSpacing(4);
    whole->addLayout(columns, 1);
    whole->addWidget(help);

    // The design's place and size, or more where the fonts ask for more;
    // the frame is kept on the screen when shown.
    move(50, 50);
    resize(QSize(826, 464).expandedTo(minimumSizeHint()));
    windowfit::keepOnScreen(this);

    m_scanPause.setSingleShot(true);
    m_scanPause.setInterval(kDefaultScanPause);
    connect(&m_scanPause, &QTimer::timeout, this, [this] { judgeScan(); });

    focusTextBox();
}

void ScannerSetupWindow::printCommandSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Quillmark 扫码出库命令条码"));
    if (choosePrinter(printer) && !commandsheet::draw(printer))
        msgbox::show(QStringLiteral("命令条码未能打印：打印机“") + printer.printerName()
                         + QStringLiteral("”不能打印。"),
                     msgbox::Icon::Error, msgbox::kDefaultCaption, this);
    focusTextBox();
}

void ScannerSetupWindow::saveCommandSheet()
{
    const QString path = commandSheetPath(QDir::home().filePath(QStringLiteral("Quillmark命令条码.pdf")));
    if (!path.isEmpty()) {
        QString error;
        if (commandsheet::savePdf(path, &error))
            msgbox::show(QStringLiteral("命令条码已存为“") + QDir::toNativeSeparators(path)
                             + QStringLiteral("”，打开后用A4纸原尺寸打印。"),
                         msgbox::Icon::Information, msgbox::kDefaultCaption, this);
        else
            msgbox::show(error, msgbox::Icon::Error, msgbox::kDefaultCaption, this);
    }
    focusTextBox();
}

bool ScannerSetupWindow::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印命令条码"));
    return dialog.exec() == QDialog::Accepted;
}

QString ScannerSetupWindow::commandSheetPath(const QString& suggested)
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("命令条码存为PDF"), suggested,
                                        QStringLiteral("PDF 文件 (*.pdf)"));
}

void ScannerSetupWindow::setScanPause(std::chrono::milliseconds pause)
{
    m_scanPause.setInterval(pause);
}

void ScannerSetupWindow::showCommandCode(const SetupCode& code)
{
    stopSelfTest();
    图片框_二维码->setPicture(SetupCode::picture(code.commandText, code.darkColour));
    showPurpose(code.purpose, code.dangerous);
    focusTextBox();
}

void ScannerSetupWindow::showPictureFile(const QString& fileName, const QString& purpose)
{
    stopSelfTest();
    图片框_二维码->setPicture(readWholeFile(m_pictureDirectory + u'/' + fileName));
    showPurpose(purpose, false);
    focusTextBox();
}

void ScannerSetupWindow::showPurpose(const QString& purpose, bool dangerous)
{
    // A dangerous code gets a red frame around the box and a red caption;
    // the code itself stays black so that every scanner reads it.
    图片框_二维码->setStyleSheet(dangerous ? QStringLiteral("border: 4px solid #d00000;") : QString());
    标签_二维码说明->setStyleSheet(dangerous ? QStringLiteral("color: #d00000; font-weight: bold;") : QString());
    标签_二维码说明->setText(purpose);
}

void ScannerSetupWindow::startSelfTest()
{
    stopSelfTest();
    m_selfTestRunning = true;
    图片框_二维码->setPicture(SetupCode::picture(ScanSelfTest::kTestText, kBlack));
    showPurpose(QStringLiteral("扫描测试：检查条码枪输入的内容和结尾的回车"), false);
    标签_测试结果->setText(QStringLiteral("请用条码枪扫描上方的测试码。"));
    focusTextBox();
}

void ScannerSetupWindow::stopSelfTest()
{
    m_selfTestRunning = false;
    m_scanPause.stop();
    m_selfTest.finish();
    标签_测试结果->setStyleSheet({});
    标签_测试结果->clear();
}

void ScannerSetupWindow::judgeScan()
{
    if (!m_selfTestRunning || !m_selfTest.hasInput())
        return;
    const ScanSelfTest::Verdict verdict = m_selfTest.finish();
    // Green or red tells pass from fail at a glance from the counter.
    标签_测试结果->setStyleSheet(verdict.passed() ? QStringLiteral("color: #107010;")
                                                  : QStringLiteral("color: #b00000;"));
    标签_测试结果->setText(verdict.message());
}

void ScannerSetupWindow::focusTextBox()
{
    编辑框_扫描内容->setFocus(Qt::OtherFocusReason);
}

bool ScannerSetupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Outside the self-test the text box is never read. During it, the
    // keys are watched on their way into the box, not taken from it.
    if (watched != 编辑框_扫描内容 || !m_selfTestRunning)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            m_selfTest.addEnter();
        else if (key->key() == Qt::Key_Tab)
            m_selfTest.addTab();
        else if (!key->text().isEmpty())
            m_selfTest.addText(key->text());
        else
            return QDialog::eventFilter(watched, event); // Shift and other keys that type nothing
        m_scanPause.start();
    } else if (event->type() == QEvent::InputMethod) {
        // An input method (a Chinese one left switched on) hands over its
        // text here instead of as keys.
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->commitString().isEmpty()) {
            m_selfTest.addText(input->commitString());
            m_scanPause.start();
        }
    }
    return QDialog::eventFilter(watched, event);
}
