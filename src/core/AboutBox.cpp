/*
 * Builds one shared about window that serves both as the start-up splash and as the help menu's
 * about box, reached through a guarded global pointer. A 500 ms timer decides whether the window
 * closes itself, and a click on the picture or on either label closes it at once. Start-up calls
 * ShowSplashNow and SetSplashMessage while it works, then ShowSplashModal, which waits for the
 * window to close and then unloads it.
 */
#include "core/AboutBox.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Guarded pointer that turns null by itself once the window is deleted, so TheAboutBox then builds
// a fresh window.
QPointer<AboutBox> gAbout;

QPixmap productPicture()
{
    // The pixmap starts out uninitialised; the gradient fill covers all 440 by 150 pixels before
    // the two centred lines of text are drawn over it.
    QPixmap pix(440, 150);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 440, 150);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 18, 440, 64), Qt::AlignCenter, QStringLiteral("Tessarine"));
    f.setPixelSize(24);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 86, 440, 40), Qt::AlignCenter, QStringLiteral("捷錄人事管理系統"));
    return pix;
}

}  // namespace

QString AboutVersionLine()
{
    // Each number is turned into text on its own, so numbers 3, 1 and 25 read as the caption, a
    // colon and "3.1.25".
    return LoadResString(str::VersionCaption) + QStringLiteral(": ") + vb::Trim(QString::number(kVersionMajor)) + QLatin1Char('.')
           + vb::Trim(QString::number(kVersionMinor)) + QLatin1Char('.')
           + vb::Trim(QString::number(kVersionRevision));
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("關於 Tessarine 捷錄人事管理系統"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(productPicture());
    Image1->setAlignment(Qt::AlignCenter);

    Label1_1 = new QLabel(QStringLiteral("Tessarine 捷錄人事管理系統"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    Label1_1->setAlignment(Qt::AlignCenter);

    Label1_0 = new QLabel(this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Label1_0->setAlignment(Qt::AlignCenter);

    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setVisible(false);

    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setFrameShape(QFrame::Panel);
    MessageLabel->setFrameShadow(QFrame::Sunken);
    MessageLabel->setMinimumHeight(22);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Label1_1);
    layout->addWidget(Label1_0);
    layout->addStretch(1);
    layout->addWidget(MessageLabel);

    // The picture and both labels send their events through eventFilter, so a click on any of them
    // closes the window.
    Image1->installEventFilter(this);
    Label1_0->installEventFilter(this);
    Label1_1->installEventFilter(this);

    // Load: version line, centred on the screen, the timer started and the load time noted.
    Label1_0->setText(AboutVersionLine());
    // The size is at least 480 by 280, larger when the contents' size hint asks for more, and
    // fixed so the user cannot resize the window.
    setFixedSize(sizeHint().expandedTo(QSize(480, 280)));
    CenterOnScreen(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &AboutBox::tick);
    Timer1->start();
    // The five seconds in tick count from here, not from when the window is shown. A window loaded
    // earlier by SetSplashMessage can therefore close on its first tick once it is modal.
    loadTime_ = ui::Now();
}

AboutBox::~AboutBox() = default;

void AboutBox::tick()
{
    if (Check1->isChecked() || held_)
        return;
    // With 500 ms ticks the window closes on the first tick at or after 5000 ms, around the tenth
    // tick.
    if (loadTime_.msecsTo(ui::Now()) >= 5000)
        done(QDialog::Accepted);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // The window closes on release rather than on press. Returning true stops the label from also
    // handling the click.
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == Image1 || watched == Label1_0 || watched == Label1_1)) {
        done(QDialog::Accepted);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

AboutBox* TheAboutBox()
{
    if (!gAbout)
        gAbout = new AboutBox();
    return gAbout;
}

AboutBox* LoadedAboutBox()
{
    return gAbout;
}

void SetSplashMessage(const QString& text)
{
    AboutBox* box = TheAboutBox();
    box->MessageLabel->setText(text);
    box->MessageLabel->repaint();
    ui::DoEvents();
}

void ShowSplashNow()
{
    AboutBox* box = TheAboutBox();
    // Held, so the running timer cannot close the window while start-up still works before the
    // modal splash.
    box->holdOpen(true);
    box->setModal(false);
    box->show();
    box->raise();
    box->repaint();
    ui::DoEvents();
}

void ShowSplashModal()
{
    AboutBox* box = TheAboutBox();
    // The hold is released here so the timer may close the window. ShowModal returns only after
    // the window has closed, and the window is then unloaded.
    box->holdOpen(false);
    ui::ShowModal(box);
    UnloadAboutBox();
}

void ShowAboutWindow()
{
    AboutBox* box = TheAboutBox();
    box->Check1->setChecked(true);
    // UniqueConnection stops repeated calls on the same window from adding the connection twice.
    // Once the window is deleted, gAbout turns null.
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater, Qt::UniqueConnection);
    box->setModal(false);
    box->show();
    box->raise();
    box->activateWindow();
}

void UnloadAboutBox()
{
    if (gAbout) {
        AboutBox* box = gAbout;
        // Cleared before deleteLater, so LoadedAboutBox and TheAboutBox stop returning this window
        // at once, even though it lives on until the event loop deletes it.
        gAbout = nullptr;
        box->hide();
        box->deleteLater();
    }
}
