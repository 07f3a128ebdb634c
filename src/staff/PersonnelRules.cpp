/*
 * Holds the employee window's rules as plain functions that take box texts and widgets through
 * callbacks. One static table describes every box: its array, page, RV17A column, byte limit,
 * label and tip. PersonnelFieldOf reaches rows through offsets per array, which works only while
 * the table lists Text1, Text2 and Text3 in index order without gaps. Employee numbers are built
 * from the RV17A rows of a department. The save refusal, the save-button rule, the list query, the
 * checklist, the pick-list items and the Enter, Up and Down maps all read the same box indices.
 * Each static table is built on its first call.
 */
#include "staff/PersonnelRules.h"

#include "staff/PersonnelFrm.h"

#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/numbering/Validators.h"
#include "platform/text/VbText.h"

#include <QRegularExpression>

namespace {

// Every literal in this file is UTF-8 encoded.
QString U8(const char* s) { return QString::fromUtf8(s); }

using P = PersonnelFrm;

// Text1 rows carry a string-table id for their label.
PersonnelField F1(int i, int page, const char* column, int max, int id, const char* caption, const char* tip,
                  bool multiLine = false)
{
    return {{BoxArray::Text1, i}, page, U8(column), max, id, U8(caption), U8(tip), multiLine};
}
PersonnelField F(BoxArray a, int i, int page, const char* column, int max, const char* caption, const char* tip,
                 bool multiLine = false)
{
    // Text2 and Text3 rows have id 0, so their literal caption is used.
    return {{a, i}, page, U8(column), max, 0, U8(caption), U8(tip), multiLine};
}

}  // namespace

const std::vector<PersonnelField>& PersonnelFields()
{
    using A = BoxArray;
    // The row order is part of the lookup. A row's position must equal its array's start plus its
    // box index, so a new box is inserted at its index's place.
    static const std::vector<PersonnelField> fields = {
        F1(P::kDeptCode, 1, "RV17A0", 14, str::EmployeeDepartmentCodeLabel, "* 部門編號", "部門編號"),
        F1(P::kNumber, 1, "RV17A1", 10, str::EmployeeCodeLabel, "* 員工編號",
           "員工編號必須以部門編號開頭+ [-] + 編號, 例如部門編號為 [A1] 則員工編號可能是 A1-001"),
        F1(P::kChineseName, 1, "rv17a2", 10, str::EmployeeChineseNameLabel, "* 中文姓名", "員工的中文姓名"),
        F1(P::kGrade, 1, "EmployeePart", 10, str::EmployeeGradeLabel, "職 級 別", "員工的職務等級"),
        F1(P::kJobTitle, 1, "RV17A8", 10, str::EmployeeJobTitleLabel, "職稱", "員工的職銜"),
        F1(P::kEnglishName, 1, "EnglishName", 40, str::EmployeeEnglishNameLabel, "英文姓名", "員工的英文名稱"),
        F1(P::kGender, 1, "RV17A6", 14, str::EmployeeSexLabel, "性別", "按游標鍵選取男或女"),
        F1(P::kBirthDate, 1, "RV17A4", 10, str::EmployeeBirthDateLabel, "出生日期", "員工之出生日期 以西元格式(yyyy/mm/dd)"),
        F1(P::kIdNumber, 1, "RV17A7", 20, str::EmployeeIdNumberLabel, "身份證號", "您可以在選項中關閉身分證字號檢查"),
        F1(P::kPhone, 1, "RV17A9", 30, str::EmployeePhoneLabel, "電話", "員工的聯絡電話"),
        F1(P::kMobile, 1, "RV17A11", 30, str::EmployeeMobileLabel, "行動電話", "員工的行動電話號碼"),
        F1(P::kMessenger, 1, "RV17A10", 30, str::EmployeeSkypeLabel, "Skype/Msn", "ICQ 或是MSN號碼"),
        F1(P::kHireDate, 1, "RV17A12", 10, str::EmployeeHireDateLabel, "到職日期", "員工的到職日期, 以西元格式(yyyy/mm/dd)"),
        F1(P::kLeaveDate, 1, "RV17A13", 10, str::EmployeeLeaveDateLabel, "離職日期",
           "員工離職的日期.通常離職後再其他系統使用員工名稱清單時.不顯示已離職員工之名稱"),
        F1(P::kInsuranceDate, 1, "AddInsuranceDate", 10, str::EmployeeInsuredDateLabel, "加保日期", "員工加入勞保日期"),
        F1(P::kEmail, 1, "RV17A5", 50, str::EmployeeEmailLabel, "e - mail", "F3 : .com.tw"),
        F1(P::kPhotoPath, 1, "RV17A17", 0, str::EmployeePicturePathLabel, "圖片路徑", "輸入 [P] 然後按Enter鍵或是點選旁邊的按鈕,可以呼叫瀏覽路徑視窗"),
        F1(P::kRegisteredAddress, 2, "RV17A14", 50, str::EmployeeRegisteredAddressLabel, "戶籍地址", "F3: 縣市區街路段巷弄號樓之"),
        F1(P::kCurrentAddress, 2, "RV17A15", 255, str::EmployeeCurrentAddressLabel, "目前住址", "F5 : 複製戶籍地址 / F3: 縣市區街路段巷弄號樓之"),
        F1(P::kRemarks, 2, "RV17A16", 255, str::EmployeeNotesLabel, "備    註", "附加記載的備記說明", true),
        F(A::Text2, P::kEmployment, 3, "就職狀況", 10, "就職狀況", "員工就職狀況"),
        F(A::Text2, P::kMarital, 3, "婚姻狀況", 10, "婚姻狀況", "已婚或是未婚"),
        F(A::Text2, P::kBloodType, 3, "血型", 10, "血型", "員工的血型"),
        F(A::Text2, P::kIntroducer, 3, "介紹人", 10, "介紹人", "員工之介紹人"),
        F(A::Text2, P::kGuarantor, 3, "保證人", 10, "保證人", "員工之保證人"),
        F(A::Text2, P::kGuarantorId, 3, "保人身分證", 15, "保證人身分證", "保證人之身分證號碼"),
        F(A::Text2, P::kLabourInsuranceDate, 3, "勞保投保日", 10, "勞保投保日", "勞保投保之日期"),
        F(A::Text2, P::kHealthInsuranceDate, 3, "健保投保日", 10, "健保投保日", "健保投保之日期"),
        F(A::Text2, P::kEducation, 3, "學歷", 50, "學歷", "員工之學歷"),
        F(A::Text2, P::kExperience, 3, "經歷", 50, "經歷", "員工之經歷"),
        F(A::Text2, P::kBackground, 3, "身家紀錄", 0, "身家記錄", "", true),
        F(A::Text3, P::kBaseSalary, 4, "基本薪資", 10, "基本薪資", "員工之本薪"),
        F(A::Text3, P::kAllowance, 4, "職務津貼", 10, "職務津貼", "職務上給予的固定津貼"),
        F(A::Text3, P::kHealthPremium, 4, "健保金額", 10, "健保金額", "健保的投保的自負額(每月固定從員工薪資扣除之保費)"),
        F(A::Text3, P::kLabourPremium, 4, "勞保金額", 10, "勞保金額", "勞保的投保的自負額(每月固定從員工薪資扣除之保費)"),
        F(A::Text3, P::kDependants, 4, "眷口人數", 4, "眷口人數", "輸入健保的眷口人數"),
        F(A::Text3, P::kSupported, 4, "扶養人數", 4, "扶養人數", "輸入所得稅的扶養人數"),
        F(A::Text3, P::kBankAccount, 4, "轉帳帳號", 15, "轉帳帳號", "如果薪資是用銀行轉帳,這裡輸入員工在銀行的帳號"),
    };
    return fields;
}

const PersonnelField& PersonnelFieldOf(BoxRef box)
{
    // Text2 rows begin after kRemarks + 1 Text1 rows, and Text3 rows after kBackground + 1 Text2
    // rows. An index outside its array is not checked.
    static const int starts[] = {0, P::kRemarks + 1, P::kRemarks + 1 + P::kBackground + 1};
    return PersonnelFields()[size_t(starts[int(box.array)] + box.index)];
}

// This relies on the department code, the number and the Chinese name being the lowest Text1
// indices.
bool IsRequiredBox(BoxRef box) { return box.array == BoxArray::Text1 && box.index <= P::kChineseName; }


// ---- Numbering ---------------------------------------------------------------------------------

QString GetWorkmanNewNo(db::Connection& conn, const QString& dept)
{
    const QString code = vb::Trim(dept);
    // For example, the department " A1 " gives the prefix "A1-".
    const QString prefix = code + QLatin1Char('-');
    db::Recordset rs;
    rs.Open(QStringLiteral("Select RV17A1 From RV17A Where RV17A0 = ?"), conn, db::adOpenStatic, db::adLockReadOnly,
            {code});
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    qint64 greatest = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString number = vb::Trim(vb::Nz(rs.value(0)));
        QString serial;
        // A number starting with the prefix, in any case, gives the rest. Any other number with
        // "-" gives what follows its first "-". A number without "-" gives an empty serial, which
        // the pattern below rejects.
        if (number.startsWith(prefix, Qt::CaseInsensitive))
            serial = number.mid(prefix.size());
        else if (number.contains(QLatin1Char('-')))
            serial = number.mid(number.indexOf(QLatin1Char('-')) + 1);
        // Serials longer than 15 digits are skipped, so toLongLong cannot overflow.
        if (serial.size() > 15 || !digits.match(serial).hasMatch())
            continue;
        greatest = std::max(greatest, serial.toLongLong());
    }
    // For example, the numbers A1-007, A1-12 and A1-X give the greatest serial 12, so the result
    // is "A1-013". With no numbers it is "A1-001", and after 999 it is "A1-1000".
    return prefix + QStringLiteral("%1").arg(greatest + 1, 3, 10, QLatin1Char('0'));
}

bool WorkmanAutoNumbering()
{
    // A missing setting reads as 0, so numbering is on unless the setting is exactly 1.
    return vb::Val(ReadSetting(settings::WorkmanAutoNO, settings::kMain, 0)) != 1;
}

QString NewWorkmanNumberText(db::Connection& conn, const QString& dept, bool autoNumber)
{
    return autoNumber ? GetWorkmanNewNo(conn, dept) : vb::Trim(dept) + QLatin1Char('-');
}

// ---- Checks --------------------------------------------------------------------------------------

std::optional<SaveRefusal> WorkmanBoxRefusal(const BoxTextFn& text, const BoxWidgetFn& box)
{
    // The number's box takes the correction its message is about.
    if (!text(P::kNumber).startsWith(vb::Trim(text(P::kDeptCode)) + QLatin1Char('-')))
        return SaveRefusal{.text = LoadResString(str::EmployeeCodeStartsWithDepartment), .box = box(P::kNumber)};
    for (int n : {P::kBirthDate, P::kHireDate, P::kLeaveDate}) {
        const QString t = text(n);
        if (!vb::Trim(t).isEmpty() && !ReadDate(t, kEmployeeDateForm))
            return SaveRefusal{.text = LoadResString(str::EmployeeDateMustBeValid)};
    }
    // The width check runs over Text1 indices in order, through the registered address. The
    // current address and the remarks are not checked here, and limit 0 means the photo path goes
    // unchecked too.
    for (int n = P::kDeptCode; n <= P::kRegisteredAddress; ++n) {
        if (n == P::kJobTitle || n == P::kEnglishName || n == P::kHireDate || n == P::kLeaveDate)
            continue;
        const int limit = PersonnelFieldOf({BoxArray::Text1, n}).maxLength;
        if (limit > 0 && vb::ByteLen(text(n)) > limit)
            return SaveRefusal{.text = LoadResString(str::EmployeeFieldTooLong) + QString::number(limit)
                                       + LoadResString(str::EmployeeFieldTooLongUnit),
                               .icon = ui::Icon::Question, .title = LoadResString(str::EmployeeSaveCancelled), .box = box(n)};
    }
    return std::nullopt;
}

bool SaveButtonEnabled(const BoxTextFn& text)
{
    // Blanks alone count as empty.
    return !vb::Trim(text(P::kDeptCode)).isEmpty() && !vb::Trim(text(P::kNumber)).isEmpty() && !vb::Trim(text(P::kChineseName)).isEmpty();
}

int EmployedFlag(const QString& hireDate) { return vb::Trim(hireDate).isEmpty() ? 0 : 1; }

// ---- List ----------------------------------------------------------------------------------------

db::Statement WorkmanListQuery(bool allDepartments, const QString& deptCode, bool includeResigned, bool byName)
{
    // Resigned means RV17A13, the leave date, holds anything. For example, one department without
    // the resigned, by number, gives "select * from RV17A where RV17A0 = ? And (RV17A13 is null Or
    // RV17A13 ='') Order by rv17a1" with deptCode bound.
    const QString filter = includeResigned ? QString() : QStringLiteral("(RV17A13 is null Or RV17A13 ='')");
    const QString order = QStringLiteral(" Order by ") + (byName ? QStringLiteral("rv17a2") : QStringLiteral("rv17a1"));
    if (allDepartments) {
        QString sql = QStringLiteral("select * from RV17A");
        if (!filter.isEmpty())
            sql += QStringLiteral(" where ") + filter;
        return {sql + order, {}};
    }
    QString sql = QStringLiteral("select * from RV17A where RV17A0 = ?");
    if (!filter.isEmpty())
        sql += QStringLiteral(" And ") + filter;
    return {sql + order, {deptCode}};
}

// ---- Checklist -------------------------------------------------------------------------------------

QString PersonnelChecklist(bool editing, const BoxTextFn& text)
{
    QString s;
    // Each line is preceded by two gCrLf, the first line included.
    auto add = [&](const QString& line) { s += gCrLf + gCrLf + line; };
    if (editing) {
        add(QStringLiteral("※ 中文姓名以及編號一定要輸入才能存檔"));
    } else {
        add(QStringLiteral("※ 要編輯資料,要先按修改按鈕"));
        add(QStringLiteral("※ 要新增資料,請直接按新增按鈕"));
    }
    const std::pair<int, const char*> items[] = {
        {P::kChineseName, "◆ 中文姓名 未輸入"}, {P::kNumber, "◆ 員工編號 未輸入"},
        {P::kIdNumber, "◆ 身分證字號"},          {P::kPhone, "◆ 電話 未輸入"},
        {P::kRegisteredAddress, "◆ 戶籍地址 未輸入"}, {P::kCurrentAddress, "◆ 現在住址 未輸入"}};
    // The emptiness test is not trimmed, so a box holding only blanks counts as filled.
    for (const auto& [box, line] : items)
        if (text(box).isEmpty())
            add(U8(line));
    return s;
}

// ---- Entry ---------------------------------------------------------------------------------------

QString JobGradeListText(const QString& setting)
{
    // A blank setting gives the three stock grades joined by gCrLf. Otherwise the trimmed setting
    // is used, and boxGotFocus splits it into lines.
    if (vb::Trim(setting).isEmpty())
        return QStringLiteral("正職職員") + gCrLf + QStringLiteral("約聘人員") + gCrLf + QStringLiteral("臨時人員");
    return vb::Trim(setting);
}

QString UnknownDepartmentMessage(const QString& typed)
{
    return QStringLiteral("找不到部門 ") + typed + QStringLiteral("。請輸入部門代號或是部門名稱。");
}

QStringList GenderItems() { return {LoadResString(str::Male), LoadResString(str::Female)}; }

QStringList EmploymentItems()
{
    return {QStringLiteral("試用"), QStringLiteral("約聘"), QStringLiteral("鍾點"), QStringLiteral("正式員工"),
            QStringLiteral("留職停薪"), QStringLiteral("離職")};
}

QStringList MaritalItems() { return {QStringLiteral("未婚"), QStringLiteral("已婚")}; }

bool IsDateBox(BoxRef box)
{
    // Of these six date boxes, the four in Text1 are the ones Covered keeps without the focus
    // look.
    if (box.array == BoxArray::Text1)
        return box.index == P::kBirthDate || box.index == P::kHireDate || box.index == P::kLeaveDate ||
               box.index == P::kInsuranceDate;
    return box.array == BoxArray::Text2 &&
           (box.index == P::kLabourInsuranceDate || box.index == P::kHealthInsuranceDate);
}

const std::vector<StockText>& PersonnelStockTexts()
{
    // F4 gives the same words as F3 in both addresses. The e-mail row passes id 0, box -1 and the
    // literal. The F5 row passes id 0 and the registered address as its box.
    static const std::vector<StockText> texts = {
        {P::kRegisteredAddress, Qt::Key_F3, str::EmployeeAddressWords},
        {P::kCurrentAddress, Qt::Key_F3, str::EmployeeAddressWords},
        {P::kRegisteredAddress, Qt::Key_F4, str::EmployeeAddressWords},
        {P::kCurrentAddress, Qt::Key_F4, str::EmployeeAddressWords},
        {P::kEmail, Qt::Key_F3, 0, -1, QStringLiteral(".com.tw")},
        {P::kCurrentAddress, Qt::Key_F5, 0, P::kRegisteredAddress},
    };
    return texts;
}

namespace {

// The last box of each array.
constexpr int kLast[] = {P::kRemarks, P::kBackground, P::kBankAccount};
// kLast is indexed by the enum value, so it must keep the order Text1, Text2, Text3.
int LastOf(BoxArray array) { return kLast[int(array)]; }

}  // namespace

const BoxMap& PersonnelEnterMap(BoxArray array)
{
    // Enter in the photo path stays (a "P" opens the file dialog); after the last box of a page,
    // its second box.
    static const BoxMap maps[] = {
        {{{P::kPhotoPath, -1}, {P::kRemarks, P::kNumber}}, [](int b) { return b + 1; }},
        {{{P::kBackground, P::kMarital}}, [](int b) { return b + 1; }},
        {{{P::kBankAccount, P::kAllowance}}, [](int b) { return b + 1; }},
    };
    return maps[int(array)];
}

const BoxMap& PersonnelDownMap(BoxArray array)
{
    // The multi-line boxes keep their arrows; the salary page goes round to its second box.
    static const BoxMap maps[] = {
        {{{P::kRemarks, -1}}, [](int b) { return b + 1; }},
        {{{P::kBackground, -1}}, [](int b) { return b + 1; }},
        {{{P::kBankAccount, P::kAllowance}}, [](int b) { return b + 1; }},
    };
    return maps[int(array)];
}

const BoxMap& PersonnelUpMap(BoxArray array)
{
    // The department code is never reached by Up (the picker covers it).
    static const BoxMap maps[] = {
        {{{P::kRemarks, -1}}, [](int b) { return std::max<int>(P::kNumber, b - 1); }},
        {{{P::kBackground, -1}}, [](int b) { return std::max<int>(P::kEmployment, b - 1); }},
        {{}, [](int b) { return std::max<int>(P::kBaseSalary, b - 1); }},
    };
    return maps[int(array)];
}

int NextOnEnter(BoxArray array, int index)
{
    // An index past its array's last box gives -1. Negative indices are passed to the map
    // unchanged.
    return index > LastOf(array) ? -1 : PersonnelEnterMap(array)(index);
}

int NextOnDown(BoxArray array, int index)
{
    return index > LastOf(array) ? -1 : PersonnelDownMap(array)(index);
}

int NextOnUp(BoxArray array, int index)
{
    return index > LastOf(array) ? -1 : PersonnelUpMap(array)(index);
}
