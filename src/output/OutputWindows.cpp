/*
 * Builds what the output windows share: the height-capped banner, the frame of a label window, and
 * the customer sort box. Each sort box item carries a string id, which maps to an order clause,
 * and a failing statement is reported through a message box.
 */
#include "output/OutputWindows.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "platform/db/Db.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

QLabel* NewTitleBanner(QWidget* window, const QPixmap& picture)
{
    auto* banner = new QLabel(window);
    banner->setPixmap(picture);
    banner->setMaximumHeight(vb::TwipsToPixels(1155));
    return banner;
}

void LayOutLabelWindow(QWidget* window, QLabel* banner, QLayout* content, const std::array<QPushButton*, 4>& buttons)
{
    // The first three captions come from consecutive resource strings starting at
    // str::PrintButton.
    for (int i = 0; i < 3; ++i)
        buttons[size_t(i)]->setText(LoadResString(str::PrintButton + i));
    buttons[2]->setToolTip(QStringLiteral("調整列印位置"));
    buttons[3]->setText(QStringLiteral("大宗掛號單"));
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();

    auto* layout = new QVBoxLayout(window);
    // There is no margin except 6 px at the bottom, so the banner runs edge to edge. The body then
    // gets 8 px at each side.
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(content, 1);
    body->addLayout(row);
    layout->addLayout(body, 1);
}

namespace {

// Each choice pairs its string id, which is kept as the combo item's data, with the column it
// orders by.
constexpr std::pair<int, const char*> kCustomerOrders[] = {{str::OrderByCustomerCode, "RV12.RV120"}, {str::OrderByCustomerShortName, "RV12.RV121"}, {str::OrderByCompanyAddress, "RV12.RV128"}};

}  // namespace

void FillCustomerSortChoices(QComboBox* box)
{
    box->clear();
    for (const auto& [id, column] : kCustomerOrders)
        box->addItem(LoadResString(id), id);
    box->setCurrentIndex(0);
}

QString CustomerOrderBy(int choiceId)
{
    for (const auto& [id, column] : kCustomerOrders)
        if (choiceId == id)
            return QStringLiteral("Order By ") + QString::fromLatin1(column);
    return {};
}

QString CustomerOrderBy(const QComboBox* box)
{
    // With no current item, or an item without data, 0 is passed. That gives an empty clause
    // unless 0 is one of the listed ids.
    const QVariant choice = box->currentIndex() < 0 ? QVariant() : box->currentData();
    return CustomerOrderBy(choice.isValid() ? choice.toInt() : 0);
}

void ShowDbError(const db::DbError& e)
{
    ui::MsgBox(ErrorText(e));
}

std::optional<QString> NonEmptyFirstField(db::Recordset& row)
{
    QString text = vb::Nz(row.value(0));
    // A Null field, read through Nz, counts as empty just like "".
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

