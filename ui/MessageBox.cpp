#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace msgbox {
namespace {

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
    Presenter* previous = current();
    current() = presenter;
    return previous;
}

void Presenter::show(const Message& message, QWidget* owner, const std::function<void(QMessageBox&)>& prepare)
{
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::Ok, owner);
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
        for (QAbstractButton* b : box.buttons()) {
            if (auto* push = qobject_cast<QPushButton*>(b)) {
                push->setAutoDefault(false);
                push->setDefault(false);
            }
        }
    }
    if (prepare)
        prepare(box);
    return box.exec() == QMessageBox::Yes;
}

void show(const QString& text, Icon icon, const QString& caption, QWidget* owner)
{
    Presenter::instance().show({text, caption, icon, false}, owner, {});
}

void showWith(const QString& text, Icon icon, const QString& caption, QWidget* owner,
              const std::function<void(QMessageBox&)>& prepare)
{
    Presenter::instance().show({text, caption, icon, false}, owner, prepare);
}

bool askYesNo(const QString& text, const QString& caption, Icon icon, QWidget* owner)
{
    return Presenter::instance().ask({text, caption, icon, true}, false, owner, {});
}

bool askYesNoSafely(const QString& text, const QString& caption, QWidget* owner,
                    const std::function<void(QMessageBox&)>& prepare)
{
    return Presenter::instance().ask({text, caption, Icon::Question, true}, true, owner, prepare);
}

} // namespace msgbox
