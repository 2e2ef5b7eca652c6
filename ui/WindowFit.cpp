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

// Watches one window while it is being placed: from the moment it is shown
// until it has been activated, every move and resize (the window manager
// framing and placing it) is followed by a fit once events have run; a
// window that is already inside the free area is left where it is. After
// that only a change of screen fits it again, so the user's own moves and
// resizes are left alone.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            watchHandle();
            m_placing = true;
            m_rounds = 0;
            fitSoon();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_placing)
                fitSoon();
            break;
        case QEvent::WindowActivate:
            if (m_placing)
                fitSoon();
            m_placing = false;
            break;
        case QEvent::Hide:
            m_placing = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once, after the events now queued: the frame's size is known only
    // after the window manager has framed the window. A window manager that
    // keeps putting the window back is not fought for ever.
    void fitSoon()
    {
        if (m_pending || m_rounds >= kMostRounds)
            return;
        ++m_rounds;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fitNow(m_window);
        });
    }

    void watchHandle()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        connect(handle, &QWindow::screenChanged, this, [this] { fitSoon(); });
    }

    QWidget* m_window;
    QWindow* m_handle = nullptr;
    bool m_placing = false;
    bool m_pending = false;
    static constexpr int kMostRounds = 8;
    int m_rounds = 0;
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
    if (available.contains(frame))
        return false;
    // The frame's width as the window system reports it. While the window
    // manager is still framing the window it can be out of step with the
    // window's own place; then this round is skipped and the next move or
    // resize fits the window with the right frame.
    const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const int most = std::min(available.width(), available.height()) / 4;
    for (const int side : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        if (side < 0 || side > most)
            return false;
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
