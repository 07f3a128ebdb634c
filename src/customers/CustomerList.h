// The statement behind the customer list: every customer, one category's or those a find's
// condition matches, in the order the sort choice names.  Typed values travel as bound
// parameters.
#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

// The sort choices of the list, in their order: "簡稱" (by short name), "代號" (by code).
const QStringList& CustomerSortItems();

// The list query: the customers `where` matches with its `params` (all of them for ""), in the
// order of `sortText`, one of the sort choices (any other text gives no order).
db::Statement CustomerListQuery(const QString& where, const db::Params& params, const QString& sortText);
