// The row header of a list grid whose rows all have one height (a record window's list, the
// pickers' lists, the batch e-mail grids).
//
// Qt's own header keeps an entry for every row and walks all of them whenever the count of rows
// goes down: taking one row out of a million-row list costs milliseconds, whichever row it is.
// This header hears of the list's rows through a count of its own.  A row taken out of the list
// leaves its place at the end of the header, hidden (nothing shows it, no key or click reaches
// it, the scroll bar does not count it); the next row added takes it back.  The places so kept
// are given back in one step once there are many of them, and whenever the list is shown anew.
// What the user sees, scrolls and clicks is what a plain header gives.
#pragma once

#include <QHeaderView>
#include <QPointer>

class QTableView;

namespace dbmodel {

class ListHeader : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent = nullptr);

    // Puts a ListHeader on the grid (hidden: the grid shows no row header), its rows all of one
    // height (Fixed); returns it.
    static ListHeader* Install(QTableView* grid, bool shown = false);

    void setModel(QAbstractItemModel* model) override;
    // As wide as Qt's header would be: the widest caption of the first and the last hundred rows
    // (Qt's own looks at the last hundred sections, kept places included).
    QSize sizeHint() const override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    // Every row this height, in pixels.
    void setRowHeight(int pixels);
    // The list's rows (count() also counts the places kept at the end).
    int rows() const { return rows_; }
    // Places kept at the end for rows taken out.
    int kept() const { return kept_; }

    // At most this many places are kept; one more row taken out gives them all back at once.
    static constexpr int kMostKept = 1024;

protected:
    void changeEvent(QEvent* event) override;

private:
    void listReset();
    void listInserted(int first, int last);
    void listRemoved(int first, int last);
    void giveBackKept();
    void repaintGrid();

    class Sections;
    Sections* sections_ = nullptr;
    QPointer<QAbstractItemModel> list_;
    int rows_ = 0;
    int kept_ = 0;
    mutable QSize measured_;
    mutable int measuredRows_ = -1;
};

}  // namespace dbmodel
