#include "platform/report/Paint.h"

#include "platform/files/WholeFile.h"
#include "platform/ui/Ui.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace report {

namespace {

// Windows Chinese face names whose glyphs are Ming (serif) style.
bool IsMingFace(const QString& family)
{
    static const QStringList ming = {QStringLiteral("新細明體"), QStringLiteral("細明體"),
                                     QStringLiteral("PMingLiU"), QStringLiteral("MingLiU"),
                                     QStringLiteral("標楷體"), QStringLiteral("DFKai-SB")};
    return ming.contains(family, Qt::CaseInsensitive);
}

// TrueType outlines keep the text searchable once embedded in a PDF; the OpenType CJK faces
// come last because their CFF outlines are drawn as paths.
const QStringList& CjkSerifFaces()
{
    static const QStringList faces = {QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing TW MBE"),
                                      QStringLiteral("AR PL UMing HK"), QStringLiteral("Noto Serif CJK TC"),
                                      QStringLiteral("Noto Sans CJK TC")};
    return faces;
}

constexpr int kLineWidth = 15;  // one pixel at 96 dpi

}  // namespace

QStringList FacesFor(const QString& designFamily)
{
    QStringList faces;
    if (IsMingFace(designFamily)) {
        // The Ming faces carry proportional serif Latin letters and digits; the CJK face
        // supplies every Chinese character.
        faces = QStringList{QStringLiteral("Liberation Serif")} + CjkSerifFaces();
    } else if (designFamily.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        faces = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        faces += CjkSerifFaces();
    } else {
        faces = QStringList{designFamily} + CjkSerifFaces();
    }
    return faces;
}

QFont ResolveFont(const Font& font)
{
    QFont f;
    f.setFamilies(FacesFor(font.family));
    f.setPixelSize(std::max(1, int(std::lround(font.pointSize * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {

Qt::Alignment QtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// The longest start of text that fits in width.
QString FitOneLine(const QString& text, const QFontMetricsF& fm, qreal width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    int lo = 0, hi = int(text.size());
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && text.at(lo - 1).isHighSurrogate())
        --lo;
    return text.left(lo);
}

// The lines of a text as it is printed: CR LF, CR and LF each break a line.
QStringList Paragraphs(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Long lines wrap at a word boundary, or anywhere in a run without one; tabs every eight blanks.
QTextOption WrapOption(Align align, const QFontMetricsF& fm, const QPaintDevice* device)
{
    QTextOption option(QtAlign(align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Text layout scales tab stops by the device's resolution over 96 dpi; our units are
    // already device units.
    const qreal dpiScale = device ? device->logicalDpiY() / 96.0 : 1.0;
    option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 8 / dpiScale);
    return option;
}

void PaintText(QPainter& p, const Item& item, const QFont& font)
{
    if (item.text.isEmpty())
        return;
    const QRectF box(item.rect);
    QFontMetricsF fm(font, p.device());
    const qreal lineHeight = fm.height();
    const bool oneLine = item.whole ? !item.wrapped
                                    : !item.text.contains(QLatin1Char('\n')) && !item.text.contains(QLatin1Char('\t')) &&
                                          box.height() < 2 * lineHeight;
    if (oneLine) {
        // A value the layout has set to fit is drawn as it is; a caption is kept to its box.
        QString shown = item.whole ? item.text : FitOneLine(item.text, fm, box.width());
        qreal x = box.left();
        if (item.align != Align::Left) {
            qreal w = fm.horizontalAdvance(shown);
            x += item.align == Align::Center ? (box.width() - w) / 2 : box.width() - w;
        }
        p.drawText(QPointF(x, box.top() + fm.ascent()), shown);
        return;
    }

    // Several lines: explicit breaks, tabs expanded, long lines wrapped inside the box; lines
    // below the box's bottom are not printed (the first always is), unless the layout made the
    // box for the value.
    const QTextOption option = WrapOption(item.align, fm, p.device());
    qreal y = box.top();
    const QStringList paragraphs = Paragraphs(item.text);
    bool first = true;
    for (const QString& para : paragraphs) {
        QTextLayout layout(para, font, p.device());
        layout.setTextOption(option);
        layout.beginLayout();
        int fitting = 0;
        bool full = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            if (!first && !item.whole && y + line.height() > box.bottom() + 1) {
                full = true;
                break;
            }
            line.setPosition(QPointF(0, y - box.top()));
            y += line.height();
            first = false;
            ++fitting;
        }
        layout.endLayout();
        for (int i = 0; i < fitting; ++i)
            layout.lineAt(i).draw(&p, box.topLeft());
        if (full)
            return;
        if (para.isEmpty() && fitting == 0)
            y += lineHeight;
    }
}

}  // namespace

// ---- Values printed whole ------------------------------------------------------------------------

struct TextFitter::Cache {
    struct Face {
        Font spec;
        QFont font;
        QFontMetricsF metrics;
        QHash<char16_t, qreal> advances;  // of single characters, as measured
    };
    std::vector<Face> faces;  // the few design fonts and sizes of one layout

    Face& face(const Font& spec)
    {
        for (Face& f : faces)
            if (f.spec == spec)
                return f;
        QFont font = ResolveFont(spec);
        faces.push_back({spec, font, QFontMetricsF(font), {}});
        return faces.back();
    }
};

TextFitter::TextFitter() : cache_(std::make_unique<Cache>()) {}
TextFitter::~TextFitter() = default;

const QFont& TextFitter::fontFor(const Font& font)
{
    return cache_->face(font).font;
}

qreal TextFitter::oneLineWidth(const QString& text, const Font& font)
{
    return cache_->face(font).metrics.horizontalAdvance(text);
}

bool TextFitter::fitsOneLine(const QString& text, const Font& font, int width)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    // Most values are far shorter than their boxes: the sum of their characters' advances,
    // each measured once, says so without setting the text; a value near its box's width is
    // measured as set.
    Cache::Face& face = cache_->face(font);
    qreal sum = 0;
    for (const QChar c : text) {
        auto it = face.advances.constFind(c.unicode());
        if (it == face.advances.cend())
            it = face.advances.insert(c.unicode(), face.metrics.horizontalAdvance(c));
        sum += *it;
    }
    if (sum <= width * 0.9)
        return true;
    return face.metrics.horizontalAdvance(text) <= width;
}

int TextFitter::wrappedHeight(const QString& text, const Font& font, int width)
{
    const QFont& f = fontFor(font);
    const QFontMetricsF fm(f);
    const QTextOption option = WrapOption(Align::Left, fm, nullptr);
    qreal height = 0;
    for (const QString& para : Paragraphs(text)) {
        if (para.isEmpty()) {
            height += fm.height();
            continue;
        }
        QTextLayout layout(para, f);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    return int(std::ceil(height));
}

FittedText TextFitter::fit(const QString& text, const Font& font, int width, int height, int room, bool mayGrow)
{
    FittedText out{font, height, false};
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (text.isEmpty() || fitsOneLine(text, font, width))
        return out;
    constexpr double kStep = 0.25;
    const double minimum = std::min(font.pointSize, kReadableMinimum);
    Font sized = font;
    if (!breaks)
        for (sized.pointSize = font.pointSize - kStep; sized.pointSize >= minimum - 1e-9; sized.pointSize -= kStep)
            if (oneLineWidth(text, sized) <= width) {
                out.font = sized;
                return out;
            }
    out.wrapped = true;
    room = std::max(room, height);
    for (sized.pointSize = font.pointSize; sized.pointSize >= minimum - 1e-9; sized.pointSize -= kStep) {
        const int needed = wrappedHeight(text, sized, width);
        if (needed <= room) {
            out.font = sized;
            out.height = std::max(needed, height);
            return out;
        }
    }
    sized.pointSize = minimum;
    if (mayGrow) {
        out.font = sized;
        out.height = wrappedHeight(text, sized, width);
        return out;
    }
    // A band of fixed height (a label): smaller still, down to what a printer can still set.
    constexpr double kSmallest = 4.0;
    for (sized.pointSize = minimum - kStep; sized.pointSize > kSmallest - 1e-9; sized.pointSize -= kStep) {
        out.font = sized;
        out.height = wrappedHeight(text, sized, width);
        if (out.height <= room)
            return out;
    }
    out.height = room;
    return out;
}

void PaintPage(QPainter& p, const Page& page)
{
    p.save();
    QPen pen(Qt::black);
    pen.setWidth(kLineWidth);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QFont current;
    Font currentSpec;
    bool haveFont = false;
    for (const Item& item : page.items) {
        switch (item.kind) {
        case Item::Kind::Line:
            p.drawLine(item.rect.topLeft(), item.lineEnd());
            break;
        case Item::Kind::Box:
            p.drawRect(item.rect);
            break;
        case Item::Kind::Text:
            if (!haveFont || !(item.font == currentSpec)) {
                current = ResolveFont(item.font);
                currentSpec = item.font;
                haveFont = true;
                p.setFont(current);
            }
            PaintText(p, item, current);
            break;
        }
    }
    p.restore();
}

namespace {

QPageLayout LayoutFor(QSize pageSize)
{
    const bool landscape = pageSize.width() > pageSize.height();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

bool WritePdf(Pages& pages, const QString& path, long* vbError, const PageProgress& progress)
{
    // Painted into a temporary file beside the target, which takes the target's name only
    // once the painting ended without error: a failed, stopped or killed export never leaves a
    // damaged file in place of an earlier one.
    files::WholeFile file(path);
    bool written = false, stopped = false;
    if (file.open(QIODevice::WriteOnly)) {
        QPdfWriter writer(&file);
        writer.setResolution(1440);
        writer.setPageLayout(LayoutFor(pages.pageSize()));
        writer.setTitle(pages.title());
        writer.setCreator(QStringLiteral("Tessarine"));
        QPainter p;
        if (p.begin(&writer)) {
            try {
                const int count = std::max(1, pages.pageCount());
                for (int i = 0; i < count && !stopped; ++i) {
                    if (i > 0 && !writer.newPage())
                        throw std::runtime_error("new page");
                    PaintPage(p, pages.page(i));
                    stopped = progress && !progress(i + 1, count);
                }
                written = p.end() && !stopped;
            } catch (const std::exception&) {
                if (p.isActive())
                    p.end();
            }
        }
    }
    written = written && file.commit();
    if (!written) {
        file.cancel();
        if (vbError)
            *vbError = stopped ? 0 : file.vbError();
    }
    return written;
}

bool WritePdf(const Document& doc, const QString& path, long* vbError)
{
    DocumentPages pages(doc);
    return WritePdf(pages, path, vbError);
}

bool ExportPdf(Pages& pages, const QString& path, const PageProgress& progress)
{
    long number = 0;
    if (WritePdf(pages, path, &number, progress))
        return true;
    if (number != 0)
        ui::ExportFailed(files::WriteFailureText(path, number), files::VbFileErrorAdvice(number));
    return false;
}

bool PrintPages(Pages& pages, QPrinter& printer, int fromPage, int toPage, const PageProgress& progress)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(pages.pageSize()));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double scale = printer.resolution() / 1440.0;
    const int count = std::max(1, pages.pageCount());
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, count) - 1 : count - 1;
    bool stopped = false;
    for (int i = first; i <= last && !stopped; ++i) {
        if (i > first)
            printer.newPage();
        p.resetTransform();
        p.scale(scale, scale);
        PaintPage(p, pages.page(i));
        stopped = progress && !progress(i - first + 1, last - first + 1);
    }
    if (stopped)
        printer.abort();
    p.end();
    return !stopped;
}

QImage RenderPage(const Page& page, QSize pageSize, double zoom)
{
    const double scale = 96.0 / 1440.0 * zoom;
    QSize px(std::max(1, int(pageSize.width() * scale)), std::max(1, int(pageSize.height() * scale)));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    PaintPage(p, page);
    return img;
}

}  // namespace report
