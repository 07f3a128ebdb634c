/*
 * Defines the column tables of the customer's contact and delivery grids and passes the window's
 * calls on to the two DetailGrid objects built from them. CustomerGridDef is the one source of
 * each table, used both by the constructor here and by the save code, so the grids and the save
 * statements agree on columns. Calls that concern the whole window (mode, buttons, clearing
 * deleted keys) go to both grids, while deleting a row, mailing and the address row each act on
 * one grid.
 */
#include "customers/CustomerDetailGrids.h"

#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/FlexGrid.h"

const DetailGridDef& CustomerGridDef(DetailKind kind)
{
    // Built once on the first call and returned by reference, so every caller shares the same
    // table; each column pairs a heading and width with a field name, and 項次 has none.
    static const DetailGridDef contacts = {
        QStringLiteral("ManGrid"),
        QStringLiteral("ManGridTxt"),
        QStringLiteral("RV12A"),
        QStringLiteral("RV12A0"),
        QStringLiteral("序號"),
        {{QStringLiteral("項次"), 500, 0, {}},
         {QStringLiteral("聯絡人"), 1300, 16, QStringLiteral("RV12A1")},
         {QStringLiteral("稱謂"), 1100, 10, QStringLiteral("稱謂")},
         {QStringLiteral("職銜"), 1100, 10, QStringLiteral("RV12A2")},
         {QStringLiteral("分機"), 1000, 10, QStringLiteral("RV12A3")},
         {QStringLiteral("行動電話"), 1200, 12, QStringLiteral("RV12A5")},
         {QStringLiteral("e-mail"), 4000, 50, QStringLiteral("RV12A6")},
         {QStringLiteral("Skype"), 2000, 10, QStringLiteral("RV12A4")},
         {QStringLiteral("備註"), 4000, 0, QStringLiteral("備註")}},
        6,
        DetailGridDef::kKeepBlankSecondRow,
    };
    static const DetailGridDef deliveries = {
        QStringLiteral("DeliveGrid"),
        QStringLiteral("EditGridTXT"),
        QStringLiteral("RV12B"),
        QStringLiteral("RV12B0"),
        QStringLiteral("序號"),
        {{QStringLiteral("項次"), 500, 0, {}},
         {QStringLiteral("送貨名稱"), 1300, 25, QStringLiteral("送貨名稱")},
         {QStringLiteral("聯絡人"), 1300, 10, QStringLiteral("RV12B2")},
         {QStringLiteral("電話"), 2000, 15, QStringLiteral("RV12B3")},
         {QStringLiteral("傳真"), 2000, 15, QStringLiteral("RV12B4")},
         {QStringLiteral("地址"), 4000, 50, QStringLiteral("RV12B5")},
         {QStringLiteral("備註"), 4000, 20, QStringLiteral("RV12B6")}},
        -1,
        DetailGridDef::kRelayoutEveryStep,
        QStringLiteral(" : "),
    };
    // Any kind other than Contacts yields the delivery table.
    return kind == DetailKind::Contacts ? contacts : deliveries;
}

CustomerDetailGrids::CustomerDetailGrids(QWidget* manPage, QWidget* delivePage, QObject* parent) : QObject(parent)
{
    man_ = new DetailGrid(CustomerGridDef(DetailKind::Contacts), manPage, this);
    delive_ = new DetailGrid(CustomerGridDef(DetailKind::Deliveries), delivePage, this);
}

CustomerDetailGrids::~CustomerDetailGrids() = default;

void CustomerDetailGrids::SetEditMode(const QString& editMode)
{
    man_->SetEditMode(editMode);
    delive_->SetEditMode(editMode);
}

void CustomerDetailGrids::SetDeleteRowButton(QWidget* button)
{
    man_->SetDeleteRowButton(button);
    delive_->SetDeleteRowButton(button);
}

void CustomerDetailGrids::SetCancelButton(QWidget* button)
{
    man_->SetCancelButton(button);
    delive_->SetCancelButton(button);
}

void CustomerDetailGrids::ClearDeletedRowKeys()
{
    man_->ClearDeletedRowKeys();
    delive_->ClearDeletedRowKeys();
}


void CustomerDetailGrids::刪除一行(int selectedTab)
{
    // Tab 1 and any other number delete nothing, so the call does nothing on the basic-data page.
    if (selectedTab == 2)
        man_->DeleteRow();
    else if (selectedTab == 3)
        delive_->DeleteRow();
}

void CustomerDetailGrids::MailCom_Click()
{
    const int row = man_->Grid()->Row();
    // A current row of 0 or less is ignored without a message.
    if (row <= 0)
        return;
    // Trimming keeps a cell holding only blanks from being taken as an address.
    const QString e = vb::Trim(man_->RowData().at(row, man_->Def().emailColumn));
    if (!e.isEmpty())
        OpenMailLink(e);
    else
        ui::MsgBox(QStringLiteral("行 ") + QString::number(row) +
                   QStringLiteral(" 的郵件地址是空的，請點選有郵件地址那行。"));
}

bool CustomerDetailGrids::AddressCom_Click(const QString& shortName, const QString& phone, const QString& fax,
                                           const QString& address)
{
    // Both are trimmed before the check, so a short name of blanks counts as missing and no row is
    // added.
    if (vb::Trim(shortName).isEmpty() || vb::Trim(address).isEmpty()) {
        ui::MsgBox(QStringLiteral("客戶簡稱或公司地址未輸入。"));
        return false;
    }
    // Values follow the delivery columns after 項次: the short name as 送貨名稱, no contact, then phone,
    // fax and address, and no remarks.
    delive_->AppendRow({vb::Trim(shortName), QString(), vb::Trim(phone), vb::Trim(fax), vb::Trim(address), QString()});
    return true;
}
