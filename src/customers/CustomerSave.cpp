#include "customers/CustomerSave.h"

#include "customers/CustomFrom.h"
#include "customers/CustomerDetailGrids.h"
#include "platform/text/VbText.h"

#include <QRegularExpression>

namespace {

const std::vector<RequiredField>& RequiredBoxes()
{
    static const std::vector<RequiredField> required = {
        {0, QStringLiteral("客戶代號必須輸入")}, {1, QStringLiteral("客戶簡稱必須輸入")},
        {2, QStringLiteral("客戶全銜必須輸入")}, {3, QStringLiteral("客戶電話必須輸入")},
        {10, QStringLiteral("負責的業務必須輸入")},
    };
    return required;
}

}  // namespace

QString MissingFieldsMessage(const BoxTextFn& text) { return MissingFieldsMessage(RequiredBoxes(), text); }

int FirstMissingBox(const BoxTextFn& text) { return FirstMissingBox(RequiredBoxes(), text); }

const std::vector<int>& WidthCheckedBoxes()
{
    static const std::vector<int> boxes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return boxes;
}

NumberBoxText ReceivablesAtSave(const QString& text, const std::optional<QString>& shownAtStart)
{
    if (shownAtStart && *shownAtStart == text)
        return {};
    // A number as Val reads it whole: blanks around it, a sign, digits with at most one point.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)? *$"));
    if (!number.match(text).hasMatch())
        return {.refused = true};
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
    return DeleteInTransaction(conn, QStringLiteral("刪除失敗，資料並未刪除。"), deleteCustomer,
                               {{QStringLiteral("Delete  RV12a.* From RV12a Where rv12a0=?"), {code}},
                                {QStringLiteral("Delete  RV12b.* From RV12b Where rv12b0=?"), {code}}});
}
