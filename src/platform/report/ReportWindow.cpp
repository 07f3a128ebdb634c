/*
 * The preview window of a report: a toolbar of print, export, close, zoom and page buttons over a
 * scroll area that shows one rendered page. Its pages come from a shared Pager that is counted as
 * it goes. setPages measures a head start, then a zero-interval single-shot timer drives
 * workAhead, which counts the remaining pages a stretch at a time, then lays out the page after
 * the one shown, then pauses the source. Printing, export and the last-page button first count
 * every page under a LongRun progress dialog. While they run, busy_ is held true so no idle work
 * is started, and the timer is started again afterwards.
 */
#include "platform/report/ReportWindow.h"

#include "platform/report/Paint.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The icon comes from the parent's style, and the button has no caption.
QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// A button that shows its caption, with its access key, beside a theme icon (when the desktop
// has one); its tip is the caption without the key.
QToolButton* MakeTextButton(QWidget* parent, const char* themeIcon, QStyle::StandardPixmap fallback,
                            const QString& caption)
{
    QString tip = caption;
    // Strips a trailing access-key suffix, so "列印(&P)" gives the tip "列印".
    tip.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    QToolButton* b = MakeButton(parent, fallback, tip);
    // When the theme has no icon of that name, the style icon set by MakeButton stays.
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(themeIcon), b->icon()));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

// A long run over a report's pages, with a progress shown once it has taken a moment and 取消;
// the event loop runs between steps.
class LongRun {
public:
    LongRun(QWidget* parent, const QString& title) : dialog_(parent)
    {
        dialog_.setWindowTitle(title);
        dialog_.setObjectName(QStringLiteral("reportProgress"));
        // Blocks only the parent's window; with no parent it blocks the whole application.
        dialog_.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        dialog_.setCancelButtonText(QStringLiteral("取消"));
        // With auto-close and auto-reset off, reaching the maximum neither hides nor resets the
        // dialog, so wasCanceled stays meaningful between steps.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        // The dialog appears only when the run lasts longer than half a second.
        dialog_.setMinimumDuration(500);
    }
    ~LongRun() { dialog_.hide(); }

    // Counting the pages: how far it has come (the end is not known).
    bool counting(int pages)
    {
        // A range of 0 to 0 shows a busy indicator, since the total is not known yet.
        dialog_.setRange(0, 0);
        dialog_.setLabelText(QStringLiteral("計算頁數…　第 %1 頁").arg(pages));
        return step(0);
    }
    // Painting the pages: `what` ("列印", "匯出 PDF") page done of total.  A page takes a few
    // milliseconds: the progress is brought up to date (and 取消 seen) every kStepMs, and at the end.
    bool paging(const QString& what, int done, int total)
    {
        // Updates are throttled to one every 40 ms, except for the first call (the timer is not
        // yet valid) and the last page (done == total). A skipped step still reports a cancel. At
        // 5 ms a page, roughly every eighth page updates.
        if (done < total && lastStep_.isValid() && !lastStep_.hasExpired(kStepMs))
            return !dialog_.wasCanceled();
        lastStep_.start();
        dialog_.setRange(0, total);
        dialog_.setLabelText(QStringLiteral("%1…　第 %2 頁，共 %3 頁").arg(what).arg(done).arg(total));
        return step(done);
    }

private:
    static constexpr int kStepMs = 40;
    QProgressDialog dialog_;
    QElapsedTimer lastStep_;

    bool step(int value)
    {
        dialog_.setValue(value);
        // Running the event loop lets the dialog paint and lets a click on 取消 register.
        QCoreApplication::processEvents();
        return !dialog_.wasCanceled();
    }
};

// Returns true at once when every page is already counted. Otherwise the callback returns false
// once 取消 is pressed, and measureAll's result passes straight through.
bool CountPages(Pager& pages, LongRun& run)
{
    if (pages.measured())
        return true;
    ui::WaitCursor wait;
    return pages.measureAll([&](long, int found) { return run.counting(found); });
}

}  // namespace

// Pages are counted first so the export progress knows its total; a cancelled count returns false
// before anything is written.
bool ExportPdfWithProgress(Pager& pages, const QString& path, QWidget* parent)
{
    LongRun run(parent, pages.title());
    if (!CountPages(pages, run))
        return false;
    ui::WaitCursor wait;
    return ExportPdf(pages, path, [&](int done, int total) { return run.paging(QStringLiteral("匯出 PDF"), done, total); });
}

ReportWindow::ReportWindow(Report* report, std::shared_ptr<Pager> pages, QWidget* parent)
    : QWidget(parent, Qt::Window), report_(report), pages_(std::move(pages))
{
    setWindowTitle(pages_->title());

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    auto* print = MakeTextButton(this, "document-print", QStyle::SP_FileDialogDetailedView, QStringLiteral("列印(&P)"));
    print->setObjectName(QStringLiteral("print"));
    auto* exportButton = MakeTextButton(this, "document-save-as", QStyle::SP_DialogSaveButton, QStringLiteral("匯出(&E)"));
    exportButton->setObjectName(QStringLiteral("export"));
    auto* close = MakeTextButton(this, "window-close", QStyle::SP_DialogCloseButton, QStringLiteral("關閉(&C)"));
    close->setObjectName(QStringLiteral("close"));
    first_ = MakeButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("第一頁"));
    previous_ = MakeButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("上一頁"));
    next_ = MakeButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("下一頁"));
    last_ = MakeButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("最後一頁"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(80);
    pageLabel_->setAlignment(Qt::AlignCenter);
    zoomBox_ = new QComboBox(this);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Index 2 is the 100% entry.
    zoomBox_->setCurrentIndex(2);

    bar->addWidget(print);
    bar->addWidget(exportButton);
    bar->addWidget(close);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addSpacing(12);
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addStretch();

    // The canvas is created without a parent; setWidget hands it to the scroll area.
    canvas_ = new QLabel;
    canvas_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    // Resizable, so the label fills the viewport and its centre alignment centres a page smaller
    // than the window.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(print, &QToolButton::clicked, this, &ReportWindow::printReport);
    connect(exportButton, &QToolButton::clicked, this, &ReportWindow::exportPdf);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    connect(first_, &QToolButton::clicked, this, &ReportWindow::firstPage);
    connect(previous_, &QToolButton::clicked, this, &ReportWindow::previousPage);
    connect(next_, &QToolButton::clicked, this, &ReportWindow::nextPage);
    connect(last_, &QToolButton::clicked, this, &ReportWindow::lastPage);
    // Uses activated (user choices only) rather than index changes, so setZoom's own
    // setCurrentIndex does not call setZoom again.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });

    ahead_ = new QTimer(this);
    // A single shot at interval 0 runs workAhead once the event loop is free; each stretch that
    // leaves work undone starts it again.
    ahead_->setSingleShot(true);
    ahead_->setInterval(0);
    connect(ahead_, &QTimer::timeout, this, &ReportWindow::workAhead);

    resize(920, 760);
    setPages(pages_);
}

void ReportWindow::setPages(std::shared_ptr<Pager> pages)
{
    pages_ = std::move(pages);
    setWindowTitle(pages_->title());
    // A new pager always starts on its first page.
    page_ = 0;
    // A short list is counted before it is shown; a long one goes on while the program is idle.
    pages_->measure(-1, kHeadStartMs, kHeadStartRows);
    refresh();
}

Document ReportWindow::document() const
{
    return EveryPage(*pages_);
}

QString ReportWindow::pageText() const
{
    const int count = pageCount();
    // While the count is unknown, the total reads "?", as in "3 / ?".
    return QStringLiteral("%1 / %2").arg(page_ + 1).arg(count < 0 ? QStringLiteral("?") : QString::number(count));
}

void ReportWindow::showPage(int index)
{
    index = std::max(0, index);
    // An unfinished pager is measured for the wanted index before that index is clamped to the
    // page count.
    if (!pages_->measured())
        pages_->measure(index);
    const int count = pageCount();
    // While the count is unknown the index stands as asked. Once it is known the index is clamped:
    // index 7 of 5 pages shows page 4, and with 0 pages it shows 0.
    page_ = count < 0 ? index : std::min(index, std::max(0, count - 1));
    refresh();
}

void ReportWindow::setZoom(double zoom)
{
    // The zoom is kept within 0.1 to 8. A value that is not one of the presets leaves the combo
    // box as it was.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    refresh();
}

void ReportWindow::firstPage() { showPage(0); }
void ReportWindow::previousPage() { showPage(page_ - 1); }
void ReportWindow::nextPage() { showPage(page_ + 1); }

void ReportWindow::lastPage()
{
    // The last page needs the full count, so it is counted with progress first; a cancel leaves
    // the current page shown.
    if (!countPages())
        return;
    showPage(pageCount() - 1);
}

void ReportWindow::updateNavigation()
{
    const int count = pageCount();
    // While the count is unknown, next and last stay enabled.
    const bool more = count < 0 || page_ + 1 < count;
    pageLabel_->setText(pageText());
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(more);
    last_->setEnabled(more);
}

void ReportWindow::refresh()
{
    updateNavigation();
    // Rendering at zoom times the device pixel ratio, then tagging the image with that ratio,
    // keeps the page sharp on high-DPI screens at its logical size.
    const double ratio = devicePixelRatioF();
    QImage img = RenderPage(pages_->page(page_), pages_->pageSize(), zoom_ * ratio);
    img.setDevicePixelRatio(ratio);
    canvas_->setPixmap(QPixmap::fromImage(img));
    // Showing a new page means the page after it has not been laid out ahead yet.
    prepared_ = false;
    // During a long run busy_ keeps the idle work off; each run starts the timer itself when it
    // ends.
    if (!busy_)
        ahead_->start();
}

// Idle work, a stretch at a time: the pages counted on, then the next page laid out ahead; with
// nothing left to do the file is let go of.
void ReportWindow::workAhead()
{
    if (busy_)
        return;
    if (!pages_->measured()) {
        // The pager is measured for kStretchMs; a true result means every page is now counted.
        if (pages_->measure(-1, kStretchMs))
            refresh();  // the number of pages is known: the page shows it
        else
            ahead_->start();
        return;
    }
    if (!prepared_) {
        prepared_ = true;
        // Only a next page that exists is laid out ahead; otherwise this falls through to pausing
        // the source.
        if (page_ + 1 < pageCount()) {
            pages_->prepare(page_ + 1);
            ahead_->start();
            return;
        }
    }
    pages_->pause();
}

bool ReportWindow::countPages()
{
    if (pages_->measured())
        return true;
    bool counted = false;
    {
        const QScopedValueRollback busy(busy_, true);  // cleared however the run ends
        LongRun run(this, pages_->title());
        counted = CountPages(*pages_, run);
    }
    // The buttons are updated even after a cancel, since the count may be known now.
    updateNavigation();
    return counted;
}

void ReportWindow::printReport()
{
    if (!countPages())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages_->title());
    QPrintDialog dialog(&printer, this);
    // The max keeps the dialog's range valid when there are no pages.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (ui::ShowModal(&dialog) != QDialog::Accepted)
        return;
    // Both stay 0 unless the user picked a range or the current page, whose 1-based number is
    // page_ + 1.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_ + 1;
    }
    bool printed = false;
    {
        const QScopedValueRollback busy(busy_, true);  // cleared however the run ends
        LongRun run(this, pages_->title());
        ui::WaitCursor wait;
        printed = PrintPages(*pages_, printer, from, to,
                             [&](int done, int total) { return run.paging(QStringLiteral("列印"), done, total); });
    }
    // workAhead did nothing while busy, so the idle work is restarted here.
    ahead_->start();
    // A print the user aborted gets no message; any other failure shows "無法列印".
    if (!printed && printer.printerState() != QPrinter::Aborted)
        ui::MsgBox(QStringLiteral("無法列印"), ui::Buttons::OK, ui::Icon::Exclamation, pages_->title());
}

void ReportWindow::exportPdf()
{
    const QString path = AskSaveFileName(pages_->title(), pages_->title() + QStringLiteral(".pdf"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    bool written = false;
    {
        const QScopedValueRollback busy(busy_, true);  // cleared however the run ends
        written = ExportPdfWithProgress(*pages_, path, this);
    }
    updateNavigation();
    ahead_->start();
    // A failure says why itself; a file written says where it is.
    if (written)
        ui::MsgBox(QStringLiteral("報表已匯出成 PDF 檔：") + QStringLiteral("\r\n") + QFileInfo(path).absoluteFilePath(),
                   ui::Buttons::OK, ui::Icon::Information, pages_->title());
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // onQueryClose may refuse the close; with no report or no handler, the window always closes.
    if (report_ && report_->onQueryClose && !report_->onQueryClose(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ReportWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape closes the window only when no modifier other than the keypad flag is held.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            close();
            return;
        }
        break;
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: previousPage(); return;
    // Home and End move only with Ctrl; plain presses go to the base class.
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) { firstPage(); return; }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) { lastPage(); return; }
        break;
    default: break;
    }
    // Keys not handled here reach QWidget's own handling.
    QWidget::keyPressEvent(event);
}

}  // namespace report
