#include "platform/ui/TextBoxGuard.h"

#include "platform/ui/Ui.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>

namespace ui {

namespace {

bool Refused(char16_t u, bool multiLine)
{
    if (u == u'\t')
        return false;
    if (multiLine && (u == u'\n' || u == u'\r' || u == 0x2029))  // the paragraph mark is a line break
        return false;
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

// Said once the edit is over: never from inside the box's own handling of it.
void Tell(QWidget* box, char16_t c, bool multiLine)
{
    QTimer::singleShot(0, box, [c, multiLine] { MsgBox(RefusedCharacterText(c, multiLine), Buttons::OK, Icon::Exclamation); });
}

// A line edit's rule: an edit of the user's that would add a refused character is not made.
// The program's own setText (which leaves the box unmodified) is not judged.  Another validator
// the box had still has its say.
class LineGuard : public QValidator {
public:
    LineGuard(QLineEdit* box, const QValidator* inner) : QValidator(box), box_(box), inner_(inner), kept_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { kept_ = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        // A cell copied from a worksheet ends in a line break, which is no part of its text: a
        // one-line box takes what comes before it, as a one-line box on Windows does.  A paste of
        // nothing but line breaks is still refused, and said.
        if (box_->isModified() && RefusedCharacterCount(input, false) > RefusedCharacterCount(kept_, false)) {
            const int at = std::min(pos, int(input.size()));
            int end = at;
            while (end > 0 && (input.at(end - 1) == u'\n' || input.at(end - 1) == u'\r'))
                --end;
            QString taken = input;
            taken.remove(end, at - end);
            if (end < at && taken != kept_ && RefusedCharacterCount(taken, false) <= RefusedCharacterCount(kept_, false)) {
                input = taken;
                pos = end;
            }
        }
        if (box_->isModified() && RefusedCharacterCount(input, false) > RefusedCharacterCount(kept_, false)) {
            Tell(box_, *RefusedCharacter(input, false), false);
            return Invalid;
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override
    {
        if (inner_)
            inner_->fixup(input);
    }

private:
    QLineEdit* box_;
    QPointer<const QValidator> inner_;
    QString kept_;  // the text before the edit being judged
};

// A multi-line box's rule: an edit of the user's that added a refused character is taken back
// as soon as it is over.  The program's own settings of the text (undo switched off for them)
// are not judged.
class MemoGuard : public QObject {
public:
    explicit MemoGuard(QPlainTextEdit* box) : QObject(box), box_(box), kept_(box->toPlainText())
    {
        setObjectName(QStringLiteral("TextBoxGuard"));
        connect(box->document(), &QTextDocument::contentsChange, this, [this](int pos, int, int) { changed(pos); });
        connect(box, &QPlainTextEdit::textChanged, this, [this] {
            // A new document set by the program.
            if (box_->document() != document_)
                rewatch();
        });
        document_ = box->document();
    }

private:
    void rewatch()
    {
        document_ = box_->document();
        connect(document_, &QTextDocument::contentsChange, this, [this](int pos, int, int) { changed(pos); });
        kept_ = box_->toPlainText();
    }
    void changed(int pos)
    {
        const QString now = box_->toPlainText();
        if (reverting_ || !box_->document()->isUndoRedoEnabled()
            || RefusedCharacterCount(now, true) <= RefusedCharacterCount(kept_, true)) {
            kept_ = now;
            return;
        }
        const char16_t c = *RefusedCharacter(now, true);
        QTimer::singleShot(0, this, [this, pos] {
            reverting_ = true;
            QTextCursor all(box_->document());
            all.select(QTextCursor::Document);
            all.insertText(kept_);
            reverting_ = false;
            QTextCursor at(box_->document());
            at.setPosition(std::min(pos, int(kept_.size())));
            box_->setTextCursor(at);
        });
        Tell(box_, c, true);
    }

    QPlainTextEdit* box_;
    QPointer<QTextDocument> document_;
    QString kept_;
    bool reverting_ = false;
};

}  // namespace

std::optional<char16_t> RefusedCharacter(const QString& text, bool multiLine)
{
    for (const QChar c : text)
        if (Refused(c.unicode(), multiLine))
            return c.unicode();
    return std::nullopt;
}

int RefusedCharacterCount(const QString& text, bool multiLine)
{
    int n = 0;
    for (const QChar c : text)
        n += Refused(c.unicode(), multiLine) ? 1 : 0;
    return n;
}

QString RefusedCharacterText(char16_t c, bool multiLine)
{
    const QString code = QString::number(uint(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("貼上的文字有控制字元 (0x%1)，這個欄位不能接受，內容沒有改變。").arg(code) + QStringLiteral("\r\n")
           + (multiLine ? QStringLiteral("（這個欄位可以有定位字元與換行。）") : QStringLiteral("（這個欄位可以有定位字元，不能換行。）"));
}

void GuardTextBox(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            return;
        if (dynamic_cast<const LineGuard*>(line->validator()))
            return;
        line->setValidator(new LineGuard(line, line->validator()));
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
        if (!memo->findChild<QObject*>(QStringLiteral("TextBoxGuard"), Qt::FindDirectChildrenOnly))
            new MemoGuard(memo);
    }
}

}  // namespace ui
