/*
 * Builds the label dialog shared by the label kinds. It has settings boxes with save buttons, a
 * printer list, read and print actions, and a grid of rows with tick boxes, search and preview.
 * The boxes are filled from LabelSettings at construction, and each save button validates its own
 * group through LabelSizes before writing it. 读取 loads rows from the ERP session's cursor into the
 * grid and reapplies the search. 打印 and 预览 collect the ticked rows and the current box texts, take
 * the printer stored in the settings rather than the list's text, and hand everything to the
 * LabelPrinter. They then show its outcome as message boxes.
 */
#include "labels/LabelWindow.h"

#include "erp/ErpSession.h"
#include "labels/LabelPicture.h"
#include "labels/LabelPreview.h"
#include "labels/LabelSettings.h"
#include "ui/Controls.h"
#include "ui/DropDownList.h"
#include "ui/MessageBox.h"
#include "ui/WaitNotice.h"
#include "ui/WindowFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

using controls::AtLeast;
using controls::named;

namespace {

// The tick is in column 0, code, name and group in columns 1 to 3, and the picture here.
constexpr int kPictureColumn = 4;
// Fixed height that leaves room for the 50-pixel icons set in 设置表格.
constexpr int kRowHeight = 60;
// Runs longer than this show a progress dialog with a cancel button.
constexpr int kQuietRun = 5;

// A box for whole millimetres. It keeps what is typed, letters included,
// so that a mistyped "5O" is refused with its reason when saved or printed
// instead of silently becoming "5".
QLineEdit* digitsBox(QWidget* parent, const QString& name)
{
    auto* box = named<AtLeast<QLineEdit>>(parent, name, QSize(48, 20));
    box->setMaxLength(16);
    box->setMaximumWidth(64);
    return box;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = named<AtLeast<QLabel>>(parent, name, QSize(24, 0), text);
    return label;
}

// A button at least as large as the design's, larger where its caption
// needs it.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, QSize least)
{
    auto* b = named<AtLeast<QPushButton>>(parent, name, least, text);
    // Not auto-default, so pressing Enter in a box does not press a button in the dialog.
    b->setAutoDefault(false);
    return b;
}

// The two rows of boxes inside one settings group.
QGridLayout* boxGrid(QGroupBox* group)
{
    auto* grid = new QGridLayout(group);
    // The top margin leaves room for the group's title plus two pixels.
    grid->setContentsMargins(8, controls::titleRoom(group) + 2, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // A save button under the second box reaches a little past it.
    grid->setColumnMinimumWidth(4, 8);
    return grid;
}

// Reading thousands of rows or sending a run of labels takes a moment;
// the cursor says so.
class WaitCursor {
public:
    // The cursor is set on construction and restored on destruction, so every way out of the
    // scope, including an early return, gives it back.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

LabelWindow::LabelWindow(const LabelKind& kind, const Layout& layout, ErpSession& erp, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_erp(erp)
    , m_printer(kind)
    , m_ownsMessages(layout.ownsMessages)
{
    setObjectName(layout.objectName);
    new WaitNotice(this);
    setWindowTitle(layout.caption);

    // Across the top the settings: paper, QR size, margins and printer,
    // each a small group of boxes with its save button, then reading and
    // printing. Below them the grid, which takes whatever room the window
    // has, with the column of row tools on its right.
    分组框1 = named<QGroupBox>(this, QStringLiteral("分组框1"), QStringLiteral("设置"));

    // 纸张长 sits under the caption 宽 and 纸张宽 under 高, so 纸张长 is the label's width and 纸张宽 its
    // height.
    auto* paper = named<QGroupBox>(分组框1, QStringLiteral("分组框_纸张长宽"), QStringLiteral("纸张长宽(毫米)"));
    auto* paperBoxes = boxGrid(paper);
    paperBoxes->addWidget(caption(paper, QStringLiteral("标签_长"), QStringLiteral("宽:")), 0, 0);
    编辑框_纸张长 = digitsBox(paper, QStringLiteral("编辑框_纸张长"));
    paperBoxes->addWidget(编辑框_纸张长, 0, 1);
    paperBoxes->addWidget(caption(paper, QStringLiteral("标签_宽"), QStringLiteral("高:")), 0, 2);
    编辑框_纸张宽 = digitsBox(paper, QStringLiteral("编辑框_纸张宽"));
    paperBoxes->addWidget(编辑框_纸张宽, 0, 3);
    按钮_纸张设置 = button(paper, QStringLiteral("按钮_纸张设置"), QStringLiteral("保存"), {64, 22});
    // The save button sits in the second row and spans columns 3 and 4, right-aligned. The minimum
    // width that boxGrid gives column 4 lets it reach past the box above.
    paperBoxes->addWidget(按钮_纸张设置, 1, 3, 1, 2, Qt::AlignRight);

    auto* qrSize = named<QGroupBox>(分组框1, QStringLiteral("分组框_二维码"), QStringLiteral("二维码长宽(毫米)"));
    auto* qrBoxes = boxGrid(qrSize);
    // 二维码长 is the printed height and 二维码宽 the printed width: the
    // captions say so.
    qrBoxes->addWidget(caption(qrSize, QStringLiteral("标签_长1"), QStringLiteral("高:")), 0, 0);
    编辑框_二维码长 = digitsBox(qrSize, QStringLiteral("编辑框_二维码长"));
    qrBoxes->addWidget(编辑框_二维码长, 0, 1);
    qrBoxes->addWidget(caption(qrSize, QStringLiteral("标签_宽1"), QStringLiteral("宽:")), 0, 2);
    编辑框_二维码宽 = digitsBox(qrSize, QStringLiteral("编辑框_二维码宽"));
    qrBoxes->addWidget(编辑框_二维码宽, 0, 3);
    按钮_二维码设置 = button(qrSize, QStringLiteral("按钮_二维码设置"), QStringLiteral("保存"), {64, 22});
    qrBoxes->addWidget(按钮_二维码设置, 1, 3, 1, 2, Qt::AlignRight);

    auto* margins = named<QGroupBox>(分组框1, QStringLiteral("分组框_打印边距"), QStringLiteral("打印边距(毫米)"));
    auto* marginBoxes = boxGrid(margins);
    marginBoxes->addWidget(caption(margins, QStringLiteral("标签_上"), QStringLiteral("上:")), 0, 0);
    编辑框_上 = digitsBox(margins, QStringLiteral("编辑框_上"));
    marginBoxes->addWidget(编辑框_上, 0, 1);
    marginBoxes->addWidget(caption(margins, QStringLiteral("标签_宽2"), QStringLiteral("下:")), 0, 2);
    编辑框_下 = digitsBox(margins, QStringLiteral("编辑框_下"));
    marginBoxes->addWidget(编辑框_下, 0, 3);
    marginBoxes->addWidget(caption(margins, QStringLiteral("标签_长3"), QStringLiteral("左:")), 1, 0);
    编辑框_左 = digitsBox(margins, QStringLiteral("编辑框_左"));
    marginBoxes->addWidget(编辑框_左, 1, 1);
    marginBoxes->addWidget(caption(margins, QStringLiteral("标签_宽3"), QStringLiteral("右:")), 1, 2);
    编辑框_右 = digitsBox(margins, QStringLiteral("编辑框_右"));
    marginBoxes->addWidget(编辑框_右, 1, 3);
    按钮_边距设置 = button(margins, QStringLiteral("按钮_边距设置"), QStringLiteral("保存"), {48, 41});
    // The margin save button spans both rows in column 4 and is taller, centred between the two
    // rows of boxes.
    marginBoxes->addWidget(按钮_边距设置, 0, 4, 2, 1, Qt::AlignVCenter);

    auto* printer = named<QGroupBox>(分组框1, QStringLiteral("分组框_打印机设置"), QStringLiteral("打印机设置"));
    auto* printerBoxes = boxGrid(printer);
    组合框_打印机 = named<AtLeast<DropDownList>>(printer, QStringLiteral("组合框_打印机"), QSize(176, 20));
    // A long printer name does not widen the window.
    组合框_打印机->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    组合框_打印机->setMinimumContentsLength(12);
    // Editable, so a stored name still shows when that printer is not in the list. NoInsert keeps
    // typed text from being added as a list entry.
    组合框_打印机->setEditable(true);
    组合框_打印机->setInsertPolicy(QComboBox::NoInsert);
    // The list is rebuilt just before it opens, so printers installed after the window opened
    // still appear.
    组合框_打印机->aboutToOpen = [this] { 列出打印机(); };
    printerBoxes->addWidget(组合框_打印机, 0, 0);
    按钮_默认打印机 = button(printer, QStringLiteral("按钮_默认打印机"), QStringLiteral("保存"), {64, 22});
    printerBoxes->addWidget(按钮_默认打印机, 1, 0, Qt::AlignRight);

    按钮_读取U8 = button(分组框1, QStringLiteral("按钮_读取U8"), layout.readCaption, {128, 32});
    按钮_打印 = button(分组框1, QStringLiteral("按钮_打印"), QStringLiteral("打  印"), {128, 32});
    auto* actions = new QVBoxLayout;
    actions->addWidget(按钮_读取U8);
    actions->addWidget(按钮_打印);

    auto* settingsRow = new QHBoxLayout(分组框1);
    settingsRow->setContentsMargins(8, controls::titleRoom(分组框1), 8, 6);
    settingsRow->setSpacing(9);
    for (QGroupBox* group : {paper, qrSize, margins, printer})
        settingsRow->addWidget(group);
    settingsRow->addLayout(actions);
    // The stretch keeps the groups packed to the left when the window is widened.
    settingsRow->addStretch(1);

    按钮_全选 = button(this, QStringLiteral("按钮_全选"), QStringLiteral("全选"), {80, 32});
    按钮_全不选 = button(this, QStringLiteral("按钮_全不选"), QStringLiteral("全不选"), {80, 32});
    按钮_预览 = button(this, QStringLiteral("按钮_预览"), QStringLiteral("预览"), {80, 32});
    auto* filterCaption = named<QLabel>(this, QStringLiteral("标签_筛选"), QStringLiteral("查找:"));
    编辑框_筛选 = named<AtLeast<QLineEdit>>(this, QStringLiteral("编辑框_筛选"), QSize(200, 24));
    编辑框_筛选->setClearButtonEnabled(true);
    auto* side = new QVBoxLayout;
    side->setSpacing(16);
    for (QWidget* tool : std::initializer_list<QWidget*>{按钮_全选, 按钮_全不选, 按钮_预览})
        side->addWidget(tool, 0, Qt::AlignLeft);
    // The negative spacing pulls the search caption and its box up against the buttons above.
    side->addSpacing(-10);
    side->addWidget(filterCaption);
    side->addSpacing(-14);
    side->addWidget(编辑框_筛选);
    side->addStretch(1);

    高级表格_人员 = named<AtLeast<QTableWidget>>(this, QStringLiteral("高级表格_人员"), QSize(300, 150));
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    lower->addWidget(高级表格_人员, 1);
    lower->addLayout(side);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(6, 6, 6, 6);
    whole->setSpacing(6);
    whole->addWidget(分组框1);
    whole->addLayout(lower, 1);

    // The design's place and size, or more where the fonts ask for more;
    // the frame is kept on the screen when shown.
    move(layout.window.topLeft());
    // Never smaller than the layout's minimum size hint, even when the design's size is smaller.
    resize(layout.window.size().expandedTo(minimumSizeHint()));
    windowfit::keepOnScreen(this);

    connect(按钮_纸张设置, &QPushButton::clicked, this, [this] { 保存纸张(); });
    connect(按钮_二维码设置, &QPushButton::clicked, this, [this] { 保存二维码(); });
    connect(按钮_边距设置, &QPushButton::clicked, this, [this] { 保存边距(); });
    connect(按钮_默认打印机, &QPushButton::clicked, this, [this] { 保存打印机(); });
    // Choosing an entry from the list saves it at once, the same way the save button does.
    connect(组合框_打印机, &QComboBox::activated, this, [this] { 保存打印机(); });
    connect(按钮_读取U8, &QPushButton::clicked, this, [this] { 读取(); });
    connect(按钮_打印, &QPushButton::clicked, this, [this] { 打印(); });
    connect(按钮_预览, &QPushButton::clicked, this, [this] { 预览(); });
    connect(按钮_全选, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(按钮_全不选, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(编辑框_筛选, &QLineEdit::textChanged, this, [this](const QString& text) { filterRows(text); });

    // The stored settings go into the boxes first; then the grid gets its columns, with no rows
    // yet.
    载入设置();
    设置表格();
}

void LabelWindow::载入设置()
{
    const LabelSettings s = LabelSettings::load(m_kind.section);
    编辑框_纸张长->setText(s.纸张长);
    编辑框_纸张宽->setText(s.纸张宽);
    编辑框_二维码长->setText(s.二维码长);
    编辑框_二维码宽->setText(s.二维码宽);
    组合框_打印机->setEditText(s.打印机);
    编辑框_上->setText(s.边距上);
    编辑框_下->setText(s.边距下);
    编辑框_左->setText(s.边距左);
    编辑框_右->setText(s.边距右);
}

void LabelWindow::设置表格()
{
    auto* grid = 高级表格_人员;
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(5);
    // The tick column comes first, and the kind's headers follow it.
    grid->setHorizontalHeaderLabels(QStringList{QStringLiteral("选择")} + m_kind.headers);
    const int widths[] = {40, 100, 100, 150, 100};
    for (int c = 0; c < 5; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->hide();
    grid->setIconSize(QSize(50, 50));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

int LabelWindow::dataRowCount() const
{
    return 高级表格_人员->rowCount();
}

// Callers count rows from 1 and the grid counts from 0, hence row - 1. A row with no tick item
// counts as unticked.
bool LabelWindow::isTicked(int row) const
{
    const QTableWidgetItem* item = 高级表格_人员->item(row - 1, 0);
    return item && item->checkState() == Qt::Checked;
}

void LabelWindow::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem* item = 高级表格_人员->item(row - 1, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void LabelWindow::tickAll(bool ticked)
{
    // Rows hidden by the search keep their ticks, so ticking all affects only what is shown.
    for (int row = 1; row <= dataRowCount(); ++row)
        if (!高级表格_人员->isRowHidden(row - 1))
            setTicked(row, ticked);
}

void LabelWindow::filterRows(const QString& text)
{
    const QString wanted = text.trimmed();
    auto* grid = 高级表格_人员;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // A blank search shows every row. Otherwise a row is shown when its code, name or group
        // contains the text, ignoring case. E.g. "ab" shows a row named "xABy".
        bool shown = wanted.isEmpty();
        for (int c = 1; c <= 3 && !shown; ++c)
            if (const QTableWidgetItem* item = grid->item(r, c))
                shown = item->text().contains(wanted, Qt::CaseInsensitive);
        grid->setRowHidden(r, !shown);
    }
}

QWidget* LabelWindow::messageOwner()
{
    // When the layout does not own messages, message boxes get no parent.
    return m_ownsMessages ? this : nullptr;
}

void LabelWindow::showSaveResult(bool written, const QString& error)
{
    // Nothing is shown on success. A failed write that gives no reason gets a general message
    // about set.ini.
    if (!written)
        msgbox::show(error.isEmpty() ? QStringLiteral("设置未能保存到 set.ini，请检查该文件是否可写！！") : error,
                     msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption, messageOwner());
}

void LabelWindow::保存纸张()
{
    // Checked before writing, so an invalid entry leaves the stored value as it was.
    QString error = LabelSizes::paperError(编辑框_纸张长->text(), 编辑框_纸张宽->text());
    if (!error.isEmpty()) {
        msgbox::show(QStringLiteral("纸张尺寸未保存：") + error, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    }
    const bool written = LabelSettings::savePaper(m_kind.section, 编辑框_纸张长->text(), 编辑框_纸张宽->text(), &error);
    showSaveResult(written, error);
}

void LabelWindow::保存二维码()
{
    // The QR size is checked against the paper boxes' current text, not the saved paper size.
    QString error = LabelSizes::qrError(编辑框_二维码长->text(), 编辑框_二维码宽->text(), 编辑框_纸张长->text(),
                                        编辑框_纸张宽->text());
    if (!error.isEmpty()) {
        msgbox::show(QStringLiteral("二维码尺寸未保存：") + error, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    }
    const bool written =
        LabelSettings::saveQrSize(m_kind.section, 编辑框_二维码长->text(), 编辑框_二维码宽->text(), &error);
    showSaveResult(written, error);
}

void LabelWindow::保存边距()
{
    QString error = LabelSizes::marginError(编辑框_上->text(), 编辑框_下->text(), 编辑框_左->text(), 编辑框_右->text());
    if (!error.isEmpty()) {
        msgbox::show(QStringLiteral("打印边距未保存：") + error, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    }
    const bool written = LabelSettings::saveMargins(m_kind.section, 编辑框_上->text(), 编辑框_下->text(),
                                                    编辑框_左->text(), 编辑框_右->text(), &error);
    showSaveResult(written, error);
}

void LabelWindow::保存打印机()
{
    // Saves the selected list entry, not typed text. With no entry selected, an empty name is
    // saved.
    const int index = 组合框_打印机->currentIndex();
    const QString printer = index >= 0 ? 组合框_打印机->itemText(index) : QString();
    QString error;
    const bool written = LabelSettings::savePrinter(m_kind.section, printer, &error);
    showSaveResult(written, error);
}

void LabelWindow::列出打印机()
{
    // The list is filled anew each time it opens; the name shown stays
    // shown, and stays selected when that printer is still installed.
    const QString shown = 组合框_打印机->currentText();
    组合框_打印机->clear();
    const QStringList names = LabelPrinter::systemPrinterNames();
    组合框_打印机->addItems(names);
    const int index = names.indexOf(shown);
    // An index of -1 leaves no entry selected, and the name that was shown is then written back as
    // edit text.
    组合框_打印机->setCurrentIndex(index);
    if (index < 0)
        组合框_打印机->setEditText(shown);
}

void LabelWindow::读取()
{
    const WaitCursor busy;
    RecordSet records = m_erp.cursor();
    const std::optional<QList<LabelRow>> rows = labelreader::read(records, m_kind);
    if (!rows)
        return; // a failed or empty query leaves the grid as it was
    auto* grid = 高级表格_人员;
    // Updates are paused while the items are made, and the grid redraws once at the end.
    grid->setUpdatesEnabled(false);
    // Setting the count to 0 first drops every old item before the new rows are filled.
    grid->setRowCount(0);
    grid->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        const LabelRow& row = rows->at(r);
        auto* tick = new QTableWidgetItem;
        // The tick cell can be checked but not selected. The text and picture cells can be
        // selected but not edited.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        grid->setItem(r, 0, tick);
        int column = 1;
        for (const QString& text : {row.code, row.name, row.group}) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(r, column++, item);
        }
        auto* picture = new QTableWidgetItem;
        picture->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        picture->setData(Qt::DecorationRole, labelpicture::toImage(row.picture));
        grid->setItem(r, kPictureColumn, picture);
    }
    grid->setUpdatesEnabled(true);
    // Reapplies the current search, so the new rows follow it.
    filterRows(编辑框_筛选->text());
}

QList<LabelJob> LabelWindow::tickedJobs() const
{
    QList<LabelJob> jobs;
    // Ticked rows are taken in grid order, hidden ones included. A missing code or name cell gives
    // an empty string.
    for (int row = 1; row <= dataRowCount(); ++row) {
        if (!isTicked(row))
            continue;
        const QTableWidgetItem* code = 高级表格_人员->item(row - 1, 1);
        const QTableWidgetItem* name = 高级表格_人员->item(row - 1, 2);
        jobs.append({code ? code->text() : QString(), name ? name->text() : QString()});
    }
    return jobs;
}

LabelSettings LabelWindow::currentBoxes() const
{
    // The printer field is left empty, because print() takes the printer name from the settings.
    LabelSettings boxes;
    boxes.纸张长 = 编辑框_纸张长->text();
    boxes.纸张宽 = 编辑框_纸张宽->text();
    boxes.二维码长 = 编辑框_二维码长->text();
    boxes.二维码宽 = 编辑框_二维码宽->text();
    boxes.边距上 = 编辑框_上->text();
    boxes.边距下 = 编辑框_下->text();
    boxes.边距左 = 编辑框_左->text();
    boxes.边距右 = 编辑框_右->text();
    return boxes;
}

void LabelWindow::打印()
{
    const QList<LabelJob> jobs = tickedJobs();
    const LabelSettings boxes = currentBoxes();
    // The stored printer is what prints, so a list choice that was never saved has no effect.
    const QString printer = LabelSettings::printer(m_kind.section);

    // A long run shows how far it is and can be stopped between labels.
    std::unique_ptr<QProgressDialog> progress;
    // Only runs of more than kQuietRun labels get a progress dialog, e.g. 6 or more.
    if (jobs.size() > kQuietRun) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在发送标签到打印机…"), QStringLiteral("取消"), 0,
                                                     int(jobs.size()), this);
        progress->setObjectName(QStringLiteral("进度_打印"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        // Shown at once and kept open at its maximum, so its text can change while the queue
        // settles.
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
    }
    const LabelPrinter::Outcome outcome = [&] {
        const WaitCursor busy;
        // Without a dialog the run is never stopped. With one, each call moves the bar and
        // processes events so Cancel can be clicked, and returns false once it has been.
        return m_printer.print(printer, boxes, jobs, [&](int done, int total) {
            if (!progress)
                return true;
            progress->setValue(done);
            // done equals total only in the calls made while the queue settles after the last
            // label.
            if (done >= total)
                progress->setLabelText(QStringLiteral("正在确认打印机已接收…"));
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        });
    }();
    // The dialog is closed before any message box appears.
    progress.reset();
    switch (outcome.status) {
    case LabelPrinter::Status::NoPrinter:
        msgbox::show(LabelPrinter::kNoPrinterMessage, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        // Puts focus on the printer list, where the missing printer is chosen.
        组合框_打印机->setFocus();
        return;
    case LabelPrinter::Status::PrinterNotInstalled:
        msgbox::show(LabelPrinter::kNoPrinterMessage, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    case LabelPrinter::Status::NothingTicked:
        msgbox::show(LabelPrinter::kNothingTickedMessage, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    case LabelPrinter::Status::BadSizes:
        msgbox::show(outcome.error + QStringLiteral("。未打印任何标签，请改正后再打印。"), msgbox::Icon::Error,
                     LabelPrinter::kNoPrinterCaption, messageOwner());
        return;
    case LabelPrinter::Status::Done:
        break;
    }
    // Any failure at all shows the error message, even when most labels went out; its last line
    // counts those sent.
    if (outcome.failures.isEmpty())
        msgbox::show(LabelPrinter::sentMessage(outcome), msgbox::Icon::None, LabelPrinter::kSentCaption,
                     messageOwner());
    else
        msgbox::show(LabelPrinter::failureMessage(outcome), msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
}

void LabelWindow::预览()
{
    const QList<LabelJob> jobs = tickedJobs();
    if (jobs.isEmpty()) {
        msgbox::show(LabelPrinter::kNothingTickedMessage, msgbox::Icon::Error, LabelPrinter::kNoPrinterCaption,
                     messageOwner());
        return;
    }
    const QString printer = LabelSettings::printer(m_kind.section);
    // Only the first ticked row is previewed.
    const LabelPrinter::Preview preview = m_printer.preview(printer, currentBoxes(), jobs.first());
    if (!preview.page) {
        msgbox::show(preview.error + QStringLiteral("。请改正后再预览。"), msgbox::Icon::Error,
                     LabelPrinter::kNoPrinterCaption, messageOwner());
        return;
    }
    // The printer's name is passed to the preview only when its resolution was used.
    showLabelPreview(this, *preview.page, preview.usedPrinter ? printer : QString());
}
