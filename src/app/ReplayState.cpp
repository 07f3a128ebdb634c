/*
 * When the TESSARINE_REPLAY_STATE environment variable names a file, SIGUSR1 makes the program
 * write a text snapshot of its interface state to that file. The signal handler only writes one
 * byte into a non-blocking pipe. A socket notifier on the pipe's read end wakes the Qt event loop,
 * drains the pipe and calls Write, so all widget access happens on the event loop. Each snapshot
 * line starts with a keyword: focus, pop-up, modal window, message bar, MDI sub-windows with their
 * widgets, tabs and item views, and finally the trail. A Tracer filter on the whole application
 * collects that trail from focus, show and hide events.
 */
#include "app/ReplayState.h"

#include "platform/files/WholeFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTabBar>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The self-pipe: index 0 is the read end watched by the notifier and index 1 the write end used by
// OnSignal; both stay -1 unless pipe2 in InstallReplayState succeeds.
int gWake[2] = {-1, -1};
// Appended to by Tracer and capped at 40 entries there; Write copies it out without clearing it,
// so entries reappear in later snapshots.
QStringList gTrail;  // the last focus changes, oldest first

// Runs in signal context and does nothing but write one byte. The pipe is non-blocking, so when it
// is full the write fails instead of stopping the program, and the result is ignored.
void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(gWake[1], &c, 1);
}

// Formats "Class:objectName", with "?" for an unnamed widget and "-" for null; for example, a
// QLineEdit named Text1 gives "QLineEdit:Text1".
QString NameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("-");
    const QString name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') +
           (name.isEmpty() ? QStringLiteral("?") : name);
}

// A widget's rectangle on the screen.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Gives "x y w h"; FocusLine turns the spaces into commas, such as "10,20,300,40", so the
// rectangle stays one field on its line.
QString Geometry(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The focus widget and the named widgets around it, innermost first.
QString FocusLine()
{
    QWidget* f = QApplication::focusWidget();
    QString line = QStringLiteral("focus ") + NameOf(f);
    if (f)
        line += QLatin1Char(' ') + Geometry(OnScreen(f)).replace(QLatin1Char(' '), QLatin1Char(','));
    // Walks up to the top-level window and appends only names the program set; names starting with
    // qt_ belong to Qt's internal children and are skipped.
    for (QWidget* p = f ? f->parentWidget() : nullptr; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            line += QLatin1Char(' ') + p->objectName();
    return line;
}

// What the focus widget shows as its text (a box, a memo, a list's text, a date picker), on one line.
QString FocusTextLine()
{
    QWidget* f = QApplication::focusWidget();
    QString text;
    // Tried in this order; any other widget type, or no focus at all, leaves the text empty,
    // giving just "focustext ".
    if (auto* edit = qobject_cast<QLineEdit*>(f))
        text = edit->text();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(f))
        text = spin->text();
    else if (auto* combo = qobject_cast<QComboBox*>(f))
        text = combo->currentText();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(f))
        text = memo->toPlainText();
    // Newlines are escaped because the snapshot is split into lines on '\n', and a multi-line memo
    // must stay on one line.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("focustext ") + text;
}

void Write(const QString& path)
{
    QStringList out;
    out << FocusLine();
    out << FocusTextLine();
    QWidget* popup = QApplication::activePopupWidget();
    QString popupLine = QStringLiteral("popup ") + NameOf(popup);
    if (auto* menu = qobject_cast<QMenu*>(popup))
        popupLine += QLatin1Char(' ') + menu->title();
    out << popupLine;
    QWidget* modal = QApplication::activeModalWidget();
    QString modalLine = QStringLiteral("modal ") + NameOf(modal);
    if (modal)
        modalLine += QLatin1Char(' ') + modal->windowTitle();
    // The message box text is simplified so its line breaks collapse onto the modal line.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        modalLine += QLatin1Char(' ') + box->text().simplified();
    out << modalLine;
    out << QStringLiteral("activewindow ") + NameOf(QApplication::activeWindow());
    // The main window's message bar.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* bar = top->findChild<QLabel*>(QStringLiteral("Message_1")))
            out << QStringLiteral("message ") + bar->text().simplified();
    // Covers every MDI area in every top-level window. Each area gives one "active" line, then one
    // "window" line per sub-window: content name, geometry inside the area, geometry on screen,
    // state, visibility, and the title last.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
            QMdiSubWindow* active = area->activeSubWindow();
            out << QStringLiteral("active ") + NameOf(active ? active->widget() : nullptr);
            for (QMdiSubWindow* sub : area->subWindowList()) {
                // Minimized is tested before maximized, and anything else counts as normal.
                const char* state = sub->isMinimized() ? "min" : sub->isMaximized() ? "max" : "normal";
                out << QStringLiteral("window %1 %2 %3 %4 %5 %6")
                           .arg(NameOf(sub->widget()), Geometry(sub->geometry()), Geometry(OnScreen(sub)),
                                QString::fromLatin1(state))
                           .arg(sub->isVisible() ? 1 : 0)
                           .arg(sub->windowTitle());
                // A sub-window without a content widget gets only its window line.
                if (!sub->widget())
                    continue;
                // Only the active sub-window lists its widgets: visible, able to take focus and
                // named by the program. The last field is a button's text, or empty for other
                // widgets.
                if (sub == active) {
                    for (QWidget* w : sub->widget()->findChildren<QWidget*>())
                        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty() &&
                            !w->objectName().startsWith(QLatin1String("qt_")))
                            out << QStringLiteral("widget %1 %2 %3 %4")
                                       .arg(NameOf(w), Geometry(OnScreen(w)))
                                       .arg(w->isEnabled() ? 1 : 0)
                                       .arg(qobject_cast<QAbstractButton*>(w)
                                                ? static_cast<QAbstractButton*>(w)->text().simplified()
                                                : QString());
                    // Each tab of a tab bar, as "<bar>#<index>", so a replay can click it.
                    for (QTabBar* bar : sub->widget()->findChildren<QTabBar*>())
                        if (bar->isVisible() && !bar->objectName().isEmpty())
                            for (int t = 0; t < bar->count(); ++t)
                                out << QStringLiteral("widget %1#%2 %3 %4")
                                           .arg(NameOf(bar))
                                           .arg(t)
                                           .arg(Geometry(QRect(bar->mapToGlobal(bar->tabRect(t).topLeft()),
                                                               bar->tabRect(t).size())))
                                           .arg(bar->isEnabled() ? 1 : 0);
                }
                // Runs for every sub-window, not just the active one. The current row is -1
                // without a current index. Selected rows are counted once each, so three selected
                // cells in row 2 count as 1.
                for (QAbstractItemView* view : sub->widget()->findChildren<QAbstractItemView*>()) {
                    if (view->objectName().isEmpty() || !view->selectionModel())
                        continue;
                    QSet<int> rows;
                    for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
                        rows.insert(i.row());
                    out << QStringLiteral("view %1 %2 %3 current %4 selected %5")
                               .arg(NameOf(sub->widget()), NameOf(view), Geometry(OnScreen(view)))
                               .arg(view->currentIndex().row())
                               .arg(rows.size());
                }
            }
        }
    }
    // Trail lines come last, oldest first.
    for (const QString& step : gTrail)
        out << QStringLiteral("trail ") + step;
    // Read every tenth of a second while keys are typed: whole, but not waited onto the disk,
    // which would hold the program up between keystrokes.
    files::WriteWholeFile(path, (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), nullptr,
                          {.durable = false});
}

}  // namespace

// Focus events with their reasons, and pop-ups and lists showing and hiding, into the trail.
class Tracer : public QObject {
public:
    using QObject::QObject;
    // Always returns false, so no event is ever consumed; the filter only observes, and it ignores
    // objects that are not widgets.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QString step;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // For example, "in QLineEdit:Text1 reason 7", where the number is the Qt::FocusReason
            // value as an integer.
            step = QStringLiteral("%1 %2 reason %3")
                       .arg(event->type() == QEvent::FocusIn ? QStringLiteral("in") : QStringLiteral("out"), NameOf(w))
                       .arg(int(static_cast<QFocusEvent*>(event)->reason()));
            break;
        case QEvent::Show:
        case QEvent::Hide:
            // Show and hide are recorded only for combo boxes and windows, which include pop-ups
            // and dialogs.
            if (qobject_cast<QComboBox*>(w) || w->isWindow())
                step = (event->type() == QEvent::Show ? QStringLiteral("show ") : QStringLiteral("hide ")) + NameOf(w);
            break;
        default:
            break;
        }
        if (!step.isEmpty()) {
            gTrail << step;
            // Drops the oldest steps until 40 remain.
            while (gTrail.size() > 40)
                gTrail.removeFirst();
        }
        return false;
    }
};

// Does nothing unless the variable is set and the pipe is created. The notifier is connected
// before the handler is installed, so a signal never arrives before the pipe has a reader.
void InstallReplayState(QObject* parent)
{
    const QString path = qEnvironmentVariable("TESSARINE_REPLAY_STATE");
    if (path.isEmpty() || ::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gWake[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [path] {
        char buf[64];
        // Reads until the non-blocking pipe is empty, so signals that arrive together produce a
        // single Write and the notifier does not fire again for bytes already seen.
        while (::read(gWake[0], buf, sizeof buf) > 0) {
        }
        Write(path);
    });
    // An application-wide filter sees the events of every object; the Tracer is owned by parent.
    qApp->installEventFilter(new Tracer(parent));
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    // SA_RESTART makes system calls interrupted by SIGUSR1 resume instead of failing.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
}
