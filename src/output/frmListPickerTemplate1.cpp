/*
 * Builds the vendor label window and turns its choices into label sheets and a bulk-mail list. The
 * constructor lays out the picker, the category combo, the address and recipient option groups and
 * the bulk-mail panel, fills the combo from RV1, then loads every vendor's short name into the
 * picker. Loadfactoryname refills the picker from all of RV11 or from the vendors of the category
 * in DataCombo1, and Check1_Click switches between the two. Printing finds the RV11 row of each
 * picked name, builds its label with VendorLabel, pairs the labels onto a sheet, keeps that sheet
 * in lastSheet_ and shows it.
 */
#include "output/frmListPickerTemplate1.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "output/AdjustLabelFrm.h"
#include "output/BulkMail.h"
#include "output/ListPicker.h"
#include "output/PickedRows.h"
#include "output/OutputWindows.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

LabelParts VendorLabel(db::Recordset& vendor, bool withCode, VendorAddress address, bool responsible)
{
    LabelParts label;
    label.company = vb::Nz(vendor.value(QStringLiteral("RV113")));
    if (withCode)
        label.company += QLatin1Char('(') + vb::Nz(vendor.value(QStringLiteral("RV111"))) + QLatin1Char(')');
    label.address = vb::Nz(vendor.value(address == VendorAddress::Company ? QStringLiteral("RV1111") : QStringLiteral("RV1112")));
    label.recipient = vb::Nz(vendor.value(responsible ? QStringLiteral("RV115") : QStringLiteral("RV114")));
    return label;
}

frmListPickerTemplate1::~frmListPickerTemplate1() = default;

frmListPickerTemplate1::frmListPickerTemplate1(const QPixmap& titlePicture, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmListPickerTemplate1"));
    Image1 = NewTitleBanner(this, titlePicture);
    for (QPushButton*& b : Command1)
        b = new QPushButton(this);
    Command1[kPrint]->setEnabled(false);
    picker = new ListPicker(this, Command1[kPrint], true);

    Check1[0] = new QCheckBox(this);
    Check1[1] = new QCheckBox(this);
    Check1[1]->setToolTip(QStringLiteral("顯示全部廠商清單或只顯示廠商類別"));
    DataCombo1 = new QComboBox(this);
    DataCombo1->setToolTip(QStringLiteral("挑選一種廠商類別"));
    for (int i = 0; i < 2; ++i)
        Frame2[i] = new QGroupBox(this);
    auto* addressGroup = new QButtonGroup(this);
    // i / 2 puts options 0 and 1 in Frame2[0] and options 2 and 3 in Frame2[1]; radio buttons
    // sharing one parent exclude each other by Qt's auto-exclusivity, and the first pair also
    // shares addressGroup.
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(Frame2[i / 2]);
        if (i < 2)
            addressGroup->addButton(Option1[i]);
    }
    auto* addressLayout = new QHBoxLayout(Frame2[0]);
    addressLayout->addWidget(Option1[0]);
    addressLayout->addWidget(Option1[1]);
    auto* personLayout = new QHBoxLayout(Frame2[1]);
    personLayout->addWidget(Option1[2]);
    personLayout->addWidget(Option1[3]);
    Option1[2]->setChecked(true);
    SkinLabel1[0] = new QLabel(QStringLiteral("速查"), this);
    SkinLabel1[1] = new QLabel(this);
    bulkMail = std::make_unique<BulkMailPanel>(this);

    auto* grid = new QGridLayout;
    grid->addWidget(Check1[1], 0, 0);
    grid->addWidget(DataCombo1, 0, 2);
    grid->addLayout(picker->SearchRow(SkinLabel1[0]), 1, 0);
    grid->addWidget(SkinLabel1[1], 1, 2);
    picker->PlaceLists(grid, 2);
    auto* choices = new QHBoxLayout;
    choices->addWidget(Frame2[0]);
    choices->addWidget(Frame2[1]);
    choices->addWidget(Check1[0]);
    grid->addLayout(choices, 3, 0, 1, 3);
    grid->addLayout(bulkMail->NewLayout(), 4, 0, 1, 3);
    LayOutLabelWindow(this, Image1, grid, Command1);

    setWindowTitle(LoadResString(str::VendorLabelPrinting));
    Frame2[0]->setTitle(LoadResString(str::AddressFieldFrame));
    Frame2[1]->setTitle(LoadResString(str::RecipientFrame));
    Check1[0]->setText(LoadResString(str::WithVendorCode));
    Check1[1]->setText(LoadResString(str::AllVendors));
    // The four captions come from consecutive string ids starting at VendorLabelCompanyAddress, in
    // the same order as Option1.
    for (int i = 0; i < 4; ++i)
        Option1[i]->setText(LoadResString(str::VendorLabelCompanyAddress + i));
    SkinLabel1[1]->setText(LoadResString(str::SelectedVendors));

    try {
        db::Recordset categories = gConn.ExecuteQuery(QStringLiteral("Select RV1.* From RV1 Order By RV11"));
        for (; !categories.Eof(); categories.MoveNext())
            DataCombo1->addItem(vb::Nz(categories.value(QStringLiteral("RV11"))));
        // Index -1 leaves no category chosen, so Loadfactoryname(1) returns at once until a
        // category is picked; on a database error the window still opens, with an empty combo.
        DataCombo1->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    // setChecked does not emit clicked, so Check1_Click does not run here: the disabled combo and
    // the mode 0 load set up the same state by hand.
    Check1[1]->setChecked(true);
    DataCombo1->setEnabled(false);
    Loadfactoryname(0);

    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Check1[1], &QCheckBox::clicked, this, [this] { Check1_Click(1); });
    // activated fires only on a choice made in the box, not on the setCurrentIndex(-1) above.
    connect(DataCombo1, &QComboBox::activated, this, [this] { Loadfactoryname(1); });

    // 7845 by 6765 twips, converted to pixels.
    resize(vb::TwipsToPixels(7845), vb::TwipsToPixels(6765));
    CenterInMDI(this);
}

void frmListPickerTemplate1::Loadfactoryname(int mode)
{
    // The vendors' short names, read as the list shows them (see PickerList).
    const auto fill = [this](const db::Statement& q) {
        // Rows whose name trims to nothing (for example "   ") return nullopt and do not become
        // candidates.
        picker->SetCandidates(BlockReader(gConn, q), [](db::Recordset& rs) -> std::optional<QString> {
            const QString name = vb::Nz(rs.value(0));
            if (vb::Trim(name).isEmpty())
                return std::nullopt;
            return name;
        });
    };
    try {
        // Mode 0 lists every vendor's RV112 ordered by RV111. Mode 1 finds the RV1 row named by
        // the combo text, takes its RV10 code and lists the vendors whose RV110 matches it. Any
        // other mode does nothing.
        if (mode == 0) {
            fill({QStringLiteral("Select RV11.RV112 From RV11  Order By RV11.RV111"), {}});
        } else if (mode == 1) {
            const QString text = DataCombo1->currentText();
            if (vb::Trim(text).isEmpty())
                return;
            db::Recordset category = gConn.ExecuteQuery(
                QStringLiteral(" Select rv1.* From rv1 Where (rv1.RV11 = ? ) Order By rv1.RV11"), {text});
            if (category.Eof())
                return;
            const QString code = vb::Nz(category.value(QStringLiteral("RV10")));
            const db::Statement q{QStringLiteral(" Select rv11.RV112 From rv11 Where (rv11.RV110 = ? ) Order By rv11.RV112"),
                                  {code}};
            // The probe reads at most one row, so an empty category is found without reading its
            // whole list.
            if (gConn.ExecuteQuery(q.sql + QStringLiteral(" LIMIT 1"), q.params).Eof())
                return;  // a category without vendors leaves the list as it was
            fill(q);
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void frmListPickerTemplate1::Check1_Click(int index)
{
    // Only index 1 is connected; other indexes return.
    if (index != 1)
        return;
    const bool all = Check1[1]->isChecked();
    DataCombo1->setEnabled(!all);
    // Unchecking loads the category already shown in the combo, which does nothing while its text
    // is blank.
    Loadfactoryname(all ? 0 : 1);
    Check1[1]->setText(all ? QStringLiteral("全部廠商") : QStringLiteral("廠商類別"));
}

void frmListPickerTemplate1::廠商標籤列印()
{
    LabelPairer pairer(NewLabelSheet());
    const VendorAddress address = Option1[0]->isChecked()   ? VendorAddress::Company
                                  : Option1[1]->isChecked() ? VendorAddress::Factory
                                                            : VendorAddress::None;
    {
        ui::WaitCursor wait;
        const QStringList picked = picker->Selected();
        // PickedRows is given the RV11 query, the rv112 column and the picked names; find returns
        // nullopt for a name it has no row for, and ForEachPicked is given 無此資料 for that case.
        PickedRows rows(gConn, QStringLiteral("Select RV11.* From RV11"), QStringLiteral("rv112"), picked);
        const auto find = [&](const QString& name) -> std::optional<LabelParts> {
            db::Recordset* rs = rows.Find(name);
            if (!rs)
                return std::nullopt;
            return VendorLabel(*rs, Check1[0]->isChecked(), address, Option1[2]->isChecked());
        };
        ForEachPicked(picked, QStringLiteral("無此資料 "), find,
                      [&pairer](const LabelParts& label) { pairer.Add(label); });
    }
    // The sheet is kept so that lastSheet() returns the last one printed.
    lastSheet_ = pairer.Finish();
    ShowLabels(LabelLayout::Customer, lastSheet_);
}

void frmListPickerTemplate1::大宗掛號單列印()
{
    const QStringList picked = picker->Selected();
    // The bulk registered-mail list uses the same picked names, with their addressees from
    // VendorAddressees.
    bulkMail->大宗掛號單列印(picked, VendorAddressees(picked));
}

void frmListPickerTemplate1::Command1_Click(int index)
{
    // Database errors from all four buttons are caught here, so a failed print or bulk list leaves
    // the window open; indexes outside Button do nothing.
    try {
        switch (index) {
        case kPrint: 廠商標籤列印(); break;
        case kExit: close(); break;
        case kOffsets: AdjustLabelFrm::Open(); break;
        case kRegisteredMail: 大宗掛號單列印(); break;
        default: break;
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}
