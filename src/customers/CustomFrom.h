// The customer window: one customer (an RV12 row) at a time in boxes on three tab pages, a
// list of customers on the left that moves the current record, a sort choice, a category
// view and a quick-find box above the list, and the action buttons below.  One instance.
#pragma once

#include "customers/CustomFind.h"
#include "platform/db/Db.h"
#include "records/EntryRules.h"
#include "records/FieldTable.h"
#include "records/RecordList.h"
#include "records/RecordMode.h"
#include "records/RecordWindow.h"

#include <array>

class AuditStrip;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QKeyEvent;
class CustomerDetailGrids;

// Boxes 0 to 23 in box order.
const std::vector<RecordField>& CustomerFields();

class CustomFrom : public RecordWindowOf<CustomFrom> {
public:
    // The action buttons Command2(0..10), by what they do: Command2[kSave], Command2_Click(kSave).
    enum Button : int {
        kFind = 0,       // 查詢
        kAdd = 1,        // 新增
        kChange = 2,     // 修改
        kCopy = 3,       // 複製 (hidden)
        kDelete = 4,     // 刪除
        kSave = 5,       // 存檔
        kCancel = 6,     // 放棄
        kPrint = 7,      // 列印 (hidden)
        kClose = 8,      // 離開
        kReload = 9,     // 重整
        kDeleteRow = 10, // 刪除一行 (a contact or delivery row)
    };
    // The record boxes Text1(0..23), by what they hold: Text1[kCode], BoxText(kShortName).
    enum Box : int {
        kCode = 0,              // RV120 客戶代號
        kShortName = 1,         // RV121 客戶簡稱
        kFullName = 2,          // 客戶全銜
        kTelephone = 3,         // RV123
        kFax = 4,               // RV124
        kPostcode = 5,          // RV125
        kPersonInCharge = 6,    // RV126 負責人
        kTaxNumber = 7,         // RV127 統一編號
        kCompanyAddress = 8,    // RV128
        kInvoiceAddress = 9,    // RV129
        kSalesperson = 10,      // RV1210 負責業務
        kReceivables = 11,      // RV1211 應收帳款
        kClosingDay = 12,       // RV1212 結帳日
        kGrade = 13,            // 級別
        kBillingCode = 14,      // rv1214, hidden: the billing method's stored code
        kWebSite = 15,          // RV1217 網址
        kRemarks = 16,          // RV1213 備註說明, the multi-line box
        kInvoiceRecipient = 17, // 發票對象
        kInvoiceStatus = 18,    // 發票狀況 as its text (stored as a code by Text2Rs)
        kCategory = 19,         // 類別
        kBillingMethod = 20,    // 請款方式 as its text (kBillingCode holds the code)
        kPaymentTerms = 21,     // 付款條件方式
        kPaymentDays = 22,      // 付款條件日
        kAccount = 23,          // 帳戶別
    };
    // Loads the window: captions, the sort setting, the customer list.  The title picture is
    // the main window's.
    explicit CustomFrom(QWidget* parent = nullptr, const QPixmap& titlePicture = QPixmap());
    ~CustomFrom() override;

    static constexpr int kBoxes = 24;

    // ---- Controls (and the kit's Picture1, Image1, Picture4) ------------------------------
    QComboBox* Combo1 = nullptr;  // sort choice "簡稱" / "代號"
    std::array<QPushButton*, 3> Command1{};  // by ListButton
    // The buttons beside the list (Command1's indexes): the category toggle "分類顯示" /
    // "不分類", the captions "排序" and "速查".
    enum ListButton { kCategoryView = 0, kSortCaption, kQuickFindCaption };
    QComboBox* Combo3 = nullptr;             // category list
    std::array<QComboBox*, 2> DataCombo1{};  // 0 quick find, 1 salesperson list (floating)
    std::array<QTableView*, 1> DataGrid1{};  // the customer list
    QRadioButton* Option1 = nullptr;         // "顯示所有資料" (hidden)
    QTabBar* TabStrip2 = nullptr;            // "bascdata", "man", "devaddres"
    QWidget* Picture5 = nullptr;             // strip between the tabs and the pages
    std::array<QWidget*, 4> Picture3{};      // pages 1-3
    QPushButton* MailCom = nullptr;          // on Picture5: mail the current contact
    QPushButton* AddressCom = nullptr;       // on Picture5: the customer's own address as a delivery row
    CustomerDetailGrids* Grids = nullptr;    // ManGrid on page 2, DeliveGrid on page 3
    std::vector<QWidget*> Text1;             // record boxes by Box (QLineEdit; kRemarks QPlainTextEdit)
    std::vector<QLabel*> Label3;
    std::vector<QPushButton*> Command2;       // action buttons 0..10
    std::array<QPushButton*, 2> Command5{};   // kOpenWebSite only
    static constexpr int kOpenWebSite = 1;    // Command5's "..." beside the web address
    AuditStrip* Audit = nullptr;              // audit strip
    QWidget* Picture2 = nullptr;              // the same
    std::array<QLabel*, 4> Label1{};          // "建檔者:" ...
    std::array<QLabel*, 4> Label2{};          // their values
    QComboBox* Combo2 = nullptr;              // floating pick list
    QLineEdit* Text6 = nullptr;               // hidden: the find window's condition

    // Box n as a line edit (nullptr for the remarks box), the remarks box, any box's text.
    QLineEdit* Line(int n) const;
    QPlainTextEdit* Remarks() const;
    QString BoxText(int n) const;
    void SetBoxText(int n, const QString& text);

    // ---- State -----------------------------------------------------------------------------
    RecordList List;                           // the main recordset and the list's clone
    db::Recordset& CustomerRs = List.Rs;       // every bound box follows its current row
    db::Recordset& CustomerListRs = List.ListRs;  // clone behind the list
    bool GridsReady = false;
    bool keepSavedGrids_ = false;
    bool relinking_ = false;  // the list's new clone is not followed until it is moved
    ModeText EditMode;
    bool FieldsChanged = false;
    bool NewRecordFlag = false;
    QString NotesText;
    QString SaveNote;  // the status line after a save ("" = empty)
    std::optional<QString> ReceivablesAtStart;  // kReceivables as a change began; none while adding
    FindCondition HeldFindCondition;   // the condition Text6 shows, with its values apart

    // ---- Procedures ------------------------------------------------------------------------
    void LoadLanguage();
    void SetGrid();
    void LinkDataGrid();
    void LinkMainRs();
    // Holds a condition handed over (HeldFindCondition, its text in Text6) and re-reads the list
    // with it.
    void SetFindCondition(const FindCondition& condition);
    // Quick find: moves the list to the first customer whose code, else short name, begins
    // with the quick-find text.
    void TessarineCustomData();
    // Puts a text into the quick-find box, which finds the customer.
    void SetQuickFindText(const QString& text);
    // Completeness notes into the help panel.
    void 報告();
    // Unbound fields of the current customer into the window, and back into the row (the
    // audit strip writes its own).
    void RS2TEXT();
    void Text2Rs();
    // The billing method box shows the text of the code the hidden billing-code box holds.
    void ShowBillingMethod();
    // The contact persons the current customer has (0 before the contact grid is loaded).
    int ContactRowCount() const;
    // Loads the detail grids of a customer code.
    void ReadDeliveDate(const QString& code);
    void ReadMinDate(const QString& code);
    // Reads both grids for a customer code, except while a save ends (keepSavedGrids_): the
    // save shows them itself once the list is back on the saved customer.
    void ShowGrids(const QString& code);
    // True when the window stands on a customer.
    bool HasCurrentCustomer() const;

    // ---- Event handlers --------------------------------------------------------------------
    void DataGrid1_RowColChange();
    void Command1_Click(int index);
    void Combo1_Click();
    void Combo3_Click();
    void TabStrip2_Click();
    void Command5_Click(int index);
    void Command2_Click(int index);
    void Text1_Change(int index);
    std::optional<TypedRecord> Typing() const override { return TypedRecordOf(this, EditMode); }
    void Form_Activate() override;

    // ---- Record cycle, save and delete, field entry (CustomFromRecord.cpp) ----------------
    void AddNew();
    void Modification();
    void CancleModif();
    // The current customer and its detail rows read again from the database before a change.
    void ReReadCustomer();
    // The button bar and the list side for browsing or editing; the mode runs it.
    void CommandSty(bool editing);
    void EditEnabled(bool editing);
    void 記錄初值();
    void FileSave();
    std::optional<SaveRefusal> SaveCheckRequired();  // the required boxes
    std::optional<SaveRefusal> SaveCheck();          // the widths and the typed values
    void DeleteDateItem();
    void Text1_GotFocus(int index);
    void Text1_LostFocus(int index);
    // Keys of a record box: F3/F4/F5, arrows, Enter, the numeric boxes.  True = consumed.
    bool Text1_Key(int index, QKeyEvent* key);

protected:
    void Form_Resize() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const QPixmap& titlePicture);
    void formLoad();

    RecordBoxes* boxes_ = nullptr;
    QuickFindBox* quickFind_ = nullptr;
    bool loading_ = true;

    // Record cycle (CustomFromRecord.cpp).
    void setupRecordCycle();
    bool recordEvent(QObject* watched, QEvent* event);
    // 3314 and 3021 have their own messages, any other error asks Abort, Retry or Ignore.
    ButtonErrorPolicy ButtonErrors() override;
    SaveErrorPolicy SaveErrors() override;
    void returnFocus(int box);
    void afterSave(bool added, const QString& code, db::Bookmark mark);
    QStringList salesNames_;  // the salesperson names DataCombo1(1) was last filled with
    db::DataVersion salesVersion_;  // the file as it stood when they were read
    PickList* picks_ = nullptr;  // Combo2 over the boxes with a list
    PickList* sales_ = nullptr;  // DataCombo1(1) over the salesperson box
    LeaveGuard leave_;
};
