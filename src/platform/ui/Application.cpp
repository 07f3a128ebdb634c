#include "platform/ui/Application.h"
#include "platform/ui/TextBoxGuard.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ui/Ui.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace ui {

namespace {

bool gReporting = false;
std::function<QString(const std::exception&)> gDescribe;

// A focus event a widget got after its handlers had already moved the focus on (or back):
// the widget is told the outcome directly, past every event filter, so no window's
// enter or leave handling runs twice.  A popup taking the focus for a while is left alone.
void SettleFocus(QObject* receiver, const QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !receiver->isWidgetType())
        return;
    if (static_cast<const QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        return;
    auto* widget = static_cast<QWidget*>(receiver);
    const bool has = widget->hasFocus();
    if ((type == QEvent::FocusIn) == has)
        return;
    QFocusEvent settle(has ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    static_cast<QObject*>(widget)->event(&settle);
}

// Alt with a key inserts no text anywhere: a letter no access key answers is no character
// typed, in a box, a list or a grid.  AltGr is no Alt (X reports it as a modifier of its own); Ctrl+Alt, its other spelling,
// is left alone too.  The key goes on without its text, so Alt+Down and the like still work.
bool SendWithoutAltText(QObject* receiver, QKeyEvent* key, bool* handled)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier) || key->text().isEmpty())
        return false;
    // An open menu reads its items' access keys from the text.  The key passes the menu's
    // window before the menu itself: the rule is kept for the widget the window hands it to.
    if (!receiver->isWidgetType() || receiver->inherits("QMenu") || receiver->inherits("QMenuBar"))
        return false;
    QKeyEvent bare(key->type(), key->key(), mods, key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
    *handled = QCoreApplication::sendEvent(receiver, &bare);
    key->setAccepted(bare.isAccepted());
    return true;
}

// Alt pressed over an open menu waits for the key that comes with it: held down with an item's
// access key it chooses the item (the rule above lets the menu read the letter); let go alone,
// it reaches the menu as the menu's own Alt, which closes it as on Windows.
bool gAltAloneInMenu = false;

bool AltOverMenu(QObject* receiver, const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Alt || !receiver->inherits("QMenu")) {
        if (key->type() == QEvent::KeyPress)
            gAltAloneInMenu = false;
        return false;
    }
    if (key->type() == QEvent::KeyPress) {
        gAltAloneInMenu = gAltAloneInMenu || !key->isAutoRepeat();
        return true;
    }
    if (!gAltAloneInMenu)
        return true;
    gAltAloneInMenu = false;
    QKeyEvent alone(QEvent::KeyPress, Qt::Key_Alt, key->modifiers());
    QCoreApplication::sendEvent(receiver, &alone);
    return true;
}

// While a menu is open every key is the menu's: a key the window system hands to a widget of
// the window behind it (X gives the keys to the focus window, not to the menu) goes to the menu.
// A key claimed on its way there (a shortcut override) is not claimed: the menu reads it.
bool KeyForOpenMenu(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) ||
        !receiver->isWidgetType())
        return false;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* widget = static_cast<QWidget*>(receiver);
    if (!menu || widget->window() == menu || qobject_cast<QMenuBar*>(widget))
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    QCoreApplication::sendEvent(menu, event);
    return true;
}

// Alt and a letter in an open menu of the menu bar that is none of its items' access key opens
// the menu bar's menu with that key, as it does from the menu bar itself.
bool AltLetterToMenuBar(QObject* receiver, const QKeyEvent* key)
{
    auto* menu = qobject_cast<QMenu*>(receiver);
    const int k = key->key();
    if (!menu || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier ||
        !((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
        return false;
    const QKeySequence access(QKeyCombination(Qt::AltModifier, Qt::Key(k)));
    const auto named = [&](const QAction* a) {
        return a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == access;
    };
    for (const QAction* a : menu->actions())
        if (named(a))
            return false;  // the menu's own item
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            if (bar->actions().contains(menu->menuAction())) {
                for (QAction* a : bar->actions())
                    if (named(a)) {
                        bar->setActiveAction(a);
                        // Its first item highlighted, as a menu opened from the keyboard shows it.
                        if (QMenu* opened = a->menu())
                            for (QAction* item : opened->actions())
                                if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                                    opened->setActiveAction(item);
                                    break;
                                }
                        return true;
                    }
                return false;
            }
    return false;
}

// The drop-down whose list `receiver` is, or null.
QComboBox* DropDownOf(QObject* receiver)
{
    auto* view = qobject_cast<QAbstractItemView*>(receiver);
    if (!view || !view->isVisible())
        return nullptr;
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->view() == view ? combo : nullptr;
    return nullptr;
}

// Tab or Shift+Tab with a drop-down open takes the highlighted entry as a pick would, closes
// the list and moves on from the box as Tab there does.
bool TabFromDropDown(QObject* receiver, const QKeyEvent* key)
{
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QComboBox* combo = DropDownOf(receiver);
    if (!combo)
        return false;
    const QPointer<QComboBox> alive = combo;
    const QModelIndex at = combo->view()->currentIndex();
    combo->hidePopup();
    if (at.isValid() && alive) {
        const int row = at.row();
        combo->setCurrentIndex(row);
        if (combo->isEditable())
            combo->setEditText(combo->itemText(row));
        QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, row));
        if (alive)
            QMetaObject::invokeMethod(combo, "textActivated", Qt::DirectConnection, Q_ARG(QString, combo->itemText(row)));
    }
    if (alive) {
        QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(combo, &tab);
    }
    return true;
}

// The editable drop-down `w` is, or whose text box `w` is; null for any other widget.
QComboBox* EditableDropDownOf(QObject* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo && w && w->isWidgetType())
        combo = qobject_cast<QComboBox*>(static_cast<QWidget*>(w)->parentWidget());
    return combo && combo->isEditable() && combo->lineEdit() ? combo : nullptr;
}

// An editable drop-down that takes the focus - by Tab, by a click, by an access key or from a
// program moving the focus on - shows its whole text selected, so what is typed replaces it, as
// a Windows drop-down does.  Its own drop-down or a message box handing the focus back is no
// taking of the focus.
void SelectTextOnEntry(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::FocusIn)
        return;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    QComboBox* combo = EditableDropDownOf(receiver);
    if (combo && combo->hasFocus())
        combo->lineEdit()->selectAll();
}

}  // namespace

namespace {

int gEndPipe[2] = {-1, -1};

void NoteEndRequest(int)
{
    const int saved = errno;
    const char c = 'e';
    [[maybe_unused]] const ssize_t n = ::write(gEndPipe[1], &c, 1);
    errno = saved;
}

}  // namespace

void OnEndRequest(std::function<void()> end)
{
    static std::function<void()> gEnd;
    gEnd = std::move(end);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    if (gEnd) {
        if (gEndPipe[0] < 0) {
            if (::pipe2(gEndPipe, O_CLOEXEC | O_NONBLOCK) != 0)
                return;
            auto* notifier = new QSocketNotifier(gEndPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
                char buffer[16];
                while (::read(gEndPipe[0], buffer, sizeof buffer) > 0) {
                }
                if (gEnd)
                    gEnd();
            });
        }
        action.sa_handler = NoteEndRequest;
        action.sa_flags = SA_RESTART;
    }
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        if (KeyForOpenMenu(receiver, event))
            return true;
        if (event->type() == QEvent::KeyPress && AltLetterToMenuBar(receiver, static_cast<QKeyEvent*>(event)))
            return true;
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            AltOverMenu(receiver, static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool handled = false;
            if (SendWithoutAltText(receiver, key, &handled))
                return handled;
            if (TabFromDropDown(receiver, key))
                return true;
        }
        // Every text box takes only what a box can hold (TextBoxGuard.h).
        if (event->type() == QEvent::Polish && receiver->isWidgetType())
            GuardTextBox(static_cast<QWidget*>(receiver));
        // A click that gives an editable drop-down the focus selects its text too: the press
        // itself would put the caret where it fell.
        QPointer<QComboBox> clicked;
        if (event->type() == QEvent::MouseButtonPress)
            if (QComboBox* combo = EditableDropDownOf(receiver); combo && !combo->hasFocus())
                clicked = combo;
        const QPointer<QObject> alive = receiver;
        const bool handled = QApplication::notify(receiver, event);
        if (alive) {
            SettleFocus(receiver, event);
            SelectTextOnEntry(receiver, event);
        }
        if (clicked && clicked->hasFocus())
            clicked->lineEdit()->selectAll();
        return handled;
    } catch (const std::exception& e) {
        ReportUnexpectedError(gDescribe ? gDescribe(e) : QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportUnexpectedError(QString());
    }
    return false;
}

void SetErrorDescriber(std::function<QString(const std::exception&)> describe) { gDescribe = std::move(describe); }

QString UnexpectedErrorText(const QString& description)
{
    QString text = QStringLiteral("發生未預期的錯誤，這個動作沒有完成。");
    if (!description.isEmpty())
        text += QStringLiteral("\r\n\r\n") + description;
    return text + QStringLiteral("\r\n\r\n程式會繼續執行。");
}

void ReportUnexpectedError(const QString& description)
{
    const QString text = UnexpectedErrorText(description);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (gReporting)  // an error while its own message is up: the first box stands for both
        return;
    gReporting = true;
    try {
        MsgBox(text, Buttons::OK, Icon::Critical);
    } catch (...) {
        // The box itself failed: the text is on stderr already, and there is no one else to tell.
    }
    gReporting = false;
}

}  // namespace ui
