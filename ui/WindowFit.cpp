#include "ui/WindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace windowfit {

namespace {

int clampStart(int start, int length, int lowest, int room)
{
    // As far as needed to the lowest place, then back so the end fits; a
    // length larger than the room starts at the lowest place.
    return std::max(lowest, std::min(start, lowest + room - length));
}

// Watches one window: fits it when shown, when its window is first exposed
// (by then the window manager has framed it) and when it changes screen.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                watchHandle();
                m_settled = false;
                fitNow(m_window);
                // Some window systems report the frame only after the
                // window is mapped; look again once events have run.
                QTimer::singleShot(0, this, [this] { fitNow(m_window); });
                break;
            default:
                break;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && !m_settled && m_handle->isExposed()) {
            m_settled = true;
            QTimer::singleShot(0, this, [this] { fitNow(m_window); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchHandle()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        handle->installEventFilter(this);
        connect(handle, &QWindow::screenChanged, this, [this] { fitNow(m_window); });
    }

    QWidget* m_window;
    QWindow* m_handle = nullptr;
    bool m_settled = false;
};

} // namespace

Placement place(const QRect& available, const QRect& frame, const QMargins& margins, const QSize& size)
{
    const QSize room = available.size().shrunkBy(margins);
    const QSize fitted = size.boundedTo(room).expandedTo(QSize(1, 1));
    const QSize framed = fitted.grownBy(margins);
    return {QPoint(clampStart(frame.x(), framed.width(), available.x(), available.width()),
                   clampStart(frame.y(), framed.height(), available.y(), available.height())),
            fitted};
}

bool fitNow(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || window->isMaximized() || window->isFullScreen())
        return false;
    const QScreen* screen = window->screen();
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (available.contains(frame))
        return false;
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const Placement p = place(available, frame, margins, window->size());
    if (p.size != window->size())
        window->resize(p.size);
    // A top-level window's position is its frame's.
    window->move(p.frameTopLeft);
    return true;
}

void keepOnScreen(QWidget* window)
{
    new Keeper(window);
}

} // namespace windowfit
