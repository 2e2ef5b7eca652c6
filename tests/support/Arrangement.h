#pragma once
// Whether a window built from layouts keeps the arrangement of its design
// table: of two controls in the same parent, the one the table puts left of
// (or above) the other is still left of (above) it, and no control is
// smaller than the table's size (text labels and groups, sized by what they
// show, and grids and text boxes, which take the room the window has,
// excepted). The window may be larger,
// and each control grow, where the fonts need more room.
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace arrangement {

struct Place {
    QString name;
    QRect design; // relative to the control's parent, as in the table
};

// Lays out a window that has not been shown, at the size it has: each
// layout inside it too, parents first.
inline void layOut(QWidget& window)
{
    if (window.layout())
        window.layout()->activate();
    for (QWidget* inner : window.findChildren<QWidget*>())
        if (inner->layout())
            inner->layout()->activate();
}

// "" when the window keeps the arrangement, else what breaks it. With a
// name given, only that control's size and its relations to the others.
inline QString broken(const QWidget& window, const QList<Place>& table, const QString& only = {})
{
    QList<const QWidget*> found;
    for (const Place& p : table) {
        const auto* c = window.findChild<QWidget*>(p.name);
        if (!c)
            return p.name + QStringLiteral(" is missing");
        found.append(c);
        if (!only.isEmpty() && p.name != only)
            continue;
        // A plain text label may be narrower than the table's box for it,
        // and a group as large as what it holds; every other control keeps
        // at least its design size.
        const bool sizedByContents = c->metaObject() == &QLabel::staticMetaObject
            || c->metaObject() == &QGroupBox::staticMetaObject || qobject_cast<const QAbstractScrollArea*>(c);
        if (!sizedByContents && (c->width() < p.design.width() || c->height() < p.design.height()))
            return QStringLiteral("%1 is %2x%3, smaller than %4x%5")
                .arg(p.name)
                .arg(c->width())
                .arg(c->height())
                .arg(p.design.width())
                .arg(p.design.height());
    }
    for (qsizetype a = 0; a < table.size(); ++a)
        for (qsizetype b = 0; b < table.size(); ++b) {
            if (a == b || found[a]->parentWidget() != found[b]->parentWidget())
                continue;
            if (!only.isEmpty() && table[a].name != only && table[b].name != only)
                continue;
            const QRect da = table[a].design, db = table[b].design;
            const QRect ga = found[a]->geometry(), gb = found[b]->geometry();
            if (da.right() < db.left() && !(ga.right() < gb.left()))
                return table[a].name + QStringLiteral(" is no longer left of ") + table[b].name;
            if (da.bottom() < db.top() && !(ga.bottom() < gb.top()))
                return table[a].name + QStringLiteral(" is no longer above ") + table[b].name;
        }
    return {};
}

} // namespace arrangement
