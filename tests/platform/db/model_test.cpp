// The grid model and the bound boxes follow the recordset, and typing goes into the field.
#include "platform/dbmodel/FieldBinding.h"
#include "platform/dbmodel/ListHeader.h"
#include "platform/dbmodel/RecordsetModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace db;

namespace {

Recordset members()
{
    Recordset rs;
    rs.Append("會員編號", adVarWChar, 15);
    rs.Append("累積點數", adInteger);
    rs.Append("生日", adDate);
    rs.Open();
    const struct { const char* no; int points; } rows[] = {{"M001", 5}, {"M002", 0}};
    for (const auto& r : rows) {
        rs.AddNew();
        rs["會員編號"] = QString::fromUtf8(r.no);
        rs["累積點數"] = r.points;
        rs["生日"] = QDate(2000, 1, 2);
        rs.Update();
    }
    rs.MoveFirst();
    return rs;
}

TEST(RecordsetModel, FollowsTheCursorAndItsRows)
{
    Recordset rs = members();
    Recordset grid = rs.Clone();
    dbmodel::RecordsetModel model(grid);
    QSignalSpy moved(&model, &dbmodel::RecordsetModel::currentRowChanged);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "會員編號");
    model.setHeaderData(0, Qt::Horizontal, "編號");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "編號");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "M002");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "2000/01/02");

    rs.AddNew();  // the original adds; the grid on the clone sees it after Update
    rs["會員編號"] = "M003";
    rs.Update();
    EXPECT_EQ(model.rowCount(), 3);
    model.moveTo(2);
    EXPECT_EQ(grid["會員編號"].toString(), "M003");
    EXPECT_EQ(moved.last().at(0).toInt(), 2);
}

// A delete drops just that row from every list on the rows (its own place in each, sorted or
// not): a view keeps its other rows, its current row and its scroll, with no full reset.
TEST(RecordsetModel, ADeleteRemovesJustThatRow)
{
    Recordset rs = members();
    rs.AddNew();
    rs["會員編號"] = "M000";
    rs["累積點數"] = 9;
    rs.Update();  // stored order M001 M002 M000
    Recordset grid = rs.Clone();
    Recordset byCode = rs.Clone();
    byCode.setSort("會員編號");  // M000 M001 M002
    dbmodel::RecordsetModel model(grid);
    dbmodel::RecordsetModel sorted(byCode);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy removedSorted(&sorted, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy resetSorted(&sorted, &QAbstractItemModel::modelReset);
    const QPersistentModelIndex last(model.index(2, 0));

    rs.MoveFirst();
    rs.MoveNext();
    ASSERT_EQ(rs["會員編號"].toString(), "M002");
    rs.Delete();

    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
    ASSERT_EQ(removedSorted.count(), 1);
    EXPECT_EQ(removedSorted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(resetSorted.count(), 0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "M000");
    EXPECT_EQ(sorted.data(sorted.index(1, 0)).toString(), "M001");
    EXPECT_EQ(last.row(), 1);  // the row below moved up with its data

    // Deleting through the list's own cursor, and an added row cancelled, keep the count true.
    model.moveTo(0);
    grid.Delete();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(sorted.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "M000");
    grid.AddNew();
    EXPECT_EQ(model.rowCount(), 2);
    grid.CancelUpdate();
    EXPECT_EQ(model.rowCount(), 1);
}

// A view on the list keeps its current and selected record, and where it is scrolled to, when
// another row is deleted above it, below it or far away; the deleted row's place is taken by the
// next one.
TEST(RecordsetModel, AViewKeepsItsRecordWhenAnotherRowIsDeleted)
{
    const struct {
        const char* name;
        int current;  // the row shown current and selected
        int deleted;
    } cases[] = {
        {"above", 50, 10}, {"just above", 50, 49}, {"just below", 50, 51}, {"far below", 50, 190}, {"the first", 50, 0},
    };
    for (const auto& c : cases) {
        Recordset rs;
        rs.Append("編號", adVarWChar, 10);
        rs.Open();
        for (int i = 0; i < 200; ++i) {
            rs.AddNew();
            rs["編號"] = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
            rs.Update();
        }
        Recordset list = rs.Clone();
        dbmodel::RecordsetModel model(list);
        QTableView view;
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setModel(&model);
        view.resize(300, 400);
        view.show();
        view.setCurrentIndex(model.index(c.current, 0));
        view.scrollTo(model.index(c.current, 0), QAbstractItemView::PositionAtTop);
        const QString shown = view.currentIndex().data().toString();
        const int scrolled = view.verticalScrollBar()->value();

        rs.SetAbsolutePosition(c.deleted + 1);
        rs.Delete();

        EXPECT_EQ(view.currentIndex().data().toString(), shown) << c.name;
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << c.name;
        EXPECT_EQ(selected.first().data().toString(), shown) << c.name;
        EXPECT_EQ(view.verticalScrollBar()->value(), scrolled) << c.name;
        EXPECT_EQ(model.data(model.index(c.deleted, 0)).toString(), QStringLiteral("C%1").arg(c.deleted + 1, 3, 10, QLatin1Char('0')))
            << c.name;
    }
}

// A grid with the list header and a grid with Qt's own header, side by side on one list, show
// the same picture, scroll alike and answer keys alike, whatever rows are taken out or added:
// one at a time, a block at once, more than the header keeps places for, down to none.
TEST(ListHeader, AGridShowsWhatQtsOwnHeaderShows)
{
    Recordset rs;
    rs.Append("編號", adVarWChar, 10);
    rs.Append("名稱", adVarWChar, 20);
    rs.Open();
    int made = 0;
    const auto add = [&rs, &made] {
        rs.AddNew();
        rs["編號"] = QStringLiteral("C%1").arg(made, 4, 10, QLatin1Char('0'));
        rs["名稱"] = QStringLiteral("客戶%1").arg(made++);
        rs.Update();
    };
    for (int i = 0; i < 2600; ++i)
        add();
    Recordset list = rs.Clone();
    dbmodel::RecordsetModel model(list);
    QWidget window;
    QTableView plain(&window), ours(&window);
    for (QTableView* grid : {&plain, &ours}) {
        if (grid == &ours) {
            dbmodel::ListHeader::Install(grid, true)->setRowHeight(18);
        } else {
            grid->setVerticalHeader(new QHeaderView(Qt::Vertical, grid));
            grid->verticalHeader()->setDefaultSectionSize(18);
            grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        }
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setModel(&model);
    }
    plain.setGeometry(0, 0, 300, 250);
    ours.setGeometry(310, 0, 300, 250);
    // The focus stays in a box beside them (keys are sent to each grid): a grid taking the focus
    // paints itself whole, which would hide a row left unpainted.
    QLineEdit elsewhere(&window);
    elsewhere.setGeometry(0, 255, 100, 20);
    window.resize(620, 280);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere.setFocus();
    auto* header = static_cast<dbmodel::ListHeader*>(ours.verticalHeader());

    const auto remove = [&rs](int row, int n) {
        for (int i = 0; i < n && rs.RecordCount() > row; ++i) {
            rs.SetAbsolutePosition(row + 1);
            rs.Delete();
        }
    };
    const auto key = [&](Qt::Key k) {
        for (QTableView* grid : {&plain, &ours})
            QTest::keyClick(grid, k);
    };
    const auto scrollTo = [&](int value) {
        for (QTableView* grid : {&plain, &ours})
            grid->verticalScrollBar()->setValue(value);
    };
    const auto troughClick = [&] {
        for (QTableView* grid : {&plain, &ours}) {
            QScrollBar* bar = grid->verticalScrollBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
        }
        elsewhere.setFocus();  // the click gave it to the grid
    };
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"shown", [&] { plain.setCurrentIndex(model.index(0, 0)); ours.setCurrentIndex(model.index(0, 0)); }},
        {"a row above the current taken out", [&] { plain.setCurrentIndex(model.index(5, 0)); ours.setCurrentIndex(model.index(5, 0)); remove(2, 1); }},
        {"the current row taken out", [&] { remove(4, 1); }},
        {"rows far below taken out", [&] { remove(2300, 5); }},
        {"End", [&] { key(Qt::Key_End); }},
        {"the last row taken out, End in view", [&] { remove(int(rs.RecordCount()) - 1, 1); }},
        {"Page Up", [&] { key(Qt::Key_PageUp); }},
        {"a click in the scroll bar's trough", [&] { scrollTo(0); troughClick(); }},
        {"a row added", [&] { add(); }},
        {"a block taken out", [&] { remove(10, 40); }},
        {"rows added after a block", [&] { add(); add(); }},
        {"more than a hundred taken out one by one", [&] { remove(0, 150); }},  // the last numbers are wider
        {"more taken out than places are kept", [&] { remove(0, dbmodel::ListHeader::kMostKept + 3); }},
        {"Home and Page Down", [&] { key(Qt::Key_Home); key(Qt::Key_PageDown); }},
        {"all but two taken out", [&] { remove(0, int(rs.RecordCount()) - 2); }},
        {"every row taken out", [&] { remove(0, 2); }},
        {"rows added to an empty list", [&] { add(); add(); add(); }},
    };
    for (const auto& s : steps) {
        s.step();
        for (int pass = 0; pass < 3; ++pass)  // layouts and scroll bars follow in posted events
            QCoreApplication::processEvents();
        SCOPED_TRACE(s.name);
        EXPECT_EQ(header->rows(), model.rowCount());
        EXPECT_EQ(ours.currentIndex(), plain.currentIndex());
        EXPECT_EQ(ours.selectionModel()->selectedRows(), plain.selectionModel()->selectedRows());
        const QScrollBar* a = plain.verticalScrollBar();
        const QScrollBar* b = ours.verticalScrollBar();
        EXPECT_EQ(b->maximum(), a->maximum());
        EXPECT_EQ(b->value(), a->value());
        EXPECT_EQ(b->isVisible(), a->isVisible());
        // Each as the screen shows it (not drawn afresh: a row left unpainted shows).
        const auto onScreen = [&window](QTableView& grid) {
            const QRect r = grid.geometry();
            return QGuiApplication::primaryScreen()->grabWindow(window.winId(), r.x(), r.y(), r.width(), r.height()).toImage();
        };
        const QImage seen = onScreen(ours);
        const QImage wanted = onScreen(plain);
        EXPECT_EQ(seen, wanted);
        if (a->isVisible())
            EXPECT_EQ(b->pageStep(), a->pageStep());  // a click in the trough pages as far
    }
    EXPECT_LT(header->count(), model.rowCount() + dbmodel::ListHeader::kMostKept + 1);
}

TEST(FieldBinding, BoxesShowTheRowAndTypingEntersTheField)
{
    Recordset rs = members();
    dbmodel::FieldBinding binding(rs);
    QLineEdit no, points;
    QCheckBox flag;
    binding.bind(&no, "會員編號");
    binding.bind(&points, "累積點數");
    binding.bind(&flag, "累積點數");
    EXPECT_TRUE(flag.isChecked());
    flag.setChecked(false);
    EXPECT_EQ(rs["累積點數"].value(), QVariant(qint64(0)));
    flag.setChecked(true);
    EXPECT_EQ(rs["累積點數"].value(), QVariant(qint64(1)));
    rs.CancelUpdate();
    binding.unbind(&flag);
    EXPECT_EQ(no.text(), "M001");
    rs.MoveNext();
    EXPECT_EQ(no.text(), "M002");
    EXPECT_EQ(points.text(), "0");

    QComboBox kind;
    binding.bind(&kind, "會員編號");
    kind.addItems({"A", "B"});  // filling the list is no edit
    EXPECT_EQ(rs.EditMode(), adEditNone);
    binding.unbind(&kind);

    points.setText("12");
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(rs["累積點數"].value(), QVariant(qint64(12)));
    rs.CancelUpdate();
    EXPECT_EQ(points.text(), "0");

    QSignalSpy failed(&binding, &dbmodel::FieldBinding::writeFailed);
    points.setText("abc");
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(1).toInt(), 3421);

    rs["會員編號"] = "M009";  // code assigning a field shows in the box
    EXPECT_EQ(no.text(), "M009");
    rs.MoveFirst();  // a move saves the edit
    rs.Close();
    EXPECT_EQ(no.text(), "");
}

}  // namespace
