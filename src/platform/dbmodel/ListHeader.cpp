#include "platform/dbmodel/ListHeader.h"

#include <QEvent>
#include <QTableView>
#include <algorithm>

namespace dbmodel {

// What the header itself is shown: as many sections as the list has rows and places kept, the
// list's own row captions for its rows.
class ListHeader::Sections : public QAbstractTableModel {
public:
    explicit Sections(ListHeader* header) : QAbstractTableModel(header), header_(header) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        QAbstractItemModel* list = header_->list_;
        if (!list || orientation != Qt::Vertical || section >= header_->rows_)
            return {};
        return list->headerData(section, orientation, role);
    }

    void reset(int sections)
    {
        beginResetModel();
        count = sections;
        endResetModel();
    }
    void append(int n)
    {
        beginInsertRows({}, count, count + n - 1);
        count += n;
        endInsertRows();
    }
    void dropLast(int n)
    {
        beginRemoveRows({}, count - n, count - 1);
        count -= n;
        endRemoveRows();
    }
    void captionsChanged(int first, int last) { emit headerDataChanged(Qt::Vertical, first, last); }

    int count = 0;

private:
    ListHeader* header_;
};

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent), sections_(new Sections(this))
{
    setSectionResizeMode(QHeaderView::Fixed);
}

ListHeader* ListHeader::Install(QTableView* grid, bool shown)
{
    auto* header = new ListHeader(grid);
    grid->setVerticalHeader(header);
    header->setVisible(shown);
    return header;
}

void ListHeader::setModel(QAbstractItemModel* model)
{
    if (list_ == model)
        return;
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = model;
    QHeaderView::setModel(sections_);
    listReset();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &ListHeader::listReset);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ListHeader::listReset);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ListHeader::listReset);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            listInserted(first, last);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            listRemoved(first, last);
    });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        measuredRows_ = -1;
        if (orientation == Qt::Vertical && first <= std::min(last, rows_ - 1))
            sections_->captionsChanged(first, std::min(last, rows_ - 1));
    });
    connect(model, &QObject::destroyed, this, [this] { sections_->reset(rows_ = kept_ = 0); });
}

void ListHeader::setSelectionModel(QItemSelectionModel* selectionModel)
{
    // The grid hands on its own, which is over the list, not over the header's sections: the
    // header keeps the one it made (it marks no selected row).
    if (selectionModel && selectionModel->model() == sections_)
        QHeaderView::setSelectionModel(selectionModel);
}

void ListHeader::setRowHeight(int pixels)
{
    giveBackKept();
    setDefaultSectionSize(pixels);
}

void ListHeader::listReset()
{
    // A header shown anew keeps the sections it had hidden: the kept places go first.
    giveBackKept();
    rows_ = list_ ? list_->rowCount() : 0;
    measuredRows_ = -1;
    sections_->reset(rows_);
}

void ListHeader::listInserted(int first, int last)
{
    const int n = last - first + 1;
    // All rows are of one height: which section a new row takes does not matter, only how many
    // are shown.  Kept places are taken first.
    const int taken = std::min(n, kept_);
    for (int i = 0; i < taken; ++i)
        showSection(rows_ + i);
    rows_ += taken;
    kept_ -= taken;
    if (n > taken) {
        rows_ += n - taken;
        sections_->append(n - taken);
    }
    repaintGrid();
}

void ListHeader::listRemoved(int first, int last)
{
    const int n = last - first + 1;
    if (kept_ + n > kMostKept || n > 16) {
        rows_ -= n;
        kept_ += n;
        giveBackKept();
        return;
    }
    // The last sections shown are hidden; the grid lays its rows out anew from there.
    for (int i = 0; i < n; ++i)
        hideSection(--rows_);
    kept_ += n;
    if (rows_ == 0)
        giveBackKept();  // an empty list has no header to show
    repaintGrid();
}

void ListHeader::repaintGrid()
{
    // The rows after the change have moved a place: the grid paints what it shows anew (hiding
    // or showing a section at the end repaints only there; Qt's own header has the grid repaint
    // whenever its count changes).
    if (auto* grid = qobject_cast<QAbstractItemView*>(parentWidget()))
        grid->viewport()->update();
}

QSize ListHeader::sizeHint() const
{
    if (kept_ == 0)
        return QHeaderView::sizeHint();
    if (measuredRows_ != rows_) {
        QSize widest(0, 0);
        const int first = std::min(rows_, 100);
        for (int i = 0; i < first; ++i)
            widest = widest.expandedTo(sectionSizeFromContents(i));
        for (int i = std::max(first, rows_ - 100); i < rows_; ++i)
            widest = widest.expandedTo(sectionSizeFromContents(i));
        measured_ = widest;
        measuredRows_ = rows_;
    }
    return measured_;
}

void ListHeader::changeEvent(QEvent* event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measuredRows_ = -1;
}

void ListHeader::giveBackKept()
{
    if (kept_ == 0)
        return;
    const int n = kept_;
    kept_ = 0;
    sections_->dropLast(n);
}

}  // namespace dbmodel
