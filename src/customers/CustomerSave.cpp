/*
 * Supplies the customer record's save rules and runs the save and delete inside a transaction. The
 * required boxes feed the shared missing-field helpers. The detail statements for both grids are
 * built from the same grid definitions the window uses, before the transaction starts, and the
 * customer row itself is written through the caller's callback.
 */
#include "customers/CustomerSave.h"

#include "customers/CustomFrom.h"
#include "customers/CustomerDetailGrids.h"
#include "platform/text/VbText.h"

#include <QRegularExpression>

namespace {

const std::vector<RequiredField>& RequiredBoxes()
{
    // The order here decides which missing box is reported first.
    static const std::vector<RequiredField> required = {
        {CustomFrom::kCode, QStringLiteral("客戶代號必須輸入")},
        {CustomFrom::kShortName, QStringLiteral("客戶簡稱必須輸入")},
        {CustomFrom::kFullName, QStringLiteral("客戶全銜必須輸入")},
        {CustomFrom::kTelephone, QStringLiteral("客戶電話必須輸入")},
        {CustomFrom::kSalesperson, QStringLiteral("負責的業務必須輸入")},
    };
    return required;
}

}  // namespace

QString MissingFieldsMessage(const BoxTextFn& text) { return MissingFieldsMessage(RequiredBoxes(), text); }

int FirstMissingBox(const BoxTextFn& text) { return FirstMissingBox(RequiredBoxes(), text); }

const std::vector<int>& WidthCheckedBoxes()
{
    // From the code to the closing day, in box order.
    static const std::vector<int> boxes = [] {
        std::vector<int> out;
        for (int box = CustomFrom::kCode; box <= CustomFrom::kClosingDay; ++box)
            out.push_back(box);
        return out;
    }();
    return boxes;
}

NumberBoxText ReceivablesAtSave(const QString& text, const std::optional<QString>& shownAtStart)
{
    // Unchanged text is left as it is, whatever it holds, so a shown value that would fail the
    // pattern is not refused.
    if (shownAtStart && *shownAtStart == text)
        return {};
    // A number as Val reads it whole: blanks around it, a sign, digits with at most one point.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)? *$"));
    // Text such as '1e5' or '1,000' is refused, while empty text passes and Val reads it as 0.
    if (!number.match(text).hasMatch())
        return {.refused = true};
    // A write happens only when the number's 15-digit form differs from the text: '12' writes
    // nothing, ' 12' writes '12', '1.50' writes '1.5' and '' writes '0'.
    const QString written = QString::number(vb::Val(text), 'g', 15);
    return {.write = written == text ? std::nullopt : std::optional<QString>(written)};
}

SaveOutcome SaveCustomerRows(db::Connection& conn, const QString& code, const DetailRowSet& contacts,
                             const DetailRowSet& deliveries, const std::function<void()>& beforeDetails,
                             const std::function<void()>& writeCustomer, InsertedDetailKeys* inserted)
{
    const DetailGridDef& man = CustomerGridDef(DetailKind::Contacts);
    const DetailGridDef& delive = CustomerGridDef(DetailKind::Deliveries);
    QVector<db::Statement> statements = DetailStatements(man, code, contacts);
    statements += DetailStatements(delive, code, deliveries);
    // In the transaction's last step the new detail keys are read before the customer callback
    // runs; a null inserted pointer skips those lookups.
    return SaveInTransaction(conn, SaveFailedText(), beforeDetails, statements, [&] {
        if (inserted) {
            inserted->contacts = InsertedKeys(conn, man, code, InsertedRowCount(man, contacts));
            inserted->deliveries = InsertedKeys(conn, delive, code, InsertedRowCount(delive, deliveries));
        }
        if (writeCustomer)
            writeCustomer();
    });
}

DeleteOutcome DeleteCustomerRows(db::Connection& conn, const QString& code,
                                 const std::function<void()>& deleteCustomer)
{
    // Both detail tables are cleared for the code through a bound parameter, and the caller's
    // callback removes the customer row.
    return DeleteInTransaction(conn, QStringLiteral("刪除失敗，資料並未刪除。"), deleteCustomer,
                               {{QStringLiteral("Delete  RV12a.* From RV12a Where rv12a0=?"), {code}},
                                {QStringLiteral("Delete  RV12b.* From RV12b Where rv12b0=?"), {code}}});
}
