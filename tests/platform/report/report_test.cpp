#include "platform/db/Db.h"
#include "platform/report/Pager.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"
#include "platform/report/ReportWindow.h"
#include "platform/ui/Ui.h"
#include "support/StepProcess.h"
#include "support/DiskFull.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QThread>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <tuple>

using namespace report;

namespace {

// A small list: report header 1000, page header 500, detail 1000, page footer 400, report
// footer 300, margins 360.  Page 1 holds 14 details, later pages 15.
std::unique_ptr<Report> SampleReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("樣本列表"), QStringLiteral("Section4"),
                                      QStringLiteral("PageHeader"), QStringLiteral("樣本_Detail"),
                                      QStringLiteral("PageFooter"), QStringLiteral("ReportFooter"));
    r->setReportWidth(11000);
    r->setPrintDate(QDate(2026, 3, 7));
    Section& rh = r->section(SectionKind::ReportHeader);
    rh.height = 1000;
    rh.addLabel("LabelTitle", "%i", 6000, 60, 4000, 400, Font{"新細明體", 18, true});
    rh.addLabel("LabelDate", "列印日期:%d", 0, 600, 3000, 240);
    Section& ph = r->section(SectionKind::PageHeader);
    ph.height = 500;
    ph.addLabel("Label1", "代號", 0, 0, 1000, 240, Font{"新細明體", 11.25, true});
    ph.addLabel("Label2", "名稱", 1200, 0, 3000, 240, Font{"新細明體", 11.25, true});
    ph.addLabel("LabelPage", "第%p頁/共%P頁", 9000, 0, 2000, 240);
    ph.addLine("Line2", 0, 450, 11000);
    Section& d = r->section(SectionKind::Detail);
    d.height = 1000;
    d.addField("txtCode", "CODE", 0, 30, 1000, 240);
    d.addField("txtName", "name", 1200, 30, 3000, 240);
    d.addLine("Line1", 0, 980, 11000);
    Section& pf = r->section(SectionKind::PageFooter);
    pf.height = 400;
    pf.addLabel("LabelFoot", "- %p -", 5000, 60, 1000, 240, Font{}, Align::Center);
    Section& rf = r->section(SectionKind::ReportFooter);
    rf.height = 300;
    rf.addLabel("LabelEnd", "報表結束", 0, 30, 2000, 240);
    return r;
}

Snapshot Rows(int n)
{
    Snapshot s({"Code", "Name"});
    for (int i = 0; i < n; ++i)
        s.addRow({QStringLiteral("C%1").arg(i + 1, 4, 10, QChar('0')), QStringLiteral("客戶%1").arg(i + 1)});
    return s;
}

bool HavePoppler()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Pagination around the page boundaries: 0 rows, 1, a page minus one, exactly a page (the
// report footer then moves to a page of its own), one more, two full pages and one more.
TEST(ReportLayout, PaginatesAroundPageBoundaries)
{
    struct Case {
        int rows;
        std::vector<int> perPage;
    };
    const Case cases[] = {
        {0, {0}}, {1, {1}}, {13, {13}}, {14, {14, 0}}, {15, {14, 1}}, {29, {14, 15, 0}}, {30, {14, 15, 1}},
    };
    auto r = SampleReport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const Document doc = r->layout(Rows(c.rows));
        const int pages = int(doc.pages.size());
        ASSERT_EQ(pages, int(c.perPage.size()));
        int nextRow = 0;
        for (int p = 0; p < pages; ++p) {
            SCOPED_TRACE(p + 1);
            const Page& page = doc.pages[size_t(p)];
            EXPECT_EQ(page.detailCount(), c.perPage[size_t(p)]);
            // Report header on the first page only, page header and footer on every page.
            EXPECT_EQ(page.find("LabelTitle") != nullptr, p == 0);
            ASSERT_NE(page.find("LabelPage"), nullptr);
            EXPECT_EQ(page.find("LabelPage")->text, QStringLiteral("第%1頁/共%2頁").arg(p + 1).arg(pages));
            ASSERT_NE(page.find("LabelFoot"), nullptr);
            EXPECT_EQ(page.find("LabelFoot")->text, QStringLiteral("- %1 -").arg(p + 1));
            EXPECT_EQ(page.find("LabelFoot")->rect.top(), kA4Height - 360 - 400 + 60);
            // Rows in order, none lost or repeated, every detail above the page footer.
            for (const Item* it : page.itemsOf("樣本_Detail")) {
                if (it->control != "txtCode")
                    continue;
                EXPECT_EQ(it->row, nextRow);
                EXPECT_EQ(it->text, QStringLiteral("C%1").arg(nextRow + 1, 4, 10, QChar('0')));
                EXPECT_LE(it->rect.top() - 30 + 1000, kA4Height - 360 - 400);
                ++nextRow;
            }
            EXPECT_EQ(page.find("LabelEnd") != nullptr, p == pages - 1);
        }
        EXPECT_EQ(nextRow, c.rows);
        // The page header follows the report header on page 1 and starts later pages.
        EXPECT_EQ(doc.pages[0].find("Label1")->rect.top(), 360 + 1000);
        if (pages > 1)
            EXPECT_EQ(doc.pages[1].find("Label1")->rect.top(), 360);
        // The report footer comes right after the last detail.
        const Page& last = doc.pages.back();
        const int afterDetails = last.detailCount() > 0 ? last.itemsOf("樣本_Detail").back()->rect.top() - 980 + 1000
                                                        : (pages == 1 ? 360 + 1000 + 500 : 360 + 500);
        EXPECT_EQ(last.find("LabelEnd")->rect.top(), afterDetails + 30);
    }
}

// Every value prints whole.  One that fits its box keeps its font; one a little too wide takes
// smaller type on its line, no smaller than the readable minimum; a longer one wraps within the
// room below its box and, where that is not enough, makes its row taller: the rule under the
// row and the rows after it move down, the rule beside it stretches.  A band that may not grow
// (a label) sets the value smaller still instead.
TEST(ReportLayout, LongValuesPrintWholeInSmallerTypeOrOnMoreLines)
{
    for (bool canGrow : {true, false}) {
        SCOPED_TRACE(canGrow ? "growing rows" : "fixed rows");
        Report r(QStringLiteral("長值"));
        Section& d = r.section(SectionKind::Detail);
        d.height = 300;
        d.canGrow = canGrow;
        d.addField("txtName", "name", 0, 30, 1500, 240, Font{"新細明體", 11.25});
        d.addField("txtCode", "code", 1600, 30, 800, 240);
        d.addLine("Beside", 1550, 0, 0, 300);
        d.addLine("Under", 0, 290, 3000);
        Snapshot rows({"name", "code"});
        const QString longName = QStringLiteral("新竹科學工業園區新竹市東區力行六路八號研發大樓十二樓之三");
        rows.addRow({QStringLiteral("台積"), "A"});
        rows.addRow({QStringLiteral("聯華電子股份有限"), "B"});  // 8 characters, 6.7 fit at 11.25 points
        rows.addRow({longName, "C"});
        rows.addRow({QStringLiteral("台積"), "D"});
        const Document doc = r.layout(rows);
        ASSERT_EQ(doc.pages.size(), 1u);
        const Page& page = doc.pages[0];
        const Item* fits = page.find("txtName", 0);
        const Item* smaller = page.find("txtName", 1);
        const Item* wrapped = page.find("txtName", 2);
        ASSERT_TRUE(fits && smaller && wrapped);
        EXPECT_EQ(fits->font.pointSize, 11.25);
        EXPECT_LT(smaller->font.pointSize, 11.25);
        EXPECT_GE(smaller->font.pointSize, kReadableMinimum);
        EXPECT_EQ(smaller->rect.height(), 240);
        EXPECT_FALSE(smaller->wrapped);
        EXPECT_TRUE(wrapped->wrapped);
        EXPECT_EQ(wrapped->text, longName);
        const int rowTop = page.find("txtCode", 2)->rect.top() - 30;
        const int nextTop = page.find("txtCode", 3)->rect.top() - 30;
        const Item* under = nullptr;
        const Item* beside = nullptr;
        for (const Item& it : page.items)
            if (it.row == 2 && it.control == "Under")
                under = &it;
            else if (it.row == 2 && it.control == "Beside")
                beside = &it;
        ASSERT_TRUE(under && beside);
        if (canGrow) {
            EXPECT_EQ(wrapped->font.pointSize, kReadableMinimum);
            EXPECT_GT(nextTop - rowTop, 300);
            EXPECT_EQ(beside->rect.height(), nextTop - rowTop);
            EXPECT_EQ(under->rect.top(), nextTop - 10);
            EXPECT_LE(wrapped->rect.bottom(), under->rect.top());
        } else {
            EXPECT_LT(wrapped->font.pointSize, kReadableMinimum);
            EXPECT_EQ(nextTop - rowTop, 300);
            EXPECT_EQ(beside->rect.height(), 300);
            EXPECT_LE(wrapped->rect.top() + wrapped->rect.height(), under->rect.top());
        }
        EXPECT_EQ(page.find("txtCode", 1)->rect.top() - page.find("txtCode", 0)->rect.top(), 300);
    }
}

// The height the shaper lays a text of one paragraph out in, wrapped to `width`.
int LaidOutHeight(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// Fitting a value that fits its box sets no text: the widest its characters can be says so.
// A value that may not fit is set once per font and text, however often it comes; and what the
// fitter decides is what setting the text says: on one line in the largest size it fits in, or
// wrapped only when no size down to the readable minimum keeps it on one line.
TEST(TextFitter, ValuesThatFitAreNotSetAndNoneIsSetTwice)
{
    const Font font{"新細明體", 11.25};
    TextFitter fitter;
    struct Case {
        QString text;
        int width;
    };
    // Every value the registered-mail list prints, each in its own box, as they come.
    const std::vector<Case> fitting = {
        {"ˇ", 495}, {"12", 450}, {"999", 450}, {"500123", 1035}, {"20g", 495}, {"25", 495},
        {"王小明", 1995}, {"聯華電子股份有限公司", 3315}, {"台北市中正區重慶南路一段122號", 3315},
        {"ABC Trading 公司", 3315}, {"（股）", 1995}, {"ＡＢＣ", 1995},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : fitting) {
            SCOPED_TRACE(c.text.toStdString());
            const FittedText f = fitter.fit(c.text, font, c.width, 255, 255, true);
            EXPECT_EQ(f.font, font);
            EXPECT_FALSE(f.wrapped);
            EXPECT_EQ(f.height, 255);
        }
    EXPECT_EQ(fitter.shaped(), 0);
    // A thousand names, every one different and well within its box.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(fitter.fitsOneLine(QString(QChar(0x4E00 + i)) + QChar(0x5000 + i) + QChar(0x6000 + i) + QString::number(i), font, 1995));
    EXPECT_EQ(fitter.shaped(), 0);

    // Narrow letters whose widest glyphs would not fit: set once, and found to fit.
    EXPECT_TRUE(fitter.fitsOneLine("iiiiiiiiiiiiiiiiiiii", font, 1700));
    EXPECT_EQ(fitter.shaped(), 1);
    EXPECT_TRUE(fitter.fitsOneLine("iiiiiiiiiiiiiiiiiiii", font, 1700));
    EXPECT_EQ(fitter.shaped(), 1);

    // Values that do not fit: what the fitter gives against the text as set.
    const auto widthIn = [](const QString& text, const Font& f) { return QFontMetricsF(ResolveFont(f)).horizontalAdvance(text); };
    const std::vector<Case> tooWide = {
        {"聯華電子股份有限", 1500}, {"台灣積體電路製造股份有限公司", 1995}, {"Taiwan Semiconductor Manufacturing", 3315},
        {"新竹科學工業園區新竹市東區力行六路八號研發大樓十二樓之三", 3315}, {"新竹科學工業園區新竹市東區力行六路八號研發大樓十二樓之三", 1995},
        {"第一行\r\n第二行", 3315},
    };
    for (const Case& c : tooWide) {
        SCOPED_TRACE(c.text.toStdString());
        const long before = fitter.shaped();
        const FittedText f = fitter.fit(c.text, font, c.width, 255, 255, true);
        // Chinese text is as wide as its characters added up, and wraps by them: never set.
        const bool plain = !c.text.contains(QRegularExpression("[A-Za-z\\r\\n]"));
        if (plain)
            EXPECT_EQ(fitter.shaped(), before);
        else
            EXPECT_GT(fitter.shaped(), before);
        const long once = fitter.shaped();
        const FittedText again = fitter.fit(c.text, font, c.width, 255, 255, true);
        EXPECT_EQ(fitter.shaped(), once);
        EXPECT_EQ(again.font, f.font);
        EXPECT_EQ(again.height, f.height);
        const bool breaks = c.text.contains('\n');
        if (!f.wrapped) {
            EXPECT_LT(f.font.pointSize, font.pointSize);
            EXPECT_LE(widthIn(c.text, f.font), c.width);
            Font larger = f.font;
            larger.pointSize += 0.25;
            EXPECT_GT(widthIn(c.text, larger), c.width);
        } else if (!breaks) {
            Font least = font;
            least.pointSize = kReadableMinimum;
            EXPECT_GT(widthIn(c.text, least), c.width);
            EXPECT_GT(f.height, 255);
        }
    }
}

// What a font's characters measure is kept from one layout to the next; the texts a layout set
// are its own.  A layout's decisions are the same whether its fonts are new, kept from earlier
// layouts (after more sizes were used than are kept), or made on a thread of its own.
TEST(TextFitter, LayoutsDecideAlikeWhateverCameBefore)
{
    struct Case {
        QString text;
        double points;
        int width;
        bool bold;
    };
    const std::vector<Case> cases = {
        {"聯華電子股份有限公司", 11.25, 3315, false}, {"聯華電子股份有限公司", 11.25, 1500, true},
        {"台北市中正區重慶南路一段122號3樓之1", 9, 1995, false}, {"ABC Trading 公司", 9, 1200, false},
        {"新竹科學工業園區新竹市東區力行六路八號研發大樓十二樓之三", 14.25, 2600, false},
        {"第一行\r\n第二行較長的一行文字", 11.25, 1400, true}, {"(02) 2345-6789 #123", 9, 900, false},
    };
    using Decision = std::tuple<double, int, bool, bool>;
    const auto decide = [&](TextFitter& fitter) {
        std::vector<Decision> out;
        for (const Case& c : cases) {
            const Font font{QStringLiteral("新細明體"), c.points, c.bold};
            const FittedText f = fitter.fit(c.text, font, c.width, 255, 255, true);
            out.emplace_back(f.font.pointSize, f.height, f.wrapped, fitter.fitsOneLine(c.text, font, c.width));
        }
        return out;
    };
    std::vector<Decision> first;
    long firstShaped = 0;
    {
        TextFitter fitter;
        first = decide(fitter);
        firstShaped = fitter.shaped();
    }
    // Many sizes used in between: more than are kept from one layout to the next.
    {
        TextFitter between;
        for (double points = 14.25; points >= 4; points -= 0.25)
            between.fitsOneLine(QStringLiteral("臺灣（02）１２３"), Font{QStringLiteral("新細明體"), points}, 1000);
    }
    TextFitter later;
    EXPECT_EQ(decide(later), first);
    EXPECT_EQ(later.shaped(), firstShaped);  // the texts set are set again: they were the first layout's

    std::vector<Decision> onThread;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        TextFitter own;
        onThread = decide(own);
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    EXPECT_EQ(onThread, first);
}

// Chinese text, digits and signs are measured by adding up their characters, never set: what
// the fitter decides about them is what setting the text says, in every size a value may be
// set in, regular and bold, at the edge of the box (the width the text takes, rounded down and
// up, and one less).
TEST(TextFitter, PlainTextMeasuredByItsCharactersAgreesWithTheShaper)
{
    QString signs, pairs;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        if (!QChar(c).isLetter())
            signs += QChar(c);
    for (const QChar a : signs)
        for (const QChar b : signs)
            pairs += QString(a) + b;
    const QStringList texts = {
        QStringLiteral("聯華電子股份有限公司"),
        QStringLiteral("台北市中正區重慶南路一段122號3樓之1"),
        QStringLiteral("（股）　「新竹」、『科學園區』。，；：！？～"),
        QStringLiteral("ＡＢＣ１２３＃（０２）２３４５－６７８９"),
        QStringLiteral("ㄅㄆㄇㄈ 注音　符號"),
        QStringLiteral("(02) 2345-6789 #123, 04-2233.4455 / 5% + 3 * 7 = 26 [ok] {x} <y> ~`!@$^&_|\\\"';:?"),
        QStringLiteral("   前後有空白   "),
        QStringLiteral("𠀋"),  // beyond the basic plane: set by the shaper
        QStringLiteral("ABC 公司"),  // letters: set by the shaper
        signs,
        pairs,
    };
    TextFitter fitter;
    for (double points = 10.5; points >= 4.0; points -= 0.25)
        for (bool bold : {false, true}) {
            const Font font{QStringLiteral("新細明體"), points, bold};
            const QFontMetricsF metrics(ResolveFont(font));
            for (const QString& text : texts) {
                SCOPED_TRACE(QStringLiteral("%1 points%2: %3").arg(points).arg(bold ? " bold" : "").arg(text.left(40)).toStdString());
                const qreal set = metrics.horizontalAdvance(text);
                for (const int width : {int(std::floor(set)), int(std::ceil(set)), int(std::ceil(set)) - 1})
                    ASSERT_EQ(fitter.fitsOneLine(text, font, width), set <= width) << "width " << width << ", set " << set;
            }
        }

    // Values too wide for their boxes take the largest size the shaper keeps on the line, and
    // only a value wrapped over lines is set.
    const Font font{QStringLiteral("新細明體"), 9};
    TextFitter fresh;
    for (const QString& text : texts.mid(0, 7))
        for (const int width : {1500, 2600, 3240, 3750}) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(text).arg(width).toStdString());
            const long before = fresh.shaped();
            const FittedText f = fresh.fit(text, font, width, 240, 240, true);
            if (!f.wrapped)
                EXPECT_EQ(fresh.shaped(), before);
            std::optional<double> largest;
            for (double points = 9; points >= kReadableMinimum && !largest; points -= 0.25) {
                Font sized = font;
                sized.pointSize = points;
                if (QFontMetricsF(ResolveFont(sized)).horizontalAdvance(text) <= width)
                    largest = points;
            }
            EXPECT_EQ(f.wrapped, !largest);
            if (largest) {
                EXPECT_EQ(f.font.pointSize, *largest);
                EXPECT_EQ(f.height, 240);
            }
        }
}

// A value too long for its box takes, as the shaper sets it: the largest size below its own that
// keeps it on one line; else, wrapped, the largest size whose lines fit the room under its box;
// else the readable minimum, the band growing to the lines' height.  Checked size by size
// against the shaper over texts of every length, boxes and rooms.
TEST(TextFitter, ValuesTooLongTakeTheLargestSizeTheirRoomHolds)
{
    const QString pool = QStringLiteral("聯華電子股份有限公司台北市中正區重慶南路一段新竹科學工業園區力行六路八號研發大樓");
    QStringList texts;
    for (int length : {8, 12, 17, 23, 31, 44})
        texts << pool.left(length);
    texts << QStringLiteral("Taiwan Semiconductor Manufacturing 台灣積體電路製造股份有限公司")
          << QStringLiteral("新竹市東區 力行六路八號 研發大樓十二樓之三 (03) 578-0221");
    const Font font{QStringLiteral("新細明體"), 9};
    const auto at = [&](double points) {
        Font sized = font;
        sized.pointSize = points;
        return sized;
    };
    TextFitter fitter;
    for (const QString& text : texts)
        for (const int width : {1000, 1500, 2600})
            for (const int room : {240, 400, 480, 720, 1000}) {
                SCOPED_TRACE(QStringLiteral("%1 wide, room %2: %3").arg(width).arg(room).arg(text).toStdString());
                const FittedText f = fitter.fit(text, font, width, 240, room, true);
                if (QFontMetricsF(ResolveFont(font)).horizontalAdvance(text) <= width) {
                    EXPECT_FALSE(f.wrapped);
                    continue;
                }
                std::optional<double> oneLine, wrapped;
                for (double points = 9 - 0.25; points >= kReadableMinimum && !oneLine; points -= 0.25)
                    if (QFontMetricsF(ResolveFont(at(points))).horizontalAdvance(text) <= width)
                        oneLine = points;
                for (double points = 9; points >= kReadableMinimum && !oneLine && !wrapped; points -= 0.25)
                    if (LaidOutHeight(text, ResolveFont(at(points)), width) <= room)
                        wrapped = points;
                if (oneLine) {
                    EXPECT_FALSE(f.wrapped);
                    EXPECT_EQ(f.font.pointSize, *oneLine);
                    EXPECT_EQ(f.height, 240);
                } else if (wrapped) {
                    EXPECT_TRUE(f.wrapped);
                    EXPECT_EQ(f.font.pointSize, *wrapped);
                    EXPECT_EQ(f.height, std::max(240, LaidOutHeight(text, ResolveFont(at(*wrapped)), width)));
                } else {
                    EXPECT_TRUE(f.wrapped);
                    EXPECT_EQ(f.font.pointSize, kReadableMinimum);
                    EXPECT_EQ(f.height, LaidOutHeight(text, ResolveFont(at(kReadableMinimum)), width));
                    EXPECT_GT(f.height, room);
                }
            }
}

// A value of Chinese characters alone is wrapped by their advances, not set: the height the
// fitter finds is the height the shaper lays it out in, for texts of every length, in every
// size a value may be set in, in widths from a character's to many.  Slanted type, whose ink
// reaches past the advances, is set.
TEST(TextFitter, ChineseTextWrappedByItsCharactersAgreesWithTheShaper)
{
    const QString pool = QStringLiteral("發中李工設建國湖林士區北電台松新科孝際市山路信園桃蔡陳港竹正公子張行楊王南"
                                        "商黃忠份業股投司內東劉貿限社吳易開萬華雄安義實文企技高大鑫龘亅乂");
    QStringList texts;
    quint32 seed = 7;
    for (int length : {1, 2, 5, 9, 17, 24, 33, 48, 80}) {
        QString t;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            t += pool.at(qsizetype((seed >> 16) % quint32(pool.size())));
        }
        texts << t;
    }
    TextFitter upright, slanted;
    for (double points = 10.5; points >= 4.0; points -= 0.25)
        for (TextFitter* fitter : {&upright, &slanted}) {
            const Font font{QStringLiteral("新細明體"), points, fitter == &slanted, fitter == &slanted};
            const QFont qfont = ResolveFont(font);
            for (const QString& text : texts)
                for (const int width : {100, 179, 180, 181, 361, 1035, 1335, 3240, 3750}) {
                    SCOPED_TRACE(QStringLiteral("%1 points, %2 wide: %3").arg(points).arg(width).arg(text).toStdString());
                    ASSERT_EQ(fitter->wrappedHeight(text, font, width), LaidOutHeight(text, qfont, width));
                }
        }
    EXPECT_EQ(upright.shaped(), 0);
    EXPECT_GT(slanted.shaped(), 0);
}

TEST(ReportLayout, LabelCodesAreReplacedInLabelsOnly)
{
    auto r = SampleReport();
    Section& rh = r->section("SECTION4");
    rh.addLabel("Mixed", "%i|%d|%p/%P|%%|%x|100%", 0, 300, 9000, 240);
    rh.addLabel("Lines", "1.\t第一行\r\n2.\t第二行", 0, 700, 9000, 600);
    Snapshot rows({"code", "name"});
    rows.addRow({"%p", "%i 50%"});
    const Document doc = r->layout(rows);
    const Page& page = doc.pages.at(0);
    EXPECT_EQ(page.find("LabelTitle")->text, QStringLiteral("樣本列表"));
    EXPECT_EQ(page.find("LabelDate")->text, QStringLiteral("列印日期:2026/03/07"));
    EXPECT_EQ(page.find("Mixed")->text, QStringLiteral("樣本列表|2026/03/07|1/1|%%|%x|100%"));
    EXPECT_EQ(page.find("Lines")->text, QStringLiteral("1.\t第一行\r\n2.\t第二行"));
    EXPECT_EQ(page.find("txtCode", 0)->text, QStringLiteral("%p"));
    EXPECT_EQ(page.find("txtName", 0)->text, QStringLiteral("%i 50%"));
    EXPECT_EQ(doc.title, QStringLiteral("樣本列表"));
}

TEST(ReportLayout, FieldsBindByNameAndCanBeRebound)
{
    auto r = SampleReport();
    // A field may show in more than one box.
    r->section(SectionKind::Detail).addField("txtNameAgain", "NAME", 4400, 30, 3000, 240);
    Snapshot rows({"CODE", "Name", "備註"});
    rows.addRow({"A1", "甲", "附記"});
    Document doc = r->layout(rows);
    EXPECT_EQ(doc.pages[0].find("txtCode", 0)->text, "A1");
    EXPECT_EQ(doc.pages[0].find("txtName", 0)->text, QStringLiteral("甲"));
    EXPECT_EQ(doc.pages[0].find("txtNameAgain", 0)->text, QStringLiteral("甲"));
    EXPECT_TRUE(doc.missingFields.isEmpty());

    r->control("TXTNAME").dataField = "備註";
    r->section("樣本_detail").control("txtCode").dataField = "NoSuchColumn";
    doc = r->layout(rows);
    EXPECT_EQ(doc.pages[0].find("txtName", 0)->text, QStringLiteral("附記"));
    EXPECT_EQ(doc.pages[0].find("txtNameAgain", 0)->text, QStringLiteral("甲"));
    EXPECT_EQ(doc.pages[0].find("txtCode", 0)->text, QString());
    EXPECT_EQ(doc.missingFields, QStringList{"NoSuchColumn"});

    EXPECT_THROW(r->section("Detail"), ReportError);
    EXPECT_THROW(r->control("Nothing"), ReportError);
}

TEST(ReportLayout, FieldValuesPrintAsText)
{
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), ""},
        {QVariant(QString()), ""},
        {QVariant(qint64(1234567890123)), "1234567890123"},
        {QVariant(12.5), "12.5"},
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(QDate(2008, 9, 3)), "2008/9/3"},
        {QVariant(QDateTime(QDate(2008, 9, 3), QTime(0, 0))), "2008/9/3"},
        {QVariant(QDateTime(QDate(2008, 9, 3), QTime(14, 5, 6))), "2008/9/3 14:05:06"},
        {QVariant(QStringLiteral(" 台北市 ")), QStringLiteral(" 台北市 ")},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FieldText(value), text) << value.toString().toStdString();
}

TEST(ReportLayout, RunTimeHeightsMarginAndOrientation)
{
    auto r = SampleReport();
    r->section("樣本_Detail").height = 2000;
    r->section("PageHeader").height = 180;
    r->setLeftMargin(100);
    r->setOrientation(Orientation::Landscape);
    const Document doc = r->layout(Rows(3));
    EXPECT_EQ(doc.pageSize, QSize(kA4Height, kA4Width));
    const Page& page = doc.pages.at(0);
    EXPECT_EQ(page.find("txtCode", 0)->rect.topLeft(), QPoint(100, 360 + 1000 + 180 + 30));
    EXPECT_EQ(page.find("txtCode", 1)->rect.top() - page.find("txtCode", 0)->rect.top(), 2000);
    EXPECT_EQ(page.find("LabelFoot")->rect.top(), kA4Width - 360 - 400 + 60);
    const Item* line = page.find("Line1", 0);
    EXPECT_EQ(line->kind, Item::Kind::Line);
    EXPECT_EQ(line->lineEnd(), QPoint(100 + 11000, line->rect.top()));

    // Impossible geometry is clamped instead of looping: a detail taller than the page prints
    // one to a page, negative heights and margins count as zero.
    r->setOrientation(Orientation::Portrait);
    r->section("樣本_Detail").height = 40000;
    r->section("PageFooter").height = -5;
    r->setLeftMargin(-300);
    const Document tall = r->layout(Rows(3));
    ASSERT_EQ(tall.pages.size(), 4u);  // the report footer follows on a page of its own
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(tall.pages[size_t(p)].detailCount(), 1);
    EXPECT_EQ(tall.pages[0].find("txtCode", 0)->rect.left(), 0);
}

TEST(ReportPdf, TextReadsBackInItsColumns)
{
    ASSERT_TRUE(HavePoppler()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    QTemporaryDir dir;
    auto r = SampleReport();
    Section& d = r->section(SectionKind::Detail);
    d.addField("txtZip", "zip", 4500, 30, 1200, 240, Font{"Arial", 11.25, true});
    r->section("Section4").addLabel("Notes", "1.\t第一行\r\n2.\t第二行", 3200, 500, 4000, 480);
    Snapshot rows({"code", "name", "zip"});
    for (int i = 0; i < 16; ++i)
        rows.addRow({QStringLiteral("C%1").arg(i + 1), QStringLiteral("台灣大道%1號").arg(i + 1), "40756"});
    // A value longer than its box is printed whole, within its box: not over the next column.
    rows.addRow({"LONGCODE-WIDER-THAN-ITS-BOX", "名", "1"});
    const Document doc = r->layout(rows);
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString pdf = dir.filePath("sample.pdf");
    ASSERT_TRUE(WritePdf(doc, pdf));

    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    const QStringList pages = text.split(QChar('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("樣本列表")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("列印日期:2026/03/07")));
    // Both lines of a two-line label, tabs expanded within the box.
    EXPECT_TRUE(pages[0].simplified().contains(QStringLiteral("1. 第一行")));
    EXPECT_TRUE(pages[0].simplified().contains(QStringLiteral("2. 第二行")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第2頁/共2頁")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("報表結束")));
    // Each row on one line, its values in the order of the captions.
    for (int i = 0; i < 16; ++i) {
        const QString code = QStringLiteral("C%1").arg(i + 1);
        const QString name = QStringLiteral("台灣大道%1號").arg(i + 1);
        bool found = false;
        for (const QString& line : text.split('\n')) {
            const QStringList words = line.simplified().split(' ');
            if (words.size() == 3 && words[0] == code) {
                EXPECT_EQ(words[1], name);
                EXPECT_EQ(words[2], "40756");
                found = true;
            }
        }
        EXPECT_TRUE(found) << code.toStdString();
    }
    // Its lines, read down the page, make the whole value; the row's other values stand beside
    // its first line.
    const QStringList lines = text.split('\n');
    const qsizetype at = lines.indexOf(QRegularExpression("^LONG.*"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at].simplified().section(' ', 1), QStringLiteral("名 1")) << lines[at].toStdString();
    QString longCode;
    for (qsizetype l = at; l < lines.size() && longCode.size() < 27 && !lines[l].trimmed().isEmpty(); ++l)
        longCode += lines[l].simplified().section(' ', 0, 0);
    EXPECT_EQ(longCode, "LONGCODE-WIDER-THAN-ITS-BOX");

    // Fonts are embedded, so the page prints the same everywhere.
    const QString fonts = RunTool("pdffonts", {pdf});
    for (const QString& line : fonts.split('\n').mid(2))
        if (!line.trimmed().isEmpty())
            EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();
}

// User-defined characters (造字, the Private Use Area) print as the fonts have them and keep
// their code points in the PDF's text: these four have glyphs in AR PL UMing HK, the report's
// third Ming face, and read back as they were written.
TEST(ReportPdf, PrivateUseCharactersAFontHasKeepTheirCodePoints)
{
    ASSERT_TRUE(HavePoppler()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    QTemporaryDir dir;
    auto r = SampleReport();
    Snapshot rows({"code", "name"});
    const QStringList names = {QStringLiteral("王\uE000明"), QStringLiteral("陳\uEEB7華"), QStringLiteral("\uF6B0\uF6B1")};
    for (int i = 0; i < names.size(); ++i)
        rows.addRow({QStringLiteral("C%1").arg(i + 1), names[i]});
    const QString pdf = dir.filePath("eudc.pdf");
    ASSERT_TRUE(WritePdf(r->layout(rows), pdf));
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
}

TEST(ReportPreview, ShowsNavigatesAndRunsTheReportsHandlers)
{
    auto r = SampleReport();
    int startUps = 0, queries = 0;
    bool allowClose = false;
    r->onStartUp = [&](Report&) { ++startUps; };
    r->onQueryClose = [&](ReportWindow& w) {
        ++queries;
        w.setWindowState(Qt::WindowNoState);
        return allowClose;
    };
    r->setDataSource(Rows(30));
    r->Show();
    ReportWindow* w = r->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("樣本列表"));
    EXPECT_EQ(w->pageText(), "1 / 3");
    w->nextPage();
    EXPECT_EQ(w->pageText(), "2 / 3");
    w->lastPage();
    w->nextPage();
    EXPECT_EQ(w->pageText(), "3 / 3");
    w->setZoom(2.0);
    EXPECT_EQ(w->zoom(), 2.0);

    // Showing again takes a fresh snapshot of the source into the same window.
    r->setDataSource(Rows(2));
    r->Show();
    EXPECT_EQ(r->window(), w);
    EXPECT_EQ(w->pageText(), "1 / 1");
    EXPECT_EQ(startUps, 1);

    // The report may refuse to close; once it agrees the window goes away.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    allowClose = true;
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(r->window(), nullptr);
    EXPECT_EQ(queries, 2);
}

namespace {

// Answers the save-file and print dialogs the way a user would.
struct DialogAnswers : ui::Responder {
    QString savePath;
    QString savedTitle, savedDir;
    QString printTo;
    int fromPage = 0, toPage = 0;
    std::vector<ui::MessageCall> messages;
    ui::Answer onMessage(const ui::MessageCall& call) override
    {
        messages.push_back(call);
        return ui::Answer::OK;
    }
    QString onSaveFile(const QString& title, const QString& dir, const QString&) override
    {
        savedTitle = title;
        savedDir = dir;
        return savePath;
    }
    int onModal(QDialog* dialog) override
    {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        if (!print || printTo.isEmpty())
            return QDialog::Rejected;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printTo);
        if (fromPage > 0) {
            print->printer()->setPrintRange(QPrinter::PageRange);
            print->printer()->setFromTo(fromPage, toPage);
        }
        return QDialog::Accepted;
    }
};

}  // namespace

TEST(ReportPdf, ExportAndPrintGoThroughTheirDialogs)
{
    QTemporaryDir dir;
    DialogAnswers answers;
    ui::Responder* previous = ui::SetResponder(&answers);
    ui::SetToday(QDate(2008, 9, 3));
    auto r = SampleReport();
    r->setPrintDate(QDate());  // today by the program's clock
    r->setDataSource(Rows(30));

    EXPECT_FALSE(r->ExportReport());  // the user cancels
    EXPECT_EQ(answers.savedTitle, QStringLiteral("樣本列表"));
    EXPECT_EQ(answers.savedDir, QStringLiteral("樣本列表.pdf"));
    answers.savePath = dir.filePath("out.pdf");
    EXPECT_TRUE(r->ExportReport());
    EXPECT_FALSE(r->ExportReport(dir.filePath("no/such/folder/x.pdf")));
    r->setOrientation(Orientation::Landscape);
    EXPECT_TRUE(r->ExportReport(dir.filePath("landscape.pdf")));
    r->setOrientation(Orientation::Portrait);

    // The preview's 匯出 says where it wrote the file, and nothing when the user cancels.
    r->Show();
    answers.messages.clear();
    answers.savePath = dir.filePath("預覽.pdf");
    r->window()->exportPdf();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, QStringLiteral("報表已匯出成 PDF 檔：\r\n") + dir.filePath("預覽.pdf"));
    EXPECT_EQ(answers.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(answers.messages[0].title, QStringLiteral("樣本列表"));
    EXPECT_TRUE(QFileInfo(dir.filePath("預覽.pdf")).size() > 0);
    answers.savePath.clear();
    r->window()->exportPdf();
    EXPECT_EQ(answers.messages.size(), 1u);
    answers.savePath = dir.filePath("out.pdf");

    // The preview's print button prints the pages chosen in the print dialog.
    answers.printTo = dir.filePath("printed.pdf");
    answers.fromPage = 2;
    answers.toPage = 3;
    r->window()->printReport();
    r->closeWindow();
    ui::SetToday(QDate());
    ui::SetResponder(previous);

    ASSERT_TRUE(HavePoppler()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    const QString exported = RunTool("pdftotext", {"-layout", answers.savePath, "-"});
    EXPECT_TRUE(exported.contains(QStringLiteral("列印日期:2008/09/03")));
    EXPECT_EQ(exported.count(QChar('\f')), 3);
    EXPECT_TRUE(RunTool("pdfinfo", {answers.savePath}).contains("595 x 842 pts (A4)"));
    EXPECT_TRUE(RunTool("pdfinfo", {dir.filePath("landscape.pdf")}).contains("842 x 595 pts (A4)"));
    const QString printed = RunTool("pdftotext", {"-layout", answers.printTo, "-"});
    EXPECT_EQ(printed.count(QChar('\f')), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("第2頁/共3頁")));
    EXPECT_TRUE(printed.contains(QStringLiteral("第3頁/共3頁")));
    EXPECT_TRUE(printed.contains("C0030"));
}

// A PDF that cannot be written is said in Chinese with its file error number and what to do;
// neither a half file nor a temporary is left, and an earlier file stays as it was.
TEST(ReportPdf, AFailedExportSaysWhyAndLeavesNoHalfFile)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath("earlier.pdf");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 the earlier report\n%%EOF\n");
    }
    QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    struct Case {
        const char* what;
        QString path;
        bool diskFull;
        const char* number;
        const char* advice;
    } cases[] = {
        {"full disk", earlier, true, "61: ", "磁碟空間"},
        {"read-only folder", QStringLiteral("/sys/清單.pdf"), false, "70: ", "可以寫入的資料夾"},
        {"no such folder", dir.filePath("plain/清單.pdf"), false, "76: ", "資料夾存在"},
    };
    DialogAnswers answers;
    ui::Responder* previous = ui::SetResponder(&answers);
    auto r = SampleReport();
    r->setDataSource(Rows(30));
    r->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.messages.clear();
        answers.savePath = c.path;
        {
            std::optional<testsupport::DiskFull> full;
            if (c.diskFull)
                full.emplace(2048);
            r->window()->exportPdf();
        }
        ASSERT_EQ(answers.messages.size(), 1u);
        const ui::MessageCall& m = answers.messages[0];
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("匯出失敗，原因如下：\r\n\r\n") + QLatin1String(c.number)))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(c.path));
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.advice))) << m.text.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("匯出失敗"));
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(QFile::exists(c.path), c.path == earlier);
    }
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-1.4 the earlier report\n%%EOF\n");

    // The export without a preview says the same.
    answers.messages.clear();
    EXPECT_FALSE(r->ExportReport(dir.filePath("plain/x.pdf")));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].title, QStringLiteral("匯出失敗"));
    r->closeWindow();
    ui::SetResponder(previous);
}

// A recordset source is read when the report is shown: its rows as they are then, in the
// caller's filter and order, without moving the caller's cursor.
TEST(ReportSource, RecordsetIsReadWhenShown)
{
    db::Recordset rs;
    rs.Append("Code", db::adVarWChar, 10);
    rs.Append("Name", db::adVarWChar, 20);
    rs.Append("Qty", db::adInteger);
    rs.Open();
    const std::tuple<const char*, const char*, QVariant> data[] = {
        {"A1", "甲", 1}, {"B2", "乙", QVariant()}, {"C3", "丙", 3}};
    for (const auto& [code, name, qty] : data) {
        rs.AddNew();
        rs.setValue("Code", QString::fromUtf8(code));
        rs.setValue("Name", QString::fromUtf8(name));
        rs.setValue("Qty", qty);
        rs.Update();
    }
    auto r = SampleReport();
    r->setDataSource(rs);

    // Changes after the hand-over still print: the rows are taken at layout time.
    rs.setSort("Code DESC");
    rs.setFilter("Code <> 'B2'");
    rs.MoveLast();
    const db::Bookmark where = rs.bookmark();
    const Document doc = r->layout();
    EXPECT_EQ(rs.bookmark(), where);
    const Page& page = doc.pages.at(0);
    ASSERT_EQ(page.detailCount(), 2);
    EXPECT_EQ(page.find("txtCode", 0)->text, "C3");
    EXPECT_EQ(page.find("txtName", 0)->text, QStringLiteral("丙"));
    EXPECT_EQ(page.find("txtCode", 1)->text, "A1");

    const Snapshot all = Snapshot::fromRecordset(rs);
    EXPECT_EQ(all.columns(), (QStringList{"Code", "Name", "Qty"}));
    EXPECT_EQ(all.value(1, "QTY"), QVariant(1));

    // A closed or empty source prints the headers alone.
    rs.Close();
    EXPECT_EQ(r->layout().pages.at(0).detailCount(), 0);
    db::Recordset empty;
    empty.Append("Code", db::adVarWChar, 10);
    empty.Open();
    r->setDataSource(empty);
    EXPECT_EQ(r->layout().pages.at(0).detailCount(), 0);
}

TEST(ReportSource, QueryResultPrints)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("t.mdb");
    db::Connection::CreateDatabase(file, "CREATE TABLE RV12 (RV120 Text(10), RV121 Text(20));"
                                         "INSERT INTO RV12 VALUES ('C2', '乙');"
                                         "INSERT INTO RV12 VALUES ('C1', '甲')");
    db::Connection conn;
    conn.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file);
    auto r = SampleReport();
    r->control("txtCode").dataField = "rv120";
    r->control("txtName").dataField = "RV121";
    r->setDataSource(conn.ExecuteQuery("Select RV12.* From RV12  Order By RV12.RV120"));
    const Page page = r->layout().pages.at(0);
    ASSERT_EQ(page.detailCount(), 2);
    EXPECT_EQ(page.find("txtCode", 0)->text, "C1");
    EXPECT_EQ(page.find("txtName", 1)->text, QStringLiteral("乙"));
}

// ---- An export killed half-way ---------------------------------------------------------------
//
// A copy of this test binary runs the step below, writing a long report over an earlier PDF,
// and is killed while it writes.

namespace {
const char kPdfTarget[] = "TESS_PDF_TARGET";
}

TEST(ReportPdfKilled, DISABLED_Step)
{
    const QString target = qEnvironmentVariable(kPdfTarget);
    if (target.isEmpty())
        GTEST_SKIP();
    Document doc;
    doc.title = QStringLiteral("長報表");
    doc.pageSize = QSize(kA4Width, kA4Height);
    for (int i = 0; i < 2000; ++i) {
        Page page;
        for (int line = 0; line < 40; ++line) {
            Item item;
            item.rect = QRect(360, 360 + line * 380, 11000, 360);
            item.text = QStringLiteral("第%1頁 客戶資料 第%2行 台北市中山區").arg(i + 1).arg(line + 1);
            page.items.push_back(item);
        }
        doc.pages.push_back(std::move(page));
    }
    WritePdf(doc, target);
}

// The earlier file stays whole until the new one is complete; nothing half-written is left
// in its place.
TEST(ReportPdfKilled, AnExportKilledHalfWayLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("客戶列表.pdf"));
    const QByteArray earlier = "%PDF-1.4 the earlier report, complete\n%%EOF\n";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    QProcess child;
    testsupport::StartStep(child, QStringLiteral("ReportPdfKilled.DISABLED_Step"), {{QString::fromLatin1(kPdfTarget), target}});
    ASSERT_EQ(child.state(), QProcess::Running);
    // Kill it once it is writing: a file beside the target grows, or the target itself changes
    // (a sanitized build on a busy machine takes well over a minute to get there).
    QElapsedTimer clock;
    clock.start();
    bool writing = false;
    while (!writing && clock.elapsed() < 300000 && child.state() == QProcess::Running) {
        QThread::msleep(20);
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.size() > 100000 || (f.filePath() == target && f.size() != earlier.size()))
                writing = true;
    }
    ASSERT_TRUE(writing) << "the export never started writing";
    child.kill();
    child.waitForFinished();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    // Either the earlier file, or (when the kill came after the rename) the whole new one.
    if (now != earlier) {
        EXPECT_TRUE(now.startsWith("%PDF-")) << now.left(40).toStdString();
        EXPECT_TRUE(now.trimmed().endsWith("%%EOF")) << "a half-written file took the report's place";
    }
}

// ---- Pages laid out one at a time --------------------------------------------------------------

namespace {

// A list whose rows grow: every fifth name is too long for one line of its box and takes three,
// so the page breaks fall on grown and plain rows alike; another fifth is set in smaller type on
// its line, its row not grown.  A rule beside the row spans it, grown or not: its rectangle is
// the row's band.
std::unique_ptr<Report> GrowingReport()
{
    auto r = SampleReport();
    Section& d = r->section(SectionKind::Detail);
    d.height = 300;
    d.canGrow = true;
    d.controls.clear();
    d.addField("txtCode", "code", 0, 30, 1000, 240);
    d.addField("txtName", "name", 1200, 30, 1500, 240, Font{"新細明體", 11.25});
    d.addLine("Beside", 1150, 0, 0, 300);
    d.addLine("Under", 0, 290, 11000);
    return r;
}

QString GrowingName(int i)
{
    if (i % 5 == 3)
        return QStringLiteral("新竹科學工業園區新竹市東區力行六路八號研發大樓十二樓之%1").arg(i);
    if (i % 5 == 1)
        return QStringLiteral("聯華電子股份有%1").arg(i % 10);
    return QStringLiteral("客戶%1").arg(i);
}

Snapshot GrowingRows(int n)
{
    Snapshot s({"code", "name"});
    for (int i = 0; i < n; ++i)
        s.addRow({QStringLiteral("C%1").arg(i + 1, 4, 10, QChar('0')), GrowingName(i)});
    return s;
}

// Two pages alike, item for item.
void ExpectSamePage(const Page& a, const Page& b)
{
    ASSERT_EQ(a.items.size(), b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
        SCOPED_TRACE(i);
        const Item &x = a.items[i], &y = b.items[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.rect, y.rect);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.font, y.font);
        EXPECT_EQ(x.control, y.control);
        EXPECT_EQ(x.section, y.section);
        EXPECT_EQ(x.row, y.row);
        EXPECT_EQ(x.wrapped, y.wrapped);
    }
}

// The order pages are asked for: the last first, then from both ends towards the middle, so that
// most are laid out again from where they start once the few kept have gone.
std::vector<int> Scattered(int pages)
{
    std::vector<int> order{pages - 1};
    for (int lo = 0, hi = pages - 2; lo <= hi; ++lo, --hi) {
        order.push_back(lo);
        if (hi != lo)
            order.push_back(hi);
    }
    order.push_back(0);
    return order;
}

}  // namespace

// The pages laid out one by one, in any order, from a snapshot or from a query's rows read again
// from the file from where each page starts, are the pages of one pass: row for row, the grown
// rows' height deciding each break (the next row would not have fitted above the page footer),
// every row ending above the page footer, the number of pages on every page.
TEST(ReportPaging, PagesLaidOutOneByOneAreThePagesOfOnePass)
{
    const int kRows = 600;
    auto r = GrowingReport();
    const Document whole = r->layout(GrowingRows(kRows));
    const int pages = int(whole.pages.size());
    ASSERT_GT(pages, 10);
    const int footerTop = kA4Height - 360 - 400;
    int next = 0, grownBreaks = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        const Page& page = whole.pages[size_t(p)];
        EXPECT_EQ(page.find("LabelPage")->text, QStringLiteral("第%1頁/共%2頁").arg(p + 1).arg(pages));
        std::vector<QRect> bands;
        for (const Item& it : page.items) {
            if (it.control == "txtCode") {
                EXPECT_EQ(it.row, next);
                EXPECT_EQ(it.text, QStringLiteral("C%1").arg(next + 1, 4, 10, QChar('0')));
                ++next;
            }
            if (it.control == "Beside" && it.row >= 0)
                bands.push_back(it.rect);
        }
        ASSERT_FALSE(bands.empty());
        for (const QRect& band : bands)
            EXPECT_LE(band.top() + band.height(), footerTop);
        if (p + 1 < pages) {
            // The first row of the next page, as tall as it printed, would not have fitted here.
            const Item* following = nullptr;
            for (const Item& it : whole.pages[size_t(p) + 1].items)
                if (it.control == "Beside" && it.row >= 0 && !following)
                    following = &it;
            ASSERT_NE(following, nullptr);
            const int end = bands.back().top() + bands.back().height();
            EXPECT_GT(end + following->rect.height(), footerTop);
            if (following->rect.height() > 300) {
                EXPECT_LE(end + 300, footerTop);  // a row of the design height would have fitted
                ++grownBreaks;
            }
        }
    }
    EXPECT_EQ(next, kRows);
    EXPECT_GT(grownBreaks, 0) << "no page break fell before a grown row";
    const Item* smaller = whole.pages[0].find("txtName", 1);
    ASSERT_NE(smaller, nullptr);
    EXPECT_LT(smaller->font.pointSize, 11.25);
    EXPECT_FALSE(smaller->wrapped);

    // The same rows from a query, read again from the file from where each page starts.
    QTemporaryDir dir;
    const QString file = dir.filePath("rows.mdb");
    QString script = QStringLiteral("CREATE TABLE T (code Text(10), name Text(60))");
    const Snapshot rows = GrowingRows(kRows);
    for (int i = kRows - 1; i >= 0; --i)
        script += QStringLiteral(";INSERT INTO T VALUES ('%1', '%2')").arg(rows.row(i)[0].toString(), rows.row(i)[1].toString());
    db::Connection::CreateDatabase(file, script);
    db::Connection conn;
    conn.Open(db::ConnectionText(file));

    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "rows read from the file" : "rows of a snapshot");
        if (fromFile)
            r->setDataSource(conn.ExecuteQuery("Select T.* From T Order By code"));
        else
            r->setDataSource(GrowingRows(kRows));
        Pager pager(*r);
        for (int p : Scattered(pages)) {
            SCOPED_TRACE(p + 1);
            ExpectSamePage(pager.page(p), whole.pages[size_t(p)]);
            EXPECT_LE(pager.pagesHeld(), Pager::kPagesKept);
        }
        EXPECT_EQ(pager.pageCount(), pages);
        EXPECT_EQ(pager.page(pages).items.size(), 0u);  // past the last page
    }
}

// Each value is set once, when its row is measured: the pages laid out afterwards, in any order
// and again, set none, and are the pages of one pass.
TEST(ReportPaging, APageIsLaidOutAsMeasuringSetItsRows)
{
    const int kRows = 300;
    auto r = GrowingReport();
    const Document whole = r->layout(GrowingRows(kRows));
    Pager pager(*r, SnapshotRows(GrowingRows(kRows)));
    ASSERT_TRUE(pager.measure());
    const long shaped = pager.shaped();
    EXPECT_GT(shaped, 0);
    const int pages = pager.pageCount();
    ASSERT_EQ(pages, int(whole.pages.size()));
    for (int round = 0; round < 2; ++round)
        for (int p : Scattered(pages)) {
            SCOPED_TRACE(p + 1);
            ExpectSamePage(pager.page(p), whole.pages[size_t(p)]);
        }
    EXPECT_EQ(pager.shaped(), shaped);
}

// A long list is shown before its pages are counted: the page shows the number of pages empty
// and the read-out "?" until the count, made while the program is idle, is known; then the page
// shows it, and prints as it shows.
TEST(ReportPaging, TheNumberOfPagesIsFilledInWhenKnownAndPrintsAsShown)
{
    QTemporaryDir dir;
    DialogAnswers answers;
    ui::Responder* previous = ui::SetResponder(&answers);
    auto r = SampleReport();
    const int kRows = int(ReportWindow::kHeadStartRows) + 1000;
    const int pages = int(r->layout(Rows(kRows)).pages.size());
    r->setDataSource(Rows(kRows));
    r->Show();
    ReportWindow* w = r->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pageCount(), -1);
    EXPECT_EQ(w->pageText(), "1 / ?");
    EXPECT_EQ(w->pages().page(0).find("LabelPage")->text, QStringLiteral("第1頁/共頁"));
    w->nextPage();
    EXPECT_EQ(w->pageText(), "2 / ?");

    ASSERT_TRUE(QTest::qWaitFor([&] { return w->pageCount() >= 0; }, 60000));
    EXPECT_EQ(w->pageCount(), pages);
    EXPECT_EQ(w->pageText(), QStringLiteral("2 / %1").arg(pages));
    EXPECT_EQ(w->pages().page(0).find("LabelPage")->text, QStringLiteral("第1頁/共%1頁").arg(pages));
    EXPECT_EQ(w->pages().page(1).find("LabelPage")->text, QStringLiteral("第2頁/共%1頁").arg(pages));

    answers.savePath = dir.filePath("counted.pdf");
    w->exportPdf();
    r->closeWindow();
    ui::SetResponder(previous);
    ASSERT_TRUE(HavePoppler()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    const QString first = RunTool("pdftotext", {"-l", "1", "-layout", answers.savePath, "-"});
    EXPECT_TRUE(first.contains(QStringLiteral("第1頁/共%1頁").arg(pages))) << first.left(300).toStdString();
    const QString info = RunTool("pdfinfo", {answers.savePath});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
}

// Rows that cannot be read once the pages are being painted (the file gone from the share) stop
// the export with their error, to be told as it is when the pages are counted: the painting ends
// and nothing takes the earlier file's place; the pages painted before were told as painted, the
// others not.
TEST(ReportPaging, AnExportWhoseRowsFailHalfWayLeavesTheEarlierFile)
{
    class Failing : public RowSource {
    public:
        explicit Failing(Snapshot rows) : rows_(SnapshotRows(std::move(rows))) {}
        QStringList columns() const override { return rows_->columns(); }
        std::unique_ptr<RowCursor> read(const QStringList& wanted) const override
        {
            class Cursor : public RowCursor {
            public:
                Cursor(const Failing& from, std::unique_ptr<RowCursor> rows) : from_(from), rows_(std::move(rows)) {}
                void seek(long row) override { rows_->seek(at_ = row); }
                bool next(QVariantList& values) override
                {
                    if (from_.failFrom >= 0 && at_ >= from_.failFrom)
                        throw db::DbError(3043, QStringLiteral("Disk or network error."));
                    ++at_;
                    return rows_->next(values);
                }

            private:
                const Failing& from_;
                std::unique_ptr<RowCursor> rows_;
                long at_ = 0;
            };
            return std::make_unique<Cursor>(*this, rows_->read(wanted));
        }
        long failFrom = -1;

    private:
        std::shared_ptr<const RowSource> rows_;
    };
    QTemporaryDir dir;
    const QString earlier = dir.filePath("earlier.pdf");
    const QByteArray was = "%PDF-1.4 the earlier report\n%%EOF\n";
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(was);
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    auto r = SampleReport();
    auto rows = std::make_shared<Failing>(Rows(3000));
    Pager pager(*r, rows);
    pager.measure();
    ASSERT_GT(pager.pageCount(), 40);
    rows->failFrom = 500;  // a sixth of the way
    long number = -1;
    int told = 0;
    EXPECT_THROW(WritePdf(pager, earlier, &number, [&](int done, int) { return (told = done) > 0; }), db::DbError);
    EXPECT_GT(told, 0);
    EXPECT_LT(told, pager.pageCount() / 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), was);
}

// An export stopped half-way, by the caller or by 取消 on the preview's progress, leaves no file:
// neither a half PDF nor its temporary, and an earlier file stays as it was.
TEST(ReportPaging, AnExportStoppedHalfWayLeavesNoFile)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath("earlier.pdf");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 the earlier report\n%%EOF\n");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    auto r = SampleReport();
    r->setDataSource(Rows(3000));
    {
        Pager pager(*r);
        pager.measure();
        long number = -1;
        int painted = 0;
        std::vector<int> told;  // the pages told painted, each from the thread that asked
        EXPECT_FALSE(WritePdf(pager, earlier, &number, [&](int done, int) {
            told.push_back(QThread::currentThread() == qApp->thread() ? done : -done);
            return (painted = done) < 3;
        }));
        EXPECT_EQ(painted, 3);
        EXPECT_EQ(told, std::vector<int>({1, 2, 3}));
        EXPECT_EQ(pager.pagesHeld(), 0);  // the pages painted were not copied to be kept
        EXPECT_EQ(number, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_FALSE(WritePdf(pager, dir.filePath("new.pdf"), &number, [](int, int) { return false; }));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // The preview's 匯出 of a long list shows its progress; 取消 stops it without a word.
    DialogAnswers answers;
    ui::Responder* previous = ui::SetResponder(&answers);
    r->setDataSource(Rows(40000));
    r->Show();
    answers.savePath = dir.filePath("long.pdf");
    bool cancelled = false;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible() && !cancelled) {
                cancelled = true;
                progress->cancel();
            }
    });
    press.start();
    answers.messages.clear();
    r->window()->exportPdf();
    press.stop();
    r->closeWindow();
    ui::SetResponder(previous);
    EXPECT_TRUE(cancelled) << "no progress was shown";
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-1.4 the earlier report\n%%EOF\n");
}
