/*
 * Builds the customer label window and makes two-column label sheets from RV12 rows in one of
 * three ways, chosen by the tab bar: an inclusive RV120 range, the rows picked in the ListPicker,
 * or one customer repeated a given number of times. Each print path collects rows and turns each
 * into LabelParts through LabelOf, which reads the two check boxes and the recipient box at that
 * moment. The labels go into a LabelPairer, and ShowSheet finishes the pairer, keeps the sheet in
 * lastSheet_ and shows it. Command1_Click dispatches the four buttons; printing and the bulk
 * registered-mail list run as one job under ui::RunSteps.
 */
#include "output/CustomLabelPrtFrm1.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/numbering/ListFillers.h"
#include "core/WindowHelpers.h"
#include "output/AdjustLabelFrm.h"
#include "output/BulkMail.h"
#include "output/ListPicker.h"
#include "output/PickedRows.h"
#include "output/TextRows.h"
#include "output/OutputWindows.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

// The label is read from named columns of the current row, with vb::Nz turning null values into
// text. With withCode, RV120 is added in parentheses: company "X" with RV120 "A01" gives "X(A01)".
// When the responsible person is the recipient, RV126 in parentheses is used and recipientText is
// ignored.
LabelParts CustomerLabel(db::Recordset& customer, bool withCode, bool responsibleAsRecipient,
                         const QString& recipientText)
{
    LabelParts label;
    label.company = vb::Nz(customer.value(QStringLiteral("客戶全銜")));
    if (withCode)
        label.company += QLatin1Char('(') + vb::Nz(customer.value(QStringLiteral("RV120"))) + QLatin1Char(')');
    label.address = vb::Nz(customer.value(QStringLiteral("RV128")));
    label.postcode = vb::Nz(customer.value(QStringLiteral("RV125")));
    label.recipient = responsibleAsRecipient
                          ? QLatin1Char('(') + vb::Nz(customer.value(QStringLiteral("RV126"))) + QLatin1Char(')')
                          : recipientText;
    return label;
}

CustomLabelPrtFrm1::~CustomLabelPrtFrm1() = default;

// The three pages are added to the QStackedWidget in the same order as the tabs, so tab index i
// shows page i. TabStrip1_Click depends on this match.
CustomLabelPrtFrm1::CustomLabelPrtFrm1(const QPixmap& titlePicture, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomLabelPrtFrm1"));
    Image1 = NewTitleBanner(this, titlePicture);

    TabStrip1 = new QTabBar(this);
    for (const char* tab : {"客戶代號", "自訂", "單筆"})
        TabStrip1->addTab(QString::fromUtf8(tab));
    frames = new QStackedWidget(this);

    // Tab 1: a code range.
    auto* range = new QFrame;
    auto* rangeGrid = new QGridLayout(range);
    for (int i = 0; i < 2; ++i) {
        DataCombo1[i] = new QComboBox(range);
        DataCombo1[i]->setEditable(true);
        rangeGrid->addWidget(new QLabel(QString::fromUtf8(i == 0 ? "起始代號:" : "結束代號:"), range), i, 0);
        rangeGrid->addWidget(DataCombo1[i], i, 1);
    }
    rangeGrid->setRowStretch(2, 1);
    frames->addWidget(range);

    // Tab 2: picked customers.
    auto* pick = new QFrame;
    // The print button has to exist before the picker is built, because ListPicker takes it as an
    // argument; the other three buttons are created after the panels.
    Command1[kPrint] = new QPushButton(this);
    picker = new ListPicker(pick, Command1[kPrint], false);
    Combo2 = new QComboBox(pick);
    Combo3 = new QComboBox(pick);
    Combo3->setEditable(true);
    auto* pickGrid = new QGridLayout(pick);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("排序"), pick));
    options->addWidget(Combo2, 1);
    options->addWidget(new QLabel(QStringLiteral("群組"), pick));
    options->addWidget(Combo3, 1);
    pickGrid->addLayout(options, 0, 0, 1, 3);
    pickGrid->addLayout(picker->SearchRow(new QLabel(QStringLiteral("速查"), pick)), 1, 0);
    pickGrid->addWidget(new QLabel(LoadResString(str::SelectedCustomers), pick), 1, 2);
    picker->PlaceLists(pickGrid, 2);
    frames->addWidget(pick);

    // Tab 3: one customer on many rows.
    auto* single = new QFrame;
    auto* singleGrid = new QGridLayout(single);
    Combo4 = new QComboBox(single);
    Combo4->setEditable(true);
    Text2 = new QLineEdit(single);
    singleGrid->addWidget(new QLabel(QStringLiteral("客戶:"), single), 0, 0);
    singleGrid->addWidget(Combo4, 0, 1);
    singleGrid->addWidget(new QLabel(QStringLiteral("筆數:"), single), 1, 0);
    singleGrid->addWidget(Text2, 1, 1);
    singleGrid->setRowStretch(2, 1);
    frames->addWidget(single);

    // Settings of the label text.
    auto* fields = new QFrame(this);
    auto* fieldsGrid = new QGridLayout(fields);
    fieldsGrid->setContentsMargins(0, 0, 0, 0);
    Check1[0] = new QCheckBox(fields);
    Check1[1] = new QCheckBox(fields);
    Check1[1]->setToolTip(QStringLiteral("以負責人當收件人"));
    Combo1 = new QComboBox(fields);
    Combo1->setEditable(true);
    Combo1->setToolTip(QStringLiteral("選擇一個收件人或自行輸入收件人"));
    // Both settings on one line, leaving the picker's lists and buttons their height.
    fieldsGrid->addWidget(new QLabel(QStringLiteral("欄位設定"), fields), 0, 0);
    fieldsGrid->addWidget(Check1[0], 0, 1);
    fieldsGrid->addWidget(new QLabel(QStringLiteral("收件人設定"), fields), 0, 2);
    fieldsGrid->addWidget(Check1[1], 0, 3);
    fieldsGrid->addWidget(Combo1, 0, 4);
    fieldsGrid->setColumnStretch(4, 1);

    // Bulk registered-mail panel.
    Picture2 = new QFrame(this);
    bulkMail = std::make_unique<BulkMailPanel>(Picture2);
    Picture2->setLayout(bulkMail->NewLayout());

    // Entry 0 (kPrint) already exists from the picker page, so only entries 1 to 3 are created
    // here; LayOutLabelWindow needs all four.
    for (int i = 1; i < 4; ++i)
        Command1[i] = new QPushButton(this);
    auto* content = new QVBoxLayout;
    content->addWidget(TabStrip1);
    content->addWidget(frames, 1);
    content->addWidget(fields);
    content->addWidget(Picture2);
    LayOutLabelWindow(this, Image1, content, Command1);

    FillCustomerSortChoices(Combo2);
    setWindowTitle(LoadResString(str::CustomerLabelPrinting));
    Check1[0]->setText(LoadResString(str::WithCustomerCode));
    Check1[1]->setText(LoadResString(str::CustomerLabelPrincipal));

    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // The recipient box is disabled while the responsible person is the recipient, because
    // CustomerLabel ignores its text in that case.
    connect(Check1[1], &QCheckBox::toggled, this, [this](bool on) { Combo1->setEnabled(!on); });
    connect(Combo2, &QComboBox::activated, this, [this] { ReadListAll(); });
    connect(Combo3, &QComboBox::activated, this, [this] { ReadListAll(); });
    // The category box is editable, so every keystroke in it also rebuilds the candidate list.
    connect(Combo3, &QComboBox::editTextChanged, this, [this] { ReadListAll(); });

    // Only db::DbError is caught and shown here; any other exception leaves the constructor.
    const auto guarded = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    };
    guarded([this] { ReadListAll(); });
    for (int id : {str::AttnAccounting, str::AttnPurchasing, str::AttnSales, str::AttnAdministration})
        Combo1->addItem(LoadResString(id));
    guarded([this] {
        // The category box is filled by seeks down the category index; both code boxes and the
        // one-customer box read the rows they show, more as their lists are scrolled.
        ShowTextRows(Combo3, {}, {}, DistinctValuesBySeek(gConn, QStringLiteral("RV12"), QStringLiteral("類別")));
    });
    // Both range boxes list the distinct RV120 values in order and complete typed text from the
    // RV120 index.
    for (QComboBox* box : DataCombo1) {
        ShowTextRows(box, BlockReader(gConn, {QStringLiteral("Select distinct RV120 From RV12 Order By RV120"), {}}),
                     NonEmptyFirstField);
        CompleteFromIndex(box, QStringLiteral("RV12"), QStringLiteral("RV120"));
    }
    ShowTextRows(Combo4,
                 BlockReader(gConn, {QStringLiteral("Select RV12.RV121 From RV12 where (rv121 is not null and rv121 <> '' ) "
                                                    "Order By RV12.RV121"),
                                                    {}}),
                 NonEmptyFirstField);
    CompleteFromIndex(Combo4, QStringLiteral("RV12"), QStringLiteral("RV121"));
    // Called once by hand because currentChanged has not fired yet; this makes the visible page
    // and the enabled state of the mail panel match the initial tab.
    TabStrip1_Click();

    resize(vb::TwipsToPixels(7980), vb::TwipsToPixels(6550));
    CenterInMDI(this);
}

// With a category typed or chosen, only the RV121 values of rows whose 類別 equals it are listed,
// bound as a parameter. An empty category lists every row. The order clause comes from the sort
// box.
void CustomLabelPrtFrm1::ReadListAll()
{
    // The list reads the names it shows, more as it is scrolled (see PickerList).
    const QString sort = CustomerOrderBy(Combo2);
    db::Statement q;
    if (!Combo3->currentText().isEmpty())
        q = {QStringLiteral("Select RV12.RV121 From RV12 Where 類別=? ") + sort, {Combo3->currentText()}};
    else
        q = {QStringLiteral("Select RV12.RV121 From RV12 ") + sort, {}};
    picker->SetCandidates(BlockReader(gConn, q), NonEmptyFirstField);
}

LabelParts CustomLabelPrtFrm1::LabelOf(db::Recordset& customer) const
{
    return CustomerLabel(customer, Check1[0]->isChecked(), Check1[1]->isChecked(), Combo1->currentText());
}

void CustomLabelPrtFrm1::ShowSheet(LabelPairer& pairer)
{
    // The finished sheet is kept before it is shown, so lastSheet() returns exactly what the
    // report received.
    lastSheet_ = pairer.Finish();
    ShowLabels(LabelLayout::Customer, lastSheet_);
}

// Both bounds are inclusive text comparisons on rv120. For example, "A" to "B" takes "A01" but not
// "B01", because "B01" sorts after "B". A start above the end finds no rows and shows an empty
// sheet.
void CustomLabelPrtFrm1::LabelPrint()
{
    LabelPairer pairer(NewLabelSheet());
    {
        // The wait cursor is scoped so it is restored before the report is shown.
        ui::WaitCursor wait;
        db::Recordset rs = gConn.ExecuteQuery(QStringLiteral("Select RV12.* From RV12 where rv120 >= ?  and rv120 <= ?"),
                                              {DataCombo1[0]->currentText(), DataCombo1[1]->currentText()});
        for (; !rs.Eof(); rs.MoveNext()) {
            pairer.Add(LabelOf(rs));
            // Lets the window repaint and handle input while long ranges are read.
            ui::DoEvents();
        }
    }
    ShowSheet(pairer);
}

// PickedRows fetches the RV12 rows for the selected rv121 values. ForEachPicked walks the
// selection and calls find for each item, so labels follow the order of the picks. An item without
// a row yields nullopt and is passed along with the 無此資料 text instead of a label.
void CustomLabelPrtFrm1::UserDecidePrint()
{
    LabelPairer pairer(NewLabelSheet());
    {
        ui::WaitCursor wait;
        const QStringList picked = picker->Selected();
        PickedRows rows(gConn, QStringLiteral("Select RV12.* From RV12"), QStringLiteral("rv121"), picked);
        const auto find = [&](const QString& item) -> std::optional<LabelParts> {
            db::Recordset* rs = rows.Find(item);
            if (!rs)
                return std::nullopt;
            return LabelOf(*rs);
        };
        ForEachPicked(picked, QStringLiteral("無此資料"), find,
                      [&pairer](const LabelParts& label) { pairer.Add(label); });
    }
    ShowSheet(pairer);
}

void CustomLabelPrtFrm1::單筆多模列印()
{
    // vb::Val reads the leading number of the text, so blank or non-numeric input gives 0 and is
    // refused before any query runs.
    const double rows = vb::Val(Text2->text());
    if (rows == 0) {
        ui::MsgBox(QStringLiteral("列印數量為零"));
        return;
    }
    db::Recordset rs;
    {
        ui::WaitCursor wait;
        // The customer name is trimmed before it is matched against rv121; if several rows match,
        // only the first one is labelled.
        rs = gConn.ExecuteQuery(QStringLiteral("Select RV12.* From RV12 where rv121=?"), {vb::Trim(Combo4->currentText())});
    }
    if (rs.Eof()) {
        ui::MsgBox(QStringLiteral("無此客戶"));
        return;
    }
    const LabelParts label = LabelOf(rs);
    LabelPairer pairer(NewLabelSheet());
    {
        ui::WaitCursor wait;
        // The count is converted to a whole number, and each step adds the same label through
        // AddTwin; for example, "3" gives three AddTwin calls.
        const long long count = vb::CLng(rows);
        for (long long i = 1; i <= count; ++i) {
            pairer.AddTwin(label);
            ui::DoEvents();
        }
    }
    ShowSheet(pairer);
}

void CustomLabelPrtFrm1::大宗掛號單列印()
{
    const QStringList picked = picker->Selected();
    // The list covers whatever is selected in the picker, together with the addressees found for
    // those same names.
    bulkMail->大宗掛號單列印(picked, CustomerAddressees(picked));
}

void CustomLabelPrtFrm1::TabStrip1_Click()
{
    const int tab = TabStrip1->currentIndex();
    frames->setCurrentIndex(tab);
    // The mail panel and its button are enabled only on the picked-customers tab, because bulk
    // mail uses the picker's selection.
    Picture2->setEnabled(tab == 1);
    Command1[kRegisteredMail]->setEnabled(tab == 1);
}

// Exit and offsets act at once. Print and registered mail run as a job whose failure is reported
// with Abort, Retry and Ignore.
void CustomLabelPrtFrm1::Command1_Click(int index)
{
    switch (index) {
    case kExit:
        close();
        return;
    case kOffsets:
        AdjustLabelFrm::Open();
        return;
    default:
        break;
    }
    // A failing print is reported with Abort, Retry (the whole job anew) and Ignore.
    const std::function<void()> job = [this, index] {
        if (index == kRegisteredMail) {
            大宗掛號單列印();
            return;
        }
        // The tab is read when the job runs, so a retry prints from the tab that is current at
        // that moment.
        switch (TabStrip1->currentIndex()) {
        case 0: LabelPrint(); break;
        case 1: UserDecidePrint(); break;
        case 2: 單筆多模列印(); break;
        default: break;
        }
    };
    ui::RunSteps({job}, [](const std::exception& e) { return ErrorText(e); });
}
