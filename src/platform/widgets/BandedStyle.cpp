#include "platform/widgets/BandedStyle.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace {

// Each band's image reaches this far beyond the piece it shows: a shape cut by the image's edge is
// shaded there a little differently than whole.
constexpr int kMargin = 2;

// Paints `whole` a band at a time along `orientation`: `paint` paints what lies in the rectangle it
// is given (the band and its margins) with the painter it is given, a band's image moved to its
// place.  Returns false, having painted nothing, when `whole` takes no more than one band.
template <typename Paint>
bool PaintInBands(QPainter* painter, const QRect& whole, Qt::Orientation orientation, const Paint& paint)
{
    const bool upright = orientation == Qt::Vertical;
    const int length = upright ? whole.height() : whole.width();
    const int thickness = upright ? whole.width() : whole.height();
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    // A band, in the painter's own pixels.
    const int step = std::max(1, int(BandedStyle::BandLength(orientation, int(thickness * ratio)) / ratio));
    if (whole.isEmpty() || length <= step)
        return false;
    const auto along = [upright](int at, int across) { return upright ? QPoint(across, at) : QPoint(at, across); };
    const auto size = [upright](int at, int across) { return upright ? QSize(across, at) : QSize(at, across); };
    QImage band((QSizeF(size(step + 2 * kMargin, thickness)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    QPainter on(&band);
    on.setRenderHints(painter->renderHints());
    // Bands of one length, or of two a pixel apart.
    const int count = (length + step - 1) / step;
    for (int k = 0, at = 0; k < count; ++k) {
        const int piece = (length - at) / (count - k);
        const QRect drawn(whole.topLeft() + along(at - kMargin, 0), size(piece + 2 * kMargin, thickness));
        on.resetTransform();
        on.setCompositionMode(QPainter::CompositionMode_Source);
        on.fillRect(QRect(QPoint(), band.deviceIndependentSize().toSize()), Qt::transparent);
        on.setCompositionMode(QPainter::CompositionMode_SourceOver);
        on.translate(-drawn.topLeft());
        paint(&on, drawn);
        painter->drawImage(QRect(whole.topLeft() + along(at, 0), size(piece, thickness)), band,
                           QRectF(QPointF(along(kMargin, 0)) * ratio, QSizeF(size(piece, thickness)) * ratio));
        at += piece;
    }
    return true;
}

}  // namespace

BandedStyle::BandedStyle(const QString& key) : QProxyStyle(QStyleFactory::create(key)) {}

int BandedStyle::BandLength(Qt::Orientation orientation, int thickness)
{
    // Qt counts an outline's lines across the band pixel by pixel, its lines along it line by
    // line; past 95 of them it calls on its threads.  The band's image is the band and a margin
    // at either end.
    const int image = orientation == Qt::Vertical ? 93 - 2 * thickness : (93 - thickness) / 2;
    return std::clamp(image - 2 * kMargin, 8, 64);
}

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The parts that lie in a few places (the arrows, the handle), each painted only in the bands
    // it reaches (with a little room around it, where the style draws its edges).
    struct Part {
        SubControl control;
        QRect rect;
    };
    Part parts[] = {{SC_ScrollBarSubLine, {}}, {SC_ScrollBarAddLine, {}}, {SC_ScrollBarFirst, {}},
                    {SC_ScrollBarLast, {}},    {SC_ScrollBarSlider, {}}};
    for (Part& part : parts)
        part.rect = subControlRect(CC_ScrollBar, bar, part.control, widget).adjusted(-2, -2, 2, 2);
    QStyleOptionSlider inBand = *bar;
    const bool banded = PaintInBands(painter, bar->rect, bar->orientation, [&](QPainter* on, const QRect& drawn) {
        inBand.subControls = bar->subControls;
        for (const Part& part : parts)
            if (!part.rect.intersects(drawn))
                inBand.subControls &= ~part.control;
        // The bar as the style lays it out, but for the parts that lie elsewhere.
        QProxyStyle::drawComplexControl(control, &inBand, on, widget);
    });
    if (!banded)
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QIcon BandedStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (option || widget)
        return QProxyStyle::standardIcon(which, option, widget);
    const auto it = icons_.constFind(int(which));
    if (it != icons_.cend())
        return *it;
    return *icons_.insert(int(which), QProxyStyle::standardIcon(which));
}
