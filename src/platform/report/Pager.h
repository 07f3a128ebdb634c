// A report laid out a page at a time.  The pager takes the report's design as it stands when it
// is made and reads the rows from the report's source a stretch at a time: it keeps, besides a
// few laid-out pages near the one last asked for, where each page starts and how each row's
// values are set, so a list of any length takes the memory of a few pages and a few bytes a row.
//
// Where the pages break is found by measuring: each row's values are set to print whole (a value
// too long for its box set smaller or over several lines, its row grown), with no item made and
// nothing painted.  A page is laid out from where it starts, its rows set as measuring set them,
// so the pages laid out one by one are the pages laid out in one pass.  The number of pages
// ("%P") is known once every row is measured; a page laid out before then shows it empty, and is
// laid out again when it is asked for after.  Rows that change in the file (a write on the
// connection since they were read) make the pager measure again from the first row.
//
// Words used below:
//   measured row   a row whose band height is known: rows 0 .. rowsMeasured() - 1.
//   page start     the first row of a page: firstRow[p] for page p (page 0 starts at row 0).
//   setting        how a row's values are set: for each value that does not fit its box on one
//                  line in its own font, the size it takes, its height and whether it wraps.
//   grown height   a detail band's height once its values are set: its design height plus the
//                  most any value set over lines pushes what stands below it down.
//   kept page      a page laid out and held for a move to it (at most kPagesKept, the least
//                  recently used let go first).
//
// Invariants:
//   1. The page starts are increasing, and each one is a measured row (or, for the report
//      footer's page of its own, the number of rows).
//   2. Every measured row's setting is held, row r's in fittings[fittedFrom[r], fittedFrom[r+1]);
//      fittedFrom has rowsMeasured() + 1 entries.
//   3. A page break falls before a row when that row's GROWN height would take the page's rows
//      past the page footer's top, unless it is the page's first detail (a row taller than a
//      page prints alone).  Every other row ends at or above the page footer's top.
//   4. A page is laid out only once it is known to its end (its next page's start found, or
//      every row measured); its rows are laid out with the settings held for them, so laying a
//      page out sets no value and finds the heights measuring found.
//   5. A kept page laid out before the number of pages was known is laid out again when asked
//      for after, if it shows that number.
//   6. A change in the rows (RowCursor::changed) drops the starts, the settings and the kept
//      pages: measuring begins again at row 0.
#pragma once

#include "platform/report/Report.h"

#include <functional>
#include <memory>

namespace report {

class Pager : public Pages {
public:
    explicit Pager(const Report& report);
    Pager(const Report& report, std::shared_ptr<const RowSource> rows);
    ~Pager() override;
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    QString title() const override;
    QSize pageSize() const override;
    QStringList missingFields() const;  // bound columns the rows do not have (printed blank)

    int pageCount() const override;  // -1 while not every row is measured
    int pagesKnown() const;    // pages found so far (their first row known): at least 1
    long rowsMeasured() const;
    bool measured() const;     // every row measured: the number of pages is known

    // Measures on until page `index` (0-based) is known to its end, or every row is measured
    // (index < 0), or more than `budgetMs` (>= 0) or `rows` (>= 0) have gone.  Returns measured().
    bool measure(int index = -1, int budgetMs = -1, long rows = -1);
    // Measures every row, asking `goOn` now and then (rows measured, pages found); false from it
    // stops.  Returns measured().
    bool measureAll(const std::function<bool(long rows, int pages)>& goOn);

    // Page `index` laid out (what it needs measured first); an empty page past the last.
    Page page(int index) override;
    // The same, laid out without keeping it (a page already kept is taken from there).
    Page walkPage(int index) override;
    // Lays the page out ahead into the pages kept, for a move to it.
    void prepare(int index);
    int pagesHeld() const;  // pages kept laid out
    // How many times a value was set by the shaper so far: measuring sets each value that does
    // not fit its box by the widths its characters can have, and laying a page out none.
    long shaped() const;
    static constexpr int kPagesKept = 8;
    // Lets go of the file until rows are read again.
    void pause();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Every page of the pager, laid out in one document.
Document EveryPage(Pager& pager);

}  // namespace report
