// Painting a laid-out report: one routine for the preview, PDF and the printer.  The painter's
// logical unit is the twip; fonts are sized in twips (1 point = 20 twips).
#pragma once

#include "platform/report/Report.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace report {

// The installed face that stands in for a design font family: the Windows Ming faces go to a
// CJK serif face, Arial to a metric-compatible sans face.
QStringList FacesFor(const QString& designFamily);
// The QFont for a design font, its pixel size in twips.
QFont ResolveFont(const Font& font);

// Paints one page; the painter's coordinates must be twips.
void PaintPage(QPainter& painter, const Page& page);

// Told after each page painted (pages done, pages in all); false stops the run.
using PageProgress = std::function<bool(int done, int total)>;

// Writes every page to a PDF at 1440 dpi, a page at a time, whole or not at all: a run stopped
// by `progress` or failing leaves no file (an earlier one stays).  The pages must all be
// measured (pageCount() known).  False (with the VB file error number in *vbError, 0 when
// stopped) when no file was written; a page that cannot be laid out (its rows unreadable) throws
// its error once the file is removed.
bool WritePdf(Pages& pages, const QString& path, long* vbError = nullptr, const PageProgress& progress = {});
bool WritePdf(const Document& doc, const QString& path, long* vbError = nullptr);
// The same for the user: a failure is said in the export failure box (its number, what
// happened, the file, what to do); a run stopped says nothing.
bool ExportPdf(Pages& pages, const QString& path, const PageProgress& progress = {});

// Prints every page (or from..to, 1-based, when given) on a printer already set up, a page at a
// time; false when the printer cannot start or `progress` stops the run.
bool PrintPages(Pages& pages, QPrinter& printer, int fromPage = 0, int toPage = 0, const PageProgress& progress = {});

// A page as a picture at 96 dpi times zoom, on white.
QImage RenderPage(const Page& page, QSize pageSize, double zoom);

// ---- Values printed whole ------------------------------------------------------------------------

// The smallest type a value is set in to keep it on its line or within its band (points).
inline constexpr double kReadableMinimum = 7.0;

// How a value is set to print whole in a box `width` wide and `height` high: on one line in its
// own font when it fits; else on one line in a smaller size, down to the readable minimum; else
// over several lines, in the largest size whose lines fit `room` (the box and the free space
// below it).  When not even the readable minimum fits there, a box that may grow takes the lines
// the value needs at that size; one that may not takes a smaller size still.
struct FittedText {
    Font font;
    int height = 0;  // the height the value takes: the box's own when it stays on one line
    bool wrapped = false;
};

class TextFitter {
public:
    TextFitter();
    ~TextFitter();
    TextFitter(const TextFitter&) = delete;
    TextFitter& operator=(const TextFitter&) = delete;

    FittedText fit(const QString& text, const Font& font, int width, int height, int room, bool mayGrow);
    // Whether the text fits one line of that width in its own font (the first test of fit).
    bool fitsOneLine(const QString& text, const Font& font, int width);
    // The height a text takes wrapped to lines of that width, as the painting sets it (whole
    // twips, rounded up).  A text of Chinese characters alone is broken by their advances, as
    // the shaper breaks it, without setting it.
    int wrappedHeight(const QString& text, const Font& font, int width);
    // How many times a text was set by the shaper (on one line or wrapped) so far: a text of
    // Chinese characters, digits and signs is measured on one line by adding up its
    // characters, one of Chinese characters alone is wrapped by them, a value that fits its box
    // by the widths its characters can have is not set at all, and no text is set twice in the
    // same font (and width).
    long shaped() const;

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    const QFont& fontFor(const Font& font);
    qreal oneLineWidth(const QString& text, const Font& font);
};

}  // namespace report
