/*
 * Builds a record window's boxes and labels from a field table, colours them by the focus, and
 * runs the checks that can refuse a save. Build creates a QLineEdit, or a QPlainTextEdit for a
 * multi-line field, for each row, with its label, byte limit, change notice and binding, then
 * locks every box with SetEditing(false). SetFocused turns the focused box to the editing colour,
 * and a handler on the application's focusChanged returns a box the focus has left to the idle
 * colour. Before a save, RefuseUnwritable pushes the bound boxes through the binding, whose
 * writeFailed signal fills failures_, and RefuseTooWide compares byte widths with the table's
 * limits; each returns a SaveRefusal naming a box, or nothing.
 */
#include "records/FieldTable.h"

#include "core/Globals.h"
#include "platform/dbmodel/FieldBinding.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ByteLimit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

void SetBackground(QWidget* box, const QColor& color)
{
    // Returns early only when the box already holds its own palette with this base colour; a
    // matching colour merely inherited from the parent is still set as the box's own.
    if (box->palette().color(QPalette::Base) == color && box->testAttribute(Qt::WA_SetPalette))
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

// The box is the focus of its window (also while a message box or a drop-down is in front).
bool FocusOfItsWindow(const QWidget* box) { return box->window()->focusWidget() == box; }

}  // namespace

// ---- Checks ------------------------------------------------------------------------------------

QString MissingFieldsMessage(const std::vector<RequiredField>& required, const BoxTextFn& text)
{
    QString message;
    // A box holding only spaces counts as blank; rows are read in table order, so the lines come
    // out in that order.
    for (const RequiredField& r : required)
        if (vb::Trim(text(r.box)).isEmpty())
            message += r.line + gCrLf;
    return message;
}

int FirstMissingBox(const std::vector<RequiredField>& required, const BoxTextFn& text)
{
    // The same trimmed test as MissingFieldsMessage, so the box found is the one named by the
    // message's first line.
    for (const RequiredField& r : required)
        if (vb::Trim(text(r.box)).isEmpty())
            return r.box;
    return -1;
}

const RecordField* FieldOfBox(const std::vector<RecordField>& fields, int box)
{
    // With two rows for one box, the first row wins.
    for (const RecordField& f : fields)
        if (f.box == box)
            return &f;
    return nullptr;
}

int FirstTooWideBox(const std::vector<RecordField>& fields, const std::vector<int>& boxes, const BoxTextFn& text)
{
    for (int box : boxes) {
        const RecordField* f = FieldOfBox(fields, box);
        // A box absent from the table, or with limit 0, is skipped; with a 10-byte limit, five
        // two-byte CJK characters (10) pass and six (12) are too wide.
        if (f && f->maxLength > 0 && vb::ByteLen(text(box)) > f->maxLength)
            return box;
    }
    return -1;
}

QString TooWideMessage(int maxLength)
{
    return QStringLiteral("'") + LoadResString(str::FieldTooLong) + QString::number(maxLength)
           + LoadResString(str::FieldTooLongUnit);
}

QString SaveWidthTitle() { return LoadResString(str::SaveCancelled); }

QString UnwritableMessage(const QString& caption, const QString& text, const QString& failureText)
{
    QString name = caption;
    // Captions mark required boxes with '*', as in "廠商編號*"; the star is dropped and the name
    // trimmed before it is quoted.
    name.remove(QLatin1Char('*'));
    return QStringLiteral("「") + vb::Trim(name) + QStringLiteral("」不能存入「") + text +
           QStringLiteral("」,請輸入正確的數值。") + gCrLf + failureText;
}

// ---- The boxes ---------------------------------------------------------------------------------

RecordBoxes::RecordBoxes(QObject* parent) : QObject(parent)
{
    // A box the focus has left looks as the boxes do, whichever way it left (a list laid over
    // it, a check giving the focus elsewhere, the window's own handlers skipped).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        // Only boxes of this set are recoloured, and only when the focus really left them: a box
        // that is still its window's focus keeps the editing colour.
        if (old && IndexOf(old) >= 0 && !FocusOfItsWindow(old))
            SetBackground(old, idle_);
    });
    binding_ = new dbmodel::FieldBinding(this);
    connect(binding_, &dbmodel::FieldBinding::writeFailed, this,
            [this](const QString& field, long, const QString& description) {
                // The failing column is matched case-insensitively against bound fields only; the
                // first match keeps the box's text at this moment and the description, replacing
                // any earlier failure of that box.
                for (const RecordField& f : fields_) {
                    if (f.bound && f.column.compare(field, Qt::CaseInsensitive) == 0) {
                        failures_[f.box] = {Text(f.box), description};
                        return;
                    }
                }
            });
}

void RecordBoxes::Build(const std::vector<RecordField>& fields, int boxCount, int labelCount,
                        const std::function<BoxPlace(const RecordField&)>& place, QObject* watcher,
                        const QString& labelPrefix, const QString& boxPrefix)
{
    // Every f.box must be below boxCount and every f.label below labelCount: both arrays are
    // indexed without a check.
    fields_ = fields;
    boxes_.assign(size_t(boxCount), nullptr);
    labels_.assign(size_t(labelCount), nullptr);
    for (const RecordField& f : fields_) {
        const BoxPlace p = place(f);
        QWidget* box;
        if (f.flags & RecordField::kMultiLine) {
            auto* memo = new QPlainTextEdit(p.page);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setTabChangesFocus(true);  // Tab leaves the box, as from any other
            if (f.maxLength > 0)
                SetByteLimit(memo, f.maxLength);
            box = memo;
            connect(memo, &QPlainTextEdit::textChanged, this, [this, i = f.box] {
                if (Changed)
                    Changed(i);
            });
        } else {
            auto* line = new QLineEdit(p.page);
            if (f.maxLength > 0)
                SetByteLimit(line, f.maxLength);
            box = line;
            connect(line, &QLineEdit::textChanged, this, [this, i = f.box] {
                if (Changed)
                    Changed(i);
            });
        }
        // With the default prefix, box 3 is named "Text1_3".
        box->setObjectName(boxPrefix + QStringLiteral("_%1").arg(f.box));
        box->setToolTip(f.tip);
        box->setAttribute(Qt::WA_Hover);
        if (watcher)
            box->installEventFilter(watcher);
        box->setGeometry(p.box);
        SetBackground(box, BoxColor());
        boxes_[size_t(f.box)] = box;
        if (f.label >= 0) {
            auto* label = new QLabel(f.caption, p.page);
            label->setObjectName(labelPrefix + QStringLiteral("_%1").arg(f.label));
            label->setAlignment(p.labelAlign);
            label->setGeometry(p.label);
            labels_[size_t(f.label)] = label;
        }
        if (f.bound)
            binding_->bind(box, f.column);
    }
    // Leaves every box read-only in the idle colour until the window starts editing.
    SetEditing(false);
}

QWidget* RecordBoxes::Box(int n) const
{
    // An index out of range, or a slot no row filled, gives nullptr; Line, Memo and Text then give
    // nullptr or an empty string.
    return n >= 0 && n < int(boxes_.size()) ? boxes_[size_t(n)] : nullptr;
}

QLineEdit* RecordBoxes::Line(int n) const { return qobject_cast<QLineEdit*>(Box(n)); }

QPlainTextEdit* RecordBoxes::Memo(int n) const { return qobject_cast<QPlainTextEdit*>(Box(n)); }

QString RecordBoxes::Text(int n) const
{
    if (QLineEdit* e = Line(n))
        return e->text();
    if (QPlainTextEdit* p = Memo(n))
        return p->toPlainText();
    return {};
}

void RecordBoxes::SetText(int n, const QString& text)
{
    if (QLineEdit* e = Line(n))
        e->setText(text);
    else if (QPlainTextEdit* p = Memo(n))
        p->setPlainText(text);
}

int RecordBoxes::IndexOf(const QObject* box) const
{
    // The null check keeps a null `box` from matching an empty slot.
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i] && boxes_[i] == box)
            return int(i);
    return -1;
}

void RecordBoxes::LoadCaptions()
{
    // A label without a string-table id keeps the caption Build gave it.
    for (const RecordField& f : fields_)
        if (f.label >= 0 && f.labelId > 0 && labels_[size_t(f.label)])
            labels_[size_t(f.label)]->setText(LoadResString(f.labelId));
}

// pull reads the row from whichever recordset the binding was given.
void RecordBoxes::LoadRecord(const db::Recordset&) { binding_->pull(); }

void RecordBoxes::SetEditing(bool editing)
{
    editing_ = editing;
    for (QWidget* w : boxes_) {
        // Only locking recolours the boxes; on unlocking, colours are left to SetFocused.
        if (w && !editing)
            SetBackground(w, idle_);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!editing);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setReadOnly(!editing);
    }
}

void RecordBoxes::ClearUnbound()
{
    for (const RecordField& f : fields_)
        if (!f.bound)
            SetText(f.box, QString());
}

void RecordBoxes::SetFocused(int n, bool focused)
{
    // White only for the box that has the focus: a list laid over it has taken it already.
    if (QWidget* box = Box(n))
        SetBackground(box, focused && FocusOfItsWindow(box) ? EditingColor() : idle_);
}

void RecordBoxes::SetIdleColor(const QColor& color)
{
    // Every existing box takes the colour at once, including one that has the focus.
    idle_ = color;
    for (QWidget* box : boxes_)
        if (box)
            SetBackground(box, idle_);
}

std::optional<SaveRefusal> RecordBoxes::RefuseUnwritable(const QString& failureText)
{
    // Cleared first so only failures of this push can refuse the save.
    failures_.clear();
    binding_->push();
    if (failures_.empty())
        return std::nullopt;
    // The map is ordered by box, so when boxes 7 and 3 both fail, box 3 is named.
    const auto& [box, failure] = *failures_.begin();
    const RecordField* f = FieldOfBox(fields_, box);
    // A one-character caption (a unit after another box) names the box less well than its column.
    QString name = f ? vb::Trim(f->caption) : QString();
    if (f && name.size() < 2)
        name = f->column;
    return SaveRefusal{.text = UnwritableMessage(name, failure.text, failureText), .box = Box(box)};
}

std::optional<SaveRefusal> RecordBoxes::RefuseTooWide(const std::vector<int>& boxes, QString (*message)(int maxLength))
{
    // The box found always has a field row, so FieldOfBox below cannot give nullptr.
    const int wide = FirstTooWideBox(fields_, boxes, [this](int box) { return Text(box); });
    if (wide < 0)
        return std::nullopt;
    return SaveRefusal{.text = message(FieldOfBox(fields_, wide)->maxLength), .icon = ui::Icon::Question,
                       .title = SaveWidthTitle(), .box = Box(wide)};
}
