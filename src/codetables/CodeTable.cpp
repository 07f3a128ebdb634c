/*
 * Holds the two code/name table definitions and the checks a table window applies to its box
 * texts. Each definition is built once on first call and returned by reference for the rest of the
 * run. TableText resolves a caption from either a string-table id or a fixed text. The checks take
 * plain strings rather than widgets: save refusal, the 存檔 button state, whether a code is in use,
 * the in-use message and the list query.
 */
#include "codetables/CodeTable.h"

#include "core/Globals.h"
#include "platform/text/VbText.h"

// A nonzero id always loads from the string table and ignores literal; only id 0 uses the fixed
// text.
QString TableText::text() const { return id ? LoadResString(id) : literal; }

namespace {

TableText Id(int id) { return {id, {}}; }
TableText Fixed(const char* text) { return {0, QString::fromUtf8(text)}; }

}  // namespace

const CodeTableDef& VendorCategoryDef()
{
    // The lambda runs once, on the first call; the language makes that static's initialization
    // happen only once, even with concurrent callers.
    static const CodeTableDef def = [] {
        CodeTableDef s;
        s.windowName = QStringLiteral("DevrItemFrm");
        s.caption = Id(str::VendorCategoryManagement);
        s.table = QStringLiteral("RV1");
        // The order must follow the Box enum (code, name, description); the numbers are the byte
        // limits CodeTableSaveCheck enforces.
        s.boxes = {{QStringLiteral("RV10"), 4, Fixed("加工類別")},
                   {QStringLiteral("RV11"), 10, Fixed("類別名稱")},
                   {QStringLiteral("RV12"), 20, Fixed("說    明 ")}};
        s.gridCaptions[0] = Id(str::VendorCategoryColumn);
        s.gridCaptions[1] = Id(str::VendorCategoryNameColumn);
        // Each entry holds role, Command1 index, caption and bar slot. Save and Cancel take slots
        // 0 and 1 from Add and Change. Indexes differ between the tables (Exit is 0 here and 4 for
        // departments), so callers look them up with ButtonIndex.
        s.buttons = {{CodeTableButton::Exit, 0, Id(str::VendorCategoryExitButton), 4},    {CodeTableButton::Add, 1, Id(str::VendorCategoryAddButton), 0},
                     {CodeTableButton::Change, 2, Id(str::VendorCategoryEditButton), 1},  {CodeTableButton::Delete, 3, Id(str::VendorCategoryDeleteButton), 2},
                     {CodeTableButton::Refresh, 4, Fixed("重新整理"), 3},
                     {CodeTableButton::Save, 5, Id(str::VendorCategorySaveButton), 0},    {CodeTableButton::Cancel, 6, Id(str::VendorCategoryCancelButton), 1}};
        s.usedByTable = QStringLiteral("RV11");
        s.usedByColumn = QStringLiteral("RV110");
        s.tooWidePrefix = QStringLiteral("'' ");
        s.requiredMessage = Fixed("加工類別,類別名稱須輸入");
        s.inUseBefore = QStringLiteral("加工類別 [");
        s.inUseAfter = Fixed("已經有建立資料.不可以刪除");
        s.deleteQuestion = Fixed("確定要刪除");
        s.cancelQuestion = Fixed("確定要放棄嗎? ");
        s.errorNumber = Fixed("錯誤代號: ");
        s.sortAndFind = true;
        s.arrowsMove = true;
        return s;
    }();
    return def;
}

const CodeTableDef& DepartmentDef()
{
    static const CodeTableDef def = [] {
        CodeTableDef s;
        s.windowName = QStringLiteral("Dipartmant1FRM");
        s.caption = Id(str::DepartmentManagement);
        s.table = QStringLiteral("RV17");
        // Only two boxes here, so the save check looks at two texts for departments.
        s.boxes = {{QStringLiteral("RV170"), 4, Id(str::DepartmentCodeLabel)}, {QStringLiteral("RV171"), 10, Id(str::DepartmentNameLabel)}};
        s.gridCaptions[0] = Id(str::DepartmentCodeLabel);
        s.gridCaptions[1] = Id(str::DepartmentNameLabel);
        s.buttons = {{CodeTableButton::Add, 1, Id(str::DepartmentAddButton), 0},    {CodeTableButton::Change, 2, Id(str::DepartmentEditButton), 1},
                     {CodeTableButton::Delete, 3, Id(str::DepartmentDeleteButton), 2}, {CodeTableButton::Exit, 4, Id(str::DepartmentExitButton), 4},
                     {CodeTableButton::Save, 5, Id(str::DepartmentSaveButton), 0},   {CodeTableButton::Cancel, 6, Id(str::DepartmentCancelButton), 1}};
        s.usedByTable = QStringLiteral("RV17A");
        s.usedByColumn = QStringLiteral("RV17A0");
        s.tooWidePrefix = QStringLiteral("'");
        s.requiredMessage = Id(str::DepartmentCodeAndNameRequired);
        s.inUseBefore = QStringLiteral("部門: [");
        s.inUseAfter = Id(str::DepartmentInUse);
        s.deleteQuestion = Id(str::DepartmentConfirmDelete);
        s.cancelQuestion = Id(str::DepartmentConfirmAbandon);
        s.errorNumber = Id(str::DepartmentErrorNumber);
        s.codeChangeable = true;
        s.proposedCodeIsChange = true;
        s.saveNeedsTrimmedText = true;
        s.beepOnCancel = true;
        s.helpCaption = QStringLiteral("部門設定");
        s.lockedCodeHint = QStringLiteral("只有這個部門底下沒有任何有員工資料,才可以修改部門代號");
        return s;
    }();
    return def;
}

// Returns the first entry with the role; DepartmentDef has no Refresh, so asking for it gives -1.
int ButtonIndex(const CodeTableDef& def, CodeTableButton role)
{
    for (const CodeTableButtonDef& b : def.buttons)
        if (b.role == role)
            return b.index;
    return -1;
}

CodeTableRefusal CodeTableSaveCheck(const CodeTableDef& def, const std::vector<QString>& texts)
{
    // Texts beyond the vector count as empty, so a short vector fails the required check instead
    // of reading out of range.
    auto textOf = [&](int i) { return i < int(texts.size()) ? texts[size_t(i)] : QString(); };
    for (int i = 0; i < def.boxCount(); ++i) {
        const int limit = def.box(i).maxLength;
        // Length is measured in bytes by vb::ByteLen, not in characters. The first over-long box
        // in box order is reported, with the question flag set and that box to select.
        if (vb::ByteLen(textOf(i)) > limit) {
            return {def.tooWidePrefix + LoadResString(str::CodeTableFieldTooLong) + QString::number(limit)
                        + LoadResString(str::CodeTableFieldTooLongUnit),
                    LoadResString(str::CodeTableSaveCancelled), true, i};
        }
    }
    // Reached only when every length passes; trimming makes a blanks-only code or name count as
    // missing.
    if (vb::Trim(textOf(CodeTableDef::kCode)).isEmpty() || vb::Trim(textOf(CodeTableDef::kName)).isEmpty())
        return {def.requiredMessage.text(), {}, false, -1};
    return {};
}

bool CodeTableSaveEnabled(const CodeTableDef& def, const QString& code, const QString& name)
{
    // For example, code "  " and name "A" disable saving here but enable it without
    // saveNeedsTrimmedText.
    if (def.saveNeedsTrimmedText)
        return !vb::Trim(code).isEmpty() && !vb::Trim(name).isEmpty();
    return !code.isEmpty() && !name.isEmpty();
}

bool CodeInUse(db::Connection& conn, const CodeTableDef& def, const QString& code)
{
    db::Recordset rs;
    // The code is bound both as typed and trimmed, so a stored value matches either form; table
    // and column names come from the definition.
    rs.Open(QStringLiteral("Select ") + def.usedByColumn + QStringLiteral(" From ") + def.usedByTable +
                QStringLiteral(" Where ") + def.usedByColumn + QStringLiteral(" = ? Or ") + def.usedByColumn +
                QStringLiteral(" = ?"),
            conn, db::adOpenStatic, db::adLockReadOnly, {code, vb::Trim(code)});
    // Any returned row means the code is in use.
    return !rs.Eof();
}

QString InUseMessage(const CodeTableDef& def, const QString& name)
{
    return def.inUseBefore + name + QStringLiteral("] ") + def.inUseAfter.text();
}

QString CodeTableListSql(const CodeTableDef& def, const QString& sortChoice)
{
    QString sql = QStringLiteral("Select ") + def.table + QStringLiteral(".* From ") + def.table;
    // An Order By is added only for a sorting window given 代號 or 名稱; any other choice, and any
    // non-sorting table, get no ordering.
    if (def.sortAndFind) {
        if (sortChoice == QStringLiteral("代號"))
            sql += QStringLiteral(" Order By ") + def.box(CodeTableDef::kCode).column;
        else if (sortChoice == QStringLiteral("名稱"))
            sql += QStringLiteral(" Order By ") + def.box(CodeTableDef::kName).column;
    }
    return sql;
}
