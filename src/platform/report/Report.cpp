/*
 * Holds the report model: sections and their controls, a snapshot of rows, the text a field value
 * prints as, lookups over laid-out pages, and the Report that owns five sections, a data source
 * and at most one preview window. Every lookup by name ignores case and takes the first match.
 * Layout builds a Pager, measures it, then walks each page into a Document. Show and ExportReport
 * both run startUp first, which calls the onStartUp hook only the first time. The window is held
 * through a QPointer, so a window deleted on close leaves the pointer null.
 */
#include "platform/report/Report.h"

#include "platform/report/Pager.h"
#include "platform/report/Paint.h"
#include "platform/report/ReportWindow.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Case-insensitive match used by every name lookup here, so "Detail" and "detail" name the same
// section.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- Sections ------------------------------------------------------------------------------------

Control& Section::control(const QString& controlName)
{
    // The first control with the name wins; a later one with the same name cannot be reached this
    // way.
    for (Control& c : controls)
        if (SameName(c.name, controlName))
            return c;
    throw ReportError(QStringLiteral("Control %1 not found in section %2").arg(controlName, name));
}

const Control& Section::control(const QString& controlName) const
{
    // The non-const lookup changes nothing, so the const overload reuses it.
    return const_cast<Section*>(this)->control(controlName);
}

Control& Section::addLabel(const QString& controlName, const QString& caption, int left, int top, int width,
                           int height, const Font& font, Align align)
{
    // The other add methods build on this one and then change the kind, so each control starts out
    // as a label.
    Control c;
    c.name = controlName;
    c.kind = ControlKind::Label;
    c.caption = caption;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.font = font;
    c.align = align;
    controls.push_back(std::move(c));
    return controls.back();
}

Control& Section::addField(const QString& controlName, const QString& dataField, int left, int top, int width,
                           int height, const Font& font, Align align)
{
    Control& c = addLabel(controlName, QString(), left, top, width, height, font, align);
    c.kind = ControlKind::Field;
    c.dataField = dataField;
    return c;
}

Control& Section::addLine(const QString& controlName, int left, int top, int width, int height)
{
    // Font and alignment stay at addLabel's defaults.
    Control& c = addLabel(controlName, QString(), left, top, width, height);
    c.kind = ControlKind::Line;
    return c;
}

Control& Section::addBox(const QString& controlName, int left, int top, int width, int height)
{
    Control& c = addLabel(controlName, QString(), left, top, width, height);
    c.kind = ControlKind::Box;
    return c;
}

// ---- Snapshot ------------------------------------------------------------------------------------

Snapshot::Snapshot(QStringList columns) : columns_(std::move(columns))
{
    // When two columns differ only in case, the first keeps the key: for columns "Id" and "ID",
    // "id" maps to 0.
    for (int i = 0; i < columns_.size(); ++i) {
        const QString key = columns_[i].toLower();
        if (!index_.contains(key))
            index_.insert(key, i);
    }
}

int Snapshot::columnIndex(const QString& name) const
{
    // An unknown column gives -1.
    return index_.value(name.toLower(), -1);
}

QVariant Snapshot::value(int row, const QString& column) const
{
    int c = columnIndex(column);
    // An unknown column reads as a null QVariant. The row is indexed without a check, so it must
    // be below the number of rows added.
    return c < 0 ? QVariant() : rows_[size_t(row)].value(c);
}

void Snapshot::addRow(QVariantList values)
{
    // Pads with null values or drops extras, so every row holds exactly one value per column: with
    // 3 columns, a row of 5 values keeps the first 3.
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

QString FieldText(const QVariant& value)
{
    // Null or invalid values print as an empty string.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/M/d"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight prints as its date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy/M/d"));
        return dt.toString(QStringLiteral("yyyy/M/d HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // The 'g' format with 15 significant digits prints 0.1 as "0.1" rather than its binary
        // tail.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// ---- Pages ---------------------------------------------------------------------------------------

QStringList Page::texts() const
{
    QStringList out;
    for (const Item& it : items)
        if (it.kind == Item::Kind::Text)
            out << it.text;
    return out;
}

std::vector<const Item*> Page::itemsOf(const QString& sectionName) const
{
    std::vector<const Item*> out;
    for (const Item& it : items)
        if (SameName(it.section, sectionName))
            out.push_back(&it);
    return out;
}

const Item* Page::find(const QString& controlName, int row) const
{
    for (const Item& it : items)
        if (SameName(it.control, controlName) && (row < 0 || it.row == row))
            return &it;
    return nullptr;
}

int Page::detailCount() const
{
    // Counts runs of the same row number; items with a negative row are skipped without ending the
    // run. Rows 0,0,-1,1 give 2, but rows 0,1,0 give 3.
    int n = 0, last = -1;
    for (const Item& it : items)
        if (it.row >= 0 && it.row != last) {
            ++n;
            last = it.row;
        }
    return n;
}

// ---- Report --------------------------------------------------------------------------------------

struct Report::WindowRef {
    // QPointer turns null once the window is deleted, so Show then opens a fresh one.
    QPointer<ReportWindow> window;
};

Report::Report(const QString& title, const QString& reportHeader, const QString& pageHeader,
               const QString& detail, const QString& pageFooter, const QString& reportFooter)
    : title_(title), window_(std::make_unique<WindowRef>())
{
    // section(SectionKind) indexes by the enum's value, so this order must match the kinds'
    // values.
    sections_.resize(5);
    const QString names[5] = {reportHeader, pageHeader, detail, pageFooter, reportFooter};
    const SectionKind kinds[5] = {SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::Detail,
                                  SectionKind::PageFooter, SectionKind::ReportFooter};
    for (int i = 0; i < 5; ++i) {
        sections_[size_t(i)].name = names[i];
        sections_[size_t(i)].kind = kinds[i];
    }
}

Report::~Report()
{
    // The open window is detached from this report and closed before the report goes.
    closeWindow();
}

Section& Report::section(const QString& name)
{
    for (Section& s : sections_)
        if (SameName(s.name, name))
            return s;
    throw ReportError(QStringLiteral("Section %1 not found").arg(name));
}

const Section& Report::section(const QString& name) const
{
    return const_cast<Report*>(this)->section(name);
}

Section& Report::section(SectionKind kind)
{
    // The kind indexes the five sections directly, with no check.
    return sections_[size_t(kind)];
}

const Section& Report::section(SectionKind kind) const
{
    return sections_[size_t(kind)];
}

Control& Report::control(const QString& name)
{
    // Searches the sections in order and returns the first control with the name in any of them.
    for (Section& s : sections_)
        for (Control& c : s.controls)
            if (SameName(c.name, name))
                return c;
    throw ReportError(QStringLiteral("Control %1 not found").arg(name));
}

void Report::setDataSource(Snapshot rows)
{
    // The snapshot is wrapped in SnapshotRows so it serves as the row source.
    source_ = SnapshotRows(std::move(rows));
}

void Report::setDataSource(std::shared_ptr<const RowSource> rows)
{
    source_ = std::move(rows);
}

void Report::clearDataSource()
{
    source_ = nullptr;
}

bool Report::hasDataSource() const
{
    return bool(source_);
}

QDate Report::printDate() const
{
    // With no print date set, each call gives the current day.
    return printDate_.isValid() ? printDate_ : ui::Today();
}

Document EveryPage(Pager& pager)
{
    Document doc;
    doc.title = pager.title();
    doc.pageSize = pager.pageSize();
    doc.missingFields = pager.missingFields();
    // measure must run before pageCount is read, since pages are walked by index.
    pager.measure();
    for (int i = 0; i < pager.pageCount(); ++i)
        doc.pages.push_back(pager.walkPage(i));
    return doc;
}

Document Report::layout() const
{
    // Each call lays out with a fresh Pager, so nothing is kept between calls.
    Pager pager(*this);
    return EveryPage(pager);
}

Document Report::layout(const Snapshot& rows) const
{
    Pager pager(*this, SnapshotRows(rows));
    return EveryPage(pager);
}

void Report::startUp()
{
    // The guard keeps onStartUp to the first Show or export.
    if (started_)
        return;
    started_ = true;
    if (onStartUp)
        onStartUp(*this);
}

void Report::Show()
{
    startUp();
    // A new Pager on each Show picks up any change since the last one.
    auto pages = std::make_shared<Pager>(*this);
    // An open window gets the new pages and is brought forward, rather than a second window being
    // opened.
    if (ReportWindow* w = window_->window.data()) {
        w->setPages(std::move(pages));
        w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    auto* w = new ReportWindow(this, std::move(pages));
    // The window deletes itself on close, which clears window_'s QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    window_->window = w;
    w->show();
}

ReportWindow* Report::window() const
{
    return window_->window.data();
}

void Report::closeWindow()
{
    // A report kept until the process ends outlives the application object: its window can
    // no longer be closed then, and the process is going away anyway.
    if (!QCoreApplication::instance()) {
        window_->window = nullptr;
        return;
    }
    if (ReportWindow* w = window_->window.data()) {
        // The report is detached first, then the window is closed and deleted.
        w->detachReport();
        // A report kept for reuse may outlive the application object; its window can then
        // no longer be torn down and is left to the process exit.
        if (QCoreApplication::instance()) {
            w->close();
            delete w;
        }
    }
    // Cleared on every path, so window() returns null afterwards.
    window_->window = nullptr;
}

bool Report::ExportReport(const QString& fileName)
{
    startUp();
    QString path = fileName;
    // With no name given, the user is asked, with the title plus ".pdf" offered; a cancelled
    // dialog gives an empty path and returns false.
    if (path.isEmpty())
        path = AskSaveFileName(title_, title_ + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    Pager pager(*this);
    return ExportPdfWithProgress(pager, path, nullptr);
}

QString AskSaveFileName(const QString& title, const QString& suggestedName)
{
    // The filter uses the "description|pattern" form.
    return ui::GetSaveFileName(title, suggestedName, QStringLiteral("PDF (*.pdf)|*.pdf"));
}

}  // namespace report
