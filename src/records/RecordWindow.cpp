/*
 * Implements the shared record-window frame and the builders its windows use. showEvent places the
 * window at its design size through FirstShowAtDesignSize, then, when asked, maximises its MDI
 * sub-window and lays it out again. closeEvent runs Form_Unload only while unloaded_ is clear, and
 * FailLoad sets that flag in advance. RunSave runs SaveRecord as one button step under the save
 * policy, while lending the cycle a runner for its later steps under the after policy. The free
 * functions build the title strip and list panel, array buttons, captions, tab strips and tab
 * pages.
 */
#include "records/RecordWindow.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "records/Reveal.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

RecordWindow::RecordWindow(QWidget* parent, int designWidth, int designHeight, FirstPlace place)
    : QWidget(parent), designWidth_(designWidth), designHeight_(designHeight), place_(place)
{
}

void RecordWindow::FailLoad()
{
    // Marking the window unloaded as well keeps any later close from running Form_Unload for a
    // window that never loaded.
    loadFailed_ = true;
    unloaded_ = true;
}

bool RecordWindow::RunSave(SaveCycle& cycle)
{
    const SaveErrorPolicy errors = SaveErrors();
    // The runner refers to the local errors, so it is cleared again before RunSave returns.
    cycle.runSteps = [&errors](const RecordSteps& steps) { RunButtonSteps(steps, errors.after); };
    bool saved = false;
    long refusedBy = 0;  // the data error the save ended on, once said
    RunButtonSteps({[&] {
                        try {
                            // Reset on every attempt, so a Retry that succeeds or fails some other
                            // way keeps no earlier number.
                            refusedBy = 0;
                            saved = SaveRecord(cycle);
                        } catch (const db::DbError& e) {
                            refusedBy = e.Number();
                            throw;
                        }
                    }},
                   errors.save, cycle.failureText);
    cycle.runSteps = {};
    // A number another record holds, refused by the file's own write: its box takes the
    // correction, as after a check's refusal.
    if (!saved && refusedBy == 3022)
        RevealBox(cycle.numberBox);
    return saved;
}

void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rest runs only when FirstShowAtDesignSize returns true.
    if (!FirstShowAtDesignSize(this, designWidth_, designHeight_, [this] { Form_Activate(); }, place_))
        return;
    shown_ = true;
    if (!maximise_)
        return;
    // Outside an MDI sub-window nothing is maximised, but the layout still runs for the present
    // size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    Form_Resize();
}

void RecordWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    // A close may arrive more than once; the flag limits Form_Unload to the first, and every close
    // is accepted.
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
        // What the window was doing ("員工新增", "廠商修改資料", …) ends with it.
        SetStatusPanel(QString(), 0);
    }
    event->accept();
}

TitleAndList BuildTitleAndList(QWidget* window, const QPixmap& picture, int pictureWidthTwips)
{
    auto* strip = new QWidget(window);
    strip->setObjectName(QStringLiteral("Picture1"));
    QLabel* image = TitlePicture(strip, picture);
    image->setGeometry(0, 0, vb::Px(pictureWidthTwips), vb::Px(kTitleStripHeight));
    auto* list = new QWidget(window);
    list->setObjectName(QStringLiteral("Picture4"));
    return {strip, image, list};
}

QPushButton* ArrayButton(QWidget* parent, QWidget* window, const QString& array, int index,
                         const std::function<void()>& click)
{
    auto* button = new QPushButton(parent);
    // Array "Command2" and index 5 give the object name "Command2_5".
    button->setObjectName(QStringLiteral("%1_%2").arg(array).arg(index));
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(window);
    // With the window as the connection's context, the click is dropped once the window is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, window, click);
    return button;
}

QFont ButtonFont(const QWidget* window)
{
    QFont font = window->font();
    font.setPointSize(10);
    return font;
}

void CaptionButtons(std::span<QPushButton* const> buttons, int firstTextId, const std::optional<QFont>& font)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        // With firstTextId 300, three buttons take strings 300, 301 and 302.
        buttons[i]->setText(LoadResString(firstTextId + int(i)));
        if (font)
            buttons[i]->setFont(*font);
    }
}

QTabBar* TabBar(QWidget* window, const QString& name, const std::vector<TabKey>& tabs,
                const std::function<void(int tab)>& changed)
{
    auto* bar = new QTabBar(window);
    bar->setObjectName(name);
    bar->setExpanding(false);
    bar->setDrawBase(true);
    for (const TabKey& t : tabs)
        bar->setTabData(bar->addTab(t.caption), QString::fromUtf8(t.key));
    // Connected only after the tabs are added, so the first addTab's change of current tab does
    // not run changed.
    QObject::connect(bar, &QTabBar::currentChanged, window, changed);
    return bar;
}

void TabPages(QWidget* window, QTabBar* bar, const QString& name, std::span<QWidget*> pages)
{
    // A span of four makes pages 1 to 3, named "<name>_1" to "<name>_3" and tied to tabs 0 to 2.
    // Only page 1 starts visible.
    for (size_t i = 1; i < pages.size(); ++i) {
        pages[i] = new QWidget(window);
        pages[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        pages[i]->setAttribute(Qt::WA_StyledBackground);
        pages[i]->setVisible(i == 1);
        TabPageOf(pages[i], bar, int(i) - 1);
    }
}
