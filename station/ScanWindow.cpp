#include "station/ScanWindow.h"

#include "app/Clock.h"
#include "app/OperationLog.h"
#include "app/Waiting.h"
#include "erp/ErpSession.h"
#include "station/CachedCellDelegate.h"
#include "station/ColumnFit.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/WaitNotice.h"
#include "ui/WindowFit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <numeric>

// The detail grid: a table view that can commit the quantity its open
// editor holds, so that a voucher written while a cell is being edited
// writes what the clerk typed.
class DetailView : public QTableView {
public:
    using QTableView::QTableView;

    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    void commitOpenEditor()
    {
        if (!isEditingCell())
            return;
        QWidget* editor = indexWidget(currentIndex());
        if (!editor)
            return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

namespace {

// The design size: at 1920×1080 the window keeps it.
constexpr int kWidth = 1920;
constexpr int kHeight = 1025;
constexpr int kGridCharacterPixels = 19;
constexpr int kReenableDelayMs = 400;
// How long a refused scan marks the scan field.
constexpr int kMarkMs = 1500;

const QString kFace = QStringLiteral("\"微软雅黑\", \"Microsoft YaHei\", \"Noto Sans CJK SC\"");
const QString kLightFace =
    QStringLiteral("\"微软雅黑 Light\", \"Microsoft YaHei Light\", \"微软雅黑\", \"Noto Sans CJK SC\"");

QString fontRule(int pixels, bool bold = false, const QString& face = kFace)
{
    return QStringLiteral("font-family: %1; font-size: %2px; font-weight: %3;")
        .arg(face)
        .arg(pixels)
        .arg(bold                     ? QStringLiteral("bold")
                 : face == kLightFace ? QStringLiteral("300")
                                      : QStringLiteral("normal"));
}

const QString kBoxed = QStringLiteral("border: 1px solid black; border-radius: 0; color: black; background: white;");
const QString kDisplay = QStringLiteral("border: none; color: blue; background: transparent;");

template <class Control, class... Args> Control* named(const QString& name, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)...);
    control->setObjectName(name);
    return control;
}

QLabel* label(const QString& name, const QString& caption)
{
    return named<QLabel>(name, caption);
}

// Marks a box for the style sheet's red rules, with the reason as tooltip.
void markBox(QWidget* box, const char* property, bool marked, const QString& why)
{
    if (box->property(property).toBool() != marked) {
        box->setProperty(property, marked);
        box->style()->unpolish(box);
        box->style()->polish(box);
    }
    box->setToolTip(why);
}

} // namespace

ScanWindow::ScanWindow(ErpSession& erp, PromptPlayer* player, QWidget* owner) : QDialog(owner), m_station(erp)
{
    setObjectName(QStringLiteral("窗口_在线扫码出库"));
    new WaitNotice(this);
    setWindowTitle(QStringLiteral("在线扫码出库"));
    setModal(true);
    m_station.setPlayer(player);
    buildControls();
    applyStyle();
    // The skin draws a group's title over its top edge: the controls inside
    // start below it, measured in the title's own face and size (set by the
    // style sheet just applied).
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        if (QLayout* inside = group->layout()) {
            const QMargins m = inside->contentsMargins();
            inside->setContentsMargins(m.left(), std::max(m.top(), controls::titleRoom(group) + 2), m.right(),
                                       m.bottom());
        }
    }
    // The two top panels never get less than their text fields and titles
    // need (their size hint can be smaller once the style sheet is on).
    for (const char* name : {"分组框5", "分组框6"}) {
        if (auto* group = findChild<QGroupBox*>(QString::fromUtf8(name)))
            group->setMinimumHeight(group->minimumSizeHint().height() + 4);
    }

    connect(&m_station, &ScanStation::fieldsChanged, this, &ScanWindow::showFields);
    connect(&m_station, &ScanStation::scanFieldChanged, this, &ScanWindow::showScanText);
    connect(&m_station, &ScanStation::promptChanged, this, &ScanWindow::showPrompt);
    connect(&m_station, &ScanStation::busyChanged, this, &ScanWindow::showBusy);
    connect(&m_station, &ScanStation::writingChanged, this, &ScanWindow::showWriting);
    connect(&m_station, &ScanStation::scanFocusRequested, this, &ScanWindow::focusScanField);
    // Shown once the current handler has returned, so the box never opens
    // inside the editor's or the station's own call.
    connect(&m_station, &ScanStation::questionAsked, this, &ScanWindow::askQuestion, Qt::QueuedConnection);
    connect(&m_station, &ScanStation::keywordFocusRequested, this, [this] { 编辑框_查询库存关键字->setFocus(); });
    connect(&m_station, &ScanStation::progressChanged, this, [this](int value, int maximum) {
        进度条_查询进度->setMaximum(maximum);
        进度条_查询进度->setValue(value);
    });
    connect(&m_station, &ScanStation::commitEditsRequested, this, &ScanWindow::commitOpenEdit);
    connect(时钟1, &QTimer::timeout, this, &ScanWindow::tick);
    connect(按钮_查询, &QPushButton::clicked, this, &ScanWindow::startSearch);
    connect(按钮_生成材料出库单, &QPushButton::clicked, this, &ScanWindow::生成材料出库单);
    // The F12 key presses the same button; the scanner's #QM-WRITE reaches
    // the station as a scan.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, &ScanWindow::生成材料出库单);
    // F2 edits the newest line's quantity from the keyboard.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &ScanWindow::editNewestQuantity);
    connect(&m_station, &ScanStation::writeArmedChanged, this, &ScanWindow::showWriteArmed);
    connect(&m_station, &ScanStation::linesChanged, this, &ScanWindow::showSummary);
    // #QM-YES, #QM-NO and #QM-CANCEL close the open box with their answer.
    connect(&m_station, &ScanStation::boxAnswered, this, [this](bool yes) { closeBox(yes); });
    connect(&m_station, &ScanStation::promptTopReplaced, this, &ScanWindow::replacePromptTop);
    // F3 puts the keyboard into the stock search's keyword; Enter there
    // searches and gives it back to the scan field.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        if (!m_question)
            编辑框_查询库存关键字->setFocus(Qt::ShortcutFocusReason);
    });
    // A Y or N typed alone answers a question once the keyboard has been
    // quiet for a moment: a scanner's code that starts with the letter goes
    // on before then.
    m_keyAnswer = new QTimer(this);
    m_keyAnswer->setSingleShot(true);
    m_keyAnswer->setInterval(kKeyAnswerMs);
    connect(m_keyAnswer, &QTimer::timeout, this, [this] {
        const bool yes = m_questionScan.compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0;
        m_questionScan.clear();
        closeBox(yes);
    });
    // The columns follow the lines: the codes' column is as wide as the
    // longest code staged.
    StationLineModel* lines = &m_station.lineModel();
    connect(lines, &QAbstractItemModel::modelReset, this,
            [this] { measureColumns(高级表格_材料出库单明细, m_detailTextWidths, true); });
    connect(lines, &QAbstractItemModel::rowsInserted, this,
            [this] { measureColumns(高级表格_材料出库单明细, m_detailTextWidths, true); });
    connect(lines, &QAbstractItemModel::dataChanged, this,
            [this] { measureColumns(高级表格_材料出库单明细, m_detailTextWidths, true); });
    StockModel* stock = &m_station.stockModel();
    connect(stock, &QAbstractItemModel::modelReset, this,
            [this] { measureColumns(高级表格_库存查询, m_stockTextWidths, true); });
    connect(stock, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        measureColumns(高级表格_库存查询, m_stockTextWidths, false, first, last);
    });
    connect(按钮_更新最大单据号, &QPushButton::clicked, this, &ScanWindow::更新最大单据号);
    connect(高级表格_材料出库单明细, &QTableView::doubleClicked, this, &ScanWindow::detailDoubleClicked);
    connect(高级表格_材料出库单明细, &QWidget::customContextMenuRequested, this, &ScanWindow::showDetailMenu);

    // Every control but the two text fields (and the popup menu, which
    // takes its own keys) hands a scanner's keys to the scan field. No
    // button takes Enter for itself: a scan's Enter presses nothing.
    for (QWidget* c : findChildren<QWidget*>()) {
        if (c == 编辑框_条码 || c == 编辑框_查询库存关键字 || qobject_cast<QMenu*>(c)
            || qobject_cast<QMenu*>(c->window()))
            continue;
        if (auto* button = qobject_cast<QPushButton*>(c))
            button->setAutoDefault(false);
        c->installEventFilter(this);
        m_keyRedirected << c;
    }
    installEventFilter(this);
    m_keyRedirected << this;

    resize(kWidth, kHeight);
    move(2, 2);
    // On a smaller screen the window, title bar and frame included, fits
    // the screen's free area (above the task bar); its layouts shrink.
    windowfit::keepOnScreen(this);
    // The clock is right from the first frame, not one tick later.
    tick();
    时钟1->start();
    m_station.setUp();
    showFields();
    showSummary();
}

void ScanWindow::buildControls()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(6);

    // The header column: the voucher header, the clock, the two buttons and
    // the lines' count and total.
    auto* header = named<QGroupBox>(QStringLiteral("分组框_表头"));
    // The header column keeps its share of the design's width (304 of
    // 1920), never less than its controls need.
    header->setMinimumWidth(250);
    header->setMaximumWidth(304);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* headerLayout = new QVBoxLayout(header);
    auto* headerForm = new QGridLayout;
    headerForm->setColumnStretch(1, 1);
    auto* warehouse = named<QLineEdit>(QStringLiteral("编辑框_出库仓库"));
    auto* handler = named<QLineEdit>(QStringLiteral("编辑框_经手人"));
    auto* category = named<QLineEdit>(QStringLiteral("编辑框_出库类别"));
    headerForm->addWidget(label(QStringLiteral("标签_仓库"), QStringLiteral("出库仓库")), 0, 0);
    headerForm->addWidget(warehouse, 0, 1);
    headerForm->addWidget(label(QStringLiteral("标签_经手人"), QStringLiteral("经手人")), 1, 0);
    headerForm->addWidget(handler, 1, 1);
    headerForm->addWidget(label(QStringLiteral("标签_出库类别"), QStringLiteral("出库类别")), 2, 0);
    headerForm->addWidget(category, 2, 1);
    headerLayout->addLayout(headerForm);
    透明标签_时间 = label(QStringLiteral("透明标签_时间"), QString());
    headerLayout->addWidget(透明标签_时间);
    时钟1 = new QTimer(header);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(1000);
    按钮_生成材料出库单 = named<QPushButton>(QStringLiteral("按钮_生成材料出库单"), QStringLiteral("生成材料出库单"));
    按钮_更新最大单据号 = named<QPushButton>(QStringLiteral("按钮_更新最大单据号"), QStringLiteral("更新最大单据号"));
    for (QPushButton* b : {按钮_生成材料出库单, 按钮_更新最大单据号}) {
        b->setMinimumHeight(48);
        headerLayout->addWidget(b);
    }
    // How many lines there are and their total quantity, after every change.
    标签_合计 = label(QStringLiteral("标签_合计"), QString());
    标签_合计->setWordWrap(true);
    headerLayout->addWidget(标签_合计);
    headerLayout->addStretch(1);
    // The header values come from the start window's saved choice; they are
    // shown, not edited here.
    for (QLineEdit* e : {warehouse, handler, category}) {
        e->setReadOnly(true);
        e->setMinimumWidth(100);
    }
    m_fieldBoxes << qMakePair(warehouse, &StationFields::出库仓库) << qMakePair(handler, &StationFields::经手人)
                 << qMakePair(category, &StationFields::出库类别);
    root->addWidget(header, 304);

    auto* body = named<QGroupBox>(QStringLiteral("分组框_表体"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(2);
    root->addWidget(body, 1600);

    // The scan field and the stock search, side by side.
    auto* top = new QHBoxLayout;
    auto* scan = named<QGroupBox>(QStringLiteral("分组框5"), QStringLiteral("出库扫码"));
    auto* scanLayout = new QHBoxLayout(scan);
    编辑框_条码 = named<QLineEdit>(QStringLiteral("编辑框_条码"));
    编辑框_条码->setMinimumWidth(200);
    scanLayout->addWidget(label(QStringLiteral("标签_条码"), QStringLiteral("条 码")));
    scanLayout->addWidget(编辑框_条码, 1);
    top->addWidget(scan, 472);
    auto* query = named<QGroupBox>(QStringLiteral("分组框6"), QStringLiteral("查询库存"));
    auto* queryLayout = new QHBoxLayout(query);
    编辑框_查询库存关键字 = named<QLineEdit>(QStringLiteral("编辑框_查询库存关键字"));
    编辑框_查询库存关键字->setMinimumWidth(140);
    按钮_查询 = named<QPushButton>(QStringLiteral("按钮_查询"), QStringLiteral("查 询"));
    进度条_查询进度 = named<QProgressBar>(QStringLiteral("进度条_查询进度"));
    进度条_查询进度->setValue(0);
    进度条_查询进度->setMinimumWidth(80);
    queryLayout->addWidget(label(QStringLiteral("标签_关键字"), QStringLiteral("关键字")));
    queryLayout->addWidget(编辑框_查询库存关键字, 344);
    queryLayout->addWidget(按钮_查询);
    queryLayout->addWidget(进度条_查询进度, 504);
    top->addWidget(query, 1096);
    bodyLayout->addLayout(top);

    // The last material, the collector and the device, and 信息.
    auto* middle = new QHBoxLayout;
    auto* inventory = named<QGroupBox>(QStringLiteral("分组框2"), QStringLiteral("存货"));
    auto* collector = named<QGroupBox>(QStringLiteral("分组框3"), QStringLiteral("领料员"));
    auto* device = named<QGroupBox>(QStringLiteral("分组框4"), QStringLiteral("设备"));
    auto* info = named<QGroupBox>(QStringLiteral("分组框1"), QStringLiteral("信息"));
    auto* people = new QVBoxLayout;
    people->addWidget(collector);
    people->addWidget(device);
    middle->addWidget(inventory, 472);
    middle->addLayout(people, 344);
    middle->addWidget(info, 744);
    bodyLayout->addLayout(middle, 452);
    编辑框_提示 = named<QPlainTextEdit>(QStringLiteral("编辑框_提示"));
    编辑框_提示->setReadOnly(true);
    // A message is read whole: long ones wrap, the newest stands on top.
    编辑框_提示->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    编辑框_提示->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    编辑框_提示->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    编辑框_提示->setMinimumWidth(260);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(编辑框_提示);

    struct DisplayPanel {
        QGroupBox* panel;
        const char* suffix;
        const char* caption;
        QString StationFields::*field;
        bool whole; // a code or number, never cut short
    };
    const DisplayPanel displays[] = {
        {inventory, "存货编码", "存 货 编 码", &StationFields::存货编码, true},
        {inventory, "存货名称", "存 货 名 称", &StationFields::存货名称, false},
        {inventory, "规格型号", "规 格 型 号", &StationFields::规格型号, false},
        {inventory, "单位", "单 位", &StationFields::单位, true},
        {inventory, "数量", "数 量", &StationFields::数量, true},
        {inventory, "现存量", "现 存 量", &StationFields::现存量, true},
        {inventory, "货位编码", "货 位 编 码", &StationFields::货位编码, true},
        {inventory, "货位名称", "货 位 名 称", &StationFields::货位名称, false},
        {collector, "领料人", "领 料 人", &StationFields::领料人, false},
        {collector, "领料部门", "领 料 部 门", &StationFields::领料部门, false},
        {collector, "领料线别", "领 料 线 别", &StationFields::领料线别, false},
        {device, "设备", "设 备 码", &StationFields::设备, true},
        {device, "设备名称", "设 备 名 称", &StationFields::设备名称, false},
        {device, "线别", "线 别", &StationFields::线别, false},
    };
    QHash<QGroupBox*, QGridLayout*> grids;
    for (const DisplayPanel& d : displays) {
        QGridLayout*& grid = grids[d.panel];
        if (!grid) {
            grid = new QGridLayout(d.panel);
            grid->setColumnStretch(1, 1);
            grid->setVerticalSpacing(0);
        }
        const QString suffix = QString::fromUtf8(d.suffix);
        auto* box = named<QLineEdit>(QStringLiteral("编辑框_") + suffix);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setMinimumWidth(kLeastFieldWidth);
        const int row = grid->rowCount() - (grid->count() == 0 ? 1 : 0);
        grid->addWidget(label(QStringLiteral("标签_") + suffix, QString::fromUtf8(d.caption)), row, 0);
        grid->addWidget(box, row, 1);
        m_fieldBoxes << qMakePair(box, d.field);
        if (suffix == QStringLiteral("现存量"))
            编辑框_现存量 = box;
        if (d.whole)
            m_wholeFields << box;
        else
            m_nameFields << box;
    }

    // The two grids on their tabs.
    选择夹1 = named<QTabWidget>(QStringLiteral("选择夹1"));
    高级表格_材料出库单明细 = new DetailView;
    高级表格_材料出库单明细->setObjectName(QStringLiteral("高级表格_材料出库单明细"));
    高级表格_库存查询 = named<QTableView>(QStringLiteral("高级表格_库存查询"));
    高级表格_材料出库单明细->setModel(&m_station.lineModel());
    高级表格_库存查询->setModel(&m_station.stockModel());
    for (QTableView* grid : {static_cast<QTableView*>(高级表格_材料出库单明细), 高级表格_库存查询}) {
        // Styling is set once on the view: the rows' height and the cells'
        // look cost nothing per line.
        grid->verticalHeader()->setVisible(false);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(26);
        grid->horizontalHeader()->setHighlightSections(false);
        // Narrow screens narrow every column alike (fitColumns).
        grid->horizontalHeader()->setMinimumSectionSize(16);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setShowGrid(false);
        grid->setItemDelegate(new CachedCellDelegate(grid));
    }
    // Only the quantity is edited, where the window opens its editor.
    高级表格_材料出库单明细->setSelectionMode(QAbstractItemView::ContiguousSelection);
    高级表格_材料出库单明细->setContextMenuPolicy(Qt::CustomContextMenu);
    选择夹1->addTab(高级表格_材料出库单明细, QStringLiteral("出库明细"));
    选择夹1->addTab(高级表格_库存查询, QStringLiteral("库存明细"));
    bodyLayout->addWidget(选择夹1, 465);

    出库明细右键 = new QMenu(this);
    出库明细右键->setObjectName(QStringLiteral("出库明细右键"));
    出库明细右键->addAction(QStringLiteral("删除当前行"), this, [this] { m_station.deleteCurrentLine(cursorRow()); });
    出库明细右键->addSeparator();
    出库明细右键->addAction(QStringLiteral("删除选中行"), this, [this] {
        const QModelIndexList rows = 高级表格_材料出库单明细->selectionModel()->selectedRows();
        int first = cursorRow();
        int last = first;
        if (!rows.isEmpty()) {
            first = last = rows.first().row();
            for (const QModelIndex& r : rows) {
                first = std::min(first, r.row());
                last = std::max(last, r.row());
            }
        }
        m_station.deleteSelectedLines(first, last);
    });
    // The Delete key does what the menu does, on the lines the arrow keys
    // (or the mouse) chose.
    出库明细右键->addSeparator();
    // Asks first; the answer comes back through the question box.
    出库明细右键->addAction(QStringLiteral("删除所有行"), this, [this] { m_station.deleteAllLines(); });

    // A refused scan marks the scan field for a moment.
    m_unmark = new QTimer(this);
    m_unmark->setSingleShot(true);
    m_unmark->setInterval(kMarkMs);
    connect(m_unmark, &QTimer::timeout, this, [this] { markScanField(false); });

    编辑框_条码->installEventFilter(this);
    编辑框_查询库存关键字->installEventFilter(this);
    // The columns follow the grids' own size, which the layouts set.
    高级表格_材料出库单明细->viewport()->installEventFilter(this);
    高级表格_库存查询->viewport()->installEventFilter(this);
}

void ScanWindow::applyStyle()
{
    // One style sheet for the whole window: the faces and sizes of every
    // control are set here once, by name, above the program's skin.
    QStringList rules;
    const auto rule = [&rules](const QString& selector, const QString& body) {
        rules << selector + QStringLiteral(" { ") + body + QStringLiteral(" }");
    };
    for (const char* name : {"标签_仓库", "标签_经手人", "标签_出库类别", "按钮_生成材料出库单", "按钮_更新最大单据号"})
        rule(QStringLiteral("#") + QString::fromUtf8(name), fontRule(16));
    for (const char* name : {"编辑框_出库仓库", "编辑框_经手人", "编辑框_出库类别"})
        rule(QStringLiteral("#") + QString::fromUtf8(name), fontRule(16) + kBoxed);
    rule(QStringLiteral("#编辑框_条码, #编辑框_查询库存关键字"), fontRule(21) + kBoxed);
    rule(QStringLiteral("#编辑框_条码[refused=\"true\"]"),
         QStringLiteral("border: 1px solid red; background: #ffe0e0;"));
    rule(QStringLiteral("#分组框2 QLabel, #分组框3 QLabel, #分组框4 QLabel, #标签_条码, #标签_关键字"), fontRule(21));
    rule(QStringLiteral("#透明标签_时间"), fontRule(24) + QStringLiteral("background: transparent;"));
    rule(QStringLiteral("#标签_合计"), fontRule(21) + QStringLiteral("color: blue;"));
    rule(QStringLiteral("#分组框2, #分组框3, #分组框4, #分组框1"), fontRule(19));
    rule(QStringLiteral("#分组框5, #分组框6"), fontRule(14, true));
    rule(QStringLiteral("#选择夹1 QTabBar"), fontRule(12, true));
    rule(QStringLiteral("#分组框2 QLineEdit"), fontRule(20, false, kLightFace) + kDisplay);
    rule(QStringLiteral("#分组框3 QLineEdit, #分组框4 QLineEdit"), fontRule(21, false, kLightFace) + kDisplay);
    rule(QStringLiteral("#编辑框_现存量[overdrawn=\"true\"]"), QStringLiteral("color: red;"));
    rule(QStringLiteral("#编辑框_出库仓库[faulty=\"true\"], #编辑框_经手人[faulty=\"true\"], "
                        "#编辑框_出库类别[faulty=\"true\"]"),
         QStringLiteral("color: red; border: 1px solid red;"));
    rule(QStringLiteral("#编辑框_提示"), fontRule(21, false, kLightFace) + kBoxed);
    // The grids' font height of 25 is the height of a text line, which fits
    // the 26-pixel rows; for this face that is a 19-pixel character.
    rule(QStringLiteral("#高级表格_材料出库单明细, #高级表格_库存查询, #高级表格_材料出库单明细 QHeaderView, "
                        "#高级表格_库存查询 QHeaderView"),
         fontRule(kGridCharacterPixels));
    setStyleSheet(rules.join(u'\n'));
}

int ScanWindow::exec()
{
    // A station that cannot read its staged lines does not open: it would
    // number new scans over them and its voucher would remove lines it
    // never issued.
    while (!m_station.isOpen()) {
        const bool retry = msgbox::askYesNoSafely(m_station.openFailure() + QStringLiteral("\n\n是否重试？"),
                                                  QStringLiteral("扫码出库未打开"), this);
        if (!retry)
            return QDialog::Rejected;
        m_station.setUp();
    }
    return QDialog::exec();
}

void ScanWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
    // The names are cut to their boxes' new widths.
    showFields();
}

void ScanWindow::measureColumns(QTableView* grid, QVector<int>& widths, bool all, int first, int last)
{
    // The widest text of each column, as the grid draws it: its text
    // between the cell's margins.
    const QAbstractItemModel* model = grid->model();
    const int columns = model->columnCount();
    if (all || widths.size() != columns) {
        widths = QVector<int>(columns, 0);
        first = 0;
        last = model->rowCount() - 1;
    }
    const QFontMetrics metrics(grid->font());
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    for (int row = first; row <= last; ++row) {
        for (int c = 0; c < columns; ++c) {
            const QString text = model->index(row, c).data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(text) + margin);
        }
    }
    fitColumns();
}

void ScanWindow::fitColumns()
{
    // The codes, numbers and times are read whole: their columns are as
    // wide as their widest text. Names, models and people share
    // the rest of the width, each at least as wide as its caption, and are
    // cut ("…", the whole text in the tooltip) before anything else is.
    const auto fit = [](QTableView* grid, const QVector<int>& design, const QVector<int>& texts, bool (*whole)(int)) {
        // The room beside a vertical scroll bar, shown or not, so that a
        // growing grid does not push its last column out of view.
        QScrollBar* bar = grid->verticalScrollBar();
        const int room = grid->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width());
        QHeaderView* header = grid->horizontalHeader();
        QVector<columnfit::Column> columns;
        for (int c = 0; c < design.size(); ++c) {
            const int caption = header->sectionSizeHint(c);
            const int text = texts.value(c);
            columns.append({caption, std::max(caption, text), design[c], whole(c)});
        }
        const QVector<int> widths = columnfit::fit(columns, room);
        for (int c = 0; c < widths.size(); ++c) {
            if (grid->columnWidth(c) != widths[c])
                grid->setColumnWidth(c, widths[c]);
        }
    };
    fit(高级表格_材料出库单明细, StationLineModel::kWidths, m_detailTextWidths, &StationLineModel::isWhole);
    fit(高级表格_库存查询, StockModel::kWidths, m_stockTextWidths, &StockModel::isWhole);
}

void ScanWindow::done(int result)
{
    // Closing while a database call runs waits for its end: a voucher in
    // flight is written whole or not at all, and the window closes after
    // it the usual way.
    if (waiting::isWaiting()) {
        QTimer::singleShot(kAfterWaitMs, this, [this, result] { done(result); });
        return;
    }
    // A search that is still filling its grid stops; the window closes.
    // Lines the staging table could not take are tried once more; if they
    // still cannot be saved the clerk is told they will be lost, and asked.
    const QStringList lost = m_station.leave();
    if (!lost.isEmpty()) {
        const QString text = QStringLiteral("以下 ") + QString::number(lost.size())
            + QStringLiteral(" 行出库明细未能保存到缓存表，关闭扫码出库后将丢失，不会生成材料出库单：\n")
            + lost.join(u'\n') + QStringLiteral("\n\n仍要关闭吗？");
        写日志(QStringLiteral("关闭扫码出库：") + QString::number(lost.size())
               + QStringLiteral(" 行出库明细未能保存到缓存表：") + lost.join(QStringLiteral("；")));
        if (!msgbox::askYesNoSafely(text, QStringLiteral("出库明细将丢失"), this)) {
            写日志(QStringLiteral("未关闭扫码出库"));
            return;
        }
        写日志(QStringLiteral("关闭扫码出库，未保存的出库明细已丢失"));
    } else if (const QString staged = m_station.stagedNotice();
               !staged.isEmpty() && !m_station.erp().accountSetLost()) {
        // (A station that lost its account set is closed with the words
        // that say so, the staged lines included.)
        写日志(m_station.issue().leaving());
        msgbox::show(staged, msgbox::Icon::Information, msgbox::kDefaultCaption, this);
    }
    QDialog::done(result);
}

void ScanWindow::tick()
{
    透明标签_时间->setText(日期时间文本(Clock::now()));
}

void ScanWindow::showFields()
{
    const StationFields& f = m_station.fields();
    for (const auto& [box, field] : m_fieldBoxes)
        showField(box, f.*field);
    markBox(编辑框_现存量, "overdrawn", f.现存量不足, f.现存量提示);
    // A header that does not check out against the ERP is red, each box
    // with its own reason; so is an incomplete one.
    const headercheck::Result& header = f.表头核对;
    const QString missing = m_station.issue().headerMissing();
    for (const auto& [name, why] :
         {std::pair{"编辑框_出库仓库", &header.出库仓库}, std::pair{"编辑框_经手人", &header.经手人},
          std::pair{"编辑框_出库类别", &header.出库类别}}) {
        if (auto* box = findChild<QLineEdit*>(QString::fromUtf8(name))) {
            const bool empty = box->text().isEmpty() && !missing.isEmpty();
            markBox(box, "faulty", !why->isEmpty() || empty, empty ? missing : *why);
        }
    }
}

void ScanWindow::showField(QLineEdit* box, const QString& full)
{
    const QFontMetrics metrics(box->font());
    const int margins = 6; // the edit box's own, left and right
    if (m_wholeFields.contains(box)) {
        // A code or a number is read whole: its box is never narrower than
        // the text.
        box->setMinimumWidth(std::max(kLeastFieldWidth, metrics.horizontalAdvance(full) + margins));
        if (box->text() != full)
            box->setText(full);
    } else {
        // A name longer than its box is cut at its end ("…"), never at its
        // start, and stands whole in the tooltip.
        const QString shown = metrics.elidedText(full, Qt::ElideRight, box->width() - margins);
        if (box->text() != shown)
            box->setText(shown);
        if (m_nameFields.contains(box))
            box->setToolTip(shown == full ? QString() : full);
    }
    box->setCursorPosition(0);
}

void ScanWindow::showScanText(const QString& text)
{
    if (编辑框_条码->text() != text)
        编辑框_条码->setText(text);
}

void ScanWindow::showPrompt(const QString& prepended, issue::Tone tone)
{
    // Messages arrive in front of the history, newest first; only the new
    // one is laid out, so a long history does not slow down every scan. A
    // refusal is red; everything else is not.
    QString text = prepended;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor(编辑框_提示->document());
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat format;
    format.setForeground(tone == issue::Tone::Refusal       ? QColor(Qt::red)
                             : tone == issue::Tone::Success ? QColor(0, 110, 0)
                                                            : QColor(Qt::black));
    cursor.insertText(text, format);
    编辑框_提示->verticalScrollBar()->setValue(0);
    if (tone == issue::Tone::Refusal)
        markScanField(true);
}

void ScanWindow::replacePromptTop(const QString& line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QString());
    QTextCursor cursor(编辑框_提示->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void ScanWindow::markScanField(bool refused)
{
    markBox(编辑框_条码, "refused", refused, QString());
    if (refused)
        m_unmark->start();
}

void ScanWindow::showBusy(bool busy)
{
    // While a search fills its grid the voucher buttons and a second search
    // wait for it.
    for (QPushButton* b : {按钮_生成材料出库单, 按钮_更新最大单据号, 按钮_查询})
        b->setEnabled(!busy);
}

void ScanWindow::showWriting(bool writing)
{
    if (writing) {
        按钮_生成材料出库单->setEnabled(false);
        // The window handles no input while the voucher is written; painting
        // now lets the clerk see that it is at work.
        按钮_生成材料出库单->setText(QStringLiteral("材料出库单生成中。。。"));
        按钮_生成材料出库单->repaint();
        return;
    }
    showWriteArmed(m_station.isWriteArmed());
    // A click queued while the window was blocked by the writing would
    // reach the button as soon as it is enabled again and answer over the
    // voucher's number; the button stays disabled a moment longer.
    QTimer::singleShot(kReenableDelayMs, this, [this] { 按钮_生成材料出库单->setEnabled(!m_station.isBusy()); });
}

void ScanWindow::showSummary()
{
    const LineSummary summary = m_station.lineSummary();
    标签_合计->setText(QStringLiteral("出库明细 ") + QString::number(summary.lines) + QStringLiteral(" 行\n合计数量 ")
                       + summary.total);
}

void ScanWindow::showWriteArmed(bool armed)
{
    // The button says that its next press writes.
    按钮_生成材料出库单->setText(armed ? QStringLiteral("确认生成材料出库单") : QStringLiteral("生成材料出库单"));
}

void ScanWindow::startSearch()
{
    m_station.search(编辑框_查询库存关键字->text());
    // The scanner's next code goes to the scan field, not into the keyword.
    focusScanField();
}

void ScanWindow::focusScanField()
{
    // An open question box keeps the keyboard until it is answered, and an
    // open quantity editor keeps it until Enter or Esc.
    if (m_question)
        return;
    if (高级表格_材料出库单明细->isEditingCell()) {
        // An edit is being handled while its editor closes: the focus goes
        // to the scan field once it has.
        QTimer::singleShot(0, this, [this] {
            if (!m_question && !高级表格_材料出库单明细->isEditingCell())
                编辑框_条码->setFocus();
        });
        return;
    }
    编辑框_条码->setFocus();
}

void ScanWindow::askQuestion(const QString& text, const QString& caption)
{
    // No is the default and Enter presses no button: a scanner's Enter
    // must never answer. The codes the scanner types while the box is open
    // are collected and handed to the station, which keeps them until the
    // answer. A question answered before its box could open (#QM-CANCEL
    // right after it) is not asked.
    if (!m_station.isAsking())
        return;
    // A question reached while a database call runs is asked after it, so
    // that its answer never starts work in the middle of another.
    if (waiting::isWaiting()) {
        QTimer::singleShot(kAfterWaitMs, this, [this, text, caption] { askQuestion(text, caption); });
        return;
    }
    m_questionScan.clear();
    const bool yes = msgbox::askYesNoSafely(text, caption, this, [this](QMessageBox& box) { catchBoxKeys(box); });
    m_question = nullptr;
    m_station.answerQuestion(yes);
    activateWindow();
    focusScanField();
}

void ScanWindow::catchBoxKeys(QMessageBox& box)
{
    m_question = &box;
    box.installEventFilter(this);
    for (QAbstractButton* b : box.buttons())
        b->installEventFilter(this);
    emit questionShown(&box);
}

void ScanWindow::showNotice(const QString& text, int icon)
{
    if (text.isEmpty())
        return;
    // The scans typed while the box is open wait for it.
    m_questionScan.clear();
    m_station.setBoxOpen(true);
    msgbox::showWith(text, static_cast<msgbox::Icon>(icon), msgbox::kDefaultCaption, this,
                     [this](QMessageBox& box) { catchBoxKeys(box); });
    m_question = nullptr;
    activateWindow();
    focusScanField();
    m_station.setBoxOpen(false);
}

void ScanWindow::closeBox(bool yes)
{
    m_keyAnswer->stop();
    if (auto* box = qobject_cast<QMessageBox*>(m_question.data())) {
        // A message box has one button: any answer closes it.
        const bool question = box->button(QMessageBox::Yes) != nullptr;
        box->done(question && yes ? QMessageBox::Yes : question ? QMessageBox::No : QMessageBox::Ok);
    }
}

bool ScanWindow::questionKey(QKeyEvent* key)
{
    auto* box = qobject_cast<QMessageBox*>(m_question.data());
    const bool question = box && box->button(QMessageBox::Yes);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Esc answers 否 (or closes a message box); so does Enter alone, which
    // never answers 是: a scanner's Enter must not.
    if (key->key() == Qt::Key_Escape || (enter && m_questionScan.isEmpty())) {
        closeBox(false);
        return true;
    }
    // Y or N typed alone (and Enter after it, or a moment of quiet)
    // answers; anything typed after it makes it the start of a code.
    const bool answerKey = question && (key->key() == Qt::Key_Y || key->key() == Qt::Key_N);
    if (answerKey && m_questionScan.isEmpty() && key->modifiers() == Qt::NoModifier) {
        m_questionScan = key->text();
        m_keyAnswer->start();
        return true;
    }
    m_keyAnswer->stop();
    if (enter || key->key() == Qt::Key_Tab) {
        if (question && key->key() != Qt::Key_Tab
            && (m_questionScan.compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0
                || m_questionScan.compare(QStringLiteral("n"), Qt::CaseInsensitive) == 0)) {
            closeBox(m_questionScan.compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0);
            m_questionScan.clear();
            return true;
        }
        // After a code Enter ends the scan, which waits for the box.
        if (!m_questionScan.isEmpty())
            m_station.handleScan(m_questionScan);
        m_questionScan.clear();
    } else if (key->text() != QStringLiteral("\n")) {
        m_questionScan += key->text();
    }
    return true;
}

bool ScanWindow::scanKey(QKeyEvent* key)
{
    // A key asks nothing of the ERP: a closed connection is reopened by the
    // scan it ends (the open issue decides that, once per scan), so that a
    // slow or locked ERP never holds up typing.
    // Escape in the scan field does not close the station: a scanner or a
    // stray key would end it at once.
    if (key->key() == Qt::Key_Escape)
        return true;
    // A scan shows the detail tab, where its line appears.
    if (选择夹1->currentIndex() != 0)
        选择夹1->setCurrentIndex(0);
    // A scanner that ends its codes with CR LF: the LF is not a second,
    // empty scan.
    if (key->text() == QStringLiteral("\n"))
        return true;
    // The arrow and page keys choose a line of the grid, Delete removes the
    // chosen lines: the keyboard reaches every line without the mouse.
    if (lineKey(key))
        return true;
    // Enter ends a scan; so does Tab, for scanners set up to send it, which
    // would otherwise carry the focus away from the scan field.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
        m_station.handleScan(编辑框_条码->text());
        return true;
    }
    return false;
}

bool ScanWindow::strayKey(QWidget* watched, QKeyEvent* key)
{
    // Only the control the key was typed into: a key an open editor did
    // not take travels up to its parents and is not typed a second time.
    if (watched != QApplication::focusWidget() && watched != this)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Escape would close the station at once.
    if (key->key() == Qt::Key_Escape)
        return true;
    if (watched == 高级表格_材料出库单明细 && key->key() == Qt::Key_Delete) {
        deleteChosenLines();
        return true;
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() && modifiers == Qt::NoModifier;
    if (!typed && !enter)
        return false; // arrows, page keys, shortcuts: the control's own
    // Space clicks the button it is on; Enter presses only the voucher
    // button, whose first press writes nothing.
    if (qobject_cast<QPushButton*>(watched) && key->key() == Qt::Key_Space)
        return false;
    if (watched == 按钮_生成材料出库单 && enter) {
        生成材料出库单();
        return true;
    }
    focusScanField();
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QApplication::sendEvent(编辑框_条码, &copy);
    return true;
}

bool ScanWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize
        && (watched == 高级表格_材料出库单明细->viewport() || watched == 高级表格_库存查询->viewport()))
        fitColumns();
    if (m_question && event->type() == QEvent::KeyPress
        && (watched == m_question || m_question->isAncestorOf(qobject_cast<QWidget*>(watched))))
        return questionKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress && !m_question && m_keyRedirected.contains(qobject_cast<QWidget*>(watched)))
        return strayKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    if (watched == 编辑框_条码) {
        if (event->type() == QEvent::KeyPress)
            return scanKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusIn) {
            编辑框_条码->clear();
            // The clerk's click (or Tab) shows the detail tab; the focus the
            // window gives back after a search leaves its list in view.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if ((reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                && 选择夹1->currentIndex() != 0)
                选择夹1->setCurrentIndex(0);
        }
    } else if (watched == 编辑框_查询库存关键字) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (ScanStation::keywordLongEnough(编辑框_查询库存关键字->text()))
                    startSearch();
                else
                    // Said in the prompt field; the clerk goes on typing.
                    m_station.search(编辑框_查询库存关键字->text());
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            编辑框_查询库存关键字->clear();
            if (选择夹1->currentIndex() != 1)
                选择夹1->setCurrentIndex(1);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ScanWindow::lineKey(QKeyEvent* key)
{
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    QTableView* grid = 高级表格_材料出库单明细;
    const int rows = m_station.lineModel().rowCount();
    const int page =
        std::max(1, grid->viewport()->height() / std::max(1, grid->verticalHeader()->defaultSectionSize()));
    int row = cursorRow();
    switch (key->key()) {
    case Qt::Key_Up:
        row = std::max(0, row - 1);
        break;
    case Qt::Key_Down:
        row = std::min(rows - 1, row + 1);
        break;
    case Qt::Key_PageUp:
        row = std::max(0, row - page);
        break;
    case Qt::Key_PageDown:
        row = std::min(rows - 1, std::max(row, 0) + page);
        break;
    case Qt::Key_Delete:
        // Delete in a scan field with text in it deletes a character.
        if (!编辑框_条码->text().isEmpty() && QApplication::focusWidget() == 编辑框_条码)
            return false;
        deleteChosenLines();
        return true;
    default:
        return false;
    }
    if (rows == 0)
        return true;
    if (选择夹1->currentIndex() != 0)
        选择夹1->setCurrentIndex(0);
    const QModelIndex at = m_station.lineModel().index(row, detailcolumn::InventoryCode);
    const auto how = key->modifiers() & Qt::ShiftModifier
        ? QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows
        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (key->modifiers() & Qt::ShiftModifier) {
        const int anchor = m_selectionAnchor < 0 ? std::max(0, cursorRow()) : m_selectionAnchor;
        m_selectionAnchor = anchor;
        const QItemSelection range(m_station.lineModel().index(std::min(anchor, row), 0),
                                   m_station.lineModel().index(std::max(anchor, row), detailcolumn::Count - 1));
        grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        grid->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_selectionAnchor = row;
        grid->selectionModel()->setCurrentIndex(at, how);
    }
    grid->scrollTo(at);
    return true;
}

void ScanWindow::deleteChosenLines()
{
    // The same as the popup menu: several selected lines go as 删除选中行,
    // one as 删除当前行.
    const QModelIndexList rows = 高级表格_材料出库单明细->selectionModel()->selectedRows();
    if (rows.size() > 1) {
        int first = rows.first().row();
        int last = first;
        for (const QModelIndex& r : rows) {
            first = std::min(first, r.row());
            last = std::max(last, r.row());
        }
        m_station.deleteSelectedLines(first, last);
        return;
    }
    const int row = rows.size() == 1 ? rows.first().row() : cursorRow();
    if (row < 0) {
        m_station.prependPrompt(QStringLiteral("请先用方向键选择要删除的行，再按 Delete。\r\n"), issue::Tone::Refusal);
        return;
    }
    m_station.deleteCurrentLine(row);
}

int ScanWindow::cursorRow() const
{
    const QModelIndex current = 高级表格_材料出库单明细->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ScanWindow::detailDoubleClicked(const QModelIndex& index)
{
    if (index.column() == detailcolumn::Quantity)
        高级表格_材料出库单明细->edit(index);
}

void ScanWindow::editNewestQuantity()
{
    if (m_station.issue().lineCount() == 0 || m_question)
        return;
    if (选择夹1->currentIndex() != 0)
        选择夹1->setCurrentIndex(0);
    const QModelIndex newest = m_station.lineModel().index(0, detailcolumn::Quantity);
    高级表格_材料出库单明细->setCurrentIndex(newest);
    高级表格_材料出库单明细->setFocus();
    高级表格_材料出库单明细->edit(newest);
}

void ScanWindow::commitOpenEdit()
{
    高级表格_材料出库单明细->commitOpenEditor();
}

void ScanWindow::showDetailMenu(const QPoint& pos)
{
    出库明细右键->popup(高级表格_材料出库单明细->viewport()->mapToGlobal(pos));
}

void ScanWindow::生成材料出库单()
{
    m_station.pressWrite();
    focusScanField();
}

void ScanWindow::更新最大单据号()
{
    const IssueOutcome outcome = m_station.updateCounters();
    if (outcome.messages.isEmpty())
        return;
    showNotice(outcome.messages.first().text,
               int(outcome.refused() ? msgbox::Icon::Question : msgbox::Icon::Information));
    focusScanField();
}
