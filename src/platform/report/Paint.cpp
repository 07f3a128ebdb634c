#include "platform/report/Paint.h"

#include "platform/files/WholeFile.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>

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
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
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

// `fm` are the metrics of the painter's font on its device.
void PaintText(QPainter& p, const Item& item, const QFont& font, const QFontMetricsF& fm)
{
    if (item.text.isEmpty())
        return;
    const QRectF box(item.rect);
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
    // What is known of one design font at one size, whatever texts are set in it: its faces and
    // the advances of its characters.  Made once and kept from one layout to the next on the
    // program's thread (see SharedFaces); the texts set in it are each layout's own (Held).
    struct Face {
        Font spec;
        QFont font;
        QFontMetricsF metrics;
        std::vector<QRawFont> faces;        // each face the font is set from, this size
        QHash<char16_t, float> widest;      // per character: its widest advance among them
        // Per character of the basic plane that the shaper sets the same wherever it stands (see
        // Plain): its advance in this font, set once; kUnknown until asked, kNotPlain for any
        // other character.  Made at the first use.
        std::unique_ptr<float[]> advance;
        // Per character of the basic plane, for wrapping a text of Chinese characters alone:
        // whether it is set from the face the Chinese characters come from with no ink past its
        // advance (1), or not (-1); 0 until asked.
        std::unique_ptr<qint8[]> wrapsPlain;
        int hanFace = -2;    // which of `faces` sets the Chinese characters (-2: not known yet)
        qreal hanLine = 0;   // the height of a line of them
        qreal lowestLine = 0;               // no line of text set in the font is less high
        bool measured = false;              // faces and lowestLine made (only the sizes fitted from need them)
    };
    // A face as this layout uses it: with the texts it set in it.
    struct Held {
        std::shared_ptr<Face> face;
        QHash<QString, qreal> widths;             // texts set on one line, as measured
        QHash<QPair<QString, int>, int> heights;  // texts wrapped to a width, as laid out
    };
    // The few design fonts and sizes of one layout (a list, not a hash: they are few; one
    // that grows without moving what it holds: a Held stays where it is, whatever comes after).
    std::deque<Held> held;
    long shaped = 0;

    // The faces kept from one layout to the next: the most recently used first.  A layout tries
    // a value at a size a quarter point smaller at a time, so a few dozen may be made; the
    // least recently used beyond kFacesKept are let go of (those a layout holds stay its own).
    static constexpr size_t kFacesKept = 24;
    static std::vector<std::shared_ptr<Face>>& SharedFaces()
    {
        static std::vector<std::shared_ptr<Face>> kept;
        return kept;
    }
    // A kept face holds fonts: they are let go of while the application still stands.
    static void LetGoOfFaces() { SharedFaces().clear(); }
    // Only the program's thread shares them (a layout on another thread makes its own).
    static bool OnProgramThread()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
    static std::shared_ptr<Face> MakeFace(const Font& spec)
    {
        const QFont font = ResolveFont(spec);
        return std::make_shared<Face>(Face{spec, font, QFontMetricsF(font), {}, {}, {}, {}, -2, 0, 0, false});
    }
    static std::shared_ptr<Face> FaceFor(const Font& spec)
    {
        if (!OnProgramThread())
            return MakeFace(spec);
        auto& kept = SharedFaces();
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& f) { return f->spec == spec; });
        std::shared_ptr<Face> face = found != kept.end() ? *found : MakeFace(spec);
        if (found != kept.end())
            kept.erase(found);
        else if (kept.empty())
            qAddPostRoutine(LetGoOfFaces);
        kept.insert(kept.begin(), face);
        if (kept.size() > kFacesKept)
            kept.pop_back();
        return face;
    }

    Held& heldFor(const Font& spec)
    {
        for (Held& h : held)
            if (h.face->spec == spec)
                return h;
        held.push_back(Held{FaceFor(spec), {}, {}});
        return held.back();
    }
    Face& face(const Font& spec) { return *heldFor(spec).face; }
    // The same with the faces it is set from and its lowest line.
    static Face& measured(Face& f)
    {
        if (f.measured)
            return f;
        f.measured = true;
        f.lowestLine = f.metrics.height();
        for (const QString& family : FacesFor(f.spec.family)) {
            QFont one = f.font;
            one.setFamilies({family});
            if (QFontInfo(one).family().compare(family, Qt::CaseInsensitive) != 0)
                continue;  // not installed
            f.faces.push_back(QRawFont::fromFont(one));
            f.lowestLine = std::min(f.lowestLine, QFontMetricsF(one).height());
        }
        return f;
    }

    // The most a character can take on a line: the widest of its glyphs among the faces the font
    // is set from (the shaper takes it from one of them).  Negative for a character none of them
    // holds (a face of the system's would be taken), and for one whose width the shaper may
    // change with its neighbours (joining scripts, combining marks, surrogates): such a text is
    // measured as set.
    static float Widest(Face& f, QChar c)
    {
        auto it = f.widest.constFind(c.unicode());
        if (it != f.widest.cend())
            return *it;
        measured(f);
        float most = -1;
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Han:
        case QChar::Script_Bopomofo:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Other_Control)
                break;
            for (const QRawFont& raw : f.faces) {
                const QList<quint32> glyphs = raw.glyphIndexesForString(QString(c));
                if (glyphs.size() != 1 || glyphs[0] == 0)
                    continue;
                const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
                if (!advances.isEmpty())
                    most = std::max(most, float(advances[0].x()));
            }
            break;
        default:
            break;
        }
        return *f.widest.insert(c.unicode(), most);
    }

    static constexpr float kUnknown = -2, kNotPlain = -1;

    // The Chinese characters of the basic plane.
    static bool Han(char16_t c)
    {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
    }

    // Whether the shaper sets the character with the same advance wherever it stands, so that a
    // text of such characters is as wide as their advances added up: the Chinese characters,
    // their punctuation and full-width forms, and the ASCII digits, blanks and signs.  None of
    // them joins, combines or forms a ligature with its neighbours, and kerning is off in every
    // report font (ResolveFont).  Latin letters are not among them ("fi" may be one glyph).
    static bool Plain(char16_t c)
    {
        if (c >= 0x20 && c < 0x7F)
            return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
        if (Han(c))
            return true;
        if ((c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x303F))
            return true;  // CJK symbols and punctuation, but the combining tone marks
        if (c >= 0x3105 && c <= 0x312F)
            return true;  // Bopomofo
        return c >= 0xFF01 && c <= 0xFF5E;  // full-width forms
    }

    // The width of a text of plain characters, from their advances as the shaper sets each
    // (advances are whole 64ths of a unit, so the sum is exact); nullopt for any other text.
    static std::optional<qreal> plainWidth(Face& f, QStringView text)
    {
        if (!f.advance) {
            f.advance = std::make_unique<float[]>(0x10000);
            std::fill_n(f.advance.get(), 0x10000, kUnknown);
        }
        float* const advance = f.advance.get();
        // Every character's advance known first, then added up in a loop of nothing else (the
        // sum then stays in a register: measuring a character is a call).
        for (const QChar c : text) {
            float& a = advance[c.unicode()];
            if (a < 0) {
                if (a == kUnknown)
                    a = Plain(c.unicode()) ? float(f.metrics.horizontalAdvance(QString(c))) : kNotPlain;
                if (a == kNotPlain)
                    return std::nullopt;
            }
        }
        qreal sum = 0;
        for (const QChar c : text)
            sum += advance[c.unicode()];
        return sum;
    }

    // The height of a text of Chinese characters alone wrapped to lines `width` wide, found as
    // the layout finds it: a line may break between any two of them, and takes as many as their
    // advances let fit, at least one; every line is as high as a line of them.  Nullopt for any
    // other text, and for a character of another face or whose ink reaches past its advance
    // (slanted type): the layout then weighs the ink too, and the text is set.
    static std::optional<qreal> hanWrappedHeight(Face& f, QStringView text, int width)
    {
        if (text.isEmpty())
            return std::nullopt;
        for (const QChar c : text)
            if (!Han(c.unicode()))
                return std::nullopt;
        if (!plainWidth(f, text))
            return std::nullopt;
        if (f.hanFace == -2) {
            measured(f);
            f.hanFace = -1;
            for (size_t k = 0; k < f.faces.size() && f.hanFace < 0; ++k)
                if (f.faces[k].supportsCharacter(QChar(0x4E00)))
                    f.hanFace = int(k);
            QTextLayout one(QStringLiteral("一"), f.font);
            one.setTextOption(WrapOption(Align::Left, f.metrics, nullptr));
            one.beginLayout();
            QTextLine line = one.createLine();
            line.setLineWidth(width);
            f.hanLine = line.height();
            one.endLayout();
            f.wrapsPlain = std::make_unique<qint8[]>(0x10000);
        }
        if (f.hanFace < 0)
            return std::nullopt;
        for (const QChar c : text) {
            qint8& plain = f.wrapsPlain[c.unicode()];
            if (plain == 0) {
                int from = -1;
                for (size_t k = 0; k < f.faces.size() && from < 0; ++k)
                    if (f.faces[k].supportsCharacter(c))
                        from = int(k);
                plain = from == f.hanFace && f.metrics.rightBearing(c) >= 0 ? 1 : -1;
            }
            if (plain < 0)
                return std::nullopt;
        }
        int lines = 0;
        qsizetype i = 0;
        while (i < text.size()) {
            qreal used = f.advance[text[i].unicode()];
            qsizetype j = i + 1;
            while (j < text.size() && used + f.advance[text[j].unicode()] <= width)
                used += f.advance[text[j++].unicode()];
            ++lines;
            i = j;
        }
        return lines * f.hanLine;
    }

    // The width of a text on one line: added up for plain characters, else set by the shaper
    // once per font and text.
    qreal width(Held& h, const QString& text)
    {
        Face& f = *h.face;
        if (const std::optional<qreal> sum = plainWidth(f, text))
            return *sum;
        auto it = h.widths.constFind(text);
        if (it == h.widths.cend()) {
            ++shaped;
            it = h.widths.insert(text, f.metrics.horizontalAdvance(text));
        }
        return *it;
    }
};

TextFitter::TextFitter() : cache_(std::make_unique<Cache>()) {}
TextFitter::~TextFitter() = default;

long TextFitter::shaped() const { return cache_->shaped; }

const QFont& TextFitter::fontFor(const Font& font)
{
    return cache_->face(font).font;
}

qreal TextFitter::oneLineWidth(const QString& text, const Font& font)
{
    return cache_->width(cache_->heldFor(font), text);
}

bool TextFitter::fitsOneLine(const QString& text, const Font& font, int width)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    // Most values are far shorter than their boxes: the widest each of their characters can be,
    // added up, says so without setting the text.  A value that may be near its box's width is
    // set (once per font and text).
    Cache::Held& held = cache_->heldFor(font);
    Cache::Face& face = *held.face;
    if (const std::optional<qreal> sum = Cache::plainWidth(face, text))
        return *sum <= width;
    // Advances are kept to 1/64 of a unit: a little room for their rounding.
    const qreal room = width - text.size() / 32.0 - 1;
    qreal most = 0;
    for (const QChar c : text) {
        const float w = Cache::Widest(face, c);
        if (w < 0 || (most += w) > room)
            return cache_->width(held, text) <= width;
    }
    return true;
}

int TextFitter::wrappedHeight(const QString& text, const Font& font, int width)
{
    Cache::Held& held = cache_->heldFor(font);
    Cache::Face& face = *held.face;
    if (const std::optional<qreal> han = Cache::hanWrappedHeight(face, text, width))
        return int(std::ceil(*han));
    const auto key = qMakePair(text, width);
    if (const auto it = held.heights.constFind(key); it != held.heights.cend())
        return *it;
    ++cache_->shaped;
    const QFont& f = face.font;
    const QFontMetricsF& fm = face.metrics;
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
    return *held.heights.insert(key, int(std::ceil(height)));
}

namespace {

// A value too long for its box is tried a quarter point smaller at a time.
constexpr double kStep = 0.25;

// The sizes a value is tried at: from `from` down to `least`.
QVarLengthArray<double, 64> SizesDown(double from, double least)
{
    QVarLengthArray<double, 64> sizes;
    for (double points = from; points >= least - 1e-9; points -= kStep)
        sizes.append(points);
    return sizes;
}

}  // namespace

FittedText TextFitter::fit(const QString& text, const Font& font, int width, int height, int room, bool mayGrow)
{
    FittedText out{font, height, false};
    if (text.isEmpty())
        return out;
    // A text of plain characters (a line break is not one) is measured once, here, for the test
    // and the sizes below.
    const std::optional<qreal> plain = Cache::plainWidth(cache_->face(font), text);
    const bool breaks = !plain && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')));
    if (plain ? *plain <= width : fitsOneLine(text, font, width))
        return out;
    const double minimum = std::min(font.pointSize, kReadableMinimum);
    // The design size in twentieths of a point, which a size's widths and heights are reckoned from.
    const long design = std::max(1L, std::lround(font.pointSize * 20));
    Font sized = font;
    if (!breaks) {
        // The largest size that keeps it on one line.  Unhinted and unkerned, a text's width
        // goes with the size of its type (to the rounding of each advance): sizes whose width
        // so reckoned is clearly too wide are passed over, one clearly narrow enough is taken,
        // and only those in between are set.  The reckoned width shrinks with the size, so the
        // sizes passed over are all those before the first that is not, found by halving.
        const qreal full = plain ? *plain : oneLineWidth(text, font);
        const qreal slack = text.size() / 16.0 + 2;
        const auto reckoned = [&](double points) { return full * std::lround(points * 20) / design; };
        const auto sizes = SizesDown(font.pointSize - kStep, minimum);
        const auto tooWide = [&](double points) { return reckoned(points) - slack > width; };
        for (auto it = std::partition_point(sizes.begin(), sizes.end(), tooWide); it != sizes.end(); ++it) {
            sized.pointSize = *it;
            if (reckoned(*it) + slack <= width || oneLineWidth(text, sized) <= width) {
                out.font = sized;
                return out;
            }
        }
    }
    out.wrapped = true;
    room = std::max(room, height);
    // The least height the text can take wrapped at a size: each paragraph at least as many
    // lines as its width on one line (its blanks left out: a line's trailing blanks take no room)
    // fills, each line at least as high as the lowest line of the font; widths and heights
    // reckoned from the design size, as above.
    QVarLengthArray<qreal, 8> inked;
    for (const QString& para : Paragraphs(text)) {
        const bool blanks = para.contains(QLatin1Char(' ')) || para.contains(QLatin1Char('\t'));
        const QString ink = blanks ? QString(para).remove(QLatin1Char(' ')).remove(QLatin1Char('\t')) : para;
        // A text of one line without blanks was measured above.
        const qreal wide = ink.isEmpty() ? 0 : plain && !blanks ? plain.value_or(0) : oneLineWidth(ink, font);
        inked.push_back(ink.isEmpty() ? -1 : wide - ink.size() / 16.0 - 2);
    }
    const qreal lowestLine = Cache::measured(cache_->face(font)).lowestLine;
    const auto leastHeight = [&](double points) {
        const qreal scale = qreal(std::lround(points * 20)) / design;
        qreal lines = 0;
        for (const qreal w : inked)
            lines += w < 0 ? 1 : std::max(1.0, std::ceil(w * scale / width));
        return int(std::floor(lines * (lowestLine * scale * 0.98 - 1)));
    };
    // The largest size whose lines fit the room; sizes whose lines cannot fit it, however the
    // text breaks, are not laid out (the least height shrinks with the size: they come first).
    const auto sizes = SizesDown(font.pointSize, minimum);
    const auto cannotFit = [&](double points) { return leastHeight(points) > room; };
    for (auto it = std::partition_point(sizes.begin(), sizes.end(), cannotFit); it != sizes.end(); ++it) {
        sized.pointSize = *it;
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
        if (leastHeight(sized.pointSize) > room)
            continue;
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
    // Rules and boxes first, then the texts a font at a time: the painter sets each font up for
    // its device anew (a font lookup), so a page's few fonts are each set once.
    std::vector<const Item*> texts;
    texts.reserve(page.items.size());
    for (const Item& item : page.items) {
        switch (item.kind) {
        case Item::Kind::Line:
            p.drawLine(item.rect.topLeft(), item.lineEnd());
            break;
        case Item::Kind::Box:
            p.drawRect(item.rect);
            break;
        case Item::Kind::Text:
            if (!item.text.isEmpty())
                texts.push_back(&item);
            break;
        }
    }
    const auto fontOrder = [](const Item* a, const Item* b) {
        const Font& x = a->font;
        const Font& y = b->font;
        return std::tie(x.family, x.pointSize, x.bold, x.italic, x.underline) <
               std::tie(y.family, y.pointSize, y.bold, y.italic, y.underline);
    };
    std::stable_sort(texts.begin(), texts.end(), fontOrder);
    QFont current;
    std::optional<QFontMetricsF> metrics;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i == 0 || !(texts[i]->font == texts[i - 1]->font)) {
            p.setFont(ResolveFont(texts[i]->font));
            current = p.font();
            metrics.emplace(current, p.device());
        }
        PaintText(p, *texts[i], current, *metrics);
    }
    p.restore();
}

namespace {

// The PDF writer sends its output in many small pieces: they reach the file in blocks.  A
// failed block fails every write after it, and flush() says whether every byte went.
class BlockWriter : public QIODevice {
public:
    explicit BlockWriter(QIODevice& to) : to_(to) { open(QIODevice::WriteOnly); }
    bool flush()
    {
        if (!failed_ && !block_.isEmpty() && to_.write(block_) != block_.size())
            failed_ = true;
        block_.clear();
        return !failed_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        block_.append(data, size);
        if (block_.size() >= kBlock)
            flush();
        return failed_ ? -1 : size;
    }

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    QIODevice& to_;
    QByteArray block_;
    bool failed_ = false;
};

QPageLayout LayoutFor(QSize pageSize)
{
    const bool landscape = pageSize.width() > pageSize.height();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The pages of a run laid out on this thread (the rows are read on its connection) and painted
// on a thread of their own, a few pages behind: the painting, most of a long run, goes on while
// the next pages are laid out.  The painting side runs from its start to its end on that thread:
// it makes its painter, paints each page next() hands it and tells painted(), and ends its
// painter when next() has no more.  The progress is told here, once for each page painted, in
// order, and may stop the run.
class PaintBehind {
public:
    using Painting = std::function<void(PaintBehind&)>;

    // Lays out pages first..last (0-based) and has `paint` paint them.  False when the progress
    // stopped the run (*stopped then true) or the painting failed.  A page that cannot be laid
    // out stops the painting, and its error is thrown on once the painting has ended.
    bool run(Pages& pages, int first, int last, const PageProgress& progress, const Painting& paint, bool* stopped)
    {
        std::unique_ptr<QThread> thread(QThread::create([&] {
            try {
                paint(*this);
            } catch (const std::exception&) {
                fail();
            }
            std::lock_guard lock(mutex_);
            finished_ = true;
            changed_.notify_all();
        }));
        thread->start();
        const int total = last - first + 1;
        int told = 0;
        bool stop = false;
        // Waits a moment at most for `until` (checked under the lock), then tells the progress
        // of each page painted since: the window goes on answering while the painting runs.
        const auto tell = [&](const std::function<bool()>& until) {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(20), until);
            const int painted = painted_;
            std::deque<Page> done;
            done.swap(done_);
            lock.unlock();
            done.clear();  // let go of here, where the pages were made
            while (told < painted && !stop) {
                ++told;
                stop = progress && !progress(told, total);
            }
            if (stop)
                drop();
        };
        std::exception_ptr error;
        try {
            for (int i = first; i <= last && !stop; ++i) {
                Page page = pages.walkPage(i);
                std::unique_lock lock(mutex_);
                while (!stop && !failed_ && waiting_.size() >= kAhead) {
                    lock.unlock();
                    tell([&] { return waiting_.size() < kAhead || failed_; });
                    lock.lock();
                }
                if (stop || failed_)
                    break;
                waiting_.push_back(std::move(page));
                changed_.notify_all();
                lock.unlock();
                tell([] { return true; });  // the pages painted meanwhile
            }
        } catch (...) {
            error = std::current_exception();
            drop();
        }
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
        }
        const auto finished = [&] { return finished_; };
        for (;;) {
            tell(finished);
            std::lock_guard lock(mutex_);
            if (finished_)
                break;
        }
        thread->wait();
        tell(finished);  // the last pages painted
        if (error)
            std::rethrow_exception(error);
        if (stopped)
            *stopped = stop;
        std::lock_guard lock(mutex_);
        return !stop && !failed_ && told == total;
    }

    // The painting side: the next page to paint; none once every page has been handed over, or
    // when the run stopped.
    std::optional<Page> next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !waiting_.empty() || closed_ || dropped_; });
        if (dropped_ || waiting_.empty())
            return std::nullopt;
        Page page = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        return page;
    }
    // The page painted: handed back to be let go of on the thread that laid it out.
    void painted(Page page)
    {
        std::lock_guard lock(mutex_);
        ++painted_;
        done_.push_back(std::move(page));
        changed_.notify_all();
    }
    // Whether the run stopped before every page was handed over.
    bool dropped()
    {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    // The painting cannot go on: no more pages are laid out for it.
    void fail()
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }

private:
    static constexpr size_t kAhead = 4;  // pages laid out and waiting for the painter at most
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Page> waiting_, done_;
    int painted_ = 0;
    bool closed_ = false;    // every page handed over
    bool dropped_ = false;   // the run stopped: pages still waiting are not painted
    bool failed_ = false;
    bool finished_ = false;  // the painting side has ended its painter

    void drop()
    {
        std::lock_guard lock(mutex_);
        dropped_ = true;
        changed_.notify_all();
    }
};

}  // namespace

bool WritePdf(Pages& pages, const QString& path, long* vbError, const PageProgress& progress)
{
    // Painted into a temporary file beside the target, which takes the target's name only
    // once the painting ended without error: a failed, stopped or killed export never leaves a
    // damaged file in place of an earlier one.
    files::WholeFile file(path);
    bool written = false, stopped = false;
    if (file.open(QIODevice::WriteOnly)) {
        const QString title = pages.title();
        const QPageLayout layout = LayoutFor(pages.pageSize());
        bool ended = false;
        try {
            PaintBehind painting;
            written = painting.run(pages, 0, std::max(1, pages.pageCount()) - 1, progress, [&](PaintBehind& behind) {
                BlockWriter out(file);
                QPdfWriter writer(&out);
                writer.setResolution(1440);
                writer.setPageLayout(layout);
                writer.setTitle(title);
                writer.setCreator(QStringLiteral("Tessarine"));
                QPainter p;
                if (!p.begin(&writer))
                    return behind.fail();
                for (bool first = true; std::optional<Page> page = behind.next(); first = false) {
                    if (!first && !writer.newPage()) {
                        behind.fail();
                        break;
                    }
                    PaintPage(p, *page);
                    behind.painted(std::move(*page));
                }
                ended = p.end() && out.flush();
            }, &stopped);
        } catch (...) {
            // A page that could not be laid out (the rows unreadable): no file is left, and the
            // error goes on to be told, as it is when the pages are counted.
            file.cancel();
            throw;
        }
        written = written && ended;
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
    const int count = std::max(1, pages.pageCount());
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, count) - 1 : count - 1;
    PaintBehind painting;
    return painting.run(pages, first, last, progress, [&](PaintBehind& behind) {
        QPainter p;
        if (!p.begin(&printer))
            return behind.fail();
        const double scale = printer.resolution() / 1440.0;
        for (bool firstPage = true; std::optional<Page> page = behind.next(); firstPage = false) {
            if (!firstPage)
                printer.newPage();
            p.resetTransform();
            p.scale(scale, scale);
            PaintPage(p, *page);
            behind.painted(std::move(*page));
        }
        if (behind.dropped())
            printer.abort();
        p.end();
    }, nullptr);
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
