#pragma once
// ScanWindow (objectName 窗口_在线扫码出库): the scanning station. Workers
// scan their personnel card, a device and the materials into 编辑框_条码;
// the clerk corrects the lines in the detail grid, searches stock on the
// second tab and writes the material-issue voucher. The window only shows
// and forwards: what a scan, an edit or a press does lives in the open
// issue of material behind ScanStation.
//
// It is built from layouts: at 1920×1080 the panels stand where the
// station has always had them; on smaller screens, down to 1280×720, they
// shrink and the grids' columns narrow, so that nothing scrolls and the
// scan field, 信息, the count and total and the newest lines stay in view.
#include "station/ScanStation.h"

#include <QDialog>
#include <QPointer>

class ErpSession;
class PromptPlayer;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class DetailView;

class ScanWindow : public QDialog {
    Q_OBJECT
public:
    // The window works on the application's ERP session and speaks through
    // player (nullptr: silent). owner is the start window.
    ScanWindow(ErpSession& erp, PromptPlayer* player, QWidget* owner = nullptr);

    ScanStation& station() { return m_station; }

    // How long the keyboard is quiet after a Y or N before it answers a
    // question: a scanner types the next character of a code well within it.
    static constexpr int kKeyAnswerMs = 300;

    // Opens the station modally. When its staged lines cannot be read the
    // clerk is told why and may try again; declining opens nothing.
    int exec() override;

    // 按钮_生成材料出库单 (also F12 and #QM-WRITE): the first press shows
    // what would be written, the second writes the lines as one
    // material-issue voucher.
    void 生成材料出库单();
    // 按钮_更新最大单据号: brings the ERP's identity counters up to date.
    void 更新最大单据号();

signals:
    // A question or message box is about to open (tests answer it).
    void questionShown(QMessageBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    // How soon a close or a question reached during a database call is
    // tried again.
    static constexpr int kAfterWaitMs = 100;

private:
    void buildControls();
    void fitColumns();
    // The widest texts of a grid's columns (rows first…last, or all).
    void measureColumns(QTableView* grid, QVector<int>& widths, bool all, int first = 0, int last = -1);
    void applyStyle();
    void showFields();
    void showScanText(const QString& text);
    // A display field: a code whole, a name cut at its end to the box.
    void showField(QLineEdit* box, const QString& full);
    void showPrompt(const QString& prepended, issue::Tone tone);
    void showBusy(bool busy);
    void showWriting(bool writing);
    void tick();
    void startSearch();
    bool scanKey(QKeyEvent* key);
    void detailDoubleClicked(const QModelIndex& index);
    void editNewestQuantity();
    void commitOpenEdit();
    void showDetailMenu(const QPoint& pos);
    int cursorRow() const;
    void focusScanField();
    void askQuestion(const QString& text, const QString& caption);
    // A message box of the station: the scanner's codes typed while it is
    // open are kept and handled after it.
    void showNotice(const QString& text, int icon);
    // Catches the keys of a box that is about to open.
    void catchBoxKeys(QMessageBox& box);
    bool questionKey(QKeyEvent* key);
    // Closes the open box: a question with its answer, a message box.
    void closeBox(bool yes);
    // Arrow, page and Delete keys on the detail grid's lines.
    bool lineKey(QKeyEvent* key);
    void deleteChosenLines();
    void replacePromptTop(const QString& line);
    // A key typed while the focus is on a button, the tab bar, a grid or
    // another control that takes no text: a scanner types wherever the focus
    // is, so its codes go to the scan field.
    bool strayKey(QWidget* watched, QKeyEvent* key);
    void showSummary();
    void showWriteArmed(bool armed);
    void markScanField(bool refused);

    ScanStation m_station;

    QLineEdit* 编辑框_条码 = nullptr;
    QLineEdit* 编辑框_查询库存关键字 = nullptr;
    QLineEdit* 编辑框_现存量 = nullptr;
    QPushButton* 按钮_生成材料出库单 = nullptr;
    QPushButton* 按钮_更新最大单据号 = nullptr;
    QPushButton* 按钮_查询 = nullptr;
    QProgressBar* 进度条_查询进度 = nullptr;
    QPlainTextEdit* 编辑框_提示 = nullptr;
    QTabWidget* 选择夹1 = nullptr;
    DetailView* 高级表格_材料出库单明细 = nullptr;
    QTableView* 高级表格_库存查询 = nullptr;
    QLabel* 透明标签_时间 = nullptr;
    QLabel* 标签_合计 = nullptr;
    QTimer* 时钟1 = nullptr;
    QTimer* m_unmark = nullptr;
    QTimer* m_keyAnswer = nullptr;
    int m_selectionAnchor = -1;
    QVector<int> m_detailTextWidths;
    QList<QLineEdit*> m_wholeFields;
    QList<QLineEdit*> m_nameFields;
    static constexpr int kLeastFieldWidth = 90;
    QVector<int> m_stockTextWidths;
    QMenu* 出库明细右键 = nullptr;
    // Display fields and the StationFields member each shows.
    QList<QPair<QLineEdit*, QString StationFields::*>> m_fieldBoxes;
    // Controls whose keys go to the scan field (strayKey).
    QList<QWidget*> m_keyRedirected;
    // The open question or message box, and what the scanner typed into it
    // so far.
    QPointer<QWidget> m_question;
    QString m_questionScan;
};
