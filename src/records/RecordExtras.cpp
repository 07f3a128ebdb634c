/*
 * Collects the record windows' shared pieces. The audit strip pairs four captions with value
 * labels for who created and changed a row and when, and it loads, fills and stores them. The sort
 * choice is kept in the settings. Help-panel notes are built from the mode and the empty boxes.
 * First-show sizing handles MDI sub-windows, including one that starts maximised. The title strip
 * hides on wide windows, and CodeName avoids re-reading a code's name while the same code is
 * shown.
 */
#include "records/RecordExtras.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/RecordsetModel.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <memory>
#include <QTimer>

// ---- Audit strip -------------------------------------------------------------------------------

AuditStrip::AuditStrip(QWidget* parent, const AuditColumns& columns) : QWidget(parent), columns_(columns)
{
    setObjectName(QStringLiteral("Picture2"));
    static const char* const kCaptions[4] = {"建檔者:", "建檔日期:", "修改者:", "修改日期:"};
    for (int i = 0; i < 4; ++i) {
        Captions[size_t(i)] = new QLabel(QString::fromUtf8(kCaptions[i]), this);
        Captions[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Captions[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The pairs are 2700 twips apart: for the pair at i = 2 the caption starts at 5460 and the
        // value at 6490. Place can later move them.
        Captions[size_t(i)]->setGeometry(vb::TwipsToPixels(60 + i * 2700), vb::TwipsToPixels(15),
                                         vb::TwipsToPixels(1000), vb::TwipsToPixels(300));
        Values[size_t(i)] = new QLabel(this);
        Values[size_t(i)]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Values[size_t(i)]->setGeometry(vb::TwipsToPixels(1090 + i * 2700), vb::TwipsToPixels(15),
                                       vb::TwipsToPixels(1500), vb::TwipsToPixels(300));
    }
}

void AuditStrip::Place(const std::array<AuditPlace, 4>& places, int topTwips, int heightTwips)
{
    for (size_t i = 0; i < 4; ++i) {
        const AuditPlace& p = places[i];
        // Each caption is as wide as the gap up to its value, so it ends where its value begins.
        Captions[i]->setGeometry(vb::TwipsToPixels(p.captionLeft), vb::TwipsToPixels(topTwips),
                                 vb::TwipsToPixels(p.valueLeft - p.captionLeft), vb::TwipsToPixels(heightTwips));
        Values[i]->setGeometry(vb::TwipsToPixels(p.valueLeft), vb::TwipsToPixels(topTwips),
                               vb::TwipsToPixels(p.valueWidth), vb::TwipsToPixels(heightTwips));
    }
}

void AuditStrip::Clear()
{
    for (QLabel* l : Values)
        l->clear();
}

void AuditStrip::LoadRecord(const db::Recordset& rs)
{
    // With no current row, for example an empty or exhausted recordset, the values are blanked
    // instead of read.
    if (!db::HasCurrentRow(rs)) {
        Clear();
        return;
    }
    const QString columns[4] = {columns_.createdBy, columns_.createdOn, columns_.changedBy, columns_.changedOn};
    for (int i = 0; i < 4; ++i)
        Values[size_t(i)]->setText(dbmodel::DisplayText(db::ValueOrNull(rs, columns[i])));
}

void AuditStrip::StartAdd(const QString& user, const QString& today)
{
    // A new row starts with its creator and creation day and with no change fields.
    Values[0]->setText(user);
    Values[1]->setText(today);
    Values[2]->clear();
    Values[3]->clear();
}

void AuditStrip::StartChange(const QString& user, const QString& today)
{
    Values[2]->setText(user);
    Values[3]->setText(today);
}

void AuditStrip::StoreRecord(db::Recordset& rs)
{
    rs.setValue(columns_.createdBy, Values[0]->text());
    // A blank creation date leaves the column as it is instead of storing Val's number for an
    // empty text.
    if (!Values[1]->text().isEmpty())
        rs.setValue(columns_.createdOn, qint64(vb::Val(Values[1]->text())));
    rs.setValue(columns_.changedBy, Values[2]->text());
    // The change date is stored only when it holds more than blanks. The text is converted with
    // vb::Val and stored as a 64-bit integer.
    if (!vb::Trim(Values[3]->text()).isEmpty())
        rs.setValue(columns_.changedOn, qint64(vb::Val(Values[3]->text())));
}

void AuditStrip::StoreChange(db::Recordset& rs, const QString& user, const QString& today)
{
    // The fields are written as shown first, and then the change columns are overwritten with the
    // given user and day whatever the labels hold.
    StoreRecord(rs);
    rs.setValue(columns_.changedBy, user);
    rs.setValue(columns_.changedOn, qint64(vb::Val(today)));
}

QString AuditToday() { return vb::Format(ui::Now(), QStringLiteral("YYYYMMDD")); }

// ---- Sort choice -------------------------------------------------------------------------------

void RestoreSortChoice(QComboBox* combo, const QString& key, const QString& section)
{
    // The combo goes to its first entry first. A stored non-blank choice then replaces the edit
    // text, so an empty setting leaves entry 0 selected.
    const QString sort = vb::Trim(ReadSetting(key, section, 0));
    combo->setCurrentIndex(0);
    if (!sort.isEmpty())
        combo->setEditText(sort);
}

void StoreSortChoice(const QComboBox* combo, const QString& key, const QString& section)
{
    WriteSetting(key, vb::Trim(combo->currentText()), section, 0);
}

// ---- Help-panel notes --------------------------------------------------------------------------

void AppendNote(QString& notes, const QString& line) { notes += gCrLf + gCrLf + line; }

QString RecordNotesText(bool editing, const std::vector<BoxNote>& notes, const BoxTextFn& boxText)
{
    // Each note is preceded by two gCrLf, so the text begins with a blank line and the notes are
    // separated by empty lines.
    QString s;
    if (editing) {
        AppendNote(s, QStringLiteral("※ 中文姓名以及編號一定要輸入才能存檔"));
    } else {
        AppendNote(s, QStringLiteral("※ 要編輯資料,要先按修改按鈕"));
        AppendNote(s, QStringLiteral("※ 要新增資料,請直接按新增按鈕"));
    }
    // A box's note is added only while that box's text is empty, so the hints drop out as the
    // boxes are filled.
    for (const BoxNote& n : notes)
        if (boxText(n.box).isEmpty())
            AppendNote(s, n.text);
    return s;
}

void ShowNotes(const QString& notes, const QString& caption)
{
    SetHelpPanelText(notes);
    SetHelpPanelCaption(caption);
}

// ---- First show --------------------------------------------------------------------------------

namespace {
const char* const kShown = "recordWindowShown";
}

bool FrameAtDesignSize(const QWidget* window)
{
    // True only after the first show has marked the window and only when the window sits in an MDI
    // sub-window.
    return window->property(kShown).toBool() && qobject_cast<const QMdiSubWindow*>(window->parentWidget());
}

void RestoreAtOwnSize(QMdiSubWindow* sub, const std::function<void()>& sizeAndPlace)
{
    // A frame that is not maximised needs nothing here; the caller sizes it directly.
    if (!sub->isMaximized())
        return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                             [sub, sizeAndPlace, once](Qt::WindowStates was, Qt::WindowStates now) {
                                 // Only a change from maximised to a normal state counts; a change
                                 // to minimised, or one that stays maximised, keeps waiting.
                                 if (!(was & Qt::WindowMaximized) || (now & (Qt::WindowMaximized | Qt::WindowMinimized)))
                                     return;
                                 // The connection is dropped on the first restore, so later
                                 // restores keep whatever size the user gave the frame.
                                 QObject::disconnect(*once);
                                 // The frame puts back the geometry it had before it was maximised
                                 // once its state has changed; its own size is set after that.
                                 QTimer::singleShot(0, sub, [sub, sizeAndPlace] {
                                     // The deferred call checks again because the frame may have
                                     // been maximised or minimised before the event loop reached
                                     // it.
                                     if (!sub->isMaximized() && !sub->isMinimized())
                                         sizeAndPlace();
                                 });
                             });
}

bool FirstShowAtDesignSize(QWidget* window, int widthTwips, int heightTwips, const std::function<void()>& activated,
                           FirstPlace place)
{
    // Later shows return false and leave size, place and activation handling untouched, since the
    // property set below persists on the window.
    if (window->property(kShown).toBool())
        return false;
    window->setProperty(kShown, true);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        const QSize design(vb::TwipsToPixels(widthTwips), vb::TwipsToPixels(heightTwips));
        if (!sub->isMaximized()) {
            sub->resize(design);
            if (place == FirstPlace::TopLeft)
                sub->move(0, 0);
        } else {
            // A maximised frame cannot take its size now, so the size and place are applied when
            // it is first restored.
            RestoreAtOwnSize(sub, [window, sub, place, design] {
                sub->resize(design);
                if (place == FirstPlace::TopLeft)
                    sub->move(0, 0);
                else
                    CenterInMDI(window);
            });
        }
        // Each later activation of the frame, meaning a change to active from not active, runs the
        // callback again.
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                         [activated](Qt::WindowStates was, Qt::WindowStates now) {
                             if ((now & Qt::WindowActive) && !(was & Qt::WindowActive) && activated)
                                 activated();
                         });
    }
    if (place == FirstPlace::Centred)
        CenterInMDI(window);
    // The callback also runs once now, for this first show.
    if (activated)
        activated();
    return true;
}

QLabel* TitlePicture(QWidget* parent, const QPixmap& picture)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    image->setScaledContents(true);
    // A null picture leaves the label empty, but the label is still made and returned, so callers
    // can always set its geometry.
    if (!picture.isNull())
        image->setPixmap(picture);
    return image;
}

int TitleStripTop(QWidget* window, QWidget* strip, int heightTwips, int hideWiderThan)
{
    strip->setGeometry(0, 0, window->width(), vb::TwipsToPixels(heightTwips));
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // The width is measured on the MDI frame when there is one, otherwise on the window itself,
    // and is converted to twips for the comparison.
    const int outerWidth = vb::PixelsToTwips(sub ? sub->width() : window->width());
    if (outerWidth > hideWiderThan) {
        strip->hide();
        return 0;
    }
    strip->show();
    // The returned value is the top for the content below the strip: 0 when the strip is hidden,
    // otherwise the strip's height.
    return heightTwips;
}

// ---- A code's name beside its box ----------------------------------------------------------------

QString CodeName::Read(const QString& code)
{
    // The code is kept trimmed, so a later Unread compares it without the blanks at its ends.
    code_ = vb::Trim(code);
    readInShowing_ = true;
    return read_(code_);
}

std::optional<QString> CodeName::Unread(const QString& code)
{
    // The name is not read again while the same trimmed code is showing. For example, Read("A1 ")
    // followed by Unread("A1") returns no value.
    if (readInShowing_ && vb::Trim(code) == code_)
        return std::nullopt;
    return Read(code);
}
