/*
 * Gives a customer batch e-mail window: a candidate grid read from a filtered and sorted query a
 * block at a time, a recipient grid, and subject, attachment and body boxes. Both lists are
 * in-memory contact recordsets from batchmail::NewContactList, shown through RecordsetModel;
 * candidateReader_ holds the running query, and CandidateGridModel calls ReadCandidateBlock when
 * the grid is scrolled to the end. Moving a row copies it into the other list and deletes it from
 * its own; moves toward the candidates, and moving all, first read every remaining candidate. 發信
 * builds one message per recipient and sends them while SetBusy locks the window and closeEvent
 * refuses to close it.
 */
#include "output/frm客戶批次發信1.h"

#include "core/Globals.h"
#include "core/numbering/ListFillers.h"
#include "core/WindowHelpers.h"
#include "output/OutputWindows.h"
#include "output/TextRows.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/ListHeader.h"
#include "platform/dbmodel/RecordsetModel.h"
#include "platform/mail/Mail.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/CellDelegate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using vb::Px;

// Every argument is in twips and converted with Px, like the constants below.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QString EmailOf(db::Recordset& rs) { return vb::Nz(rs.value(QStringLiteral("e-mail"))); }

// The candidate grid's model: scrolled to the end of the rows read, it asks the window for more.
class CandidateGridModel : public dbmodel::RecordsetModel {
public:
    CandidateGridModel(const db::Recordset& rs, QObject* parent, std::function<bool()> more, std::function<void()> read)
        : RecordsetModel(rs, parent), more_(std::move(more)), read_(std::move(read))
    {
    }
    // Only the top level can fetch more, and only while more_ is set; more_ asks whether
    // candidateReader_ has rows left.
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && more_ && more_(); }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid() && read_)
            read_();
    }
    // The window is going: its reader with it.
    void leaveWindow()
    {
        // The model is a QObject child of the window, so it is deleted in ~QObject, after the
        // window's members such as candidateReader_ are gone; with both functions cleared,
        // canFetchMore answers false and fetchMore does nothing in that gap.
        more_ = nullptr;
        read_ = nullptr;
    }

private:
    std::function<bool()> more_;
    std::function<void()> read_;
};

// The row numbers down a grid's left edge.  A font's digits share one width, so the last row's
// number is as wide as any: the header takes its width from that one number instead of
// measuring every row's, as a header does by itself.
class RowNumberHeader : public dbmodel::ListHeader {
public:
    explicit RowNumberHeader(QWidget* parent) : ListHeader(parent) {}

    QSize sizeHint() const override
    {
        // The width is cached by the digit count of the last row number: from 99 to 100 rows the
        // count goes from 2 to 3 and section 99 is measured again, while 100 to 999 rows reuse one
        // measure. With no rows the base header's hint is used.
        const int last = rows();
        if (last == 0)
            return ListHeader::sizeHint();
        const int digits = int(QString::number(last).size());
        if (digits != measuredDigits_) {
            measured_ = sectionSizeFromContents(last - 1);
            measuredDigits_ = digits;
        }
        return measured_;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        ListHeader::changeEvent(event);
        // Resetting to 0 forces a new measure on the next sizeHint, since any list with rows has
        // at least one digit.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            measuredDigits_ = 0;
    }

private:
    mutable QSize measured_;
    mutable int measuredDigits_ = 0;
};

// Layout sizes in twips, passed through Place or Px.
constexpr int kBannerHeight = 1155;
constexpr int kButtonBarHeight = 675;
constexpr int kPanelWidth = 4455;
constexpr int kMoveBarWidth = 735;
constexpr int kMessageLeft = 10440;
constexpr int kBoxHeight = 345;

}  // namespace

frm客戶批次發信1::frm客戶批次發信1(const QPixmap& titlePicture, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm客戶批次發信1"));

    Picture1 = new QFrame(this);
    Picture1->setStyleSheet(QStringLiteral("background-color: #EFEFEF;"));
    Image1 = new QLabel(Picture1);
    Image1->setPixmap(titlePicture);
    Image1->move(0, 0);
    // Without a picture the banner is 10800 by 1155 twips; bannerWidth_ decides in resizeEvent
    // whether the banner is shown.
    Image1->resize(titlePicture.isNull() ? QSize(Px(10800), Px(kBannerHeight)) : titlePicture.size());
    bannerWidth_ = Image1->width();

    for (int i = 0; i < 3; ++i)
        Picture3[i] = new QFrame(this);
    Picture2 = new QFrame(this);

    // Candidate panel.
    QFrame* left = Picture3[0];
    Label1[0] = new QLabel(QStringLiteral("過濾條件"), left);
    Place(Label1[0], 60, 180, 795, 315);
    Combo1[0] = new QComboBox(left);
    Place(Combo1[0], 900, 120, 1275, 315);
    Label1[1] = new QLabel(QStringLiteral("="), left);
    Place(Label1[1], 2280, 120, 195, 315);
    Combo1[1] = new QComboBox(left);
    Place(Combo1[1], 2580, 120, 1755, 315);
    Command3 = new QPushButton(left);
    Place(Command3, 60, 480, 795, 375);
    Text1 = new QLineEdit(left);
    Place(Text1, 840, 480, 1455, 375);
    Label1[2] = new QLabel(QStringLiteral("排序"), left);
    Place(Label1[2], 2460, 540, 435, 255);
    Combo2 = new QComboBox(left);
    Place(Combo2, 3000, 480, 1275, 315);
    for (QComboBox* c : {Combo1[0], Combo1[1], Combo2})
        c->setEditable(true);
    DataGrid1[0] = new QTableView(left);
    DataGrid1[0]->move(Px(60), Px(960));

    // Move buttons.
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(9);
    int top = 2580;
    for (QPushButton** b : {&cmdRightOne, &cmdRightAll, &cmdLeftOne, &cmdLeftAll}) {
        *b = new QPushButton(Picture3[2]);
        (*b)->setFont(bold);
        Place(*b, 0, top, 690, 450);
        // The tops run 2580, 3105, 3645, 4185: 525 twips after the first, then 540 and 540.
        top += (top == 3105) ? 540 : (top == 3645 ? 540 : 525);
    }
    cmdRightOne->setText(QStringLiteral(">"));
    cmdRightAll->setText(QStringLiteral(">>"));
    cmdLeftOne->setText(QStringLiteral("<"));
    cmdLeftAll->setText(QStringLiteral("<<"));

    // Recipient panel.
    Label2 = new QLabel(QStringLiteral("已選取名單"), Picture3[1]);
    Place(Label2, 60, 120, 2475, 255);
    DataGrid1[1] = new QTableView(Picture3[1]);
    DataGrid1[1]->move(Px(60), Px(420));

    // Message area.
    const char* const captions[] = {"主旨", "附件", "內文"};
    for (int i = 0; i < 3; ++i) {
        SkinLabel2[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        SkinLabel2[i]->resize(Px(495), Px(kBoxHeight));
    }
    txtSubject = new QLineEdit(this);
    txtAttachment = new QLineEdit(this);
    Command2 = new QPushButton(QStringLiteral("..."), this);
    Command2->resize(Px(375), Px(375));
    txtNewMessage = new QPlainTextEdit(this);
    txtNewMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Button bar.
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(Picture2);
        Place(Command1[i], i == 0 ? 120 : 1200, 60, 1035, 495);
    }
    sendProgress = new batchmail::SendProgress(Picture2);
    Place(sendProgress, 2400, 60, 7000, 495);

    // Captions from the string table.
    setWindowTitle(LoadResString(str::CustomerBatchMail));
    Command1[kSend]->setText(LoadResString(str::SendButton));
    Command1[kExit]->setText(LoadResString(str::ExitButton));
    Command3->setText(LoadResString(str::QuickFindButton));
    for (int id : {str::OrderByCustomerCode, str::OrderByCustomerShortName, str::OrderByCompanyAddress})
        Combo2->addItem(LoadResString(id));
    Combo2->setCurrentIndex(0);

    candidates_ = batchmail::NewContactList();
    recipients_ = batchmail::NewContactList();
    // The candidate model pulls more rows through these two callbacks; the recipient model has
    // none, since its list is already held whole.
    candidateModel_ = new CandidateGridModel(
        candidates_, this, [this] { return !candidateReader_.atEnd(); }, [this] { ReadCandidateBlock(); });
    recipientModel_ = new dbmodel::RecordsetModel(recipients_, this);
    SetGrid(DataGrid1[0], candidateModel_);
    SetGrid(DataGrid1[1], recipientModel_);

    // Changing the filter column refills the value box; choosing a value or a sort order runs the
    // candidate query again.
    connect(Combo1[0], &QComboBox::currentTextChanged, this, [this] { 顯示查詢清單(); });
    connect(Combo1[1], &QComboBox::activated, this, [this] { 讀取發信資料(); });
    connect(Combo2, &QComboBox::activated, this, [this] { 讀取發信資料(); });
    connect(cmdRightOne, &QPushButton::clicked, this, &frm客戶批次發信1::加入右邊一列);
    connect(cmdLeftOne, &QPushButton::clicked, this, &frm客戶批次發信1::移回左邊一列);
    connect(cmdRightAll, &QPushButton::clicked, this, &frm客戶批次發信1::cmdRightAll_Click);
    connect(cmdLeftAll, &QPushButton::clicked, this, &frm客戶批次發信1::cmdLeftAll_Click);
    // A click makes the clicked row current and moves it at once, so one click moves one row.
    connect(DataGrid1[0], &QTableView::clicked, this, [this](const QModelIndex& index) {
        candidateModel_->moveTo(index.row());
        加入右邊一列();
    });
    connect(DataGrid1[1], &QTableView::clicked, this, [this](const QModelIndex& index) {
        recipientModel_->moveTo(index.row());
        移回左邊一列();
    });
    connect(Text1, &QLineEdit::textChanged, this, &frm客戶批次發信1::Text1_Change);
    connect(Command1[kSend], &QPushButton::clicked, this, &frm客戶批次發信1::發信);
    connect(Command1[kExit], &QPushButton::clicked, this, &QWidget::close);
    connect(Command2, &QPushButton::clicked, this, &frm客戶批次發信1::Command2_Click);

    // The message boxes stand right of the lists: the window opens wide enough to show them.
    resize(Px(kMessageLeft + 4200), Px(7290));
    CenterInMDI(this);

    for (const char* entry : {"客戶分類", "客戶級別", "客戶簡稱"})
        Combo1[0]->addItem(QString::fromUtf8(entry));
    Combo1[0]->setCurrentIndex(0);  // its text changes: 顯示查詢清單 runs
    // The first query runs with the value box just cleared by 顯示查詢清單.
    讀取發信資料();
}

frm客戶批次發信1::~frm客戶批次發信1()
{
    // candidateModel_ is declared as a RecordsetModel but is always created as a
    // CandidateGridModel in the constructor, which makes this cast valid.
    static_cast<CandidateGridModel*>(candidateModel_)->leaveWindow();
}

void frm客戶批次發信1::SetGrid(QTableView* grid, dbmodel::RecordsetModel* model)
{
    // The header and delegate are created with the grid as parent, so they go with it.
    auto* rowNumbers = new RowNumberHeader(grid);
    grid->setVerticalHeader(rowNumbers);
    grid->setItemDelegate(new CellDelegate(grid));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    // Every row one height: the header lays out no row of its own, however long the list.
    rowNumbers->setRowHeight(Px(255));
    // Captions and twip widths for the five grid columns, in the order CandidateRow produces.
    const char* const captions[] = {"客戶", "聯絡人", "E-mail", "客戶分類", "客戶級別"};
    const int widths[] = {1000, 1000, 2500, 1000, 1000};
    for (int c = 0; c < 5; ++c) {
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(captions[c]));
        grid->setColumnWidth(c, Px(widths[c]));
    }
    // The grid's selection follows the model's current row; a negative row (no current row) clears
    // it.
    connect(model, &dbmodel::RecordsetModel::currentRowChanged, grid, [grid](int row) {
        if (row >= 0)
            grid->selectRow(row);
        else
            grid->clearSelection();
    });
}

bool frm客戶批次發信1::OnRow(const db::Recordset& rs) { return db::HasCurrentRow(rs); }

QVariantList frm客戶批次發信1::RowAt(const db::Recordset& rs, long position)
{
    QVariantList values;
    // Each field is read by position, without moving the recordset's cursor; position is 0-based.
    for (int i = 0; i < rs.FieldCount(); ++i)
        values << QVariant(vb::Nz(rs.valueAt(position, i)));
    return values;
}

void frm客戶批次發信1::CopyRow(db::Recordset& from, db::Recordset& to, dbmodel::RecordsetModel* shownIn)
{
    // AbsolutePosition is 1-based, so a cursor on the third row gives 3 and RowAt reads index 2.
    const QVariantList values = RowAt(from, from.AbsolutePosition() - 1);
    // appendRows wraps the AddNew and Update so the model announces the one new row around them.
    shownIn->appendRows(1, [&] {
        to.AddNew();
        for (int i = 0; i < values.size(); ++i)
            to.setValue(i, values[i]);
        to.Update();
    });
    // Emitted again so the grid selects the row just added.
    emit shownIn->currentRowChanged(shownIn->currentRow());  // on the row added
}

bool frm客戶批次發信1::MoveRowsWithEmail(db::Recordset& from, db::Recordset& to, const std::vector<QVariantList>& fromRest,
                                       const std::function<void(long)>& pause)
{
    // Both lists are built anew in one pass and shown once: row by row, every move would
    // redraw both grids.
    const int email = from.FieldIndex(QStringLiteral("e-mail"));
    // step runs after each row of the first two loops only: every kPauseEvery rows it calls pause
    // with the running count.
    long done = 0;
    const auto step = [&] {
        if (++done % BlockReader::kPauseEvery == 0)
            pause(done);
    };
    std::vector<QVariantList> stay, into;
    // into starts with every row already in `to`, so the moved rows follow them in their order; a
    // row with an empty e-mail goes to stay instead.
    for (long i = 0; i < to.RecordCount(); ++i, step())
        into.push_back(RowAt(to, i));
    const size_t before = into.size();
    for (long i = 0; i < from.RecordCount(); ++i, step()) {
        QVariantList row = RowAt(from, i);
        (row[email].toString().isEmpty() ? stay : into).push_back(std::move(row));
    }
    for (const QVariantList& row : fromRest)
        (row[email].toString().isEmpty() ? stay : into).push_back(row);
    // When no row gained an e-mail target, both recordsets are left untouched and the caller
    // decides what to do with fromRest.
    if (into.size() == before)
        return false;
    from = batchmail::NewContactList(stay, pause);
    to = batchmail::NewContactList(into, pause);
    return true;
}

QVariantList frm客戶批次發信1::CandidateRow(db::Recordset& row)
{
    const QVariantList v = row.values();
    // Reorders the query's columns 0, 3, 4, 2, 1 into the grid's column order.
    return {vb::Nz(v[0]), vb::Nz(v[3]), vb::Nz(v[4]), vb::Nz(v[2]), vb::Nz(v[1])};
}

void frm客戶批次發信1::讀取發信資料()
{
    // The sort is the index of the box's text among its items; text that matches none gives -1.
    const int sortEntry = Combo2->findText(Combo2->currentText(), Qt::MatchExactly);
    // A new reader and an empty list replace the old ones before the first block is read, so rows
    // of the former query never mix in.
    candidateReader_ = BlockReader(gConn, batchmail::CandidateQuery(sortEntry, Combo1[0]->currentText(), Combo1[1]->currentText()));
    candidates_ = batchmail::NewContactList();
    candidateModel_->setRecordset(candidates_);
    ReadCandidateBlock();
    if (candidates_.RecordCount() > 0)
        candidates_.MoveFirst();
}

bool frm客戶批次發信1::ReadCandidateBlock()
{
    std::vector<QVariantList> rows;
    bool read = false;
    try {
        // Rows gathered before a failure are still appended after the catch.
        read = candidateReader_.readBlock([&rows](db::Recordset& row) { rows.push_back(CandidateRow(row)); });
    } catch (const db::DbError& e) {
        candidateReader_ = BlockReader();  // the list keeps what was read
        ShowDbError(e);
    }
    AppendCandidates(rows);
    return read;
}

std::vector<QVariantList> frm客戶批次發信1::ReadRestOfCandidates(ReadingProgress& progress)
{
    std::vector<QVariantList> rows;
    // With nothing left no progress is touched; on a failure the rows read before it are still
    // returned.
    if (candidateReader_.atEnd())
        return rows;
    try {
        candidateReader_.readRest([&rows](db::Recordset& row) { rows.push_back(CandidateRow(row)); },
                                  [&progress](long n) { progress(n); });
    } catch (const db::DbError& e) {
        candidateReader_ = BlockReader();
        ShowDbError(e);
    }
    return rows;
}

void frm客戶批次發信1::ReadAllCandidates(ReadingProgress& progress) { AppendCandidates(ReadRestOfCandidates(progress), &progress); }

void frm客戶批次發信1::AppendCandidates(const std::vector<QVariantList>& rows, ReadingProgress* progress)
{
    if (rows.empty())
        return;
    candidateModel_->appendRows(int(rows.size()), [&] {
        // The cursor is saved first: position 1 or more means on a row, and pastEnd means after
        // the last row of a non-empty list. With the cursor on row 5 of 200, appending 200 leaves
        // it on row 5; past the end of 200, it ends after row 400; otherwise, as on an empty list,
        // it goes to the first row.
        const long position = candidates_.AbsolutePosition();
        const bool pastEnd = candidates_.Eof() && !candidates_.Bof();
        batchmail::AddContactRows(candidates_, rows, [progress](long n) {
            if (progress)
                (*progress)(n);
        });
        // The cursor stays where it stood: on its row, or past the rows then held.
        if (position >= 1) {
            candidates_.SetAbsolutePosition(position);
        } else if (pastEnd) {
            candidates_.MoveLast();
            candidates_.MoveNext();
        } else {
            candidates_.MoveFirst();
        }
    });
}

void frm客戶批次發信1::顯示查詢清單()
{
    Combo1[1]->clear();
    Combo1[1]->setEditText(QString());
    // FilterColumn gives an empty string for text that is none of the three entries.
    const QString column = batchmail::FilterColumn(Combo1[0]->currentText());
    if (column.isEmpty())
        return;  // a selector typed that is none of the three: nothing to list
    try {
        // The categories by seeks down their index; grades and short names as the list shows them.
        if (column == QStringLiteral("類別"))
            ShowTextRows(Combo1[1], {}, {}, DistinctValuesBySeek(gConn, QStringLiteral("RV12"), column));
        else
            ShowTextRows(Combo1[1],
                         BlockReader(gConn, {QStringLiteral("Select DISTINCT ") + column + QStringLiteral(" From RV12  Order By ") + column, {}}),
                         NonEmptyFirstField);
        // Disconnecting first keeps at most one completion alive; a column other than RV121 is
        // left with none.
        QObject::disconnect(nameCompletion_);
        if (column == QStringLiteral("RV121"))
            nameCompletion_ = CompleteFromIndex(Combo1[1], QStringLiteral("RV12"), column);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void frm客戶批次發信1::按鍵狀態()
{
    // Counted on a clone, not on recipients_ itself; while the list is not open the button keeps
    // its state.
    if (recipients_.IsOpen())
        Command1[kSend]->setEnabled(recipients_.Clone().RecordCount() >= 1);
}

void frm客戶批次發信1::加入右邊一列()
{
    try {
        if (!OnRow(candidates_)) {
            ui::MsgBox(QStringLiteral("已無資料"));
            按鍵狀態();
            return;
        }
        // A row without an e-mail stays in the candidates and the send button is not touched.
        if (EmailOf(candidates_).isEmpty()) {
            ui::MsgBox(QStringLiteral("e-mail 是空的"));
            return;
        }
        CopyRow(candidates_, recipients_, recipientModel_);
        Command1[kSend]->setEnabled(true);
        // The row leaves the list and its grid by itself: the other rows stay as they are.
        const long position = candidates_.AbsolutePosition();
        candidates_.Delete();
        // When the deleted row was the last one held and the query has more, the next block is
        // read so a row can take its place: with 1024 held and the cursor on 1024, 1023 remain and
        // one more block is read.
        if (position > candidates_.RecordCount() && !candidateReader_.atEnd())
            ReadCandidateBlock();
        // The row now in the moved one's place is current, so ">" can be pressed again.
        if (candidates_.RecordCount() > 0)
            candidates_.SetAbsolutePosition(std::min(position, candidates_.RecordCount()));
        按鍵狀態();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void frm客戶批次發信1::移回左邊一列()
{
    try {
        if (!OnRow(recipients_)) {
            ui::MsgBox(QStringLiteral("已無資料"));
            Command1[kSend]->setEnabled(false);
            按鍵狀態();
            return;
        }
        if (!candidateReader_.atEnd()) {
            ReadingProgress progress(this);
            ReadAllCandidates(progress);  // the row goes after the last candidate
        }
        CopyRow(recipients_, candidates_, candidateModel_);
        // After the delete the cursor stays on the same position if a row is still there; when the
        // last row was moved it goes past the end, and an emptied list is left as it is.
        const long position = recipients_.AbsolutePosition();
        recipients_.Delete();
        if (recipients_.RecordCount() >= position)
            recipients_.SetAbsolutePosition(position);
        else if (recipients_.RecordCount() > 0)
            recipients_.MoveLast(), recipients_.MoveNext();  // past the end, as after the last row
        按鍵狀態();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void frm客戶批次發信1::cmdRightAll_Click()
{
    if (!OnRow(candidates_)) {
        ui::MsgBox(QStringLiteral("已無資料"));
        return;
    }
    try {
        ReadingProgress progress(this);
        // Every remaining candidate is read first and handed over as fromRest, so rows never put
        // into candidates_ are sorted straight into the two new lists.
        const std::vector<QVariantList> rest = ReadRestOfCandidates(progress);
        if (MoveRowsWithEmail(candidates_, recipients_, rest, [&progress](long n) { progress(n); })) {
            candidateModel_->setRecordset(candidates_);
            recipientModel_->setRecordset(recipients_);
        } else {
            // When no row had an e-mail, the rows read are appended to the candidates so none of
            // them is lost.
            AppendCandidates(rest, &progress);
            candidates_.MoveLast();  // the walk ended past the last candidate
            candidates_.MoveNext();
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    按鍵狀態();
}

void frm客戶批次發信1::cmdLeftAll_Click()
{
    if (!OnRow(recipients_)) {
        ui::MsgBox(QStringLiteral("已無資料"));
    } else {
        try {
            ReadingProgress progress(this);
            // Rows whose e-mail is empty stay in the recipient list; the cursor there is then set
            // past its end.
            ReadAllCandidates(progress);  // the rows go after the last candidate
            if (MoveRowsWithEmail(recipients_, candidates_, {}, [&progress](long n) { progress(n); })) {
                candidates_.MoveLast();  // on the last row moved back, as after appending it
                candidateModel_->setRecordset(candidates_);
                recipientModel_->setRecordset(recipients_);
            }
            if (recipients_.RecordCount() > 0)
                recipients_.MoveLast(), recipients_.MoveNext();
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    // Send stays enabled only while the recipient list still has a current row.
    Command1[kSend]->setEnabled(OnRow(recipients_));
}

void frm客戶批次發信1::Text1_Change()
{
    const QString text = Text1->text();
    const int field = candidates_.FieldIndex(QStringLiteral("客戶"));
    int blocks = 0;
    // Scans for the first candidate whose 客戶 starts with the typed text, letter case ignored;
    // empty text matches the first row. Reaching the end of the rows held, it reads one block at a
    // time up to four times, then on the fifth the whole rest under a progress.
    for (long i = 0;; ++i) {
        if (i >= candidates_.RecordCount() && !candidateReader_.atEnd()) {
            // A few blocks more; then the rest in one pass under the progress.
            if (++blocks <= 4) {
                ReadCandidateBlock();
            } else {
                ReadingProgress progress(this);
                ReadAllCandidates(progress);
            }
        }
        if (i >= candidates_.RecordCount())
            return;
        if (vb::Nz(candidates_.valueAt(i, field)).startsWith(text, Qt::CaseInsensitive)) {
            // SetAbsolutePosition is 1-based, hence i + 1; the grid is scrolled to the 0-based row
            // i.
            candidates_.SetAbsolutePosition(i + 1);
            DataGrid1[0]->scrollTo(candidateModel_->index(int(i), 0));
            return;
        }
    }
}

void frm客戶批次發信1::closeEvent(QCloseEvent* event)
{
    // busy_ is set only by SetBusy, around the send in 發信.
    if (busy_) {
        // The batch is still going through the list: the stop beside the progress ends it.
        event->ignore();
        ui::MsgBox(QStringLiteral("正在傳送信件，視窗不能關閉。請先按「停止」結束傳送，再關閉視窗。"),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    }
    else
        QWidget::closeEvent(event);
}

void frm客戶批次發信1::SetBusy(bool busy)
{
    busy_ = busy;
    // sendProgress is not in this list, so it and its stop stay usable while everything else is
    // disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Picture3[0], Picture3[1], Picture3[2], Command1[kSend], Command1[kExit],
                                                      Command2, txtSubject, txtAttachment, txtNewMessage})
        w->setEnabled(!busy);
}

void frm客戶批次發信1::發信()
{
    if (!batchmail::ConfirmSubjectAndBody(txtSubject->text(), txtNewMessage->toPlainText()))
        return;
    if (recipients_.RecordCount() == 0) {
        ui::MsgBox(QStringLiteral("已無資料"));
        return;
    }

    mail::Message message;
    message.subject = txtSubject->text();
    message.body = txtNewMessage->toPlainText();
    const QFileInfo attachment(txtAttachment->text());
    // The attachment is used only when its path names an existing file; then a line break is added
    // to the body.
    if (!txtAttachment->text().isEmpty() && attachment.isFile()) {
        message.body += vb::gCrLf;
        message.attachmentPath = attachment.absoluteFilePath();
    }
    std::vector<mail::Message> messages;
    try {
        // Every message is built before any is sent, so a database error here returns before any
        // mail goes out; each copy differs only in name and address.
        for (recipients_.MoveFirst(); !recipients_.Eof(); recipients_.MoveNext()) {
            message.recipientName = vb::Nz(recipients_.value(QStringLiteral("聯絡人")));
            message.recipientAddress = EmailOf(recipients_);
            messages.push_back(message);
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }

    // A click during the batch could close the window or change the list under the loop; the
    // stop beside the progress stays enabled.
    SetBusy(true);
    mail::SendmailTransport agent;
    // The transport member is used when set; otherwise a local SendmailTransport sends the batch.
    batchmail::SendAll(messages, transport ? *transport : agent, *sendProgress);
    SetBusy(false);
    按鍵狀態();
}

void frm客戶批次發信1::Command2_Click()
{
    const QString path = ui::GetOpenFileName(QStringLiteral("選取圖檔"), QString(),
                                             QStringLiteral("Bmp Files (*.bmp)|*.bmp|Jpg Files (*.jpg)|*.jpg"));
    // Cancelling the dialog returns an empty path and leaves the attachment box as it was.
    if (!path.isEmpty())
        txtAttachment->setText(path);
}

void frm客戶批次發信1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Everything below is in twips: the three panels start at 0, 4455 and 5190, the message boxes
    // at 10440 with their labels at 9900.
    const int w = vb::PixelsToTwips(width());
    const int h = vb::PixelsToTwips(height());
    // The banner shows only while the window is no wider than its picture; hidden, it takes no
    // height and the panels start at the top.
    const bool banner = width() <= bannerWidth_;
    Picture1->setVisible(banner);
    const int bannerHeight = banner ? kBannerHeight : 0;
    Place(Picture1, 0, 0, w, kBannerHeight);
    const int panelHeight = std::max(0, h - bannerHeight - kButtonBarHeight);
    Place(Picture3[0], 0, bannerHeight, kPanelWidth, panelHeight);
    Place(Picture3[2], kPanelWidth, bannerHeight, kMoveBarWidth, panelHeight);
    Place(Picture3[1], kPanelWidth + kMoveBarWidth, bannerHeight, kPanelWidth, panelHeight);
    Place(Picture2, 0, h - kButtonBarHeight, w, kButtonBarHeight);
    for (int i = 0; i < 2; ++i) {
        const int top = i == 0 ? 960 : 420;
        // Each grid fills its panel's height below its top, clamped at 0 so a short window gives
        // an empty size, not a negative one.
        Place(DataGrid1[i], 30, top, kPanelWidth - 100, std::max(0, h - top - bannerHeight - kButtonBarHeight - 200));
    }
    const int boxWidth = std::max(0, w - kMessageLeft - 200);
    int top = bannerHeight + 200;
    Place(txtSubject, kMessageLeft, top, boxWidth, kBoxHeight);
    SkinLabel2[0]->move(Px(9900), Px(top));
    top += kBoxHeight;
    // The attachment box is 375 twips narrower than the others to leave room for Command2 at its
    // right.
    Place(txtAttachment, kMessageLeft, top, std::max(0, boxWidth - 375), kBoxHeight);
    SkinLabel2[1]->move(Px(9900), Px(top));
    Command2->move(txtAttachment->geometry().right() + 1, Px(top));
    top += kBoxHeight;
    Place(txtNewMessage, kMessageLeft, top, boxWidth, std::max(0, h - top - kButtonBarHeight - 200));
    SkinLabel2[2]->move(Px(9900), Px(top));
}
