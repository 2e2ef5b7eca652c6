#include "shell/StartWindow.h"

#include "app/OperationLog.h"
#include "app/Settings.h"
#include "erp_ui/ConnectionWindow.h"
#include "erp_ui/SessionConnect.h"
#include "labels/DeviceLabelWindow.h"
#include "labels/PersonLabelWindow.h"
#include "scanner_setup/ScannerSetupWindow.h"
#include "shell/DataDirectories.h"
#include "shell/HeaderSettings.h"
#include "shell/Skin.h"
#include "station/ScanWindow.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/WaitNotice.h"
#include "ui/WavPromptPlayer.h"
#include "ui/WindowFit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

using controls::AtLeast;
using controls::named;

namespace {

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = named<AtLeast<QLabel>>(parent, name, QSize(72, 24), text);
    return label;
}

QComboBox* headerList(QWidget* parent, const QString& name)
{
    auto* list = named<AtLeast<QComboBox>>(parent, name, QSize(128, 20));
    // A long name in the ERP does not widen the window; the open list
    // shows it whole.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(8);
    return list;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = named<AtLeast<QPushButton>>(parent, name, QSize(80, 32), text);
    return b;
}

std::optional<QString> selectedItem(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentText();
}

} // namespace

StartWindow::StartWindow(Workstation& workstation, QWidget* parent)
    : QWidget(parent)
    , m_workstation(workstation)
    , m_erp(workstation.erp())
{
    setObjectName(QStringLiteral("窗口_启动"));
    new WaitNotice(this);
    setWindowTitle(QStringLiteral("Quillmark"));

    // The header lists on the left, two rows of buttons on the right, all
    // in one group; the layouts keep that arrangement at every screen size
    // and font, and grow a control rather than cut its caption.
    m_group = named<QGroupBox>(this, QStringLiteral("分组框1"));
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(6);
    lists->addWidget(caption(m_group, QStringLiteral("标签_仓库"), QStringLiteral("出库仓库")), 0, 0);
    m_warehouse = headerList(m_group, QStringLiteral("组合框_仓库"));
    lists->addWidget(m_warehouse, 0, 1);
    lists->addWidget(caption(m_group, QStringLiteral("标签_经手人"), QStringLiteral("经手人")), 0, 2);
    m_handler = headerList(m_group, QStringLiteral("组合框_经手人"));
    lists->addWidget(m_handler, 0, 3);
    lists->addWidget(caption(m_group, QStringLiteral("标签_出库日期"), QStringLiteral("出库日期")), 1, 0);
    // Every voucher is written with the day it is written on: the box shows
    // that day and cannot be changed, so nobody believes a back-dated
    // voucher was written. It follows the clock past midnight.
    m_date =
        named<AtLeast<QDateEdit>>(m_group, QStringLiteral("日期框_盘点日期"), QSize(128, 24), QDate::currentDate());
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setReadOnly(true);
    m_date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_date->setFocusPolicy(Qt::NoFocus);
    m_date->setToolTip(QStringLiteral("出库单一律按写入当天的日期生成"));
    lists->addWidget(m_date, 1, 1);
    m_dateTimer = new QTimer(this);
    m_dateTimer->setInterval(30 * 1000);
    connect(m_dateTimer, &QTimer::timeout, this, [this] { m_date->setDate(QDate::currentDate()); });
    m_dateTimer->start();
    lists->addWidget(caption(m_group, QStringLiteral("标签_出库类别"), QStringLiteral("出库类别")), 1, 2);
    m_category = headerList(m_group, QStringLiteral("组合框_出库类别"));
    lists->addWidget(m_category, 1, 3);
    // Under the lists: which saved header value the ERP no longer has.
    m_headerHint = named<QLabel>(m_group, QStringLiteral("标签_表头提示"));
    m_headerHint->setStyleSheet(QStringLiteral("color: red;"));
    // The hint is shortened to the room it has, never widening the window.
    m_headerHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lists->addWidget(m_headerHint, 2, 0, 1, 4);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(8);
    m_saveSettings = button(m_group, QStringLiteral("按钮_保存设置"), QStringLiteral("保存设置"));
    m_scannerSetup = button(m_group, QStringLiteral("按钮_条码枪设置"), QStringLiteral("条码枪设置"));
    m_onlineMode = button(m_group, QStringLiteral("按钮_在线模式"), QStringLiteral("在线模式"));
    m_personLabels = button(m_group, QStringLiteral("按钮_打印人员条码"), QStringLiteral("打印人员条码"));
    m_deviceLabels = button(m_group, QStringLiteral("按钮_打印设备条码"), QStringLiteral("打印设备条码"));
    // The connection window at any time, not only when set.ini is missing.
    m_connection = button(m_group, QStringLiteral("按钮_数据库连接"), QStringLiteral("数据库连接"));
    m_connection->setToolTip(QStringLiteral("查看或修改 U8 数据库连接（服务器、用户名、密码、账套）"));
    buttons->addWidget(m_saveSettings, 0, 0);
    buttons->addWidget(m_scannerSetup, 0, 1);
    buttons->addWidget(m_onlineMode, 0, 2);
    buttons->addWidget(m_personLabels, 1, 0);
    buttons->addWidget(m_deviceLabels, 1, 1);
    buttons->addWidget(m_connection, 1, 2);
    buttons->setRowStretch(2, 1);

    auto* inGroup = new QHBoxLayout(m_group);
    inGroup->setContentsMargins(3, 8, 8, 6);
    inGroup->setSpacing(8);
    inGroup->addLayout(lists);
    inGroup->addLayout(buttons);
    inGroup->addStretch(1);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(4, 4, 4, 4);
    whole->addWidget(m_group);
    whole->addStretch(1);

    // The design's place and size, or more where the fonts ask for more;
    // the frame is kept on the screen when shown.
    move(50, 50);
    resize(QSize(810, 134).expandedTo(minimumSizeHint()));
    windowfit::keepOnScreen(this);

    connect(m_saveSettings, &QPushButton::clicked, this, &StartWindow::onSaveSettingsClicked);
    connect(m_scannerSetup, &QPushButton::clicked, this, &StartWindow::onScannerSetupClicked);
    // The label windows are opened modally without an owner window.
    connect(m_personLabels, &QPushButton::clicked, this, [this] {
        PersonLabelWindow window(m_erp);
        window.exec();
    });
    connect(m_deviceLabels, &QPushButton::clicked, this, [this] {
        DeviceLabelWindow window(m_erp);
        window.exec();
    });
    connect(m_onlineMode, &QPushButton::clicked, this, &StartWindow::onOnlineModeClicked);
    connect(m_connection, &QPushButton::clicked, this, &StartWindow::onConnectionClicked);
    // The clerk's first key starts the station: Enter or Space on 在线模式.
    m_onlineMode->setFocus(Qt::OtherFocusReason);
}

void StartWindow::comeBack()
{
    // After a window of its own has closed (the connection window at the
    // first start, above all) the start window has the keyboard again, on
    // 在线模式, whatever the window manager made active meanwhile.
    raise();
    activateWindow();
    m_onlineMode->setFocus(Qt::OtherFocusReason);
}

void StartWindow::onConnectionClicked()
{
    // The account set of an open scanning station does not change under it.
    if (m_workstation.isStationOpen()) {
        msgbox::show(QStringLiteral("扫码出库窗口打开期间不能修改数据库连接，请先关闭扫码出库窗口。"),
                     msgbox::Icon::Information, msgbox::kDefaultCaption, this);
        return;
    }
    // Opened by the clerk or the IT person: 取消 or closing only closes the
    // window, and the program goes on with the connection it has.
    ConnectionWindow window(this);
    const bool applied = window.exec() == QDialog::Accepted;
    comeBack();
    if (!applied)
        return;
    // New settings were tested and stored: work on them from now on.
    m_erp.close();
    if (!connectToErp())
        return;
    fillHeaderLists();
    comeBack();
}

StartWindow::~StartWindow() = default;

void StartWindow::onCreated()
{
    skin::apply();
    if (!settings::fileExists() && !erpui::editConnection(this))
        return;
    if (!connectToErp())
        return;
    if (!datadirectories::prepareAndOpenLog())
        return;
    fillHeaderLists();
    comeBack();
}

bool StartWindow::connectToErp()
{
    // Returns with an open connection, or false when the connection window
    // was cancelled on the way: the program is then ending.
    return erpui::connectSession(m_erp, this);
}

void StartWindow::fillHeaderLists()
{
    const QString handler = fillHeaderList(m_handler, headerlists::Kind::Handler);
    const QString warehouse = fillHeaderList(m_warehouse, headerlists::Kind::Warehouse);
    const QString category = fillHeaderList(m_category, headerlists::Kind::Category);
    QStringList missing;
    for (const QString& m : {warehouse, handler, category})
        if (!m.isEmpty())
            missing << m;
    const QString hint = headersettings::missingHint(missing);
    m_headerHint->setToolTip(hint);
    m_headerHint->setText(m_headerHint->fontMetrics().elidedText(hint, Qt::ElideRight, m_headerHint->width()));
}

QString StartWindow::fillHeaderList(QComboBox* list, headerlists::Kind kind)
{
    RecordSet records = m_erp.cursor();
    const QString query = headerlists::query(kind);
    const auto items = headerlists::readItems(records, query);
    if (!items)
        return {}; // a failed query leaves the list as it was, without a message
    // The scanning window checks its header against these lists when it
    // opens, without reading them again.
    m_erp.rememberList(query, *items);
    list->clear();
    list->addItems(*items);
    // The saved choice is shown again, found by its code among what the ERP
    // lists today, so that the clerk sees the header the next voucher
    // carries; a saved value the ERP no longer has leaves the list empty.
    const headersettings::Restored restored = headersettings::restore(kind, headersettings::savedValue(kind), *items);
    list->setCurrentIndex(restored.index);
    return restored.missing;
}

void StartWindow::onScannerSetupClicked()
{
    // A new window each time: nothing is kept between openings.
    ScannerSetupWindow window(this);
    window.exec();
}

void StartWindow::onSaveSettingsClicked()
{
    const headersettings::Choice choice{selectedItem(m_warehouse), selectedItem(m_handler), selectedItem(m_category)};
    QString error;
    switch (headersettings::save(choice, &error)) {
    case headersettings::SaveResult::Incomplete:
        msgbox::show(headersettings::incompleteMessage(choice), msgbox::Icon::Question);
        return;
    case headersettings::SaveResult::Failed:
        msgbox::show(error, msgbox::Icon::Error);
        return;
    case headersettings::SaveResult::Saved:
        break;
    }
    msgbox::show(headersettings::kSavedMessage);
}

bool StartWindow::takeStationHold()
{
    const StationHold::Result result = m_workstation.openStation();
    if (result == StationHold::Result::Taken)
        return true;
    const QString message = m_workstation.stationHold().message(result);
    写日志(message);
    msgbox::show(message, result == StationHold::Result::Failed ? msgbox::Icon::Error : msgbox::Icon::Information,
                 msgbox::kDefaultCaption, this);
    return false;
}

void StartWindow::onOnlineModeClicked()
{
    // One scanning window per account set: it opens only under the
    // station hold, which ends when this handler returns, i.e. once the
    // window has closed. When refused, the user has been told why.
    if (!takeStationHold())
        return;
    const auto releaseHold = qScopeGuard([this] { m_workstation.closeStation(); });
    // The scanning station, modal, on the program's ERP session. Its
    // prompts are read from wav/ beside the program each time it opens.
    WavPromptPlayer player(QCoreApplication::applicationDirPath() + QStringLiteral("/wav"));
    ScanWindow window(m_erp, &player, this);
    // A station whose account set is lost tells the clerk why and closes;
    // its staged lines stay in that account set.
    connect(
        &m_workstation, &Workstation::stationLost, &window,
        [&window](const QString& why) {
            写日志(why);
            msgbox::show(why, msgbox::Icon::Error, msgbox::kDefaultCaption, &window);
            window.reject();
        },
        Qt::QueuedConnection);
    window.exec();
}
