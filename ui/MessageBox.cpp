/*
 * Shows the program's modal message boxes through one Presenter that a caller may replace. The
 * free functions at the end each build a Message and hand it to Presenter::instance(). By default
 * that is a static Presenter, which opens real dialogs; setInstance puts another in its place and
 * returns the previous one. show sends a report to a QDialog sized to its lines, and any other
 * message to a QMessageBox with OK. ask opens a Yes/No box and, for a safe question, takes the
 * default from every button.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace msgbox {
namespace {

// Icon::None, and any value the switch does not name, gives QMessageBox::NoIcon.
QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Returns a reference to a function-local pointer so that setInstance can overwrite it; the
// default Presenter is made on the first call and points there until replaced.
Presenter*& Presenter::current()
{
    static Presenter realBoxes;
    static Presenter* presenter = &realBoxes;
    return presenter;
}

Presenter& Presenter::instance()
{
    return *current();
}

Presenter* Presenter::setInstance(Presenter* presenter)
{
    // The previous presenter is handed back so that the caller can restore it.
    Presenter* previous = current();
    current() = presenter;
    return previous;
}

namespace {

// The report in a window of its own: every line in a text field as large as
// the lines need, up to the screen's free area, its icon beside it; 确定 is
// the default button, so Enter closes it, and so does Esc.
void showReportWindow(const Message& message, QWidget* owner)
{
    QDialog window(owner);
    window.setObjectName(QStringLiteral("窗口_报告"));
    window.setWindowTitle(message.caption);
    auto* text = new QPlainTextEdit(&window);
    text->setObjectName(QStringLiteral("编辑框_报告"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setPlainText(message.text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    auto* layout = new QVBoxLayout(&window);
    if (message.icon != Icon::None) {
        auto* icon = new QLabel(&window);
        // None was excluded above, so Information is the only icon left for the last branch.
        const QStyle::StandardPixmap kind = message.icon == Icon::Error ? QStyle::SP_MessageBoxCritical
            : message.icon == Icon::Question                            ? QStyle::SP_MessageBoxQuestion
                                                                        : QStyle::SP_MessageBoxInformation;
        icon->setPixmap(window.style()->standardIcon(kind).pixmap(32, 32));
        layout->addWidget(icon);
    }
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    // As large as the lines ask, within the screen's free area.
    const QFontMetrics metrics(text->font());
    int widest = 0;
    const QStringList lines = message.text.split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    // With no screen to ask, the room is 1200 by 640; otherwise it is the free area less 40 pixels
    // of width and 80 of height.
    const QSize room = screen ? screen->availableGeometry().size() - QSize(40, 80) : QSize(1200, 640);
    // Text plus 60, at least 480 and at most the room: a widest line of 300 px gives 480, and one
    // of 1000 px gives 1060 if the room allows it.
    const int width = std::min(room.width(), std::max(480, widest + 60));
    // Lines wider than the window wrap: count them as they will stand.
    int rows = 0;
    for (const QString& line : lines)
        rows += 1 + metrics.horizontalAdvance(line) / std::max(1, width - 60);
    // The lines plus 120 px, capped by the room: 10 rows at 16 px spacing give 280.
    const int height = std::min(room.height(), rows * metrics.lineSpacing() + 120);
    window.resize(width, height);
    ok->setFocus();
    window.exec();
}

} // namespace

void Presenter::show(const Message& message, QWidget* owner, const std::function<void(QMessageBox&)>& prepare)
{
    // With no active window the owner stays null and the box opens without a parent.
    if (!owner)
        owner = QApplication::activeWindow();
    if (message.report) {
        showReportWindow(message, owner);
        return;
    }
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::Ok, owner);
    // prepare runs after the box is built and before exec, so what it installs is in place when
    // the box opens.
    if (prepare)
        prepare(box);
    box.exec();
}

bool Presenter::ask(const Message& message, bool safe, QWidget* owner, const std::function<void(QMessageBox&)>& prepare)
{
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::Yes | QMessageBox::No, owner);
    if (safe) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        // This runs after setDefaultButton, so it clears No's default too: Enter then presses
        // nothing, while Escape still answers No.
        for (QAbstractButton* b : box.buttons()) {
            if (auto* push = qobject_cast<QPushButton*>(b)) {
                push->setAutoDefault(false);
                push->setDefault(false);
            }
        }
    }
    if (prepare)
        prepare(box);
    // Any answer other than Yes, Escape included, gives false.
    return box.exec() == QMessageBox::Yes;
}

void show(const QString& text, Icon icon, const QString& caption, QWidget* owner)
{
    // yesNo is false for every OK box, and report is left false.
    Presenter::instance().show({text, caption, icon, false}, owner, {});
}

void showWith(const QString& text, Icon icon, const QString& caption, QWidget* owner,
              const std::function<void(QMessageBox&)>& prepare)
{
    Presenter::instance().show({text, caption, icon, false}, owner, prepare);
}

void showReport(const QString& text, Icon icon, const QString& caption, QWidget* owner)
{
    Message message{text, caption, icon, false};
    message.report = true;
    Presenter::instance().show(message, owner, {});
}

bool askYesNo(const QString& text, const QString& caption, Icon icon, QWidget* owner)
{
    // A plain question passes safe as false, so the box keeps its default button.
    return Presenter::instance().ask({text, caption, icon, true}, false, owner, {});
}

bool askYesNoSafely(const QString& text, const QString& caption, QWidget* owner,
                    const std::function<void(QMessageBox&)>& prepare)
{
    return Presenter::instance().ask({text, caption, Icon::Question, true}, true, owner, prepare);
}

} // namespace msgbox
