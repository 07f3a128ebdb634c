// The vendor window: one vendor (an RV11 row) at a time in boxes above and on three tab pages
// (basic data, the twelve trade flags, the contact persons), beside a list of vendors that
// shows one category or all of them, with a sort choice, a filter for vendors no longer traded
// with and two type-ahead boxes.  Built from the record-window kit; one instance.
#pragma once

#include "platform/db/Db.h"
#include "records/EntryRules.h"
#include "records/FieldTable.h"
#include "records/FindDialog.h"
#include "records/RecordExtras.h"
#include "records/RecordList.h"
#include "records/RecordMode.h"
#include "records/RecordWindow.h"
#include "vendors/VendorList.h"

#include <array>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
class DetailGrid;

class FactorFrm : public RecordWindowOf<FactorFrm> {
public:
    // The buttons of the bar Command2(0..6, 10), by what they do: Command2[kSave],
    // Command2_Click(kSave).
    enum Button : int {
        kFind = 0,       // 查詢
        kAdd = 1,        // 新增
        kChange = 2,     // 修改
        kClose = 3,      // 離開
        kDelete = 4,     // 刪除
        kSave = 5,       // 存檔
        kCancel = 6,     // 放棄
        kDeleteRow = 10, // 刪除一行 (a contact row)
    };
    // The record boxes Text1(0..24), by what they hold: Text1[kNumber], BoxText(kShortName).
    enum Box : int {
        kCategoryCode = 0,     // RV110 類別編號
        kNumber = 1,           // RV111 廠商編號
        kShortName = 2,        // RV112 廠商簡稱
        kFullName = 3,         // RV113 廠商全銜
        kContact = 4,          // RV114 聯絡人
        kPersonInCharge = 5,   // RV115 負責人
        kMobile = 6,           // RV116 行動電話
        kTaxNumber = 7,        // RV117 統一編號
        kPaymentMethod = 8,    // RV118 付款方式
        kCategoryName = 9,     // the category's name, shown only
        kBankAccount = 10,     // RV1110 匯款帳號
        kCompanyAddress = 11,  // RV1111 公司地址
        kFactoryAddress = 12,  // RV1112 工廠地址
        kTelephone = 13,       // RV1113 電話
        kFax = 14,             // RV1114 傳真
        kPayables = 15,        // RV1115 應付帳款
        kStatus = 16,          // 廠商狀況
        kWebSite = 17,         // RV1116 網址
        kEmail = 18,           // RV1117 e-mail
        kRemarks = 19,         // RV1118 備註說明, the multi-line box
        kClosingDay = 20,      // 結帳日
        kChequeTerm = 21,      // 付款票期
        kDueDay = 22,          // 到期日
        kTaxKind = 23,         // RV119 稅別
        kLastTradeDay = 24,    // 最後交易日
    };
    explicit FactorFrm(QWidget* parent = nullptr, const QPixmap& titlePicture = QPixmap());
    ~FactorFrm() override;

    static constexpr int kBoxes = 25;

    // ---- Controls (and the kit's Picture1, Image1, Picture4) ------------------------------
    std::array<QLabel*, 2> Label5{};         // "排序:", "速查:"
    QComboBox* Combo1 = nullptr;             // sort choice
    QCheckBox* Check1 = nullptr;             // "不含無往來"
    std::array<QPushButton*, 6> Command3{};  // by ListButton
    // The buttons beside the list and the boxes (Command3's indexes; 2 and 3 do not exist).
    enum ListButton { kRefresh = 0, kCategoryView = 1, kHomePage = 4, kMail = 5 };
    std::array<QComboBox*, 2> DataCombo2{};  // 0 category type-ahead, 1 vendor type-ahead
    std::array<QTableView*, 2> DataGrid1{};  // 1: the vendor list
    QRadioButton* Option1 = nullptr;         // "查詢狀態"
    QTabBar* TabStrip1 = nullptr;            // "BasicData", "次類別", "聯絡人"
    QWidget* Picture5 = nullptr;             // record header above the pages
    std::array<QWidget*, 4> Picture3{};      // pages 1-3
    std::vector<QWidget*> Text1;             // record boxes by Box (kRemarks multi-line)
    std::vector<QLabel*> Label4;             // their labels
    std::array<QCheckBox*, 12> Check2{};     // trade flags
    std::array<QPushButton*, 11> Command2{}; // button bar (0-6, 10)
    AuditStrip* Picture2 = nullptr;          // audit strip: Label1 captions, Label2 values
    std::array<QLabel*, 4> Label1{};         // "建檔者:" ...
    std::array<QLabel*, 4> Label2{};         // their values
    QComboBox* DataCombo1 = nullptr;         // category picker over kCategoryCode
    QComboBox* Combo2 = nullptr;             // status pick list over kStatus
    QComboBox* Combo3 = nullptr;             // pick list shared by kClosingDay to kTaxKind
    QLineEdit* FactoryFindText = nullptr;    // hidden: the find window's condition
    DetailGrid* ManGrid = nullptr;           // contact persons on page 3

    QString BoxText(int n) const;
    void SetBoxText(int n, const QString& text);

    // ---- State -----------------------------------------------------------------------------
    RecordList List;                 // FactoryRs (List.Rs) and the list's clone FactoryGridRs (List.ListRs)
    db::Recordset& FactoryRs() { return List.Rs; }
    db::Recordset& FactoryGridRs() { return List.ListRs; }
    db::Recordset FactoryTypeRs;     // RV1: its current row is the category of the classified view
    ModeText EditMode;
    bool DataChanged = false;
    bool ListSyncArmed = true;
    bool IsEditing = false;
    QString ReportText;
    QString CurrentTypeCode;
    FindCondition HeldFindCondition;       // the condition FactoryFindText shows, with its values apart
    PickList* CategoryList = nullptr;   // DataCombo1 over kCategoryCode
    PickList* StatusList = nullptr;     // Combo2 over kStatus
    PickList* SharedList = nullptr;     // Combo3 over kClosingDay to kTaxKind

    // ---- List and find (FactorFrm.cpp) -----------------------------------------------------
    void LoadLanguage();
    void LinkGridData1(const QString& categoryCode);
    void LineDataGridMain();
    // Holds a condition handed over (HeldFindCondition, its text in FactoryFindText) and re-reads
    // the list with it.
    void SetFindCondition(const FindCondition& condition);
    // The category code of the current view: the current category in "分類顯示", else "".
    QString ViewCategoryCode() const;
    // The code of the current category (the current row of FactoryTypeRs), whatever the view.
    QString CurrentCategoryCode() const;
    bool HasCurrentVendor() const;
    // The record side follows FactoryRs: audit labels, contact persons, checklist.
    void ShowRecordSide();
    void ReadMinDate(const QString& vendorNumber);
    void 報告();

    // Categories, view, type-ahead, web and mail.
    void 開啟廠商類別();
    QString 取得廠商類別名稱(const QString& code);
    void 分類狀況();
    void Command3_Click(int index);
    void Brisklookfactorytype();
    void BrisklookOtherDate();
    bool FontFactoryType();

    // Event handlers.
    void DataGrid1_RowColChange();
    void TabStrip1_Click();
    void Combo1_Click();
    void Check1_Click();
    void Check2_Click(int index);
    std::optional<TypedRecord> Typing() const override { return TypedRecordOf(this, EditMode); }
    void Form_Activate() override;

    // ---- Record cycle, save, field entry (FactorFrmRecord.cpp) ------------------------------
    void Command2_Click(int index);
    // The button bar and what follows it for browsing or editing; the mode runs it.
    void CommandSty(bool editing);
    void CommandEnable(bool enabled);
    void AddNew();
    void 修改();
    void CancelEdit();
    void 刪除();
    void FileSave();
    std::optional<SaveRefusal> SaveCheck();  // the number and the widths
    void Text1_Change(int index);
    void Text1_GotFocus(int index);
    void Text1_LostFocus(int index);
    // Keys of a record box; true = the key is consumed.
    bool Text1_Key(int index, QKeyEvent* key);
    // The category picker over the category code is left (Enter, Tab, a click elsewhere, a save
    // while it is open): the code and name boxes take the category it names, and the number box
    // a number of that category.
    void DataCombo1_LostFocus();

protected:
    void Form_Resize() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a failed save ends with.
    static inline const QString kNotSaved = QStringLiteral("資料並未儲存。");

    void build(const QPixmap& titlePicture);
    void buildRecord();
    void tabOrder();
    void formLoad();
    void bindRecord();
    void setViewColour();
    void fillCategoryPickers();
    bool recordEvent(QObject* watched, QEvent* event);
    void saveButtonRule();
    // After a save: the list on the saved vendor, then the window back in browse mode.
    // The place steps of a save: the saved vendor shown in the list (`number` is read when
    // they run; `placed` holds whether the list placed a new vendor without reading again).
    RecordSteps showSaved(bool added, const QString& number, bool& placed);
    void endEdit();
    ButtonErrorPolicy ButtonErrors() override;
    SaveErrorPolicy SaveErrors() override;

    RecordBoxes* boxes_ = nullptr;
    QuickFindBox* vendorFind_ = nullptr;
    int shownTab_ = -1;
    bool loading_ = true;
    // The category name beside the category code box, read once for each vendor shown.
    CodeName categoryName_{[this](const QString& code) { return 取得廠商類別名稱(code); }};
    bool settingCategoryText_ = false;
    LeaveGuard guard_;  // a leave check is putting the focus back
    bool categoryRefused_ = false;  // the picker holds a typed category that names none
};
