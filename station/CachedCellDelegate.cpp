/*
 * Draws each cell once into a pixmap keyed by its Look and copies that pixmap on later repaints;
 * painters a copy cannot match are drawn directly, and both paths go through paintCell.
 */
#include "station/CachedCellDelegate.h"

#include <QAbstractItemView>
#include <QPaintDevice>
#include <QPainter>

namespace {

// Room for the pictures of a few screens of cells, in kilobytes.
constexpr int kCacheKilobytes = 16 * 1024;

// The style's table grid colour, as the view would draw it; the palette's Mid colour when there is
// no view or style.
QColor gridColor(const QStyleOptionViewItem& option)
{
    const QWidget* view = option.widget;
    const QStyle* style = view ? view->style() : nullptr;
    if (!style)
        return option.palette.color(QPalette::Mid);
    return QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
}

} // namespace

CachedCellDelegate::CachedCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // Costs are kilobytes, so about 16 MB of pictures stay; QCache drops the least recently used
    // beyond that.
    m_pictures.setMaxCost(kCacheKilobytes);
}

void CachedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPaintDevice* device = painter->device();
    // Only what a copy reproduces exactly: an upright, unscaled painter.
    if (!device || painter->transform().type() > QTransform::TxTranslate || option.rect.width() < 2
        || option.rect.height() < 2) {
        paintCell(painter, option, index);
        return;
    }
    const qreal ratio = device->devicePixelRatio();
    const Look key{index.data(Qt::DisplayRole).toString(),
                   option.rect.size(),
                   ratio,
                   int(option.state),
                   option.palette.cacheKey(),
                   int(option.displayAlignment),
                   option.font,
                   painter->font(),
                   painter->pen().color().rgba()};
    if (const QPixmap* picture = m_pictures.object(key)) {
        painter->drawPixmap(option.rect.topLeft(), *picture);
        return;
    }

    // Made in device pixels: a 40x20 cell at ratio 2 is an 80x40 image, drawn back at 40x20.
    auto* picture = new QPixmap(option.rect.size() * ratio);
    picture->setDevicePixelRatio(ratio);
    {
        QPainter p(picture);
        p.setFont(painter->font());
        p.setPen(painter->pen());
        p.setBrush(painter->brush());
        p.setRenderHints(painter->renderHints());
        QStyleOptionViewItem local = option;
        local.rect = QRect(QPoint(0, 0), option.rect.size());
        paintCell(&p, local, index);
    }
    painter->drawPixmap(option.rect.topLeft(), *picture);
    // 80x40 at 32 bits is 12800 bytes, 12 kB after integer division, plus 1 so that no picture
    // costs nothing.
    const int kilobytes = int(qint64(picture->width()) * picture->height() * picture->depth() / 8 / 1024) + 1;
    // Drawn before insert, since QCache owns the picture and deletes it at once when its cost
    // exceeds the limit.
    m_pictures.insert(key, picture, kilobytes);
}

void CachedCellDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The grid's background, the cell as the style draws it within its
    // grid lines, and the lines on its right and bottom edge, where the
    // view would draw them.
    const QRect& r = option.rect;
    painter->fillRect(r, option.palette.brush(QPalette::Base));
    QStyleOptionViewItem inner = option;
    // One pixel short on the right and bottom, where the grid lines go.
    inner.rect = r.adjusted(0, 0, -1, -1);
    QStyledItemDelegate::paint(painter, inner, index);
    const QColor lines = gridColor(option);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), lines);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), lines);
}
