// A report laid out a page at a time.  The pager takes the report's design as it stands when it
// is made and reads the rows from the report's source a stretch at a time: it keeps, besides a
// few laid-out pages near the one last asked for, only where each page starts (its first row,
// a number a page), so a list of any length takes the memory of a few pages.
//
// Where the pages break is found by measuring: each row's height (a value too long for its box
// makes its row grow, and the grown height decides the break, never the design height), with no
// item made and nothing painted.  A page is laid out from where it starts, the same way, so the
// pages laid out one by one are the pages laid out in one pass.  The number of pages ("%P") is
// known once every row is measured; a page laid out before then shows it empty, and is laid out
// again when it is asked for after.  Rows that change in the file (a write on the connection
// since they were read) make the pager measure again from the first row.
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

}  // namespace report
