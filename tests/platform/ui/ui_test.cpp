/*
 * Tests the ui layer's seams: message boxes, input and file dialogs, modal dialogs, the clock,
 * beep, ending, the wait cursor and the step runner. Most tests install a ScriptedResponder, queue
 * its answers in call order, then check what it recorded (messages, prompts, beeps, end codes); a
 * box with no scripted answer turns into a test failure that CaptureFailures can collect. Tests of
 * the real QMessageBox or QFileDialog first detach the responder with SetResponder(nullptr), then
 * answer the modal widget from a zero-delay timer that fires inside its event loop, and finally
 * put the saved responder back.
 */
#include "platform/ui/Ui.h"
#include "support/Responder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using testsupport::ScriptedResponder;
using ui::Answer;
using ui::Buttons;

TEST(MsgBox, RecordsTextButtonsIconAndDefaultTitle)
{
    ScriptedResponder r;
    // Answers are used in call order: the first MsgBox gets Yes and the second gets OK.
    r.answer(Answer::Yes).answer(Answer::OK);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("確定要刪除?"), Buttons::YesNo, ui::Icon::Question), Answer::Yes);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("存檔完畢"), Buttons::OK, ui::Icon::None, QStringLiteral("環境設定")), Answer::OK);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].text, QStringLiteral("確定要刪除?"));
    EXPECT_EQ(r.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(r.messages[0].icon, ui::Icon::Question);
    // The first call passed no title, so the recorded title is the default one; the second call's
    // own title is kept as given.
    EXPECT_EQ(r.messages[0].title, ui::DefaultTitle());
    EXPECT_EQ(r.last().title, QStringLiteral("環境設定"));
}

TEST(MsgBox, UnscriptedBoxFailsWithItsTextAndAnswersTheWayOut)
{
    // A nested responder so the expected failure is caught here.
    const struct { Buttons buttons; Answer safe; } cases[] = {
        {Buttons::OK, Answer::OK},          {Buttons::OKCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},       {Buttons::YesNoCancel, Answer::Cancel},
        {Buttons::AbortRetryIgnore, Answer::Abort},
    };
    // For each button set, the answer expected is the way out: Cancel where there is one, No for
    // YesNo, Abort for AbortRetryIgnore, and OK when OK is the only button.
    for (const auto& c : cases) {
        Answer got{};
        // The responder is built and destroyed inside the lambda, so both its complaint about the
        // box and any check it runs when destroyed land in this list, which must hold exactly one
        // entry.
        const QStringList failures = testsupport::CaptureFailures([&] {
            ScriptedResponder r;
            got = ui::MsgBox(QStringLiteral("沒有劇本的訊息"), c.buttons);
        });
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("沒有劇本的訊息"))) << failures[0].toStdString();
        EXPECT_EQ(got, c.safe);
    }
    // The binary's own default responder refuses boxes too.
    const QStringList failures = testsupport::CaptureFailures([] { ui::MsgBox(QStringLiteral("無人回答")); });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("無人回答")));
}

TEST(MsgBox, UnusedScriptedAnswerFailsTheTest)
{
    // The answer is queued but never asked for, so the responder's destruction at the end of the
    // lambda is what reports "never used".
    const QStringList failures = testsupport::CaptureFailures([] {
        ScriptedResponder r;
        r.answer(Answer::OK);
    });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("never used")));
}

// The production box under the offscreen platform: the right buttons and title, the line
// break shown as one, and the clicked button's answer returned.
TEST(MsgBox, ProductionBoxShowsButtonsAndReturnsTheClick)
{
    // SetResponder returns the responder it replaces; with none installed, MsgBox shows a real
    // QMessageBox, and the saved responder is restored after the loop.
    ui::Responder* saved = ui::SetResponder(nullptr);
    const struct { Buttons buttons; QStringList labels; QMessageBox::StandardButton click; Answer expect; } cases[] = {
        {Buttons::OK, {"OK"}, QMessageBox::Ok, Answer::OK},
        {Buttons::YesNo, {"Yes", "No"}, QMessageBox::No, Answer::No},
        {Buttons::YesNoCancel, {"Yes", "No", "Cancel"}, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::AbortRetryIgnore, {"Abort", "Retry", "Ignore"}, QMessageBox::Retry, Answer::Retry},
    };
    for (const auto& c : cases) {
        QString seenTitle, seenText;
        int seenButtons = 0;
        // MsgBox blocks, so the timer must be set before the call; its zero delay lets it fire
        // once the box's modal loop runs, and the box is then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenButtons = box->buttons().size();
            box->button(c.click)->click();
        });
        // The text's "\r\n" must reach the box as a single "\n", as checked two lines below.
        EXPECT_EQ(ui::MsgBox(QStringLiteral("第一行\r\n第二行"), c.buttons), c.expect);
        EXPECT_EQ(seenTitle, ui::DefaultTitle());
        EXPECT_EQ(seenText, QStringLiteral("第一行\n第二行"));
        // Only the number of buttons is compared; the labels list serves as the expected count.
        EXPECT_EQ(seenButtons, c.labels.size());
    }
    ui::SetResponder(saved);
}

// The box's buttons speak the language chosen for the screen, as Qt's own dialogs do.
TEST(MsgBox, ButtonCaptionsFollowTheChosenLanguage)
{
    ui::Responder* saved = ui::SetResponder(nullptr);
    const struct {
        const char* locale;
        QStringList captions;
    } languages[] = {
        {"zh_CN", {"确定", "取消", "是(&Y)", "否(&N)", "中止(&A)", "重试(&R)", "略过(&I)"}},
        {"zh_TW", {"確定", "取消", "是(&Y)", "否(&N)", "中止(&A)", "重試(&R)", "略過(&I)"}},
    };
    // Captions are collected in this fixed order, not in layout order: the three button sets give
    // OK, Cancel; Yes, No; Abort, Retry, Ignore, which is seven captions matching each language's
    // list.
    const QMessageBox::StandardButton order[] = {QMessageBox::Ok,  QMessageBox::Cancel, QMessageBox::Yes,
                                                 QMessageBox::No,  QMessageBox::Abort,  QMessageBox::Retry,
                                                 QMessageBox::Ignore};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        ui::SetQtLanguage(QString::fromLatin1(language.locale));
        QStringList seen;
        for (Buttons buttons : {Buttons::OKCancel, Buttons::YesNo, Buttons::AbortRetryIgnore}) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                for (QMessageBox::StandardButton b : order)
                    if (QAbstractButton* shown = box->button(b))
                        seen << shown->text();
                // Any button closes the box; the answer is not what this test checks.
                box->buttons().front()->click();
            });
            ui::MsgBox(QStringLiteral("x"), buttons);
        }
        EXPECT_EQ(seen, language.captions);
    }
    ui::SetResponder(saved);
}

// The file dialogs list a folder in the chosen language: the type of a folder and of a file,
// sizes and dates as that language writes them, and the program's locale is that language's.
TEST(Dialogs, FileListsSpeakTheChosenLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子資料夾")));
    QFile file(dir.filePath(QStringLiteral("名單.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 54 bytes is small enough to be shown in bytes: "54 位元組" or "54 字节".
    file.write(QByteArray(54, 'x'));
    file.close();
    QFile big(dir.filePath(QStringLiteral("相片.jpg")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 290816 = 284 × 1024, so dividing by 1024 gives the "284.0 kB" expected below.
    big.write(QByteArray(290816, 'x'));
    big.close();
    // An afternoon time: the Taiwan pattern writes its day period.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 5), QTime(14, 10)), QFileDevice::FileModificationTime));
    file.close();
    ui::Responder* saved = ui::SetResponder(nullptr);
    const struct {
        const char* locale;
        const char* folder;
        const char* textFile;
        const char* bytes;
        const char* date;
    } languages[] = {{"zh_TW", "資料夾", "txt 檔案", "54 位元組", "2026/1/5 下午2:10"},
                     {"zh_CN", "文件夹", "txt 文件", "54 字节", "2026/1/5 14:10"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        const QLocale chosen(QString::fromLatin1(language.locale));
        ui::SetQtLanguage(chosen.name());
        EXPECT_EQ(QLocale().name(), chosen.name());
        // Rows are keyed by name, so the order the model lists them in does not matter.
        std::map<QString, QStringList> shown;  // name -> size, type, date
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* model = view->model();
            // The folder's model fills in asynchronously; this waits up to five seconds for the
            // three entries before reading them.
            QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) >= 3; }, 5000);
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, view->rootIndex());
                QStringList columns;
                // Columns 1 to 3 are size, type and date, so value(0), value(1) and value(2) below
                // read those; a folder's size is empty, so its type is value(1).
                for (int c = 1; c <= 3; ++c)
                    columns << model->index(row, c, view->rootIndex()).data().toString();
                shown[name.data().toString()] = columns;
            }
            dialog->reject();
        });
        ui::GetOpenFileName(QStringLiteral("開啟"), dir.path(), QStringLiteral("全部 (*.*)|*.*"));
        ASSERT_EQ(shown.count(QStringLiteral("子資料夾")), 1u);
        ASSERT_EQ(shown.count(QStringLiteral("名單.txt")), 1u);
        EXPECT_EQ(shown[QStringLiteral("子資料夾")].value(1), QString::fromUtf8(language.folder));
        const QStringList& list = shown[QStringLiteral("名單.txt")];
        EXPECT_EQ(list.value(0), QString::fromUtf8(language.bytes));
        EXPECT_EQ(shown[QStringLiteral("相片.jpg")].value(0), QStringLiteral("284.0 kB"));  // as Windows counts
        EXPECT_EQ(list.value(1), QString::fromUtf8(language.textFile));
        EXPECT_EQ(list.value(2), QString::fromUtf8(language.date));
    }
    // The language is left as zh_TW for the tests that follow.
    ui::SetQtLanguage(QStringLiteral("zh_TW"));
    ui::SetResponder(saved);
}

// A short message under a long title: the shown box is wide enough for the whole title in a
// window manager's 12-point bold title font, beside the frame's icon and buttons.
TEST(MsgBox, ShortMessageBoxIsWideEnoughForItsTitle)
{
    ui::Responder* saved = ui::SetResponder(nullptr);
    // This font stands in for the window manager's title font when the expected width is measured.
    QFont titleFont = QApplication::font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    const struct { const char* text; const char* title; } cases[] = {
        {"查無資料", ""}, {"編號重複001", ""}, {"轉存完畢", ""}, {"e-mail 是空的", ""},
        {"確定", "錯誤代號3022"}, {"x", "郵寄標籤列印微調 Tessarine 捷錄人事管理系統"},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        int shownWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownWidth = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        ui::MsgBox(QString::fromUtf8(c.text), Buttons::OK, ui::Icon::None, title);
        // An empty title is replaced by DefaultTitle, as the first MsgBox test shows, so the width
        // is measured on the title actually shown.
        const QString shown = title.isEmpty() ? ui::DefaultTitle() : title;
        // The extra 40 pixels is the least room allowed for the frame's icon and close button
        // beside the text.
        EXPECT_GE(shownWidth, ui::TitleBarWidth(shown)) << c.text;
        // Room for the title itself and at least an icon and a close button.
        EXPECT_GE(ui::TitleBarWidth(shown), QFontMetrics(titleFont).horizontalAdvance(shown) + 40) << c.text;
    }
    ui::SetResponder(saved);
}

TEST(Dialogs, InputFilesFontAndModalAnswerFromTheScript)
{
    ScriptedResponder r;
    // Each kind of dialog has its own queue: an empty save path and a nullopt font act as
    // cancelled dialogs, so GetSaveFileName returns "" and GetFont returns false.
    r.input(QStringLiteral("A001")).openFile(QStringLiteral("/tmp/a.txt")).saveFile(QString())
        .folder(QStringLiteral("/tmp")).font(std::nullopt);
    EXPECT_EQ(ui::InputBox(QStringLiteral("請輸入編號")), QStringLiteral("A001"));
    EXPECT_EQ(ui::GetOpenFileName(QStringLiteral("開啟"), QString(), QString()), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(ui::GetSaveFileName(QStringLiteral("另存"), QString(), QString()), QString());
    EXPECT_EQ(ui::GetFolder(QStringLiteral("資料夾"), QString()), QStringLiteral("/tmp"));
    QFont f;
    EXPECT_FALSE(ui::GetFont(f));
    EXPECT_EQ(r.inputPrompts, QStringList{QStringLiteral("請輸入編號")});

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("尋找"));
    // The scripted modal handler receives the dialog itself, may change it, and its return value
    // becomes both ShowModal's result and the dialog's result().
    r.modal([](QDialog* d) {
        d->setObjectName(QStringLiteral("filled"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ui::ShowModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("filled"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    QDialog other;
    other.setWindowTitle(QStringLiteral("沒有劇本"));
    int result = -1;
    // An unscripted modal dialog fails with its window title in the message and counts as
    // rejected.
    const QStringList failures = testsupport::CaptureFailures([&] { result = ui::ShowModal(&other); });
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("沒有劇本")));
}

TEST(Seams, ClockBeepEndAndWaitCursor)
{
    ScriptedResponder r;
    // SetToday fixes Today and Now's date; once it is cleared, Today follows the date set by
    // SetNow, and clearing SetNow as well brings back the real clock.
    ui::SetToday(QDate(2024, 2, 29));
    EXPECT_EQ(ui::Today(), QDate(2024, 2, 29));
    EXPECT_EQ(ui::Now().date(), QDate(2024, 2, 29));
    ui::SetNow(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    ui::SetToday(QDate());
    EXPECT_EQ(ui::Today(), QDate(2025, 1, 2));
    ui::SetNow(QDateTime());
    EXPECT_EQ(ui::Today(), QDate::currentDate());

    ui::Beep();
    ui::Beep();
    // With a responder installed, EndProcess only records its code and the test binary keeps
    // running.
    ui::EndProcess(3);
    EXPECT_EQ(r.beeps, 2);
    EXPECT_EQ(r.endCodes, std::vector<int>{3});

    EXPECT_EQ(ui::WaitCursorDepth(), 0);
    {
        // WaitCursor objects nest: the depth counts the live ones, and the override cursor stays
        // until the outermost is destroyed.
        ui::WaitCursor outer;
        {
            ui::WaitCursor inner;
            EXPECT_EQ(ui::WaitCursorDepth(), 2);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(ui::WaitCursorDepth(), 1);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Steps 0..3; step 1 fails until it has been tried `failures` times.
struct StepScript {
    QStringList log;
    // The postfix decrement means failures = 2 fails twice: 2 > 0, then 1 > 0, then 0 > 0 is false
    // and step 1 succeeds.
    int failures = 0;
    std::vector<ui::Step> steps()
    {
        std::vector<ui::Step> s;
        for (int i = 0; i < 4; ++i)
            s.push_back([this, i] {
                if (i == 1 && failures-- > 0) {
                    log << QStringLiteral("fail1");
                    throw std::runtime_error("disk full");
                }
                log << QStringLiteral("ok%1").arg(i);
            });
        return s;
    }
};

TEST(RunSteps, AbortRetryIgnore)
{
    // The describe function turns a caught exception into the box's text, which is why every
    // message below reads "錯誤: disk full".
    const auto describe = [](const std::exception& e) { return QStringLiteral("錯誤: ") + QString::fromUtf8(e.what()); };
    const struct {
        std::vector<Answer> answers;
        int failures;
        bool finished;
        QStringList log;
    } cases[] = {
        {{}, 0, true, {"ok0", "ok1", "ok2", "ok3"}},
        {{Answer::Retry}, 1, true, {"ok0", "fail1", "ok1", "ok2", "ok3"}},
        {{Answer::Retry, Answer::Retry}, 2, true, {"ok0", "fail1", "fail1", "ok1", "ok2", "ok3"}},
        {{Answer::Ignore}, 1, true, {"ok0", "fail1", "ok2", "ok3"}},
        {{Answer::Abort}, 1, false, {"ok0", "fail1"}},
        {{Answer::Retry, Answer::Abort}, 5, false, {"ok0", "fail1", "fail1"}},
    };
    // Per the cases, Retry reruns the failed step, Ignore skips to the next, and Abort stops the
    // run with false; with five failures queued, Retry then Abort gives two fail1 entries.
    for (const auto& c : cases) {
        ScriptedResponder r;
        for (Answer a : c.answers)
            r.answer(a);
        StepScript s;
        s.failures = c.failures;
        EXPECT_EQ(ui::RunSteps(s.steps(), describe, QStringLiteral("備份")), c.finished);
        EXPECT_EQ(s.log, c.log);
        // One box appears for each failure, each answered by one scripted answer in turn.
        ASSERT_EQ(r.messages.size(), c.answers.size());
        for (const auto& m : r.messages) {
            EXPECT_EQ(m.text, QStringLiteral("錯誤: disk full"));
            EXPECT_EQ(m.buttons, Buttons::AbortRetryIgnore);
            EXPECT_EQ(m.title, QStringLiteral("備份"));
        }
    }
}

TEST(RunSteps, StepErrorTextIsShownAsItIs)
{
    ScriptedResponder r;
    r.answer(Answer::Ignore);
    // A StepError's text is shown unchanged; with a null describe and no title given, the box
    // carries the default title.
    EXPECT_TRUE(ui::RunSteps({[] { throw ui::StepError{QStringLiteral("狀況在 載入員工清單")}; }}, nullptr));
    EXPECT_EQ(r.last().text, QStringLiteral("狀況在 載入員工清單"));
    EXPECT_EQ(r.last().title, ui::DefaultTitle());
}
