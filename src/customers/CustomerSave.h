// Saving and deleting a customer: the required boxes, the width check from the code to the
// closing day, and the one transaction that writes the customer row with its contact and
// delivery rows.  The statements and the transaction are the kit's; this file holds the
// customer's own tables.
#pragma once

#include "records/FieldTable.h"
#include "records/RecordSave.h"

#include <QString>
#include <optional>

// Every required box left blank, one line each followed by CR LF, in box order (code, short
// name, full name, telephone, salesperson); "" when nothing is missing.
QString MissingFieldsMessage(const BoxTextFn& text);
// The box of its first line, or -1.
int FirstMissingBox(const BoxTextFn& text);

// The boxes the width check covers: the code to the closing day.
const std::vector<int>& WidthCheckedBoxes();

// The receivables box at save.  A box the user left as it was when the change began keeps
// its text whatever it holds (an older file or an import may hold "1,000" or "NT500"); the box
// of a new customer, or one the user changed, must hold a number and is written as Val writes
// it ("" becomes "0", "0012" "12").  `shownAtStart` is the text the change began with, none
// for a new customer.
struct NumberBoxText {
    bool refused = false;          // the text is not a number: the save stops at the box
    std::optional<QString> write;  // the text to put into the box, none = leave it
};
NumberBoxText ReceivablesAtSave(const QString& text, const std::optional<QString>& shownAtStart);

// The keys the new contact and delivery rows got from a save, in grid order.
struct InsertedDetailKeys {
    QVector<qint64> contacts;
    QVector<qint64> deliveries;
};

// Writes the contact statements, the delivery statements and the customer row in one
// transaction (`beforeDetails` first: the unbound fields into the record); a failure rolls
// everything back and says "資料並未存檔。".  `inserted`, when given, receives the keys of
// the new rows (read inside the transaction; meaningful only when the save commits).
SaveOutcome SaveCustomerRows(db::Connection& conn, const QString& code, const DetailRowSet& contacts,
                             const DetailRowSet& deliveries, const std::function<void()>& beforeDetails,
                             const std::function<void()>& writeCustomer, InsertedDetailKeys* inserted = nullptr);

// Deletes the customer row (`deleteCustomer`) and every contact and delivery row of the code
// in one transaction; a failure says "刪除失敗，資料並未刪除。".
DeleteOutcome DeleteCustomerRows(db::Connection& conn, const QString& code,
                                 const std::function<void()>& deleteCustomer);
