// No text box of any window takes a control character from a paste: a NUL or another control
// character (a line break within the text too, in a one-line box; one ending it is left off) is refused with a message and the box keeps
// what it held, whichever window and box - line edits, multi-line boxes, the edit fields of
// drop-downs, the grids' floating editors.  Tabs and, in a multi-line box, line breaks are taken.
#include "contacts/OtherFrm.h"
#include "core/Globals.h"
#include "customers/CustomFrom.h"
#include "output/CustomLabelPrtFrm1.h"
#include "output/CustomPrintMsgFrm.h"
#include "output/frm客戶批次發信1.h"
#include "platform/ui/TextBoxGuard.h"
#include "shell/frmBrowser.h"
#include "shell/frmImpDB2.h"
#include "shell/frmOptions.h"
#include "staff/PersonnelFrm.h"
#include "support/CustomerDb.h"
#include "support/Responder.h"
#include "vendors/FactorFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PastedText : public testsupport::CustomerDb {
protected:
    static QString K(const char* s) { return QString::fromUtf8(s); }
    static void seed()
    {
        gConn.Execute(K("Insert Into RV12 (RV120, RV121, 客戶全銜, RV123, RV1210) Values ('00001', '甲', '甲公司', '02', '王')"));
        gConn.Execute(K("Insert Into RV1 (RV10, RV11) Values ('A', '五金')"));
        gConn.Execute(K("Insert Into RV11 (RV110, RV111, RV112, RV113, 廠商狀況) Values ('A', 'A-0001', '大華', '大華公司', '現用廠商')"));
        gConn.Execute(K("Insert Into RV17 (RV170, RV171) Values ('001', '業務部')"));
        gConn.Execute(K("Insert Into RV17A (RV17A0, RV17A1, RV17A2) Values ('001', '001-001', '王大明')"));
        gConn.Execute(K("Insert Into RV18A (RV18A1, RV18A2) Values ('0001', '林一')"));
    }
    static QString textOf(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    }
    static bool readOnly(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->isReadOnly();
        return static_cast<QPlainTextEdit*>(box)->isReadOnly();
    }
    static void paste(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->paste();
        else
            static_cast<QPlainTextEdit*>(box)->paste();
        QApplication::processEvents();
    }
    // Every box of the window that takes typing: a paste with a NUL, and one with another control
    // character, leaves it as it was and says why.  The number of boxes tried.
    static int refusedEverywhere(QWidget* window, const char* what)
    {
        int tried = 0;
        QList<QWidget*> boxes;
        for (QLineEdit* line : window->findChildren<QLineEdit*>())
            boxes << line;
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
            boxes << memo;
        for (QWidget* box : boxes) {
            box->ensurePolished();  // as before it is first shown
            // Date boxes take only the digits their mask has room for, spin boxes their own numbers.
            auto* line = qobject_cast<QLineEdit*>(box);
            if (readOnly(box) || !box->isEnabled()
                || (line && (!line->inputMask().isEmpty() || box->parentWidget()->inherits("QAbstractSpinBox"))))
                continue;
            const bool memo = qobject_cast<QPlainTextEdit*>(box);
            // Room for the paste in a box with a short limit (set as the program sets a text).
            if (line && line->maxLength() < 10 && !line->text().isEmpty())
                line->setText(line->text().left(1));
            // The refused character first: a box with a short limit takes the start of a paste.
            for (const QString& pasted : {QChar(0) + K("ab"), QChar(0x1b) + K("xy"),
                                          memo ? QChar(0x85) + K("uv") : K("\r\n第二行")}) {
                SCOPED_TRACE(std::string(what) + " " + box->objectName().toStdString() + " / "
                             + QString::number(pasted.at(0).unicode(), 16).toStdString());
                const QString before = textOf(box);
                QGuiApplication::clipboard()->setText(pasted);
                testsupport::ScriptedResponder user;
                user.answer(ui::Answer::OK);
                paste(box);
                EXPECT_EQ(textOf(box), before);
                EXPECT_EQ(user.messages.size(), 1u);
                if (user.messages.empty())
                    continue;
                EXPECT_TRUE(user.last().text.startsWith(K("貼上的文字有控制字元 (0x"))) << user.last().text.toStdString();
                EXPECT_EQ(user.last().icon, ui::Icon::Exclamation);
            }
            ++tried;
        }
        return tried;
    }
};

}  // namespace

TEST(TextBoxGuard, WhichCharactersABoxRefuses)
{
    const struct {
        QString text;
        bool multiLine;
        int refused;
    } cases[] = {
        {QStringLiteral("台北市\t中山區"), false, 0},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false, 1},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true, 1},
        {QStringLiteral("第一行\r\n第二行"), false, 2},
        {QStringLiteral("第一行\r\n第二行\n"), true, 0},
        {QStringLiteral("x") + QChar(0x7f) + QChar(0x9f) + QChar(0xa0), true, 2},
        {QStringLiteral("emoji 😀 and RTL ‏mark"), false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::RefusedCharacterCount(c.text, c.multiLine), c.refused) << c.text.toStdString();
        EXPECT_EQ(ui::RefusedCharacter(c.text, c.multiLine).has_value(), c.refused > 0);
    }
    EXPECT_EQ(ui::RefusedCharacterText(0, false),
              QStringLiteral("貼上的文字有控制字元 (0x00)，這個欄位不能接受，內容沒有改變。\r\n（這個欄位可以有定位字元，不能換行。）"));
}

// Every window, its record windows adding or changing a record.
TEST_F(PastedText, EveryBoxOfEveryWindowRefusesAPastedControlCharacter)
{
    gDataPath = folder.path();
    seed();
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> edit;  // into the mode where the boxes take typing
    } windows[] = {
        {"customers", [] { return new CustomFrom; },
         [](QWidget* w) { static_cast<CustomFrom*>(w)->Command2[CustomFrom::kChange]->click(); }},
        {"vendors", [] { return new FactorFrm; },
         [](QWidget* w) { static_cast<FactorFrm*>(w)->Command2[FactorFrm::kChange]->click(); }},
        {"employees", [] { return new PersonnelFrm; },
         [](QWidget* w) { static_cast<PersonnelFrm*>(w)->Command2[PersonnelFrm::kChange]->click(); }},
        {"personal contacts", [] { return new OtherFrm; },
         [](QWidget* w) { static_cast<OtherFrm*>(w)->Command2[OtherFrm::kChange]->click(); }},
        {"list printing", [] { return new CustomPrintMsgFrm; }, {}},
        {"batch e-mail", [] { return new frm客戶批次發信1; }, {}},
        {"customer labels", [] { return new CustomLabelPrtFrm1; }, {}},
        {"options", [] { return new frmOptions; }, {}},
        {"text import", [] { return new frmImpDB2; }, {}},
        {"help browser", [] { return new frmBrowser; }, {}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        QWidget* window = nullptr;
        {
            testsupport::ScriptedResponder opening;
            opening.allowUnused();
            window = w.make();
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            QApplication::processEvents();
            if (w.edit)
                w.edit(window);
            QApplication::processEvents();
        }
        EXPECT_GT(refusedEverywhere(window, w.what), 0);
        testsupport::ScriptedResponder closing;
        closing.allowUnused();
        closing.answer(ui::Answer::Yes).answer(ui::Answer::Yes);
        delete window;
    }
}

// What a box can hold is taken: a tab anywhere, line breaks in a multi-line box; a box holding a
// stored NUL is still typed into.
TEST_F(PastedText, TabsAndLineBreaksAreTakenAndAStoredNulDoesNotStopTyping)
{
    QWidget window;
    auto* line = new QLineEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    window.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("甲\t乙"));
    line->paste();
    EXPECT_EQ(line->text(), QStringLiteral("甲\t乙"));
    // A worksheet cell comes with a line break after it: the text before it is taken, without a word.
    for (const char* cell : {"丙\r\n", "丙\n", "丙\r\n\r\n"}) {
        line->setText(QStringLiteral("甲"));
        line->end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(cell));
        line->paste();
        EXPECT_EQ(line->text(), QStringLiteral("甲丙")) << cell;
        EXPECT_EQ(line->cursorPosition(), 2) << cell;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("第一行\t甲\r\n第二行"));
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("第一行\t甲\n第二行"));

    const QString stored = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    line->setText(stored);
    memo->setPlainText(stored);
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("c"));
    EXPECT_EQ(line->text(), stored + QStringLiteral("c"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("c"));
    EXPECT_EQ(memo->toPlainText(), stored + QStringLiteral("c"));
    // Ctrl+V is refused as the menu's paste is.
    QGuiApplication::clipboard()->setText(stored);
    testsupport::ScriptedResponder user;
    user.answer(ui::Answer::OK).answer(ui::Answer::OK);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(line->text(), stored + QStringLiteral("c"));
    EXPECT_EQ(memo->toPlainText(), stored + QStringLiteral("c"));
    EXPECT_EQ(user.messages.size(), 2u);
}
