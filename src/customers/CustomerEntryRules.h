// What the boxes of the customer record do while the user works in them, as plain rules: which
// pick list a box opens, the stock texts of F3/F4/F5, where Enter and the arrow keys lead, the
// closing-day range and the invoice-status texts.  The window applies them.
#pragma once

#include "records/EntryRules.h"

#include <QString>
#include <QStringList>
#include <optional>

// The list a box hands its focus to while adding or changing.
enum class PickKind {
    None,
    Salespeople,  // the salesperson list (kSalesperson)
    Stock,        // fixed items (StockPickItems)
    Categories,   // the categories already used (kCategory)
    Accounts,     // the invoice accounts (kAccount)
    Grades,       // the grade lines (kGrade)
    Unchanged,    // the pick list as it was last filled (kInvoiceRecipient)
};
PickKind PickKindOf(int box);
// The items of the boxes with a fixed list (invoice status, billing method, payment terms).
QStringList StockPickItems(int box);
// The grade list: the setting's text when it holds more than blanks, else the five stock grades
// joined by CR LF.
QString GradeListText(const QString& customTypeSetting);
// The pick list opens over the boxes' strip (category, account) rather than over the basic-data page.
bool PickListOverStrip(int box);

// Where Enter leads from a single-line box (or the remarks box on an empty last line), and
// where the Down and Up arrows lead (-1 for none).
const BoxMap& CustomerEnterMap();
const BoxMap& CustomerDownMap();
const BoxMap& CustomerUpMap();
// The F3/F4/F5 texts: F5 in the invoice address appends the company address.
const std::vector<StockText>& CustomerStockTexts();

// Closing day: empty (0) or 1 to 31.
bool ClosingDayAccepted(const QString& text);

// 發票狀況: 1 to 4 and their texts; any other code shows "不詳"; a text outside the four has no code.
QString InvoiceStatusText(int code);
std::optional<int> InvoiceStatusCode(const QString& text);

// A box whose list stands for a stored code (invoice status, billing method) takes only
// the list's texts or nothing: the message for any other text, none when the text is taken.
std::optional<QString> NotAListItemMessage(int box, const QString& text);

// The billing method's text for its stored code, and the code for a shown text.
QString BillingMethodText(const QString& code);
QString BillingMethodCode(const QString& text);
