/*
 * Builds the customer list query from a caller's condition, its bound parameters and a sort
 * choice.
 */
#include "customers/CustomerList.h"

const QStringList& CustomerSortItems()
{
    static const QStringList items = {QStringLiteral("簡稱"), QStringLiteral("代號")};
    return items;
}

db::Statement CustomerListQuery(const QString& where, const db::Params& params, const QString& sortText)
{
    // Indexed by position in CustomerSortItems, so 簡稱 orders by RV121 and 代號 by RV120; the two
    // lists must stay in step.
    static const char* const kOrders[] = {"Order by RV121", "Order by RV120"};
    db::Statement q{QStringLiteral("Select RV12.* From RV12 "), params};
    if (!where.isEmpty())
        q.sql += QStringLiteral("Where ") + where + QStringLiteral(" ");
    const int sort = int(CustomerSortItems().indexOf(sortText));
    if (sort >= 0)
        q.sql += QString::fromLatin1(kOrders[sort]);
    return q;
}
