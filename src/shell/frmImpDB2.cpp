/*
 * Runs the four-page wizard that imports customers from a text file. The tab bar and the stacked
 * pages are paired by index: welcome, file and delimiter, column preview with field mapping,
 * result table. The preview (Command1_Click) loads the target's fields, reads the file under a
 * progress window, fills one read-only sample box and one caption box per column of the first
 * record, and remembers the guessed encoding. Giving a caption box focus moves the shared Combo1
 * chooser over it, and the chooser's text goes back into the box when it loses focus. The run
 * (cmdImport_Click) opens the target table, reads the file again, hands the captions of columns
 * 0..LastColumnIndex to ImportLines and shows the recordset on the last page.
 */
#include "shell/frmImpDB2.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/WindowHelpers.h"
#include "platform/dbmodel/RecordsetModel.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "shell/MDIForm1.h"
#include "shell/Skin.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace textimport;

namespace {

// Sizes of the preview boxes and heads, worked out once from twips. layOutColumns also adds
// kHeadHeight as a blank margin under the last box.
const int kBoxWidth = vb::TwipsToPixels(2400);
const int kBoxHeight = vb::TwipsToPixels(315);
const int kHeadHeight = vb::TwipsToPixels(345);

// The word-wrapped text of page 0. It describes the three steps that the later pages carry out.
const char* const kWelcome =
    "歡迎使用轉換外部資料精靈。\n\n"
    "這個精靈把文字檔裡的資料轉入客戶資料。文字檔的每一行是一筆客戶資料，"
    "各欄之間以同一個分隔符號隔開，例如由 Outlook Express 通訊錄匯出的文字檔。\n\n"
    "由 Outlook Express 匯出通訊錄：\n"
    "1. 在 Outlook Express 的「檔案」功能表選「匯出」→「通訊錄」。\n"
    "2. 選「文字檔 (以逗點分隔)」，按「匯出」，輸入檔名。\n"
    "3. 勾選要匯出的欄位，按「完成」。\n\n"
    "步驟一選擇文字檔與分隔符號，步驟二讀入第一行並指定每一欄對應的資料庫欄位，"
    "按「開始轉換」後，步驟三顯示轉入的結果。";

// The delimiter of the chosen entry; empty after telling the user to choose one.
QString ChosenDelimiter(const QString& choice)
{
    // An empty result from DelimiterOf makes every caller stop before the file is read.
    // cboEncoding_Click also puts the encoding box back.
    const QString delimiter = DelimiterOf(choice);
    if (delimiter.isEmpty())
        ui::MsgBox(QStringLiteral("請選擇分隔符號。"));
    return delimiter;
}

// The chosen text file, read under the progress window; nothing once the user has been told why
// not (nothing after a cancel).  The progress window is gone before any message shows: one still
// pending would come up over the message and hide it.  A line with more columns than a preview
// can show is refused before any box is made for it.
std::optional<TextLines> ReadChosenFile(const QString& path, const QString& delimiter, std::optional<TextEncoding> encoding,
                                        const Progress& progress, const std::function<void()>& hideProgress)
{
    // An empty `encoding` leaves the choice to ReadTextLines. The `progress` callback both updates
    // the window and can cancel the read.
    TextLines read = ReadTextLines(path, progress, encoding);
    hideProgress();
    switch (read.status) {
    case TextLines::Ok:
        // The check happens here, before showSamples, so that a line with too many columns never
        // makes one pair of boxes per column.
        if (const std::optional<WideLine> wide = FirstTooWideLine(read.lines, delimiter)) {
            ui::MsgBox(TooWideLineMessage(*wide));
            break;
        }
        return read;
    case TextLines::CannotOpen:
        ui::MsgBox(QStringLiteral("開啟文字檔錯誤。"));
        break;
    // No message is shown after a cancel, because the user asked for it.
    case TextLines::Cancelled:
        break;
    // Any other status gets the reader's own failure text.
    default:
        ui::MsgBox(ReadFailureMessage(read));
        break;
    }
    return std::nullopt;
}

QLabel* CaptionLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

}  // namespace

// Builds the four pages and connects the signals, then fills the defaults. The text file and the
// database file both point into the program folder, there is one target entry, and there are three
// delimiter entries with the first one chosen. The wizard opens on the welcome tab.
frmImpDB2::frmImpDB2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImpDB2"));
    setWindowTitle(LoadResString(str::ConvertExternalData));
    ApplySkin(this);

    Image1 = NewTitleImage(this);
    Image1->setFixedSize(vb::TwipsToPixels(10800), vb::TwipsToPixels(1155));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Tab i shows page i, so Frame1[1..4] become pages 0..3 and Frame1[0] is never set.
    for (const char* tab : {"歡迎", "步驟一", "步驟二", "步驟三"})
        TabStrip1->addTab(QString::fromUtf8(tab));
    Pages = new QStackedWidget(this);
    for (int i = 1; i <= 4; ++i) {
        Frame1[i] = new QWidget(Pages);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Pages->addWidget(Frame1[i]);
    }

    // Welcome.
    {
        auto* text = new QLabel(QString::fromUtf8(kWelcome), Frame1[1]);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* box = new QVBoxLayout(Frame1[1]);
        box->addWidget(text);
    }

    // Step one: the file, the delimiter and the target.
    {
        txtTextFile = new QLineEdit(Frame1[2]);
        txtTextFile->setObjectName(QStringLiteral("txtTextFile"));
        Command4 = new QPushButton(QStringLiteral("..."), Frame1[2]);
        Command4->setObjectName(QStringLiteral("Command4"));
        txtDatabaseFile = new QLineEdit(Frame1[2]);
        txtDatabaseFile->setObjectName(QStringLiteral("txtDatabaseFile"));
        // Read-only, because the run works through the global connection rather than through this
        // path.
        txtDatabaseFile->setReadOnly(true);
        cboDelimiter = new QComboBox(Frame1[2]);
        cboDelimiter->setObjectName(QStringLiteral("cboDelimiter"));
        // Editable, so the user can type a delimiter as well as pick one. DelimiterOf decides what
        // the text means, and an empty answer stops the step.
        cboDelimiter->setEditable(true);
        Combo2 = new QComboBox(Frame1[2]);
        Combo2->setObjectName(QStringLiteral("Combo2"));
        auto* grid = new QGridLayout(Frame1[2]);
        grid->addWidget(CaptionLabel(QStringLiteral("文字檔"), Frame1[2]), 0, 0);
        grid->addWidget(txtTextFile, 0, 1);
        grid->addWidget(Command4, 0, 2);
        grid->addWidget(CaptionLabel(QStringLiteral("資料庫"), Frame1[2]), 1, 0);
        grid->addWidget(txtDatabaseFile, 1, 1, 1, 2);
        grid->addWidget(CaptionLabel(QStringLiteral("分隔符號"), Frame1[2]), 2, 0);
        grid->addWidget(cboDelimiter, 2, 1);
        grid->addWidget(CaptionLabel(QStringLiteral("轉入"), Frame1[2]), 3, 0);
        grid->addWidget(Combo2, 3, 1);
        grid->setRowStretch(4, 1);
        grid->setColumnStretch(1, 1);
    }

    // Step two: the preview and the column-to-field mapping.
    {
        Command1 = new QPushButton(QStringLiteral("讀入對應欄位"), Frame1[3]);
        Command1->setObjectName(QStringLiteral("Command1"));
        cmdImport = new QPushButton(QStringLiteral("開始轉換(&I)"), Frame1[3]);
        cmdImport->setObjectName(QStringLiteral("cmdImport"));
        Picture2 = new QWidget(Frame1[3]);
        Picture2->setObjectName(QStringLiteral("Picture2"));
        // Picture2 is the viewport and is at least two box widths wide. Picture1 inside it holds
        // the boxes at fixed positions and is moved up by the scroll bar's value.
        Picture2->setMinimumSize(2 * kBoxWidth, vb::TwipsToPixels(3000));
        Picture1 = new QWidget(Picture2);
        Picture1->setObjectName(QStringLiteral("Picture1"));
        // Stays hidden until layOutColumns finds the boxes taller than the viewport.
        VScroll1 = new QScrollBar(Qt::Vertical, Frame1[3]);
        VScroll1->setObjectName(QStringLiteral("VScroll1"));
        VScroll1->hide();
        Command2[0] = new QPushButton(QStringLiteral("文字檔的欄位"), Picture1);
        Command2[1] = new QPushButton(QStringLiteral("資料庫的欄位"), Picture1);
        for (int i = 0; i < 2; ++i) {
            Command2[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
            // The heads take no focus, so Tab moves only through the caption boxes.
            Command2[i]->setFocusPolicy(Qt::NoFocus);
            Command2[i]->setGeometry(i * kBoxWidth, 0, kBoxWidth, kHeadHeight);
        }
        // One pair of boxes exists from the start. Because of it, layOutColumns always has a
        // Text1.back(), and showSamples always has a Text2[k - 1] to chain the tab order from.
        Text1.push_back(newColumnBox(0, false));
        Text2.push_back(newColumnBox(0, true));
        // One chooser is shared by every caption box and is moved over whichever box has focus.
        // NoInsert keeps typed text out of its list, and the event filter catches its focus loss.
        Combo1 = new QComboBox(Picture1);
        Combo1->setObjectName(QStringLiteral("Combo1_0"));
        Combo1->setEditable(true);
        Combo1->setInsertPolicy(QComboBox::NoInsert);
        Combo1->hide();
        Combo1->installEventFilter(this);
        layOutColumns();

        auto* grid = new QGridLayout(Frame1[3]);
        lblEncoding = new QLabel(QStringLiteral("文字檔編碼："), Frame1[3]);
        lblEncoding->setObjectName(QStringLiteral("lblEncoding"));
        cboEncoding = new QComboBox(Frame1[3]);
        cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
        cboEncoding->addItem(EncodingName(TextEncoding::Big5), int(TextEncoding::Big5));
        cboEncoding->addItem(EncodingName(TextEncoding::Utf8), int(TextEncoding::Utf8));
        cboEncoding->setEnabled(false);  // until a preview has guessed it
        lblEncoding->setBuddy(cboEncoding);
        auto* top = new QHBoxLayout();
        top->addWidget(Command1);
        top->addWidget(lblEncoding);
        top->addWidget(cboEncoding);
        top->addStretch(1);
        grid->addLayout(top, 0, 0);
        grid->addWidget(Picture2, 1, 0);
        grid->addWidget(VScroll1, 1, 1);
        grid->addWidget(cmdImport, 2, 0, Qt::AlignRight);
        grid->setRowStretch(1, 1);
        // A resize of the viewport runs the layout again, so the scroll range follows the page
        // size.
        Picture2->installEventFilter(this);
        // Moves the strip up by the bar's value. For example, a value of 40 puts Picture1 at y =
        // -40.
        connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { Picture1->move(0, -v); });
    }

    // Step three: the table after the run.
    {
        DataGrid2 = new QTableView(Frame1[4]);
        DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
        DataGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A fixed row height matches the grid rows to the preview boxes.
        DataGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        DataGrid2->verticalHeader()->setDefaultSectionSize(kBoxHeight);
        Command5 = new QPushButton(QStringLiteral("關閉"), Frame1[4]);
        Command5->setObjectName(QStringLiteral("Command5"));
        // Shown only after a successful run, when cmdImport is hidden.
        Command5->hide();
        auto* box = new QVBoxLayout(Frame1[4]);
        box->addWidget(DataGrid2, 1);
        box->addWidget(Command5, 0, Qt::AlignRight);
    }

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(Image1);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 8, 12, 0);
    body->addWidget(TabStrip1);
    body->addWidget(Pages, 1);
    main->addLayout(body, 1);

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmImpDB2::TabStrip1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmImpDB2::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImpDB2::Command1_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImpDB2::cmdImport_Click);
    connect(cboEncoding, &QComboBox::activated, this, &frmImpDB2::cboEncoding_Click);
    // When ShowImport has set WA_DeleteOnClose, closing here also deletes the dialog.
    connect(Command5, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load.
    txtTextFile->setText(JoinPath(gProgramPath, QStringLiteral("test1.txt")));
    txtDatabaseFile->setText(JoinPath(gProgramPath, QStringLiteral("Tessarine.mdb")));
    Combo2->addItem(QStringLiteral("客戶資料管理"));
    Combo2->setCurrentIndex(0);
    cboDelimiter->addItems({QStringLiteral(","), QStringLiteral("<space>"), QStringLiteral("<tab>")});
    cboDelimiter->setCurrentIndex(0);
    // The dialog is sized before it is centred, so it is centred at its final size.
    adjustSize();
    CenterOnScreen(this);
    TabStrip1->setCurrentIndex(0);
    Pages->setCurrentIndex(0);
}

// Only a run creates gridModel_. When it exists, the grid is detached from it first.
frmImpDB2::~frmImpDB2()
{
    if (gridModel_)
        DataGrid2->setModel(nullptr);
}

// Makes the box for row k. Sample boxes (caption false) sit in the left column and are read-only.
// Caption boxes sit in the right column and get the event filter, so that focus opens the chooser.
// The top of row k is kHeadHeight + k * kBoxHeight; for example, k = 2 sits two box heights below
// the heads.
QLineEdit* frmImpDB2::newColumnBox(int k, bool caption)
{
    auto* box = new QLineEdit(Picture1);
    box->setObjectName(QStringLiteral("%1_%2").arg(caption ? QStringLiteral("Text2") : QStringLiteral("Text1")).arg(k));
    box->setGeometry(caption ? kBoxWidth : 0, kHeadHeight + k * kBoxHeight, kBoxWidth, kBoxHeight);
    if (caption)
        box->installEventFilter(this);
    else
        box->setReadOnly(true);
    // A widget added after its parent is visible stays hidden unless it is shown.
    box->show();
    return box;
}

// Sizes the strip to the bottom of the last sample box plus one head height, and at least the
// viewport's width. The overflow becomes the scroll range. For example, a 500 px strip in a 400 px
// viewport gives a range of 0..100. When the strip fits, the bar is reset to 0 and hidden. The
// last move applies the current value, which setRange may have clamped.
void frmImpDB2::layOutColumns()
{
    const QLineEdit* last = Text1.back();
    Picture1->resize(std::max(Picture2->width(), 2 * kBoxWidth), last->y() + last->height() + kHeadHeight);
    const int over = Picture1->height() - Picture2->height();
    if (over > 0) {
        VScroll1->setRange(0, over);
        VScroll1->setPageStep(vb::TwipsToPixels(500));
        VScroll1->setSingleStep(vb::TwipsToPixels(100));
        VScroll1->show();
    } else {
        VScroll1->setValue(0);
        VScroll1->hide();
    }
    Picture1->move(0, -VScroll1->value());
}

// Handles three cases: focus entering any caption box opens the chooser there; focus leaving the
// chooser writes its text back unless the focus went to the chooser's own drop-down list; a resize
// of the viewport lays the boxes out again. The event is always passed on.
bool frmImpDB2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (size_t k = 0; k < Text2.size(); ++k)
            if (watched == Text2[k]) {
                Text2_GotFocus(int(k));
                break;
            }
    } else if (event->type() == QEvent::FocusOut && watched == Combo1) {
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            Combo1_LostFocus();
    } else if (event->type() == QEvent::Resize && watched == Picture2) {
        layOutColumns();
    }
    return QDialog::eventFilter(watched, event);
}

// Creates the progress dialog once and resets it for each step. The range of 0..1000 gives tenths
// of a percent. The returned callback shows whole percents in the label, sets the bar and
// processes events so that the cancel button works. It returns false once the dialog is gone or
// was cancelled. For example, done 250 of total 1000 shows "label 25%" with the bar at 250, and a
// total of 0 shows 0.
Progress frmImpDB2::showProgress(const QString& label)
{
    if (!Progress1) {
        Progress1 = new QProgressDialog(this);
        Progress1->setObjectName(QStringLiteral("Progress1"));
        Progress1->setWindowModality(Qt::ApplicationModal);
        Progress1->setCancelButtonText(QStringLiteral("取消"));
        // With automatic close and reset off, the dialog and its cancelled state stay until
        // hideProgress, so the callback still sees a cancel.
        Progress1->setAutoClose(false);
        Progress1->setAutoReset(false);
        // A step estimated to finish within 300 ms may end without the window ever appearing.
        Progress1->setMinimumDuration(300);
    }
    Progress1->reset();
    Progress1->setRange(0, 1000);
    Progress1->setLabelText(label);
    Progress1->setValue(0);
    return [this, label](qint64 done, qint64 total) {
        if (!Progress1)
            return false;
        Progress1->setLabelText(QStringLiteral("%1 %2%").arg(label).arg(total > 0 ? done * 100 / total : 0));
        Progress1->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        return !Progress1->wasCanceled();
    };
}

void frmImpDB2::hideProgress()
{
    if (Progress1) {
        // The reset clears the cancelled state before the next step reuses the dialog.
        Progress1->reset();
        Progress1->hide();
    }
}

void frmImpDB2::TabStrip1_Click(int index)
{
    // Ignores -1 and any index that has no page.
    if (index >= 0 && index < Pages->count())
        Pages->setCurrentIndex(index);
}

void frmImpDB2::Command4_Click()
{
    // Browsing starts in the folder of the path already typed.
    const QString chosen = ui::GetOpenFileName(QStringLiteral("選取要轉換的文字檔"), QFileInfo(txtTextFile->text()).absolutePath(),
                                               QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    txtTextFile->setText(JoinPath(info.absolutePath(), info.fileName()));
}

// The preview runs in this order: fields of the target table (kept as they were when PreviewTable
// gives no table), the delimiter, the chooser filled with every field caption, the file read with
// its encoding guessed, and the first record shown. A database error, an empty delimiter or a
// failed read leaves Command1 visible for another try. Only a full preview hides it.
void frmImpDB2::Command1_Click()
{
    const QString table = PreviewTable(Combo2->currentText());
    if (!table.isEmpty()) {
        try {
            Fields = GetFields(gConn, table);
        } catch (const db::DbError& e) {
            ui::MsgBox(ErrorText(e));
            return;
        }
    }
    const QString delimiter = ChosenDelimiter(cboDelimiter->currentText());
    if (delimiter.isEmpty())
        return;
    Combo1->clear();
    Combo1->addItems(ChooserCaptions(Fields));

    const std::optional<TextLines> read = readChosenFile(delimiter, std::nullopt);
    if (!read)
        return;
    // Remembered so that chosenEncoding can tell whether the user replaced the guess.
    guessedEncoding_ = read->encoding;
    showSamples(*read, delimiter);
    Command1->hide();
}

std::optional<TextLines> frmImpDB2::readChosenFile(const QString& delimiter, std::optional<TextEncoding> encoding)
{
    return ReadChosenFile(txtTextFile->text(), delimiter, encoding, showProgress(QStringLiteral("正在讀取文字檔...")),
                          [this] { hideProgress(); });
}

// Returns the shown encoding only after a preview, and only when it differs from the guess. For
// example, guessed Big5 with UTF-8 shown gives UTF-8, and Big5 shown gives none.
std::optional<TextEncoding> frmImpDB2::chosenEncoding() const
{
    // Left as the preview guessed it, the run guesses again (for the file named now).
    const TextEncoding shown = TextEncoding(cboEncoding->currentData().toInt());
    if (!cboEncoding->isEnabled() || shown == guessedEncoding_)
        return std::nullopt;
    return shown;
}

// Shows the encoding without firing cboEncoding_Click and splits record 0. It grows the pairs of
// boxes as needed and clears any boxes left over; boxes are never removed. LastColumnIndex becomes
// the last sample column, or 0 for an empty file, and it limits which captions the chooser and the
// run look at.
void frmImpDB2::showSamples(const TextLines& read, const QString& delimiter)
{
    previewEncoding_ = read.encoding;
    {
        const QSignalBlocker quiet(cboEncoding);
        cboEncoding->setCurrentIndex(cboEncoding->findData(int(read.encoding)));
    }
    cboEncoding->setEnabled(true);
    const QStringList samples = read.lines.isEmpty() ? QStringList() : ReadRecord(read.lines, 0, delimiter, true, read.ends).columns;
    for (int k = 0; k < samples.size(); ++k) {
        if (k >= int(Text1.size())) {
            Text1.push_back(newColumnBox(k, false));
            Text2.push_back(newColumnBox(k, true));
            // Chains the new caption box after the one above it, so Tab goes down in column order.
            QWidget::setTabOrder(Text2[k - 1], Text2[k]);
        }
        Text1[k]->setText(samples[k]);
    }
    // Read again in another encoding, the line may split into fewer columns.
    for (size_t k = samples.size(); k < Text1.size(); ++k)
        Text1[k]->clear();
    LastColumnIndex = std::max(int(samples.size()) - 1, 0);
    // Combo1 is raised above boxes created after it, which would otherwise cover it.
    Combo1->raise();
    layOutColumns();
}

// Reads the preview again when the user picks an encoding other than the one shown.
// guessedEncoding_ is left alone, so the run passes the pick on through chosenEncoding.
void frmImpDB2::cboEncoding_Click()
{
    const TextEncoding chosen = TextEncoding(cboEncoding->currentData().toInt());
    if (!cboEncoding->isEnabled() || chosen == previewEncoding_)
        return;
    const QString delimiter = ChosenDelimiter(cboDelimiter->currentText());
    std::optional<TextLines> read;
    if (!delimiter.isEmpty())
        read = readChosenFile(delimiter, chosen);
    if (!read) {
        // The preview stays as it was read, and so does the encoding it names.
        const QSignalBlocker quiet(cboEncoding);
        cboEncoding->setCurrentIndex(cboEncoding->findData(int(previewEncoding_)));
        return;
    }
    showSamples(*read, delimiter);
}

// Remembers the box and refills the chooser with ChooserCaptions for Fields and the captions
// already set in columns 0..LastColumnIndex. The chooser is then laid over the box with the box's
// text and takes the focus. The caption box changes only through Combo1_LostFocus.
void frmImpDB2::Text2_GotFocus(int k)
{
    CurrentFieldBox = Text2[k];
    QStringList taken;
    for (int i = 0; i <= LastColumnIndex && i < int(Text2.size()); ++i)
        taken << Text2[i]->text();
    Combo1->clear();
    Combo1->addItems(ChooserCaptions(Fields, taken));
    Combo1->setGeometry(Text2[k]->geometry());
    Combo1->setEditText(Text2[k]->text());
    Combo1->show();
    Combo1->raise();
    Combo1->setFocus(Qt::OtherFocusReason);
}

void frmImpDB2::Combo1_LostFocus()
{
    // CurrentFieldBox is a QPointer and is null until a caption box has had focus.
    if (CurrentFieldBox)
        CurrentFieldBox->setText(Combo1->currentText());
}

// The run goes in this order: target table, recordset opened on it, delimiter, file read again (in
// the chosen or the guessed encoding), pending chooser text committed, captions collected, then
// ImportLines. On failure or cancel, the recordset is closed and the pages stay as they are. On
// success, the recordset goes into the grid on page 3 and Close takes the place of the run button.
void frmImpDB2::cmdImport_Click()
{
    const QString table = RunTable(Combo2->currentText());
    if (table.isEmpty())
        return;
    try {
        // A fresh Recordset replaces any earlier one before it is opened.
        rs_ = db::Recordset();
        rs_.Open(QStringLiteral("SELECT *FROM ") + table, gConn, db::adOpenDynamic, db::adLockPessimistic);
    } catch (const db::DbError& e) {
        ui::MsgBox(ErrorText(e));
        return;
    }
    const QString delimiter = ChosenDelimiter(cboDelimiter->currentText());
    if (delimiter.isEmpty())
        return;
    const std::optional<TextLines> read = readChosenFile(delimiter, chosenEncoding());
    if (!read)
        return;
    // The run button's access key leaves the chooser without taking the focus from it.
    if (Combo1->hasFocus())
        Combo1_LostFocus();
    QStringList captions;
    // The caption at position col belongs to text column col. An empty caption is passed on as it
    // is.
    for (int col = 0; col <= LastColumnIndex && col < int(Text2.size()); ++col)
        captions << Text2[col]->text();

    ImportOutcome outcome;
    {
        // The wait cursor covers only the import. Its scope ends before hideProgress and before
        // any message.
        ui::WaitCursor wait;
        outcome = ImportLines(rs_, Fields, read->lines, delimiter, captions, showProgress(QStringLiteral("正在轉入客戶資料...")), read->ends);
    }
    hideProgress();
    if (!outcome.ok) {
        rs_.Close();
        ui::MsgBox(outcome.cancelled ? QStringLiteral("轉換已取消，資料並未轉入。") : FailureMessage(outcome.error));
        return;
    }
    ui::MsgBox(ResultMessage(outcome));
    if (!gridModel_)
        gridModel_ = new dbmodel::RecordsetModel(this);
    gridModel_->setRecordset(rs_);
    DataGrid2->setModel(gridModel_);
    TabStrip1->setCurrentIndex(3);
    Pages->setCurrentIndex(3);
    cmdImport->hide();
    Command5->show();
}

void MDIForm1::ShowImport()
{
    static QPointer<frmImpDB2> slot;
    // One preview and one run per opening: a window closed but not yet deleted is never shown
    // again with its old preview.
    if (slot && !slot->isVisible()) {
        slot->deleteLater();
        slot = nullptr;
    }
    ShowSingle<frmImpDB2>(slot, [this] {
        auto* w = new frmImpDB2(this);
        // Closing deletes the dialog, and the QPointer slot then becomes null.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    }, false, false);
}
