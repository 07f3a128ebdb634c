/*
 * Builds the backup dialog and runs the copy. The constructor lays out the title, the last-backup
 * line, the folder box with its browse button, the progress line and the two buttons, and fills
 * them from the main settings. Starting sets copying_, turns off start and browse, and calls
 * backup::CopyDatabase. Its progress callback pumps events and returns false once cancelRequested_
 * is set. While copying_ is true, 取消, Esc and the frame's close button only set that flag, so the
 * dialog cannot close in the middle of a copy. Every exit from a copy attempt goes through finish,
 * which clears both flags and turns the buttons back on.
 */
#include "core/SettingKeys.h"
#include "shell/bkmdbfrm.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "shell/Backup.h"
#include "shell/Skin.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// BackupDate and pack_path are read from, and BackupDate is written to, this section of the main
// settings.
const QString& kSection = settings::kMain;

// The database file being backed up: the resolved path, else the data folder's copy.
QString SourceFile()
{
    if (!gDatabaseFile.isEmpty())
        return gDatabaseFile;
    // Used only when no database path has been resolved: the backup file name is looked up in the
    // data folder without regard to case.
    return ResolveFileNoCase(gDataPath, backup::kBackupFileName);
}
}  // namespace

bkmdbfrm::bkmdbfrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("bkmdbfrm"));
    ApplySkin(this);

    Image1 = NewTitleImage(this);
    Image1->setFixedSize(vb::TwipsToPixels(10800), vb::TwipsToPixels(1155));

    // Only labels 0, 2 and 4 are created. SkinLabel1[1] and [3] stay nullptr and must not be used.
    for (int i : {0, 2, 4}) {
        SkinLabel1[i] = new QLabel(this);
        SkinLabel1[i]->setObjectName(QStringLiteral("SkinLabel1_%1").arg(i));
    }
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command2 = new QPushButton(QStringLiteral("..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1[kStart] = new QPushButton(this);
    Command1[kStart]->setObjectName(QStringLiteral("Command1_0"));
    Command1[kCancel] = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command1[kCancel]->setObjectName(QStringLiteral("Command1_1"));
    // Enter presses start. This is why a refused folder turns start off; otherwise Enter would
    // retry the same folder.
    Command1[kStart]->setDefault(true);
    for (QPushButton* b : Command1)
        b->setMinimumSize(96, 30);
    Command2->setMinimumWidth(36);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 12);
    grid->addWidget(Image1, 0, 0, 1, 4);
    auto* body = new QGridLayout();
    body->setContentsMargins(18, 12, 18, 0);
    body->setVerticalSpacing(10);
    body->addWidget(SkinLabel1[2], 0, 0, 1, 3);
    body->addWidget(SkinLabel1[4], 1, 0);
    body->addWidget(Text1, 1, 1);
    body->addWidget(Command2, 1, 2);
    body->addWidget(SkinLabel1[0], 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Command1[kStart]);
    buttons->addWidget(Command1[kCancel]);
    body->addLayout(buttons, 3, 0, 1, 3);
    grid->addLayout(body, 1, 0, 1, 4);

    connect(Command1[kStart], &QPushButton::clicked, this, [this] { Command1_Click(kStart); });
    connect(Command1[kCancel], &QPushButton::clicked, this, [this] { Command1_Click(kCancel); });
    connect(Command2, &QPushButton::clicked, this, &bkmdbfrm::Command2_Click);
    // A refused folder keeps the start button off until the folder is changed.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (!copying_)
            Command1[kStart]->setEnabled(true);
    });

    setWindowTitle(LoadResString(str::BackupSystem));
    SkinLabel1[4]->setText(LoadResString(str::BackupFolderCaption));
    Command1[kStart]->setText(LoadResString(str::StartBackupButton));

    const QString last = vb::Trim(ReadSetting(settings::BackupDate, kSection));
    const QString packPath = vb::Trim(ReadSetting(settings::pack_path, kSection));
    // The date is shown only when both a backup date and a folder have been recorded. Otherwise
    // the "unknown" text is used.
    if (last.isEmpty() || packPath.isEmpty())
        SkinLabel1[2]->setText(LoadResString(str::LastBackupUnknown));
    else
        SkinLabel1[2]->setText(LoadResString(str::BackupSystem) + QStringLiteral(": ") + last);
    // The old default "C:\" stands for the user's home folder.
    const bool oldDefault = packPath.isEmpty() || packPath.compare(QLatin1String("c:\\"), Qt::CaseInsensitive) == 0
                            || packPath.compare(QLatin1String("c:/"), Qt::CaseInsensitive) == 0;
    // An empty or old-default folder is replaced by the folder backup::BackupFolder gives for an
    // empty entry.
    Text1->setText(oldDefault ? backup::BackupFolder(QString()) : packPath);

    adjustSize();
    CenterInMDI(this);
}

void bkmdbfrm::Command1_Click(int index)
{
    if (index != kStart) {
        // During a copy 取消 stops it; the window stays for another try.
        if (copying_)
            cancelRequested_ = true;
        else
            close();
        return;
    }
    if (copying_)
        return;
    const QString source = SourceFile();
    // The target is worked out once, before the retry loop, so every retry writes to the same
    // file.
    const QString target = backup::BackupTarget(backup::BackupFolder(Text1->text()), source);
    copying_ = true;
    Command1[kStart]->setEnabled(false);
    Command2->setEnabled(false);
    const auto finish = [this] {
        copying_ = false;
        cancelRequested_ = false;
        Command1[kStart]->setEnabled(true);
        Command2->setEnabled(true);
    };
    backup::CopyOptions options;
    options.lockWaitMs = lockWaitMs;
    // The copy runs in steps with the window alive between them: it repaints, and 取消 is heard.
    options.progress = [this](int, int) {
        // Pumping events here lets the 取消 click, Esc or close run and set cancelRequested_.
        // Returning false then tells the copy to stop.
        ui::DoEvents();
        return !cancelRequested_;
    };
    // Leaves on success (break), on a cancel, or when the user does not choose Retry. A Retry
    // repeats the whole copy.
    for (;;) {
        try {
            // Scoped to one attempt, so the wait cursor is gone before the failure message box
            // appears.
            ui::WaitCursor wait;
            SkinLabel1[0]->setText(LoadResString(str::BackingUp) + QFileInfo(target).fileName());
            // Lets the progress label repaint before the copy takes over.
            ui::DoEvents();
            backup::CopyDatabase(source, target, options);
            break;
        } catch (const backup::BackupCancelled& e) {
            // A cancel shows the exception's text in the progress line. No date is written, and
            // the window stays open.
            SkinLabel1[0]->setText(QString::fromUtf8(e.what()));
            finish();
            return;
        } catch (const std::exception& e) {
            SkinLabel1[0]->clear();
            const ui::Answer a = ui::MsgBox(LoadResString(str::BackupFailed) + ErrorText(e), ui::Buttons::RetryCancel);
            if (a != ui::Answer::Retry) {
                finish();
                const auto* failed = dynamic_cast<const backup::BackupFailed*>(&e);
                // Only a BackupFailed that marks the folder as refused turns start off. Other
                // failures leave it on for another try.
                if (failed && failed->folderRefused)
                    refuseFolder();
                return;
            }
        }
    }
    finish();
    SkinLabel1[0]->setText(LoadResString(str::BackupDone));
    // Written only after a finished copy, so a failed or cancelled run keeps the previous date.
    WriteSetting(settings::BackupDate, backup::FormatBackupDate(ui::Now()), kSection);
    backedUp_ = true;
    ui::MsgBox(LoadResString(str::BackupDone));
    // Closes with the Accepted result. backedUp() lets the caller see that a backup was made.
    accept();
}

void bkmdbfrm::refuseFolder()
{
    // The same folder would only be refused again (Enter pressing the start button over and
    // over): the start waits for another folder, and the folder box takes the focus.
    Command1[kStart]->setEnabled(false);
    Text1->setFocus(Qt::OtherFocusReason);
    Text1->selectAll();
}

void bkmdbfrm::reject()
{
    // Esc and the close button arrive here. During a copy they only ask it to stop, and the dialog
    // stays open.
    if (copying_)
        cancelRequested_ = true;  // Esc or the frame's close button while copying: stop the copy first
    else
        QDialog::reject();
}

void bkmdbfrm::closeEvent(QCloseEvent* event)
{
    if (copying_) {
        cancelRequested_ = true;
        // Ignoring the event keeps the window alive. The copy sees the flag at its next progress
        // step.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void bkmdbfrm::Command2_Click()
{
    // The picker opens at the folder the box currently resolves to. An empty result, such as a
    // cancel, leaves the box unchanged.
    const QString chosen = ui::GetFolder(QStringLiteral("選取備份的目錄"), backup::BackupFolder(Text1->text()));
    if (!chosen.isEmpty())
        Text1->setText(chosen);
}
