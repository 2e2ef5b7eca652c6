#pragma once
// Building windows from their control tables: every control gets its
// name as objectName, and either its place in pixels relative to its
// parent (make) or a place in a layout (named).
#include <QGroupBox>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>

namespace controls {

template <class Control, class... Args>
Control* make(QWidget* parent, const QString& name, int left, int top, int width, int height, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

template <class Control, class... Args> Control* named(QWidget* parent, const QString& name, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    return control;
}

// A control never laid out smaller than its design size, nor smaller than
// its caption and contents need in the font it is shown in: both hints are
// raised to the design size, so layouts give it at least that while the
// control's own needs (which follow the font and the skin) still count.
template <class Control> class AtLeast : public Control {
public:
    template <class... Args>
    explicit AtLeast(QSize least, Args&&... args) : Control(std::forward<Args>(args)...)
                                                  , m_least(least)
    {
    }
    QSize sizeHint() const override { return Control::sizeHint().expandedTo(m_least); }
    QSize minimumSizeHint() const override { return Control::minimumSizeHint().expandedTo(m_least); }

private:
    QSize m_least;
};

// The room a group box's title takes above what the group holds (0 for a
// group without a title): the skin draws the title over the group's top
// edge, so a layout inside starts below it.
inline int titleRoom(QGroupBox* group)
{
    if (group->title().isEmpty())
        return 0;
    group->ensurePolished();
    return group->fontMetrics().height();
}

} // namespace controls
