/*
 * Runs the options window, an inner window of the main window with four panels under a tab bar;
 * only the current tab's panel is enabled and raised. formLoad reads each setting of the main
 * section into the controls and puts in defaults for blank or zero values. cmdApply_Click writes
 * them back in a fixed order. When the data folder differs from the one loaded, it tells the user
 * and ends the process partway. An application-wide event filter takes Ctrl+Tab and Escape before
 * the inner-window area sees them. ShowOptions keeps at most one window through gOptions.
 */
#include "shell/frmOptions.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "core/update/SelfUpdate.h"
#include "platform/files/WholeFile.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "shell/Backup.h"
#include "shell/MDIForm1.h"
#include "shell/Options.h"
#include "shell/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using vb::Px;

// Every read and write in this file goes to the main section.
const QString& Section() { return settings::kMain; }

QString Read(const QString& key) { return ReadSetting(key, Section(), 0); }
void Write(const QString& key, const QString& value) { WriteSetting(key, value, Section(), 0); }

// Switches are stored as "1" or "0".
QString CheckText(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// Lists are kept with CR LF between lines; the boxes work with plain line feeds.
QString ToBox(QString stored)
{
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    stored.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return stored;
}
// Any CR LF is first reduced to LF so the second replace can't double it. For example, "A\nB" is
// stored as "A\r\nB".
QString FromBox(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool IsBlank(const QString& s) { return vb::Trim(s).isEmpty(); }

// Becomes null when the window is deleted on close, so ShowOptions then builds a new one.
QPointer<frmOptions> gOptions;

}  // namespace

// Places the banner, tab bar, four panels and three buttons at fixed positions from twips, then
// loads the settings and starts watching keys. The start-up button's program path is worked out
// once here.
frmOptions::frmOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    QuickSearchProgram = update::ProgramExecutable(QCoreApplication::applicationFilePath(), gProgramPath);

    picBanner = new QLabel(this);
    picBanner->setObjectName(QStringLiteral("picBanner"));
    picBanner->setGeometry(0, 0, Px(6840), Px(1155));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setGeometry(0, Px(1200), Px(6735), Px(300));
    tbsOptions->setExpanding(false);
    tbsOptions->setDrawBase(false);
    struct Tab {
        int id;               // 0: the fixed caption
        const char* caption;
        const char* key;
        const char* tip;
    };
    // An id of 0 keeps the fixed caption. formLoad replaces the captions of the tabs keyed Group1
    // and Group2 from resources, and finds them through the key stored as tab data.
    static const Tab tabs[] = {
        {str::BasicSettingsTab, "基本設定", "Group1", "設定群組 1 的選項"},
        {str::AdvancedSettingsTab, "進階設定", "Group2", "設定群組 2 的選項"},
        {0, "客戶級別", "客戶類別", ""},
        {0, "員工級別", "員工級別", ""},
    };
    for (const Tab& t : tabs) {
        const int i = tbsOptions->addTab(QString::fromUtf8(t.caption));
        tbsOptions->setTabData(i, QString::fromUtf8(t.key));
        tbsOptions->setTabToolTip(i, QString::fromUtf8(t.tip));
    }
    // The tabs are as tall as their captions need (more than the 300 twips of the design with
    // a Chinese font); the panels start under them and end where the design has them end.
    tbsOptions->setFixedHeight(std::max(Px(300), tbsOptions->sizeHint().height()));
    // Each panel starts one pixel under the tab bar and ends at Px(5475). For example, tabs ending
    // at pixel 100 give panels starting at 101.
    const int panelTop = tbsOptions->geometry().bottom() + 1;
    for (int i = 1; i <= 4; ++i) {
        picOptions[i] = new QWidget(this);
        picOptions[i]->setObjectName(QStringLiteral("picOptions_%1").arg(i));
        picOptions[i]->setAutoFillBackground(true);
        picOptions[i]->setGeometry(0, panelTop, Px(6735), Px(1500 + 3975) - panelTop);
    }

    // Panel 1: switches, the identity-number check and the start-up button.
    {
        auto* grid = new QGridLayout(picOptions[1]);
        grid->setContentsMargins(Px(240), Px(200), Px(240), Px(200));
        auto* checks = new QVBoxLayout();
        for (int i = 0; i < 6; ++i) {
            Check1[i] = new QCheckBox(picOptions[1]);
            Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
            checks->addWidget(Check1[i]);
        }
        // Only the sixth switch has a fixed caption here. formLoad sets the first five from
        // resources.
        Check1[5]->setText(QStringLiteral("取消進入系統啟動輔助說明"));
        checks->addStretch(1);
        grid->addLayout(checks, 0, 0, 2, 1);
        Frame1 = new QGroupBox(picOptions[1]);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        auto* options = new QVBoxLayout(Frame1);
        for (int i = 0; i < 4; ++i) {
            Option1[i] = new QRadioButton(Frame1);
            Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
            options->addWidget(Option1[i]);
        }
        grid->addWidget(Frame1, 0, 1, Qt::AlignTop);
        Command1[kStartUp] = new QPushButton(picOptions[1]);
        Command1[kStartUp]->setObjectName(QStringLiteral("Command1_0"));
        grid->addWidget(Command1[kStartUp], 1, 1, Qt::AlignBottom);
        connect(Command1[kStartUp], &QPushButton::clicked, this, [this] { Command1_Click(kStartUp); });
    }

    // Panel 2: folders and day counts.
    {
        auto* grid = new QGridLayout(picOptions[2]);
        grid->setContentsMargins(Px(240), Px(200), Px(240), Px(200));
        for (int i = 0; i < 6; ++i) {
            lblPath[i] = new QLabel(picOptions[2]);
            lblPath[i]->setObjectName(QStringLiteral("lblPath_%1").arg(i));
        }
        Text2 = new QLineEdit(picOptions[2]);
        Text2->setObjectName(QStringLiteral("Text2"));
        BackPathText = new QLineEdit(picOptions[2]);
        BackPathText->setObjectName(QStringLiteral("BackPathText"));
        BackDateTXT = new QLineEdit(picOptions[2]);
        BackDateTXT->setObjectName(QStringLiteral("BackDateTXT"));
        // Two characters at most, so a day count can be no more than 99.
        BackDateTXT->setMaxLength(2);
        BackDateTXT->setFixedWidth(Px(500));
        CheckNewVerTxt = new QLineEdit(picOptions[2]);
        CheckNewVerTxt->setObjectName(QStringLiteral("CheckNewVerTxt"));
        CheckNewVerTxt->setMaxLength(2);
        CheckNewVerTxt->setFixedWidth(Px(500));
        for (int i = 0; i < 2; ++i) {
            Command2[i] = new QPushButton(QStringLiteral("..."), picOptions[2]);
            Command2[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
            Command2[i]->setFixedWidth(Px(450));
            // Buttons 0 and 1 pick the data file and the backup folder. Buttons 2 and 3, made
            // below as panel headings, get no handler.
            connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        }
        grid->addWidget(lblPath[0], 0, 0, 1, 4);
        grid->addWidget(Text2, 1, 0, 1, 3);
        grid->addWidget(Command2[kPickDataFile], 1, 3);
        grid->addWidget(lblPath[1], 2, 0, 1, 4);
        grid->addWidget(BackPathText, 3, 0, 1, 3);
        grid->addWidget(Command2[kPickBackupFolder], 3, 3);
        grid->addWidget(lblPath[2], 4, 0);
        grid->addWidget(BackDateTXT, 4, 1);
        grid->addWidget(lblPath[3], 4, 2, 1, 2);
        grid->addWidget(lblPath[4], 5, 0);
        grid->addWidget(CheckNewVerTxt, 5, 1);
        grid->addWidget(lblPath[5], 5, 2, 1, 2);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(6, 1);
    }

    // Panels 3 and 4: the pick lists, one entry per line.
    const char* headings[] = {"客戶級別", "員工職別"};
    const QColor backgrounds[] = {QColor(224, 224, 224), QColor(192, 192, 192)};
    for (int k = 0; k < 2; ++k) {
        QWidget* panel = picOptions[3 + k];
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(Px(240), Px(120), Px(240), Px(120));
        Command2[2 + k] = new QPushButton(QString::fromUtf8(headings[k]), panel);
        Command2[2 + k]->setObjectName(QStringLiteral("Command2_%1").arg(2 + k));
        typeText[k] = new QPlainTextEdit(panel);
        typeText[k]->setObjectName(QStringLiteral("typeText_%1").arg(k));
        // Tab leaves the list instead of putting a tab character into an entry.
        typeText[k]->setTabChangesFocus(true);
        QPalette pal = typeText[k]->palette();
        pal.setColor(QPalette::Base, backgrounds[k]);
        typeText[k]->setPalette(pal);
        typeText[k]->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; }").arg(backgrounds[k].name()));
        column->addWidget(Command2[2 + k]);
        column->addWidget(typeText[k], 1);
    }

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // The buttons sit under the panels. formLoad's window height is their top plus their height
    // plus 120 twips.
    cmdOK->setGeometry(Px(3480), Px(5535), Px(1035), Px(495));
    cmdCancel->setGeometry(Px(4560), Px(5535), Px(1035), Px(495));
    cmdApply->setGeometry(Px(5640), Px(5535), Px(1035), Px(495));
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    // The bool result is not used when Apply is pressed on its own.
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmOptions::tbsOptions_Click);

    formLoad();
    watchKeys();
}

frmOptions::~frmOptions()
{
    // Ends the application-wide key watching that watchKeys set up.
    qApp->removeEventFilter(this);
}

// Loads in the numbered order. The fixed height of 5535 + 495 + 120 twips is the button row's
// bottom plus a margin.
void frmOptions::formLoad()
{
    // 1. Size, look, place, banner.
    setFixedSize(Px(6840), Px(5535 + 495 + 120));
    ApplySkin(this);
    CenterInMDI(this);
    // The banner is set only when the main window exists.
    if (MDIForm1* main = MDIForm1::Instance())
        picBanner->setPixmap(main->TitlePixmap());

    // 2. Captions.
    setWindowTitle(LoadResString(str::OptionsTitle));
    cmdOK->setText(LoadResString(str::OptionsOkButton));
    cmdCancel->setText(LoadResString(str::OptionsCancelButton));
    cmdApply->setText(LoadResString(str::OptionsApplyButton));
    for (int i = 0; i < tbsOptions->count(); ++i) {
        const QString key = tbsOptions->tabData(i).toString();
        if (key == QLatin1String("Group1"))
            tbsOptions->setTabText(i, LoadResString(str::BasicSettingsTab));
        else if (key == QLatin1String("Group2"))
            tbsOptions->setTabText(i, LoadResString(str::AdvancedSettingsTab));
    }
    for (int i = 0; i < 6; ++i)
        lblPath[i]->setText(LoadResString(str::DatabaseFolderSetting + i));
    for (int i = 0; i < 5; ++i)
        Check1[i]->setText(LoadResString(str::NoInputMethodSwitching + i));
    Command1[kStartUp]->setText(LoadResString(str::QuickSearchAtStart));
    Frame1->setTitle(LoadResString(str::IdCheckMethod));
    for (int i = 0; i < 4; ++i)
        Option1[i]->setText(LoadResString(str::IdCheckTaiwan + i));

    // 3. Data folder; panel 1 in front.
    Text2->setText(vb::Trim(Read(settings::App_path)));
    picOptions[1]->raise();
    // The loaded folder, already trimmed, is compared by cmdApply_Click with the trimmed box text.
    dataFolderAtLoad_ = Text2->text();

    // 4. Backup folder (the old default "c:\" is the user's home folder here).
    const QString pack = vb::Trim(Read(settings::pack_path));
    BackPathText->setText(IsBlank(pack) ? backup::BackupFolder(QString()) : pack);

    // 5. Backup reminder days.
    const QString backDate = vb::Trim(Read(settings::BackDate));
    // A blank, zero or non-numeric value gives "2". Otherwise the trimmed text is kept; for
    // example "7" stays "7" and "abc" becomes "2".
    BackDateTXT->setText(vb::Val(backDate) == 0 ? QStringLiteral("2") : backDate);

    // 6. The switches: ticked for any non-zero value.
    const QString* keys[] = {&settings::KeyinChinese, &settings::CustomAutoNO, &settings::FacotryAutoNO,
                             &settings::WorkmanAutoNO, &settings::OtherDataAutoNO,
                             &settings::AutoStartHelpWindoes};
    // Any non-zero number ticks the box, so "-1" and "2" both count as on.
    for (int i = 0; i < 6; ++i)
        Check1[i]->setChecked(vb::Val(Read(*keys[i])) != 0);

    // 7. Identity-number check; a value outside 0..3 sets no button.
    const double card = vb::Val(Read(settings::iDCardNO));
    // Compared as a double, so "2" ticks Option1[2] while "1.5" ticks none.
    for (int i = 0; i < 4; ++i)
        if (card == i)
            Option1[i]->setChecked(true);

    // 8. Version reminder days.
    const QString newVer = vb::Trim(Read(settings::CheckNewVer));
    // Anything below 1, including blank, gives "30". For example "14" stays and "0" becomes "30".
    CheckNewVerTxt->setText(vb::Val(newVer) < 1 ? QStringLiteral("30") : newVer);

    // 9, 10. The pick lists.
    const QString grades = Read(settings::CustomType);
    // A blank stored list shows the built-in defaults, with line feeds between entries.
    typeText[kCustomerGrades]->setPlainText(ToBox(IsBlank(grades) ? DefaultCustomerGrades() : grades));
    const QString kinds = Read(settings::CommanyManType);
    typeText[kEmploymentKinds]->setPlainText(ToBox(IsBlank(kinds) ? DefaultEmploymentKinds() : kinds));
}

// Writes the input switch (and updates gKeyinChinese), the data folder, the backup folder and the
// backup days first. If the trimmed data folder differs from the one loaded, the user is told, the
// process is ended and false is returned, so the later settings are not written on that path.
// Otherwise the rest is written and true is returned.
bool frmOptions::cmdApply_Click()
{
    Write(settings::KeyinChinese, CheckText(Check1[0]));
    gKeyinChinese = Check1[0]->isChecked();
    Write(settings::App_path, Text2->text());
    Write(settings::pack_path, BackPathText->text());
    Write(settings::BackDate, BackDateTXT->text());
    if (vb::Trim(Text2->text()) != dataFolderAtLoad_) {
        ui::MsgBox(QStringLiteral("工作路徑已改變,您必須重新載入系統才能生效,現在系統即將結束"), ui::Buttons::OK,
                   ui::Icon::Question, QStringLiteral("通知"));
        ui::EndProcess(0);
        return false;
    }
    Write(settings::CustomAutoNO, CheckText(Check1[1]));
    Write(settings::FacotryAutoNO, CheckText(Check1[2]));
    Write(settings::WorkmanAutoNO, CheckText(Check1[3]));
    Write(settings::OtherDataAutoNO, CheckText(Check1[4]));
    for (int i = 0; i < 4; ++i) {
        // When no button is checked, iDCardNO keeps its stored value.
        if (Option1[i]->isChecked()) {
            Write(settings::iDCardNO, QString::number(i));
            break;
        }
    }
    Write(settings::CheckNewVer, CheckNewVerTxt->text());
    // The lists are trimmed, then stored with CR LF between lines.
    Write(settings::CustomType, FromBox(vb::Trim(typeText[kCustomerGrades]->toPlainText())));
    Write(settings::CommanyManType, FromBox(vb::Trim(typeText[kEmploymentKinds]->toPlainText())));
    Write(settings::AutoStartHelpWindoes, CheckText(Check1[5]));
    return true;
}

void frmOptions::cmdOK_Click()
{
    // The window closes only when every setting was written.
    if (cmdApply_Click())
        close();
}

void frmOptions::cmdCancel_Click() { close(); }

// Hands RunSteps four steps: check that the program file exists and can be run, create the
// autostart folder, write the desktop entry, then close the window. Each check throws a StepError
// with its own text, and the last argument is the general failure text.
void frmOptions::Command1_Click(int)
{
    const QString folder = AutostartFolder();
    const QString program = QuickSearchProgram;
    const std::vector<ui::Step> steps{
        [&] {
            const QFileInfo file(program);
            if (program.isEmpty() || !file.isFile() || !file.isExecutable())
                throw ui::StepError{QStringLiteral("找不到程式檔 %1").arg(program)};
        },
        [&] {
            if (!QDir().mkpath(folder))
                throw ui::StepError{QStringLiteral("無法建立資料夾 %1").arg(folder)};
        },
        [&] {
            const QString file = QuickSearchAutostartFile();
            int errnum = 0;
            if (!files::WriteWholeFile(file, QuickSearchDesktopEntry(program, gProgramPath).toUtf8(), &errnum))
                throw ui::StepError{files::WriteFailureText(file, files::VbFileError(errnum))};
        },
        [&] { close(); },
    };
    ui::RunSteps(steps, nullptr, QStringLiteral("設定啟動捷徑檔失敗"));
}

void frmOptions::Command2_Click(int index)
{
    if (index == kPickDataFile) {
        // Starts at the typed folder, or at gDataPath while the box is empty. Only the folder of
        // the chosen file is kept.
        const QString start = Text2->text().isEmpty() ? gDataPath : Text2->text();
        const QString chosen = ui::GetOpenFileName(
            QString(), JoinPath(start, QStringLiteral("Tessarine.Mdb")),
            QStringLiteral("Tessarine.Mdb|[Tt]essarine.[Mm][Dd][Bb]"));
        if (!chosen.isEmpty())
            Text2->setText(QFileInfo(chosen).absolutePath());
    } else if (index == kPickBackupFolder) {
        const QString chosen = ui::GetFolder(QStringLiteral("選取備份的目錄"), BackPathText->text());
        if (!chosen.isEmpty())
            BackPathText->setText(chosen);
    }
}

void frmOptions::BackPathText_LostFocus()
{
    const QString trimmed = vb::Trim(BackPathText->text());
    // Only non-blank text goes through FolderText, so a blank box stays as typed.
    if (!trimmed.isEmpty())
        BackPathText->setText(FolderText(trimmed));
}

void frmOptions::tbsOptions_Click()
{
    // Tab index 0..3 maps to panels 1..4; for example, index 1 enables and raises picOptions[2].
    const int selected = tbsOptions->currentIndex() + 1;
    // The focus stays in the window when its panel is switched off.
    QWidget* focus = QApplication::focusWidget();
    for (int i = 1; i <= 4; ++i)
        if (i != selected && focus && picOptions[i]->isAncestorOf(focus))
            tbsOptions->setFocus();
    for (int i = 1; i <= 4; ++i) {
        picOptions[i]->setEnabled(i == selected);
        if (i == selected)
            picOptions[i]->raise();
    }
}

void frmOptions::NextTab()
{
    // Wraps around, so from the last of the four tabs it goes back to index 0.
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
}

// The window sees its keys before its controls, and before the inner-window area, which
// would take Ctrl+Tab for switching between inner windows.
void frmOptions::watchKeys()
{
    // Removing first keeps the filter from being installed twice. Installing again on every show
    // puts it first, since the latest filter runs first.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void frmOptions::showEvent(QShowEvent* event)
{
    watchKeys();
    QWidget::showEvent(event);
}

// A focus loss on BackPathText tidies its text and lets the event go on. Only key presses and
// shortcut overrides aimed at this window, its controls or its frame are then looked at, and of
// those only Ctrl+Tab and plain Escape are claimed. Accepting the ShortcutOverride makes the key
// arrive as a KeyPress instead of a shortcut. On the KeyPress, Ctrl+Tab moves to the next tab and
// Escape clicks Cancel.
bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == BackPathText) {
        BackPathText_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // The window itself, its controls, or the frame around it in the inner area.
    if (!target || (target != this && !isAncestorOf(target) && target != parentWidget()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tabKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool ctrlTab = tabKey && key->modifiers() & Qt::ControlModifier;  // Ctrl+Shift+Tab: kept, no effect
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    if (!ctrlTab && !escape)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // ours, not a shortcut's
        return true;
    }
    if (ctrlTab) {
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier)
            NextTab();
    }
    else
        cmdCancel->click();
    return true;
}

// ---- The main window's side ---------------------------------------------------------------------

void MDIForm1::ShowOptions()
{
    // `created` is measured before ShowSingle, so only a newly made window is changed. Its frame
    // keeps a title, a system menu and a close button, is sized to its content, is fixed at that
    // size and is then centred.
    const bool created = !gOptions;
    ShowSingle<frmOptions>(gOptions, [] { return new frmOptions; }, true, true);
    if (!created || !gOptions)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(gOptions->parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        sub->show();
        CenterInMDI(gOptions);
    }
}
