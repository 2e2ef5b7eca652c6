/*
 * A yellow band over the bottom of a window that shows the text waiting::notices() sends and hides
 * again on ended. The constructor starts it hidden and filters its window's events, so that a
 * resize moves it along while it is showing.
 */
#include "ui/WaitNotice.h"

#include "app/Waiting.h"

#include <QEvent>

#include <algorithm>

WaitNotice::WaitNotice(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("标签_等待"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("#标签_等待 { background: #fff4c0; color: black; border: 1px solid #b08000; "
                                 "font-size: 16pt; padding: 8px; }"));
    hide();
    connect(&waiting::notices(), &waiting::Notices::shown, this, &WaitNotice::showText);
    connect(&waiting::notices(), &waiting::Notices::ended, this, &QWidget::hide);
    window->installEventFilter(this);
}

void WaitNotice::showText(const QString& text)
{
    // Text that arrives while the window is hidden is dropped.
    if (!parentWidget()->isVisible())
        return;
    setText(text);
    place();
    show();
    raise();
}

void WaitNotice::place()
{
    const QRect area = parentWidget()->rect();
    // Half the window, at least 360 and at most the window less 16: a 1000 px window gives 500,
    // and a 300 px window gives 284.
    const int width = std::min(area.width() - 16, std::max(360, area.width() / 2));
    setFixedWidth(width);
    const int height = heightForWidth(width);
    // Centred across the window, its bottom 24 px above the window's bottom edge.
    setGeometry(area.center().x() - width / 2, area.bottom() - height - 24, width, height);
}

bool WaitNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}
