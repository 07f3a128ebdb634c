// The modeless preview of a report laid out a page at a time: page navigation, zoom, printing
// and export to PDF.  It shows its first page at once; the pages after it are measured while the
// program is idle (a stretch at a time, so that input is answered), and each page is laid out
// when it is shown.  Printing, export and a move to the last page before every page is measured
// run with a progress and 取消, the event loop running.
#pragma once

#include "platform/report/Pager.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressDialog;
class QScrollArea;
class QTimer;
class QToolButton;

namespace report {

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ReportWindow(Report* report, std::shared_ptr<Pager> pages, QWidget* parent = nullptr);

    // The pages shown, and every page laid out at once (for tests: a long report lays out all).
    Pager& pages() const { return *pages_; }
    Document document() const;
    void setPages(std::shared_ptr<Pager> pages);
    int currentPage() const { return page_; }  // 0-based
    int pageCount() const { return pages_->pageCount(); }  // -1 while the pages are being counted
    double zoom() const { return zoom_; }
    QString pageText() const;                  // what the page read-out shows, "1 / 12" ("1 / ?" while counting)
    Report* report() const { return report_; }
    void detachReport() { report_ = nullptr; }

    // Before it is shown a list is counted for up to this long (a short one to its end); after,
    // a stretch of counting at a time while the program is idle.
    static constexpr int kHeadStartMs = 150;
    static constexpr long kHeadStartRows = 5000;
    static constexpr int kStretchMs = 20;

public slots:
    void showPage(int index);
    void setZoom(double zoom);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void printReport();
    void exportPdf();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Report* report_;
    std::shared_ptr<Pager> pages_;
    int page_ = 0;
    double zoom_ = 1.0;
    bool busy_ = false;       // a long run (counting, printing, export) is going on
    bool prepared_ = false;   // the page after the one shown is laid out ahead
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QScrollArea* scroll_;
    QLabel* canvas_;
    QTimer* ahead_;

    void refresh();
    void updateNavigation();
    void workAhead();
    bool countPages();  // every page measured, with a progress on a long run; false when stopped
};

// Exports the pages to PDF with a progress and 取消 on a long run (counting the pages first when
// needed); a failure is said in the export failure box.  False when no file was written.
bool ExportPdfWithProgress(Pager& pages, const QString& path, QWidget* parent);

}  // namespace report
