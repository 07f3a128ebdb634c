#include "platform/widgets/CellDelegate.h"

#include <QApplication>
#include <QCache>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace {

// A cell's text as one line, set to a width: its glyphs placed, and the line's height.
struct SetLine {
    QList<QGlyphRun> runs;
    qreal height = 0;
};

// What a line is set from: the same text in the same font, room, alignment, direction and
// eliding is set the same way.
struct LineKey {
    QString text;
    QFont font;
    int width;
    int how;  // alignment, direction and elide mode
    bool operator==(const LineKey& o) const { return width == o.width && how == o.how && text == o.text && font == o.font; }
};

size_t qHash(const LineKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.width, k.how); }

// The lines set lately, for every grid: a grid repaints the same texts over and over (a row
// selected, the window activated, the list shown again), and setting a text is most of drawing
// it.  A few thousand lines, each a few hundred bytes.
constexpr int kLinesKept = 4096;

QCache<LineKey, SetLine>& KeptLines()
{
    static QCache<LineKey, SetLine> kept(kLinesKept);
    return kept;
}

// A kept line holds its fonts: they are let go while the application still stands, before it
// takes its fonts down.
void LetGoOfLines() { KeptLines().clear(); }

// The text set on one line in the cell's font, elided to the cell's width when it is too wide,
// aligned as the style aligns it.
const SetLine& SetLineOf(const QString& text, const QStyleOptionViewItem& opt, int width)
{
    QCache<LineKey, SetLine>& kept = KeptLines();
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    LineKey key{text, opt.font, width, int(align) | int(opt.direction) << 16 | int(opt.textElideMode) << 20};
    if (const SetLine* set = kept.object(key))
        return *set;
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(align);
    // A text that fits (most of a list's) is set once; only one too wide is elided and set again.
    QTextLayout layout(text, opt.font);
    layout.setTextOption(textOption);
    const auto setLine = [&] {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        return line;
    };
    QTextLine line = setLine();
    if (line.naturalTextWidth() > width) {
        layout.setText(opt.fontMetrics.elidedText(text, opt.textElideMode, width));
        line = setLine();
    }
    auto* set = new SetLine{line.glyphRuns(), line.height()};
    if (kept.isEmpty())
        qAddPostRoutine(LetGoOfLines);
    kept.insert(std::move(key), set);
    return *set;
}

}  // namespace

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.state & QStyle::State_HasFocus) {
        // The one cell with the focus frame, which the style draws over the text.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);  // background and selection
    if (text.isEmpty())
        return;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const SetLine& set = SetLineOf(text, opt, textRect.width());
    const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                             QSize(textRect.width(), int(set.height)), textRect);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    for (const QGlyphRun& run : set.runs)
        painter->drawGlyphRun(QPointF(textRect.x(), placed.top()), run);
    painter->restore();
}
