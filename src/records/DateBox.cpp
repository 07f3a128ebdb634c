/*
 * Reads the dates a record window takes and runs the masked box laid over a date box while it is
 * edited. ReadDate checks a text against a pattern built from the form's separators, then lets
 * QDate reject impossible days and applies the form's first year; AgeTip builds on it. The masked
 * box stays hidden until Cover places it over a box and focuses it; Blank and Typed read its
 * displayed text against the empty mask.
 */
#include "records/DateBox.h"

#include "platform/text/VbText.h"

#include <QFocusEvent>
#include <QRegularExpression>

namespace {

const QString kEmptyMask = QStringLiteral("____/__/__");

}  // namespace

std::optional<QDate> ReadDate(const QString& text, const DateForm& form)
{
    // The backreference makes both separators the same, so with separators "/-" a text like
    // "2004/2-3" is no date.
    const QRegularExpression shape(QStringLiteral("^\\s*([0-9]{4})([%1])([0-9]{1,2})\\2([0-9]{1,2})\\s*$")
                                       .arg(QRegularExpression::escape(form.separators)));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A day past the month's end, such as 2/30, gives an invalid QDate, turned away next.
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid() || date.year() < form.firstYear)
        return std::nullopt;
    return date;
}

QString DateText(const QDate& date) { return vb::Format(date, QStringLiteral("yyyy/mm/dd")); }

QString AgeTip(const QString& text, const DateForm& form, const QDate& today)
{
    const std::optional<QDate> date = ReadDate(text, form);
    if (!date || date->year() < form.firstAgeYear)
        return DateFormatTip();
    // Only the years are subtracted, so the age ignores whether the birthday has passed this year.
    return QString::number(today.year() - date->year()) + QStringLiteral(" 歲");
}

QString DateFormatTip()
{
    return QStringLiteral("日期輸入格式 [yyyy/mm/dd], 西元= 民國 + 1911 , 例如 民國 93 年+ 1911=2004年");
}

MaskedDateBox::MaskedDateBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("DateMaskTXT"));
    setInputMask(QStringLiteral("0000/00/00;_"));
    hide();
}

void MaskedDateBox::Cover(QWidget* box, const QString& date)
{
    setText(date);
    setModified(false);
    // The box's corner goes through global coordinates, so the box need not share this widget's
    // parent.
    setGeometry(QRect(parentWidget()->mapFromGlobal(box->mapToGlobal(QPoint(0, 0))), box->size()));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();  // also when it had the focus already
}

void MaskedDateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Back from its own context menu it keeps what was selected.  A message box handing the
    // focus back arrives as the window becoming active again, and selects like any entry.
    if (event->reason() != Qt::PopupFocusReason)
        selectAll();
}

bool MaskedDateBox::Blank() const { return displayText() == kEmptyMask; }

QString MaskedDateBox::Typed() const
{
    if (Blank())
        return {};
    QString typed = displayText();
    // A partly typed "2004/2_/3_" reads "2004/2/3", which ReadDate accepts because it allows
    // one-digit fields.
    typed.remove(QChar('_'));
    return typed;
}
