#include "platform/report/Pager.h"

#include "platform/report/Paint.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

namespace report {

namespace {

// Label codes: %i title, %d date, %p page, %P pages (empty while not known); any other "%"
// prints as it is.
QString Expand(const QString& caption, const QString& title, const QString& date, int page, int pages)
{
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    QString out;
    out.reserve(caption.size() + 16);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption.at(i);
        if (c == QLatin1Char('%') && i + 1 < caption.size()) {
            QChar code = caption.at(i + 1);
            if (code == QLatin1Char('i')) { out += title; ++i; continue; }
            if (code == QLatin1Char('d')) { out += date; ++i; continue; }
            if (code == QLatin1Char('p')) { out += QString::number(page); ++i; continue; }
            if (code == QLatin1Char('P')) {
                if (pages >= 0)
                    out += QString::number(pages);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Whether two spans [a, a + aw) and [b, b + bw) share some width.
bool Overlap(int a, int aw, int b, int bw)
{
    return a < b + bw && b < a + aw;
}

int Height(const Section& s)
{
    return std::max(0, s.height);
}

// How a section's controls stand: each one's box on the page (before any growth) and the bottom
// of the free space under it, down to the first control below it that shares some of its width
// (a vertical rule shares none), or to the band's bottom.
struct Geometry {
    std::vector<QRect> box;
    std::vector<int> roomBottom;
    bool countsPages = false;  // a label shows the number of pages

    Geometry(const Section& s, int left)
    {
        for (const Control& c : s.controls) {
            box.emplace_back(left + c.left, c.top, c.width, c.height);
            if (c.kind == ControlKind::Label && c.caption.contains(QLatin1String("%P")))
                countsPages = true;
        }
        for (size_t k = 0; k < box.size(); ++k) {
            int bottom = Height(s);
            for (size_t j = 0; j < box.size(); ++j) {
                if (j == k || box[j].top() <= box[k].top())
                    continue;
                const bool verticalRule = s.controls[j].kind == ControlKind::Line && box[j].width() == 0;
                if (!verticalRule && Overlap(box[k].left(), box[k].width(), box[j].left(), box[j].width()))
                    bottom = std::min(bottom, box[j].top());
            }
            roomBottom.push_back(std::max(bottom, box[k].top() + box[k].height()));
        }
    }
};

// Every value is set to print whole.  One that needs more room than there is under its box makes
// a growing band taller by the difference: whatever starts at or below the end of that room
// moves down by it, and rules reaching there stretch.
struct Growth {
    int from, by;
};
struct Setting {
    std::vector<std::pair<size_t, FittedText>> fitted;  // the values set smaller or over lines
    std::vector<Growth> growths;

    void clear()
    {
        fitted.clear();
        growths.clear();
    }

    int shiftAt(int y) const
    {
        int by = 0;
        for (const Growth& g : growths)
            if (y >= g.from - 1)
                by = std::max(by, g.by);
        return by;
    }
};

}  // namespace

struct Pager::Impl {
    QString title, date;
    QSize pageSize;
    std::vector<Section> sections;  // by SectionKind
    std::vector<Geometry> geometry;
    int left = 0, top = 0, footerTop = 0;
    bool reportFooter = false;

    std::shared_ptr<const RowSource> source;
    QStringList wanted;             // the detail's bound columns the rows have, each once
    std::vector<int> slotOf;        // per detail control: its value among `wanted`, -1 for none
    std::vector<char> lastOfSlot;   // per detail control: no later one shows the same value
    QStringList missing;
    TextFitter fitter;

    // What measuring found for each row measured: the values it set smaller or over lines, row
    // r's in fittings[fittedFrom[r], fittedFrom[r + 1]).  A page is laid out from these, no
    // value set twice.  Held in blocks (a deque), which grow without copying what they hold.
    struct Fitting {
        double pointSize;
        int height;
        std::uint16_t control;
        bool wrapped;
    };
    std::deque<Fitting> fittings;
    std::deque<std::uint32_t> fittedFrom{0};
    Setting setting;  // the row at hand's

    // Measuring: where each page starts, and where the walk through the rows stands.
    std::vector<long> firstRow{0};
    int y = 0;
    bool pageHasDetail = false;
    long row = 0;
    long rows = -1;  // every row measured: how many
    std::unique_ptr<RowCursor> walker;  // the measuring, row after row
    std::unique_ptr<RowCursor> layer;   // the pages laid out

    struct Kept {
        int index;
        Page page;
        bool withoutCount;  // shows "%P" empty
        quint64 used;
    };
    std::vector<Kept> kept;
    quint64 uses = 0;
    QVariantList values;
    std::vector<QString> texts;

    const Section& section(SectionKind k) const { return sections[size_t(k)]; }
    const Geometry& geometryOf(SectionKind k) const { return geometry[size_t(k)]; }
    bool done() const { return rows >= 0; }
    int pages() const { return done() ? int(firstRow.size()) : -1; }

    void start()
    {
        firstRow.assign(1, 0);
        fittings.clear();
        fittedFrom.assign(1, 0);
        fittings.shrink_to_fit();
        fittedFrom.shrink_to_fit();
        y = top + Height(section(SectionKind::ReportHeader)) + Height(section(SectionKind::PageHeader));
        pageHasDetail = false;
        row = 0;
        rows = -1;
        walker.reset();
        layer.reset();
        kept.clear();
    }

    std::unique_ptr<RowCursor> cursor() const
    {
        if (!source)
            return nullptr;
        return source->read(wanted);
    }

    // Rows changed in the file since they were read: everything is measured again.
    void restartWhenChanged()
    {
        if ((walker && walker->changed()) || (layer && layer->changed()))
            start();
    }

    // The texts of a row's bound fields, per detail control ("" elsewhere).  A text value is
    // taken out of the row (read anew for the next one), not copied.
    void textsOf(QVariantList& row)
    {
        const Section& detail = section(SectionKind::Detail);
        texts.assign(detail.controls.size(), QString());
        for (size_t i = 0; i < detail.controls.size(); ++i) {
            if (slotOf[i] < 0 || slotOf[i] >= row.size())
                continue;
            QVariant& value = row[slotOf[i]];
            if (value.typeId() == QMetaType::QString && lastOfSlot[i])
                texts[i] = std::move(*static_cast<QString*>(value.data()));
            else
                texts[i] = FieldText(value);
        }
    }

    // A value set as `f`: one that needs more room than there is under its box makes the band grow.
    void take(Setting& s, size_t k, const FittedText& f) const
    {
        const Geometry& g = geometryOf(SectionKind::Detail);
        const QRect& box = g.box[k];
        const int roomBottom = g.roomBottom[k];
        if (box.top() + f.height > roomBottom)
            s.growths.push_back({roomBottom, box.top() + f.height - roomBottom});
        s.fitted.emplace_back(k, f);
    }

    // The height of the detail band as the setting makes it.
    int bandHeight(const Setting& s) const
    {
        const int h = Height(section(SectionKind::Detail));
        return h + s.shiftAt(h);
    }

    // How the detail's values in `texts` are set.
    void set(Setting& s)
    {
        const Section& detail = section(SectionKind::Detail);
        const Geometry& g = geometryOf(SectionKind::Detail);
        s.clear();
        for (size_t k = 0; k < texts.size(); ++k) {
            const QString& text = texts[k];
            if (text.isEmpty())
                continue;
            const Control& c = detail.controls[k];
            const QRect& box = g.box[k];
            const FittedText f = fitter.fit(text, c.font, box.width(), box.height(), g.roomBottom[k] - box.top(), detail.canGrow);
            if (f.wrapped || !(f.font == c.font))
                take(s, k, f);  // not on one line in its own font
        }
    }

    // Keeps how the measured row's values are set, for its page's layout.
    void remember(const Setting& s)
    {
        for (const auto& [k, f] : s.fitted)
            fittings.push_back({f.font.pointSize, f.height, std::uint16_t(k), f.wrapped});
        fittedFrom.push_back(std::uint32_t(fittings.size()));
    }

    // How row `r`'s values are set: as measuring found (the row is measured).
    void recall(long r, Setting& s) const
    {
        const Section& detail = section(SectionKind::Detail);
        s.clear();
        for (std::uint32_t i = fittedFrom[size_t(r)]; i < fittedFrom[size_t(r) + 1]; ++i) {
            const Fitting& n = fittings[i];
            FittedText f{detail.controls[n.control].font, n.height, n.wrapped};
            f.font.pointSize = n.pointSize;
            take(s, n.control, f);
        }
    }

    // Measures the next row; false when there is none (every row is measured then).
    bool measureRow()
    {
        if (!walker) {
            walker = cursor();
            if (walker)
                walker->seek(row);
        }
        if (!walker || !walker->next(values)) {
            rows = row;
            // The report footer follows the last detail, on a page of its own when it does not fit.
            if (reportFooter && pageHasDetail && y + Height(section(SectionKind::ReportFooter)) > footerTop)
                firstRow.push_back(rows);
            walker.reset();
            return false;
        }
        textsOf(values);
        set(setting);
        remember(setting);
        const int height = bandHeight(setting);
        // A detail taller than a whole page still prints, one to a page.
        if (pageHasDetail && y + height > footerTop) {
            firstRow.push_back(row);
            y = top + Height(section(SectionKind::PageHeader));
            pageHasDetail = false;
        }
        y += height;
        pageHasDetail = true;
        ++row;
        return true;
    }

    // ---- Laying a page out ----

    struct Placing {
        Page page;
        int number;  // 1-based
        int y;
    };

    void place(Placing& at, SectionKind kind, long dataRow, Setting* setting)
    {
        const Section& s = section(kind);
        const Geometry& g = geometryOf(kind);
        const size_t first = at.page.items.size();
        for (size_t i = 0; i < s.controls.size(); ++i) {
            const Control& c = s.controls[i];
            Item it;
            it.rect = g.box[i];
            it.control = c.name;
            it.section = s.name;
            it.row = int(dataRow);
            switch (c.kind) {
            case ControlKind::Line: it.kind = Item::Kind::Line; break;
            case ControlKind::Box: it.kind = Item::Kind::Box; break;
            case ControlKind::Label:
                it.text = Expand(c.caption, title, date, at.number, pages());
                break;
            case ControlKind::Field:
                if (dataRow >= 0 && kind == SectionKind::Detail)
                    it.text = texts[i];
                break;
            }
            if (c.kind == ControlKind::Label || c.kind == ControlKind::Field) {
                it.font = c.font;
                it.align = c.align;
                it.whole = c.kind == ControlKind::Field && !it.text.isEmpty();
            }
            at.page.items.push_back(std::move(it));
        }
        int height = Height(s);
        if (setting) {
            for (const auto& [k, f] : setting->fitted) {
                Item& it = at.page.items[first + k];
                it.font = f.font;
                it.wrapped = f.wrapped;
                it.rect.setHeight(f.height);
            }
            if (!setting->growths.empty()) {
                for (size_t i = first; i < at.page.items.size(); ++i) {
                    Item& it = at.page.items[i];
                    const int itemTop = it.rect.top(), itemBottom = it.rect.top() + it.rect.height();
                    const int newTop = itemTop + setting->shiftAt(itemTop);
                    if (it.kind == Item::Kind::Text)
                        it.rect.moveTop(newTop);
                    else
                        it.rect = QRect(it.rect.left(), newTop, it.rect.width(),
                                        itemBottom + setting->shiftAt(itemBottom) - newTop);
                }
                height += setting->shiftAt(height);
            }
        }
        for (size_t i = first; i < at.page.items.size(); ++i)
            at.page.items[i].rect.translate(0, at.y);
        at.y += height;
    }

    // Page `index`, known to its end (measured), laid out.
    Page layOut(int index)
    {
        Placing at{Page(), index + 1, top};
        at.page.items.reserve(64);
        if (index == 0)
            place(at, SectionKind::ReportHeader, -1, nullptr);
        place(at, SectionKind::PageHeader, -1, nullptr);
        const long from = firstRow[size_t(index)];
        const long to = size_t(index) + 1 < firstRow.size() ? firstRow[size_t(index) + 1] : rows;
        if (from < to) {
            if (!layer)
                layer = cursor();
            layer->seek(from);
            for (long r = from; r < to && layer->next(values); ++r) {
                textsOf(values);
                if (size_t(r) + 1 < fittedFrom.size())
                    recall(r, setting);
                else
                    set(setting);
                place(at, SectionKind::Detail, r, &setting);
            }
        }
        const bool last = done() && index == pages() - 1;
        if (last && reportFooter)
            place(at, SectionKind::ReportFooter, -1, nullptr);
        at.y = footerTop;
        place(at, SectionKind::PageFooter, -1, nullptr);
        return std::move(at.page);
    }

    bool countsPagesOn(int index) const
    {
        return geometryOf(SectionKind::PageHeader).countsPages || geometryOf(SectionKind::PageFooter).countsPages ||
               (index == 0 && geometryOf(SectionKind::ReportHeader).countsPages) ||
               (index == pages() - 1 && geometryOf(SectionKind::ReportFooter).countsPages);
    }

    // Measures until page `index` is known to its end (every row when index < 0).
    bool measureTo(int index, const QDeadlineTimer& deadline, long most)
    {
        long n = 0;
        while (!done() && (index < 0 || long(firstRow.size()) <= index + 1)) {
            if (most >= 0 && n >= most)
                break;
            if ((n & 63) == 0 && deadline.hasExpired())
                break;
            measureRow();
            ++n;
        }
        return done() || (index >= 0 && long(firstRow.size()) > index + 1);
    }

    const Kept* find(int index)
    {
        for (Kept& k : kept)
            if (k.index == index) {
                if (k.withoutCount && done() && countsPagesOn(index))
                    return nullptr;  // laid out again with the number of pages
                k.used = ++uses;
                return &k;
            }
        return nullptr;
    }

    const Page& keep(int index, Page page)
    {
        kept.erase(std::remove_if(kept.begin(), kept.end(), [index](const Kept& k) { return k.index == index; }),
                   kept.end());
        if (kept.size() >= size_t(kPagesKept))
            kept.erase(std::min_element(kept.begin(), kept.end(),
                                        [](const Kept& a, const Kept& b) { return a.used < b.used; }));
        kept.push_back({index, std::move(page), !done(), ++uses});
        return kept.back().page;
    }

    // Page `index` from the pages kept, else laid out: kept, or put in `notKept` when it is given;
    // nullptr past the last page.
    const Page* pageAt(int index, Page* notKept = nullptr)
    {
        restartWhenChanged();
        if (index < 0)
            return nullptr;
        if (const Kept* k = find(index))
            return &k->page;
        measureTo(index, QDeadlineTimer::Forever, -1);
        if (size_t(index) >= firstRow.size())
            return nullptr;
        if (!notKept)
            return &keep(index, layOut(index));
        *notKept = layOut(index);
        return notKept;
    }
};

Pager::Pager(const Report& report) : Pager(report, report.dataSource()) {}

Pager::Pager(const Report& report, std::shared_ptr<const RowSource> rows) : d(std::make_unique<Impl>())
{
    d->title = report.title();
    d->date = report.printDate().toString(QStringLiteral("yyyy/MM/dd"));
    const bool landscape = report.orientation() == Orientation::Landscape;
    d->pageSize = landscape ? QSize(kA4Height, kA4Width) : QSize(kA4Width, kA4Height);
    d->left = std::max(0, report.leftMargin());
    d->top = std::max(0, report.topMargin());
    const int bottom = d->pageSize.height() - std::max(0, report.bottomMargin());
    for (SectionKind k : {SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::Detail,
                          SectionKind::PageFooter, SectionKind::ReportFooter}) {
        d->sections.push_back(report.section(k));
        d->geometry.emplace_back(d->sections.back(), d->left);
    }
    d->footerTop = bottom - Height(d->section(SectionKind::PageFooter));
    const Section& footer = d->section(SectionKind::ReportFooter);
    d->reportFooter = !footer.controls.empty() || Height(footer) > 0;

    // Bound columns of the detail, looked up once.
    d->source = std::move(rows);
    const QStringList columns = d->source ? d->source->columns() : QStringList();
    for (const Control& c : d->section(SectionKind::Detail).controls) {
        int slot = -1;
        if (c.kind == ControlKind::Field) {
            if (columns.contains(c.dataField, Qt::CaseInsensitive)) {
                for (qsizetype i = 0; i < d->wanted.size() && slot < 0; ++i)
                    if (d->wanted[i].compare(c.dataField, Qt::CaseInsensitive) == 0)
                        slot = int(i);
                if (slot < 0) {
                    slot = int(d->wanted.size());
                    d->wanted << c.dataField;
                }
            } else if (!d->missing.contains(c.dataField, Qt::CaseInsensitive)) {
                d->missing << c.dataField;
            }
        }
        d->slotOf.push_back(slot);
    }
    for (size_t i = 0; i < d->slotOf.size(); ++i)
        d->lastOfSlot.push_back(std::find(d->slotOf.begin() + qsizetype(i) + 1, d->slotOf.end(), d->slotOf[i]) == d->slotOf.end());
    d->start();
}

Pager::~Pager() = default;

QString Pager::title() const { return d->title; }
QSize Pager::pageSize() const { return d->pageSize; }
QStringList Pager::missingFields() const { return d->missing; }
int Pager::pageCount() const { return d->pages(); }
int Pager::pagesKnown() const { return int(d->firstRow.size()); }
long Pager::rowsMeasured() const { return d->row; }
bool Pager::measured() const { return d->done(); }

bool Pager::measure(int index, int budgetMs, long rows)
{
    d->restartWhenChanged();
    d->measureTo(index, budgetMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(budgetMs), rows);
    return d->done();
}

bool Pager::measureAll(const std::function<bool(long rows, int pages)>& goOn)
{
    d->restartWhenChanged();
    while (!d->done()) {
        d->measureTo(-1, QDeadlineTimer(50), -1);
        if (!d->done() && goOn && !goOn(d->row, int(d->firstRow.size())))
            break;
    }
    return d->done();
}

Page Pager::page(int index)
{
    const Page* p = d->pageAt(index);
    return p ? *p : Page();
}

Page Pager::walkPage(int index)
{
    Page laidOut;
    const Page* p = d->pageAt(index, &laidOut);
    if (p == &laidOut)
        return laidOut;
    return p ? *p : Page();
}

void Pager::prepare(int index)
{
    d->pageAt(index);
}

int Pager::pagesHeld() const
{
    return int(d->kept.size());
}

long Pager::shaped() const
{
    return d->fitter.shaped();
}

void Pager::pause()
{
    if (d->walker)
        d->walker->pause();
    if (d->layer)
        d->layer->pause();
}

}  // namespace report
