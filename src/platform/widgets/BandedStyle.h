// The platform's own style, but with scroll bars painted a band at a time, and its standard
// icons made once (the platform's style reads their images from files whenever it is asked).
//
// Qt's raster painter hands a fill or an outline that is not one plain colour (a gradient, a
// translucent line) to its pool of threads and waits for them once it comes to more than 95 lines
// or pixels: on this program's machines each such wait costs a few tenths of a millisecond.  A
// list's scroll bar is painted so, whenever a window with a list opens and again whenever the
// list moves.  Each band is painted on an image of its own, which nothing can be painted beyond,
// and put in its place: each fill is then done where it is asked for.  A style that covers its
// bar before it paints over it (Fusion does) looks the same: an upright bar pixel for pixel; on a
// bar lying on its side a gradient's shade, worked out along each line of pixels from where the
// band begins it, can come out a few steps in 255 apart.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class BandedStyle : public QProxyStyle {
public:
    // Over the style of that name (QStyle::name(), as QStyleFactory knows it); over the
    // platform's default one when there is none of that name.
    explicit BandedStyle(const QString& key);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // Made once for each icon asked for without an option or a widget (which is all it then
    // depends on).
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The length of one band along a bar so thick, both in pixels of the device.
    static int BandLength(Qt::Orientation orientation, int thickness);

private:
    mutable QHash<int, QIcon> icons_;
};
