/*
 * Keeps the one registered status sink and routes message-bar, status-panel, help-panel and
 * show-window requests through it; while none is registered, writes are dropped and windows are
 * merely shown. Windows are centred in the sink's inner area or on their screen, moving the
 * sub-window frame when a window has one. A window centred before it has a frame is marked so that
 * CentreFramedWindow can centre it again later. The rest are small text-box helpers: numeric keys,
 * pick lists over boxes, input methods switched off by an event filter, the caret on a last line,
 * lists filled from lines, and web or mail addresses opened with a message on failure.
 */
#include "core/WindowHelpers.h"

#include "core/Globals.h"

#include "platform/shell/Shell.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

QString gStatusText;

namespace {
// Only stored, never deleted here; SetStatusSink hands back the previous pointer so a caller can
// put it back.
StatusSink* gSink = nullptr;
}

StatusSink* SetStatusSink(StatusSink* sink)
{
    StatusSink* old = gSink;
    gSink = sink;
    return old;
}

StatusSink* CurrentStatusSink()
{
    return gSink;
}

void SetStatusText(const QString& text)
{
    // Only a repeat of the same non-empty text is dropped; an empty text always reaches the sink,
    // so clearing works even when gStatusText is already empty.
    if (text == gStatusText && !text.isEmpty())
        return;
    if (gSink)
        gSink->setStatusText(text);
    // Recorded even without a sink, so the next comparison sees this text as written.
    gStatusText = text;
}

void SetStatusPanel(const QString& text, int index)
{
    if (gSink)
        gSink->setStatusPanel(text, index);
    // Runs with or without a sink, giving the window system a turn so the panel repaints before a
    // long task goes on.
    ui::DoEvents();
}

void SetHelpPanelText(const QString& text)
{
    if (gSink)
        gSink->setHelpText(text);
}

QString HelpPanelText()
{
    return gSink ? gSink->helpText() : QString();
}

void SetHelpPanelCaption(const QString& text)
{
    if (gSink)
        gSink->setHelpCaption(text);
}

QString HelpPanelCaption()
{
    return gSink ? gSink->helpCaption() : QString();
}

void StatusSink::showInner(QWidget* window)
{
    window->show();
    window->raise();
}

void ShowInMainWindow(QWidget* window)
{
    if (!window)
        return;
    if (gSink)
        gSink->showInner(window);
    else
        window->show();
}
bool HelpPanelInUse() { return gSink && gSink->helpPanelInUse(); }

// ---- Placement ----------------------------------------------------------------------------

namespace {

// The widget that is actually placed: an inner window's sub-window frame, else the window.
QWidget* placedWidget(QWidget* window)
{
    // An inner window's parent is its QMdiSubWindow, and moving the content instead of that frame
    // would shift it inside its own frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

}  // namespace

namespace {
const char* const kCentreWhenFramed = "tessCentreWhenFramed";
}

void CenterInMDI(QWidget* window)
{
    if (!window || !gSink || !gSink->clientArea())
        return;
    // Marks an unframed, hidden window for CentreFramedWindow, but still centres it now with its
    // current size.
    if (!window->parentWidget() && !window->isVisible())
        window->setProperty(kCentreWhenFramed, true);
    QWidget* area = gSink->clientArea();
    // A QMdiArea scrolls, so the size that counts is its viewport's, the visible part.
    if (auto* mdi = qobject_cast<QMdiArea*>(area))
        area = mdi->viewport();
    QWidget* w = placedWidget(window);
    const QSize inner = area->size();
    // A top-level window is measured with its frame (title bar included), a child widget by its
    // own size.
    const QSize size = w->isWindow() ? w->frameGeometry().size() : w->size();
    // Only the width is compared, so a taller window gets a negative top. Example: area 800x600,
    // window 300x200 gives left 250, top 200.
    if (inner.width() < size.width())
        return;
    const double left = (inner.width() - size.width()) / 2.0;
    const double top = (inner.height() - size.height()) / 2.0;
    QPoint pos{int(left), int(top)};
    // A top-level window moves in screen coordinates, so the area's screen origin is added; a
    // child moves relative to its parent.
    if (w->isWindow())
        pos += area->mapToGlobal(QPoint(0, 0));
    w->move(pos);
}

void CentreFramedWindow(QWidget* window)
{
    if (!window || !window->property(kCentreWhenFramed).toBool())
        return;
    // Cleared first so the centring happens once; a later call does nothing unless CenterInMDI
    // marks the window again.
    window->setProperty(kCentreWhenFramed, QVariant());
    CenterInMDI(window);
}

void CenterOnScreen(QWidget* window)
{
    if (!window)
        return;
    QWidget* w = placedWidget(window);
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The screen's x and y are added below so a second screen works. Example: x 1920, width 1920,
    // window 1000 wide gives left 1920 + 460 = 2380.
    const QRect avail = screen->geometry();
    const QSize size = w->isWindow() ? w->frameGeometry().size() : w->size();
    if (avail.width() < size.width())
        return;
    const int left = avail.x() + (avail.width() - size.width()) / 2;
    const int top = avail.y() + (avail.height() - size.height()) / 2;
    w->move(left, top);
}

// ---- Keys and texts -------------------------------------------------------------------------

bool NumericKeyFilter(int keyAscii)
{
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 13 || keyAscii == 8 || keyAscii == 46)
        return true;
    ui::Beep();
    return false;
}


namespace {

void setComboText(QComboBox* combo, const QString& text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
    } else {
        // findText returns -1 for a text not in the list, and index -1 leaves nothing selected.
        combo->setCurrentIndex(combo->findText(text));
    }
}

}  // namespace

void OverlayOnTextBox(QComboBox* pick, QLineEdit* box)
{
    if (!pick || !box)
        return;
    QPoint pos = box->pos();
    // With different parents, both points are mapped into the pick list's window and subtracted,
    // giving the box's place in the pick list's parent.
    if (pick->parentWidget() && box->parentWidget() && pick->parentWidget() != box->parentWidget())
        pos = box->parentWidget()->mapTo(pick->parentWidget()->window(), pos)
              - pick->parentWidget()->mapTo(pick->parentWidget()->window(), QPoint(0, 0));
    pick->move(pos.x(), pos.y());
    setComboText(pick, box->text());
    pick->resize(box->width(), pick->height());
    pick->update();
    pick->setVisible(true);
    pick->raise();
    if (!vb::Trim(box->text()).isEmpty())
        setComboText(pick, box->text());
}

namespace {

// Answers the input method's questions for a box with the input method switched off.
// Text boxes answer "enabled" on their own whatever their attribute says, so the box's
// answers are taken and only that one is replaced.
class InputMethodOff : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::InputMethodQuery)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        // Each requested query bit is answered on its own: ImEnabled gets false, every other one
        // gets the widget's own answer.
        for (uint bit = 0; bit < 32; ++bit) {
            const auto q = Qt::InputMethodQuery(int(query->queries() & (1u << bit)));
            if (q)
                query->setValue(q, q == Qt::ImEnabled ? QVariant(false) : widget->inputMethodQuery(q));
        }
        // Accepted and consumed, so the widget never adds its own "enabled" answer.
        query->accept();
        return true;
    }
};

}  // namespace

void ToggleIME(QWidget* box)
{
    if (!box)
        return;
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    static const QString marker = QStringLiteral("tess_input_method_off");
    // The named child marks a filter already installed, so repeated calls install only one.
    if (!box->findChild<QObject*>(marker, Qt::FindDirectChildrenOnly)) {
        auto* filter = new InputMethodOff(box);
        filter->setObjectName(marker);
        box->installEventFilter(filter);
    }
    // With focus, any composition in progress is committed and the input method re-asks ImEnabled,
    // so it switches off now instead of at the next focus.
    if (box->hasFocus()) {
        QInputMethod* im = QGuiApplication::inputMethod();
        im->commit();
        im->update(Qt::ImEnabled);
    }
}

bool CaretAfterLastLine(const QString& text, int& position, int selectionLength)
{
    auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    // A blank or whitespace-only text, or one with no line break at all, never counts.
    if (vb::Trim(text).isEmpty())
        return false;
    const int lastBreak = std::max(text.lastIndexOf(QLatin1Char('\r')), text.lastIndexOf(QLatin1Char('\n')));
    if (lastBreak < 0)
        return false;
    // stripped is the text's length without its trailing line breaks.
    int stripped = text.size();
    while (stripped > 0 && isBreak(text[stripped - 1]))
        --stripped;
    if (position == 0)
        position = selectionLength;
    // Example: "ab\r\n" (length 4) gives stripped 2 and lastBreak 3; position 4 exceeds 2 and 3 is
    // the last index, so true. For "ab\r\n " the trailing space makes lastBreak 3 but the size 5,
    // so false.
    if (position <= stripped)
        return false;
    // The caret stands on an empty last line: nothing follows the final line break.
    return lastBreak == text.size() - 1;
}

bool CaretAfterLastLine(QPlainTextEdit* box, int& position)
{
    const QTextCursor c = box->textCursor();
    // Without a selection both ends are equal, so the length passed is 0.
    return CaretAfterLastLine(box->toPlainText(), position, c.selectionEnd() - c.selectionStart());
}

bool CaretAfterLastLine(QTextEdit* box, int& position)
{
    const QTextCursor c = box->textCursor();
    return CaretAfterLastLine(box->toPlainText(), position, c.selectionEnd() - c.selectionStart());
}

namespace {

QStringList nonEmptyLines(const QString& text)
{
    // CR LF is tried first, so it splits as one break rather than two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    for (const QString& line : text.split(breaks)) {
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

}  // namespace

void FillListFromLines(QComboBox* list, const QString& text)
{
    list->clear();
    const QStringList lines = nonEmptyLines(text);
    list->addItems(lines);
    if (lines.isEmpty()) {
        // With no lines an editable box's text is emptied; a non-editable box is left with no
        // selection.
        setComboText(list, QString());
    } else {
        list->setCurrentIndex(0);
        if (list->isEditable())
            list->setEditText(lines.first());
    }
}

void FillListFromLines(QListWidget* list, const QString& text)
{
    list->clear();
    const QStringList lines = nonEmptyLines(text);
    list->addItems(lines);
    if (!lines.isEmpty())
        list->setCurrentRow(0);
}

namespace {

// Hands an address to the system's program for it; when none can be started, says so: what
// was not done, the address, and what to do.
bool OpenOrSay(const QString& url, const QString& notDone, const QString& shown, const QString& advice)
{
    if (shellsvc::OpenUrl(url))
        return true;
    ui::MsgBox(notDone + gCrLf + shown + gCrLf + gCrLf + advice, ui::Buttons::OK, ui::Icon::Exclamation);
    return false;
}

}  // namespace

bool OpenWebPage(const QString& url)
{
    return OpenOrSay(url, QStringLiteral("無法啟動網頁瀏覽器，這個網頁沒有開啟："), url,
                     QStringLiteral("請先安裝網頁瀏覽器並設為預設的瀏覽器，再試一次；"
                                    "也可以把上面的網址輸入到瀏覽器中開啟。"));
}

bool OpenMailLink(const QString& address)
{
    // Only a leading "mailto:" is removed, in any case, and one lowercase prefix is added back.
    // Example: "MAILTO:a@b" and "a@b" both open "mailto:a@b", and the message shows "a@b".
    static const QRegularExpression scheme(QStringLiteral("^mailto:"), QRegularExpression::CaseInsensitiveOption);
    QString bare = address;
    bare.remove(scheme);
    return OpenOrSay(QStringLiteral("mailto:") + bare, QStringLiteral("無法啟動郵件程式，沒有開始寫信給："), bare,
                     QStringLiteral("請先安裝郵件程式並設為預設的郵件程式，再試一次；"
                                    "也可以在郵件程式中寫信給上面的地址。"));
}
