#include "platform/widgets/BandedStyle.h"
#include "platform/widgets/ByteLimit.h"
#include "platform/widgets/CellDelegate.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOption>
#include <QThreadPool>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

void commitIme(QLineEdit& box, const QString& text)
{
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QCoreApplication::sendEvent(&box, &ev);
}

// Counts the beeps the program gives.
class Beeps : public ui::Responder {
public:
    Beeps() : previous_(ui::SetResponder(this)) {}
    ~Beeps() override { ui::SetResponder(previous_); }
    ui::Answer onMessage(const ui::MessageCall&) override { return ui::Answer::OK; }
    void onBeep() override { ++count; }
    int count = 0;

private:
    ui::Responder* previous_;
};

}  // namespace

// Typing stops once the text takes the limit, counted before the key: a Chinese character at
// one byte below it still goes in.  A paste is never cut (the save check names it).  Every key
// or committed text the limit turns away beeps: nothing typed is lost without a sound.
TEST(ByteLimit, TypingStopsAtTheLimitAndAPasteIsNeverCut)
{
    struct Case {
        const char* name;
        const char* before;  // the box's text, the caret at its end
        std::function<void(QLineEdit&)> input;
        const char* after;
        int beeps;  // the keys or commits turned away
    };
    const auto keys = [](const char* text) {
        return [=](QLineEdit& b) {
            for (QChar ch : QString::fromUtf8(text)) {
                QKeyEvent key(QEvent::KeyPress, ch.unicode() < 128 ? int(ch.toUpper().unicode()) : 0, Qt::NoModifier,
                              QString(ch));
                QCoreApplication::sendEvent(&b, &key);
            }
        };
    };
    const auto ime = [](const char* text) { return [=](QLineEdit& b) { commitIme(b, QString::fromUtf8(text)); }; };
    const auto paste = [](const char* text) {
        return [=](QLineEdit& b) {
            QApplication::clipboard()->setText(QString::fromUtf8(text));
            QTest::keySequence(&b, QKeySequence::Paste);
        };
    };
    const Case cases[] = {
        {"keys past the limit", "", keys("abcdefghijk"), "abcdefghij", 1},
        {"a Chinese key at one byte below", "abcdefghi", keys("中x"), "abcdefghi中", 1},
        {"a commit taken while under the limit", "", ime("客戶資料管理系統"), "客戶資料管", 1},
        {"a committed character at one byte below", "abcdefghi", ime("中文"), "abcdefghi中", 1},
        {"a character outside the BMP", "abcdefghi", ime("\U00020000a"), "abcdefghi\U00020000", 1},
        {"a paste kept whole", "", paste("ab中文字ef甲乙"), "ab中文字ef甲乙", 0},
        {"a paste into a full box", "abcdefghij", paste("XYZ"), "abcdefghijXYZ", 0},
        {"a key replacing the selection of a full box",
         "abcdefghij",
         [=](QLineEdit& b) {
             b.selectAll();
             keys("z")(b);
         },
         "z", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Beeps beeps;
        QLineEdit box;
        SetByteLimit(&box, 10);
        box.setText(QString::fromUtf8(c.before));
        box.setCursorPosition(int(box.text().size()));
        c.input(box);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(beeps.count, c.beeps);
    }

    // A multi-line box the same, and its line breaks are never refused.
    QPlainTextEdit memo;
    SetByteLimit(&memo, 5);
    QTest::keyClicks(&memo, "abcdef");
    EXPECT_EQ(memo.toPlainText(), "abcde");
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.toPlainText(), "abcde\n");
    EXPECT_EQ(ByteLimit(&memo), 5);
}

TEST(ByteLimit, AnOverlongStoredTextCanStillBeShortened)
{
    QLineEdit box;
    box.setText("abcdefghijkl");
    SetByteLimit(&box, 10);
    box.setCursorPosition(12);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "abcdefghijk");
    SetByteLimit(&box, 0);
    box.insert("zz");
    EXPECT_EQ(box.text(), "abcdefghijkzz");
}

TEST(FlexGrid, KeepsVbIndicesWithCaptionRowAndFixedColumn)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(2);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 4);
    g.setTextMatrix(0, 1, QString::fromUtf8("聯絡人"));
    g.setTextMatrix(1, 0, "1");
    g.setTextMatrix(1, 1, QString::fromUtf8("王小明"));
    EXPECT_EQ(g.TextMatrix(0, 1), QString::fromUtf8("聯絡人"));
    EXPECT_EQ(g.TextMatrix(1, 0), "1");
    EXPECT_EQ(g.TextMatrix(1, 1), QString::fromUtf8("王小明"));
    EXPECT_EQ(g.TextMatrix(1, 2), "");
    EXPECT_EQ(g.TextMatrix(5, 5), "");  // out of range reads as empty, never crashes

    g.AddItem("2\tA\tB\tC", 1);  // insert before row 1
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 1), "A");
    EXPECT_EQ(g.TextMatrix(2, 1), QString::fromUtf8("王小明"));
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), QString::fromUtf8("王小明"));
    g.RemoveItem(7);  // out of range: nothing happens
    EXPECT_EQ(g.Rows(), 2);

    g.setRow(1);
    g.setCol(2);
    g.setText("x");
    EXPECT_EQ(g.TextMatrix(1, 2), "x");
}

TEST(FlexGrid, CornerCellHoldsItsCaption)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(2);
    g.setColWidth(0, 500);
    g.setTextMatrix(0, 0, QString::fromUtf8("項次"));
    EXPECT_EQ(g.TextMatrix(0, 0), QString::fromUtf8("項次"));
    g.resize(300, 200);
    g.show();
    const QRect corner(g.frameWidth(), g.frameWidth(), g.verticalHeader()->width(), g.horizontalHeader()->height());
    const QImage withText = g.grab(corner).toImage();
    g.Clear();
    EXPECT_EQ(g.TextMatrix(0, 0), "");
    EXPECT_NE(g.grab(corner).toImage(), withText);  // the caption is drawn in the corner
}

TEST(FlexGrid, GeometryIsInTwips)
{
    FlexGrid g;
    g.resize(600, 300);
    g.setCols(3);
    g.setRows(3);
    g.setColWidth(0, 500);
    g.setColWidth(1, 1300);
    g.setRowHeight(1, 300);
    g.setRowHeight(2, 300);
    g.show();
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.RowHeight(1), 300);
    g.setRow(2);
    g.setCol(1);
    EXPECT_EQ(g.CellHeight(), 300);
    EXPECT_NEAR(g.ColPos(2) - g.ColPos(1), 1300, 15);  // positions are whole pixels
    EXPECT_NEAR(g.RowPos(2) - g.RowPos(1), 300, 15);
    EXPECT_GE(g.ColPos(1), 500);
}

// A cell's text too wide for it is cut short with "…", as the style would: the cell draws as
// the text's elided form (made for the cell's room) draws; a text with room to spare draws whole.
TEST(CellDelegate, ATextTooWideIsElided)
{
    QStandardItemModel model(1, 1);
    QTableView view;
    view.setModel(&model);
    CellDelegate delegate;
    view.setItemDelegate(&delegate);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.resize(600, 60);
    view.show();
    const QString name = QStringLiteral("台北市信義區松仁路一百號十二樓");
    const auto cell = [&](const QString& text, int width) {
        model.setData(model.index(0, 0), text);
        view.setColumnWidth(0, width);
        return view.viewport()->grab(view.visualRect(model.index(0, 0))).toImage();
    };
    const QFontMetrics metrics = view.fontMetrics();
    const int narrow = metrics.horizontalAdvance(name) / 2;
    const QImage drawn = cell(name, narrow);
    // The cell's room is its width less the style's margins: one of these is the elided form.
    bool elided = false;
    for (int room = narrow; room > narrow - 24 && !elided; --room) {
        const QString cut = metrics.elidedText(name, Qt::ElideRight, room);
        elided = cut != name && cell(cut, narrow) == drawn;
    }
    EXPECT_TRUE(elided);
    const int wide = metrics.horizontalAdvance(name) + 40;
    EXPECT_NE(cell(name, wide), cell(metrics.elidedText(name, Qt::ElideRight, narrow), wide));
}

namespace {

// A cell as the style draws it with its text laid out and drawn by Qt's text layout, elided when
// too wide: what a cell has always looked like.
class LaidOutCell : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLayout layout(text, opt.font);
        layout.setTextOption(textOption);
        const auto setLine = [&] {
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(room.width());
            layout.endLayout();
            return line;
        };
        QTextLine line = setLine();
        if (line.naturalTextWidth() > room.width()) {
            layout.setText(opt.fontMetrics.elidedText(text, opt.textElideMode, room.width()));
            line = setLine();
        }
        const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                                 QSize(room.width(), int(line.height())), room);
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(QPalette::Active, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(room.x(), placed.top()));
        painter->restore();
    }
};

}  // namespace

// A grid keeps the lines it set for its next repaint: whichever text, font, room, alignment and
// state a cell is painted in, and however often, it looks as Qt's text layout draws it.  The
// cases share texts in other fonts and rooms and are painted twice over, so a line kept for one
// cell and taken for another shows.
TEST(CellDelegate, ACellRepaintedLooksAsItsTextLaidOutAnew)
{
    QStandardItemModel model(1, 1);
    CellDelegate kept;
    LaidOutCell anew;
    QTableView views[2];
    views[0].setItemDelegate(&kept);
    views[1].setItemDelegate(&anew);
    for (QTableView& view : views) {
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.resize(600, 60);
        view.show();
    }
    QFont bold = views[0].font();
    bold.setBold(true);
    QFont large = views[0].font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    const QFont plain = views[0].font();
    const QString name = QStringLiteral("王小明");
    const QString address = QStringLiteral("台北市信義區松仁路一百號十二樓之三");
    const QString mixed = QStringLiteral("ABC貿易有限公司 (02)2345-6789");
    const struct {
        QString text;
        QFont font;
        int width;
        Qt::Alignment align;
        bool selected;
    } cells[] = {
        {name, plain, 160, Qt::AlignLeft, false},
        {name, bold, 160, Qt::AlignLeft, false},
        {name, large, 160, Qt::AlignLeft, false},
        {name, plain, 160, Qt::AlignRight, false},
        {name, plain, 160, Qt::AlignHCenter, true},
        {address, plain, 400, Qt::AlignLeft, false},
        {address, plain, 90, Qt::AlignLeft, false},
        {address, plain, 91, Qt::AlignLeft, true},
        {address, bold, 90, Qt::AlignLeft, false},
        {mixed, plain, 300, Qt::AlignLeft, false},
        {mixed, plain, 120, Qt::AlignRight, false},
        {QStringLiteral("someone@example.com.tw"), plain, 70, Qt::AlignLeft, true},
    };
    const QModelIndex cell = model.index(0, 0);
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cells) {
            model.setData(cell, c.text);
            model.setData(cell, c.font, Qt::FontRole);
            model.setData(cell, QVariant::fromValue(c.align | Qt::AlignVCenter), Qt::TextAlignmentRole);
            QImage shown[2];
            for (int k = 0; k < 2; ++k) {
                views[k].setColumnWidth(0, c.width);
                views[k].clearSelection();
                if (c.selected)
                    views[k].selectionModel()->select(cell, QItemSelectionModel::Select);
                shown[k] = views[k].viewport()->grab(views[k].visualRect(cell)).toImage();
            }
            EXPECT_EQ(shown[0], shown[1]) << "round " << round << ": " << qPrintable(c.text) << " in " << c.width
                                          << " pixels, " << qPrintable(c.font.toString());
        }
}

namespace {

// A scroll bar's option as the bar gives it to its style.
QStyleOptionSlider ScrollBarOption(Qt::Orientation orientation, QSize size, int maximum, int value, QStyle::State state,
                                   QStyle::SubControl active)
{
    QStyleOptionSlider option;
    option.orientation = orientation;
    option.rect = QRect(QPoint(), size);
    option.state = state | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    option.minimum = 0;
    option.maximum = maximum;
    option.sliderPosition = option.sliderValue = value;
    option.singleStep = 1;
    option.pageStep = 30;
    option.upsideDown = false;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = active;
    return option;
}

// The bar painted as on a window, within it: what shows in its place.
QImage Painted(const QStyle& style, const QStyleOptionSlider& option)
{
    QImage image(option.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(4, 4);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image.copy(option.rect.translated(4, 4));
}

// How far apart two images of one size are: the most any colour of any pixel differs by.
int MostApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                             std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

}  // namespace

// A scroll bar painted a band at a time looks as the style paints it whole, whatever its length
// (shorter than a band, a band and one more pixel, many bands and a piece), its width, its handle's
// size and place, and its state: upright, pixel for pixel; on its side, a gradient's shades a few
// steps apart where a band begins (a band painted a pixel out of place is a hundred steps out).
TEST(BandedStyle, ScrollBarsLookAsTheStylePaintsThemWhole)
{
    std::unique_ptr<QStyle> whole(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(whole);
    const BandedStyle banded(QStringLiteral("fusion"));
    const QStyle::State enabled = QStyle::State_Enabled | QStyle::State_Active;
    const struct {
        QStyle::State state;
        QStyle::SubControl active;
    } looks[] = {
        {enabled, QStyle::SC_None},
        {enabled | QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider},
        {enabled | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider},
        {enabled | QStyle::State_Sunken, QStyle::SC_ScrollBarAddLine},
        {enabled | QStyle::State_MouseOver, QStyle::SC_ScrollBarSubPage},
        {QStyle::State_None, QStyle::SC_None},  // disabled
    };
    int compared = 0;
    for (const int width : {14, 17, 24})
        for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal})
            for (const int length : {30, BandedStyle::BandLength(orientation, width), BandedStyle::BandLength(orientation, width) + 1, 333, 700})
                for (const int maximum : {5, 100000})
                    for (const int value : {0, maximum / 2, maximum})
                        for (const auto& look : looks) {
                            const QSize size = orientation == Qt::Vertical ? QSize(width, length) : QSize(length, width);
                            const QStyleOptionSlider option = ScrollBarOption(orientation, size, maximum, value, look.state, look.active);
                            ASSERT_LE(MostApart(Painted(banded, option), Painted(*whole, option)), orientation == Qt::Vertical ? 0 : 24)
                                << (orientation == Qt::Vertical ? "upright, " : "on its side, ") << width << " by " << length
                                << " pixels, " << value << " of " << maximum << ", state " << int(look.state) << ", part "
                                << int(look.active);
                            ++compared;
                        }
    EXPECT_EQ(compared, 3 * 5 * 2 * 3 * 6 * 2);
}

// A long scroll bar is painted without Qt's threads: with the pool's only thread held busy, the
// paint does not wait for it.  Painted whole, it does.
TEST(BandedStyle, ALongScrollBarIsPaintedWithoutWaitingForThreads)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Whether a paint finished while the pool's thread was still held (a paint that handed work
    // to the pool finishes only once the thread is let go, at the latest after `held` ms).
    const auto paintedWhileHeld = [&](const QStyle& style, Qt::Orientation orientation, int width, int maximum, int held) {
        QSemaphore letGo;
        QAtomicInt holding = 1;
        pool->start([&] {
            letGo.tryAcquire(1, held);
            holding = 0;
        });
        const QSize size = orientation == Qt::Vertical ? QSize(width, 700) : QSize(700, width);
        const QStyleOptionSlider option = ScrollBarOption(orientation, size, maximum, maximum / 2,
                                                          QStyle::State_Enabled | QStyle::State_Active, QStyle::SC_None);
        Painted(style, option);
        const bool done = holding.loadAcquire() == 1;
        letGo.release();
        pool->waitForDone();
        return done;
    };
    std::unique_ptr<QStyle> whole(QStyleFactory::create(QStringLiteral("fusion")));
    const BandedStyle banded(QStringLiteral("fusion"));
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal})
        for (const int width : {14, 17, 24})
            for (const int maximum : {5, 100000}) {  // a long handle, the least one
                EXPECT_TRUE(paintedWhileHeld(banded, orientation, width, maximum, 5000)) << int(orientation) << ", " << width << " wide, " << maximum;
                EXPECT_FALSE(paintedWhileHeld(*whole, orientation, width, maximum, 100)) << int(orientation) << ", " << width << " wide, " << maximum;
            }
    pool->setMaxThreadCount(threads);
}
