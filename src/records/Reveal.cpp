#include "records/Reveal.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QVariant>

namespace {

constexpr const char* kBar = "tessTabBar";
constexpr const char* kTab = "tessTab";

// The net: the focus going to a widget on a page in the background brings the page forward.
void WatchHiddenFocus()
{
    static bool watching = false;
    if (watching || !qApp)
        return;
    watching = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        // A window being hidden or closed takes nothing forward.
        if (now && !now->isVisible() && now->window()->isVisible())
            BringForward(now);
    });
}

constexpr int kActivationTries = 50;  // 10 ms apart

// A leave check returns the focus from inside the box's own focus-out, after which the box drops
// its selection; and after a message box the window takes the focus back only once the window
// system has made it active again (a box taking the focus then may place its caret).  The box is
// selected again once that is over, while it still holds its window's focus.
void SelectWhenBack(QWidget* box, int triesLeft)
{
    QTimer::singleShot(triesLeft == kActivationTries ? 0 : 10, box, [box = QPointer<QWidget>(box), triesLeft] {
        if (!box || box->window()->focusWidget() != box)
            return;  // the focus has gone on: nothing is selected behind the user's back
        if (!box->window()->isActiveWindow() && triesLeft > 0) {
            SelectWhenBack(box, triesLeft - 1);
            return;
        }
        SelectWholeText(box);
    });
}

}  // namespace

void TabPageOf(QWidget* page, QTabBar* bar, int tab)
{
    page->setProperty(kBar, QVariant::fromValue(static_cast<QObject*>(bar)));
    page->setProperty(kTab, tab);
    WatchHiddenFocus();
}

bool BringForward(QWidget* widget)
{
    if (!widget)
        return false;
    // Outer pages first: an inner page's tab strip is on the outer page.
    QWidget* pages[16];
    int n = 0;
    for (QWidget* w = widget; w && !w->isWindow() && n < 16; w = w->parentWidget())
        if (w->property(kBar).isValid())
            pages[n++] = w;
    while (n-- > 0) {
        QWidget* page = pages[n];
        auto* bar = qobject_cast<QTabBar*>(page->property(kBar).value<QObject*>());
        const int tab = page->property(kTab).toInt();
        if (bar && tab >= 0 && tab < bar->count() && (bar->currentIndex() != tab || page->isHidden()))
            bar->setCurrentIndex(tab);
    }
    return widget->isVisible();
}

void FocusBox(QWidget* box)
{
    if (!box)
        return;
    BringForward(box);
    box->setFocus(Qt::OtherFocusReason);
}

void SelectWholeText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->selectAll();
    else if (auto* list = qobject_cast<QComboBox*>(box); list && list->lineEdit())
        list->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
}

void RevealBox(QWidget* box)
{
    if (!box)
        return;
    BringForward(box);
    if (QWidget* w = box->window(); w && !w->isActiveWindow())
        w->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    // Selected once it has the focus: taking the focus leaves no selection behind.  A box that
    // handed its focus to a list laid over it has the list's text selected by the list.
    SelectWholeText(box);
    SelectWhenBack(box, kActivationTries);
}
