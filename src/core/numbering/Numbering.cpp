/*
 * Works out the next code or serial for a new record from the greatest value already stored, and
 * tells whether a typed value is held by another record. Code columns are ordered by CodeLess;
 * GreatestCode gives the same order in SQL, and CodeOrderIndexSql builds an index in that order.
 * GetNextCode and NextCustomerCode turn that greatest code into the next one, and
 * CustomerNumbering keeps the last code it handed out, so a run of adds reads the table once.
 * Year-month serials start from the stored maximum, restart at serial 1 when the current month is
 * newer, and stop with a message when the serial digits would run out. The duplicate checks run a
 * parameterised query and let HeldByAnother pass over the caller's own record by 總序.
 */
#include "core/numbering/Numbering.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A number as VB writes a whole value: no exponent, no decimals.
QString NumberText(double v)
{
    // Whole values below 9e15 print as plain integers through qint64. The 15-digit 'g' form is
    // left for fractions, infinities, NaN and larger values, where it may use an exponent.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// A field as text: Null gives "", a whole number stays without decimals.
QString FieldText(const QVariant& v)
{
    // Null and invalid both read as "", so a Max over a column with no values gives an empty code.
    if (v.isNull() || !v.isValid())
        return QString();
    // Doubles go through NumberText, so a whole value never shows decimals or an exponent.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return NumberText(v.toDouble());
    return v.toString();
}

db::Recordset OpenReadOnly(const QString& sql, db::Connection& conn, const db::Params& params = {})
{
    db::Recordset rs;
    // Opens a static, read-only cursor; the ? marks in sql take params in order.
    rs.Open(sql, conn, db::adOpenStatic, db::adLockReadOnly, params);
    return rs;
}

QString CurrentYearMonth()
{
    const QDate today = ui::Today();
    // Four-digit year and two-digit month, zero-padded, so always six characters: the prefix every
    // year-month number is compared against.
    return QStringLiteral("%1%2").arg(today.year(), 4, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0'));
}

void SerialsUsedUp(int lastSerial)
{
    ui::MsgBox(QStringLiteral("本月編號已用完（序號已達 %1），無法再編號。").arg(lastSerial), ui::Buttons::OK);
}

// Texts compared as the database compares a text column: by code point, ASCII letters folded.
int CompareNocase(QStringView a, QStringView b)
{
    // Compares UTF-8 bytes, since UTF-8 byte order is code point order; only A to Z fold to lower
    // case.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    const int n = int(std::min(x.size(), y.size()));
    for (int i = 0; i < n; ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        const unsigned char p = static_cast<unsigned char>(fold(x[i])), q = static_cast<unsigned char>(fold(y[i]));
        if (p != q)
            return p < q ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first; the result is -1, 0 or 1.
    return int(x.size() > y.size()) - int(x.size() < y.size());
}

// Codes ordered as numbers would be: leading zeros aside, a longer code (in characters) is the
// greater one and codes of one length compare as the database compares texts.  Plain text
// order would put "999" above "1000" and never get past "1000".  CodeOrderTerms gives the same
// order in a statement.
bool CodeLess(const QString& a, const QString& b)
{
    // A code of only zeros leaves an empty significant part, so "000" sorts below "1".
    auto significant = [](const QString& s) {
        int i = 0;
        while (i < s.size() && s[i] == u'0')
            ++i;
        return QStringView(s).mid(i);
    };
    const QStringView sa = significant(a), sb = significant(b);
    // Lengths are counted in code points, as SQL Length counts characters: "999" (3) sorts below
    // "1000" (4) before any text comparison.
    const qsizetype la = sa.toUcs4().size(), lb = sb.toUcs4().size();
    if (la != lb)
        return la < lb;
    const int c = CompareNocase(sa, sb);
    if (c != 0)
        return c < 0;
    // When the significant parts are equal, as in "07" and "7", the whole texts decide. "07" sorts
    // first because '0' is below '7'.
    return CompareNocase(a, b) < 0;
}

// These two expressions are the first two keys of CodeLess. GreatestCode and CodeOrderIndexSql
// must use them in the same order for the index to match the query.
QString SignificantLength(const QString& column) { return QStringLiteral("Length(LTrim(%1, '0'))").arg(column); }
QString Significant(const QString& column) { return QStringLiteral("LTrim(%1, '0') COLLATE NOCASE").arg(column); }

// The greatest code of the column in CodeLess order (the first stored among equals): one step
// down the column's code-order index where the table has one.
QString GreatestCode(db::Connection& conn, const QString& table, const QString& column)
{
    // Rows with a null code are left out, so a column holding only nulls gives "", just like an
    // empty table.
    db::Recordset rs = conn.ExecuteQuery(QStringLiteral("Select %1 As CodeValue From %2 Where %1 Is Not Null "
                                                        "Order By %3 DESC, %4 DESC, %1 DESC, rowid LIMIT 1")
                                             .arg(column, table, SignificantLength(column), Significant(column)));
    return rs.Eof() ? QString() : FieldText(rs.value(0));
}

// Whether any row of the statement belongs to a record other than ownSerial (0: any row).
bool HeldByAnother(db::Recordset& rs, qint32 ownSerial)
{
    // Rows are walked until one belongs to another record. Editing record 17 whose value stands
    // only in row 17 gives false; if the same value also stands in row 20 the result is true. A
    // row with a null 總序 counts as another record's.
    for (; !rs.Eof(); rs.MoveNext()) {
        if (ownSerial == 0)
            return true;
        const QVariant serial = rs.value(QStringLiteral("總序"));
        if (serial.isNull() || serial.toLongLong() != ownSerial)
            return true;
    }
    return false;
}

// Whether the trimmed value stands in the column of another record of the main database.
bool TakenInMainDb(const QString& table, const QString& column, const QString& value, qint32 ownSerial)
{
    // The value is trimmed before binding, so " A01 " is matched as "A01".
    db::Recordset rs = OpenReadOnly(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + column +
                                        QStringLiteral("=?"),
                                    gConn, {vb::Trim(value)});
    return HeldByAnother(rs, ownSerial);
}


}  // namespace

QString CodeOrderIndexName(const QString& table, const QString& column)
{
    return table + QStringLiteral("_") + column + QStringLiteral("_CodeOrder");
}

QString CodeOrderIndexSql(const QString& table, const QString& column)
{
    // Index keys are significant length, significant text (NOCASE), then the whole code: the order
    // GreatestCode sorts by, read from its top.
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4, %5)")
        .arg(CodeOrderIndexName(table, column), table, SignificantLength(column), Significant(column), column);
}

QString GetMaxValue(db::Connection& conn, const QString& table, const QString& column, const QString& condition,
                    const db::Params& params)
{
    // Max follows the column's own order, not CodeLess. One row always comes back; it holds Null
    // when nothing matches, which FieldText turns into "".
    QString sql = QStringLiteral("Select Max(") + column + QStringLiteral(") As MAXno  From ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" Where ") + condition;
    db::Recordset rs = OpenReadOnly(sql, conn, params);
    if (rs.Eof())
        return QString();
    return FieldText(rs.value(QStringLiteral("MAXno")));
}

QString GetNextCode(db::Connection& conn, const QString& table, const QString& column)
{
    const QString m = GreatestCode(conn, table, column);
    // The trimmed length only bounds the scan; an empty or all-blank greatest code starts the
    // column at "001".
    const int walk = vb::Trim(m).size();
    if (walk == 0)
        return QStringLiteral("001");
    QString prefix, digits;
    // The last non-digit splits the code: "A-07" gives prefix "A-" and digits "07". A code with no
    // non-digit keeps an empty prefix and is read whole by Val.
    for (int i = 0; i < walk && i < m.size(); ++i) {
        if (!IsDigit(m[i])) {
            prefix = m.left(i + 1);
            digits = m.mid(i + 1);
        }
    }
    // floor drops any fraction Val reads. For example, "A-07" gives 7 + 1 = 8, padded to "A-008",
    // and "999" gives 1000.
    const double n = std::floor((prefix.isEmpty() ? vb::Val(m) : vb::Val(digits)) + 1);
    QString pad;
    // Padding only reaches three digits; from 100 on the number stands as it is, so a shorter
    // stored serial grows to three digits.
    if (n < 10)
        pad = QStringLiteral("00");
    else if (n < 100)
        pad = QStringLiteral("0");
    return prefix + pad + NumberText(n);
}

QString NextCustomerCode(const QString& m)
{
    QString prefix;
    double number = 0;
    // Every character before the first digit is the prefix. Val reads from that digit on.
    for (int i = 0; i < m.size(); ++i) {
        if (IsDigit(m[i])) {
            // A whole number of any size a code can hold (14 digits): no 32-bit conversion.
            number = std::nearbyint(vb::Val(m.mid(i)));
            break;
        }
        prefix += m[i];
    }
    // An empty greatest code gives 0 + 1 = 1, which is padded to "000001".
    const double n = number + 1;
    QString pad;
    // Codes stay six characters up to 999 and are five from 1000 on: "000999" is followed by
    // "01000", and 9999 ("09999") by "10000" with no pad.
    if (n < 10)
        pad = QStringLiteral("00000");
    else if (n < 100)
        pad = QStringLiteral("0000");
    else if (n < 1000)
        pad = QStringLiteral("000");
    else if (n < 10000)
        pad = QStringLiteral("0");
    return prefix + pad + NumberText(n);
}

QString GetCustomerNewNo()
{
    // Each call reads the table again, so it counts only codes already stored.
    return NextCustomerCode(GreatestCode(gConn, QStringLiteral("RV12"), QStringLiteral("rv120")));
}

CustomerNumbering::CustomerNumbering(db::Connection& conn)
    : greatest_(GreatestCode(conn, QStringLiteral("RV12"), QStringLiteral("rv120")))
{
}

QString CustomerNumbering::next()
{
    const QString code = NextCustomerCode(greatest_);
    // Advances only when the new code is greater in CodeLess order. From "000999", "01000" is
    // greater (four significant digits against three), so the next call gives "01001".
    if (CodeLess(greatest_, code))
        greatest_ = code;
    return code;
}

QString GetYearMonthNo(const QString& table, const QString& column, db::Connection& conn, short mode)
{
    // Both forms give the same Max; mode only changes the brackets.
    const QString sql = mode == 0
        ? QStringLiteral("Select Max((") + column + QStringLiteral(")) As MAXno  From ") + table
        : QStringLiteral("Select Max(") + column + QStringLiteral(") As MAXno  From ") + table;
    db::Recordset rs = OpenReadOnly(sql, conn);
    const QString yearMonth = CurrentYearMonth();
    const QString first = yearMonth + QStringLiteral("0001");
    if (rs.Eof())
        return first;
    const QString m = FieldText(rs.value(QStringLiteral("MAXno")));
    const double value = vb::Val(m);
    // A stored value shorter than ten characters, or reading as zero, is not taken as a year-month
    // number, and the month starts at serial 0001.
    if (m.size() < 10 || value == 0)
        return first;
    // If the stored month is older than the current one, numbering restarts at 0001. If it is
    // equal or later, counting continues from the stored value.
    if (yearMonth.toInt() > vb::Val(m.left(6)))
        return first;
    // Adding 1 to the whole value moves the serial in the last four digits: a stored serial 0015
    // becomes 0016.
    const double next = std::floor(value) + 1;
    if (std::fmod(next, 10000) == 0) {  // the serial would run into the month digits
        SerialsUsedUp(9999);
        return QString();
    }
    return NumberText(next);
}

qint32 GetDocumentNo(const QString& table, db::Connection& conn)
{
    // An empty result, when the serials are used up, reads as 0 through Val.
    return qint32(vb::CLng(vb::Val(GetYearMonthNo(table, QStringLiteral("單據編號"), conn, 1))));
}

QString GetPNo(const QString& table, const QString& column, db::Connection& conn)
{
    db::Recordset rs = OpenReadOnly(QStringLiteral("Select Max(") + column + QStringLiteral(") As MAXno  From ") + table, conn);
    const QString yearMonth = CurrentYearMonth();
    const QString first = QStringLiteral("P") + yearMonth + QStringLiteral("001");
    if (rs.Eof())
        return first;
    const QString m = FieldText(rs.value(QStringLiteral("MAXno")));
    // Anything not shaped as "P" plus nine characters restarts at serial 001 of this month.
    if (!m.startsWith(u'P') || m.size() != 10)
        return first;
    if (yearMonth.toInt() > vb::Val(m.mid(1, 6)))
        return first;
    // Counts on the nine digits after "P". A next value that is a multiple of 1000 would carry
    // into the month digits, so numbering stops there.
    const double next = std::floor(vb::Val(m.mid(1))) + 1;
    if (std::fmod(next, 1000) == 0) {
        SerialsUsedUp(999);
        return QString();
    }
    return QStringLiteral("P") + NumberText(next);
}

qint32 GetProductNo(const QString&)
{
    // A closed connection gives 0 without a message.
    if (!gOutsideTables.IsOpen())
        return 0;
    const QString m = GetMaxValue(gOutsideTables, QStringLiteral("產品管理"), QStringLiteral("品號 "));
    const QString yearMonth = CurrentYearMonth();
    // An empty or older-month maximum starts at this month's serial 0001; CLng turns the ten
    // digits into the returned integer.
    if (vb::Trim(m).isEmpty() || yearMonth.toInt() > vb::Val(m.left(6)))
        return qint32(vb::CLng(vb::Val(yearMonth + QStringLiteral("0001"))));
    const double next = std::floor(vb::Val(m)) + 1;
    if (std::fmod(next, 10000) == 0) {
        SerialsUsedUp(9999);
        return 0;
    }
    return qint32(vb::CLng(next));
}

QString GetDieNo(const QString& vendorShortName)
{
    try {
        const QString m = GetMaxValue(gOutsideTables, QStringLiteral("刀模號管理"), QStringLiteral("刀模號 "),
                                      QStringLiteral("軋盒廠=?"), {vendorShortName});
        // No die for this vendor yet: the first number is the vendor's own number, taken after its
        // first dash, with serial 0001.
        if (vb::Trim(m).isEmpty()) {
            QString v = GetVendorNoByName(vendorShortName);
            v.remove(u' ');
            if (v.isEmpty()) {
                ui::MsgBox(QStringLiteral("刀模廠或軋盒廠廠商編號不正確"), ui::Buttons::OK);
                return QString();
            }
            const int dash = v.indexOf(u'-');
            return (dash < 0 ? v : v.mid(dash + 1)) + QStringLiteral("-0001");
        }
        const int dash = m.indexOf(u'-');
        // A stored number without a dash is counted as a plain number, unpadded.
        if (dash < 0)
            return NumberText(std::floor(vb::Val(m)) + 1);
        const QString head = m.left(dash);
        const double n = std::floor(vb::Val(m.mid(dash + 1))) + 1;
        // The serial is padded to four digits and the head is kept, so "K12-0041" gives 41 + 1 =
        // 42 and "K12-0042".
        QString pad;
        if (n < 10)
            pad = QStringLiteral("000");
        else if (n < 100)
            pad = QStringLiteral("00");
        else if (n < 1000)
            pad = QStringLiteral("0");
        const QString serial = pad + NumberText(n);
        // A dash in first place leaves an empty head, and the result then has no dash.
        return head.isEmpty() ? serial : head + QStringLiteral("-") + serial;
    } catch (const std::exception& e) {
        ui::MsgBox(ErrorText(e) + gCrLf + QStringLiteral("無法編刀模號"), ui::Buttons::OK);
        return QString();
    }
}

QString GetVendorNoByName(const QString& vendorShortName)
{
    ui::WaitCursor wait;
    db::Recordset rs = OpenReadOnly(QStringLiteral("select * from RV11 where RV112=?"), gConn, {vendorShortName});
    if (rs.Eof())
        return QString();
    // Only the first matching row is read; other vendors with the same short name are passed over.
    return FieldText(rs.value(QStringLiteral("rv111")));
}

bool IsValueTaken(const QString& table, const QString& value, const QString& column, qint32 ownSerial)
{
    // A closed outside-tables connection reports nothing taken.
    if (!gOutsideTables.IsOpen())
        return false;
    // Unlike TakenInMainDb, the value is bound as given, untrimmed.
    db::Recordset rs = OpenReadOnly(QStringLiteral("Select ") + table + QStringLiteral(".* From ") + table +
                                        QStringLiteral(" Where ") + column + QStringLiteral("= ? Order By ") +
                                        column + QStringLiteral(" Desc "),
                                    gOutsideTables, {value});
    return HeldByAnother(rs, ownSerial);
}

std::optional<QString> DuplicateNumberMessage(const QString& table, const QString& column, const QString& value,
                                              qint32 ownSerial)
{
    if (!TakenInMainDb(table, column, value, ownSerial))
        return std::nullopt;
    return QStringLiteral("編號重複") + value;
}

bool CheckDuplicate(const QString&, const QString& table, const QString& column, const QString& value,
                    qint32 ownSerial)
{
    if (!TakenInMainDb(table, column, value, ownSerial))
        return false;
    // The message names the column, not the table.
    ui::MsgBox(column + QStringLiteral("重複: ") + value, ui::Buttons::OK);
    return true;
}
