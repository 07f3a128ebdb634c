// The list picker shared by the label and e-mail windows: a list of candidates, a list of chosen
// items in output order, six buttons that move or reorder items, double-clicks on either list,
// and a search box that selects the first candidate whose text is Like what was typed + "*" and
// moves it on Enter. The owning window lays the controls out, fills lstAll and gives its action
// button, whose enabled state the picker keeps in step with the selection.
#pragma once

#include "output/TextRows.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QObject>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TextRowsModel;

// One of the picker's two lists: a column of texts, one current and selected at a time.  It is a
// table without headers or grid over a list of strings, so that taking one entry out or adding
// one at the end costs about the same among 100,000 entries as among 100 (a list view lays every
// entry out again after each change).
//
// A list of candidates may be read from a statement a block at a time (setSource): it then holds
// the entries read so far, reads on as it is scrolled to its end, and reads the rest when a move
// needs the whole list (readAll).  count(), text() and texts() speak of the entries held.
class PickerList : public QTableView {
    Q_OBJECT
public:
    using TextOf = BlockReader::TextOf;

    explicit PickerList(QWidget* parent);

    // Every entry replaced by the statement's first block of rows, none current.
    void setSource(BlockReader reader, TextOf textOf);
    bool allRead() const;
    // The next block; false when nothing was left to read.
    bool readMore();
    // Every row left, under the busy pointer and a progress.
    void readAll();
    // Every entry, those held and those still to be read, in order; the list is left empty.
    QStringList takeAll();

    int count() const;
    QString text(int row) const;
    QStringList texts() const;  // from the first to the last
    int currentRow() const;     // -1 when none
    void setCurrentRow(int row);  // current and selected, as a click makes it
    bool hasSelection() const;    // the current entry is selected
    void addItem(const QString& text);
    void addItems(const QStringList& texts);
    void insertItem(int row, const QString& text);
    void removeItem(int row);
    void setItems(const QStringList& texts);  // every entry replaced, none current
    void clear();

signals:
    void rowDoubleClicked(int row);

protected:
    void changeEvent(QEvent* event) override;
    // Home and End go to the first and the last entry, as in a list box (a table would go to the
    // row's first and last column).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void fitRowHeight();  // one line of the list's font, as a list box's entries are

    TextRowsModel* model_;
};

// Walks the picked texts in order, each trimmed and looked up by `find` (returning an optional):
// an item without a match is told as `missing` followed by the item and skipped; `take` gets
// each match, the window repainting after it.
template <class Find, class Take>
void ForEachPicked(const QStringList& picked, const QString& missing, Find find, Take take)
{
    for (const QString& text : picked) {
        const QString item = vb::Trim(text);
        auto found = find(item);
        if (!found) {
            ui::MsgBox(missing + item);
            continue;
        }
        take(*found);
        ui::DoEvents();
    }
}

class ListPicker : public QObject {
    Q_OBJECT
public:
    // rightAllEnablesAction: whether ">>" enables the action button (the vendor label window).
    ListPicker(QWidget* parent, QPushButton* action, bool rightAllEnablesAction);

    PickerList* lstAll;
    PickerList* lstSelected;
    QPushButton* cmdRightOne;
    QPushButton* cmdRightAll;
    QPushButton* cmdLeftOne;
    QPushButton* cmdLeftAll;
    QPushButton* cmdUp;
    QPushButton* cmdDown;
    QLineEdit* Text1;

    void cmdRightOne_Click();
    void cmdRightAll_Click();
    void cmdLeftOne_Click();
    void cmdLeftAll_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    // A key typed into the search box (Enter = "\r", Backspace = "\b"); the box shows it as usual.
    void Text1_KeyPress(QChar key);

    // The chosen texts from the first to the last, duplicates included.
    QStringList Selected() const;
    // Replaces the candidates with the texts, the first one current.
    void SetCandidates(const QStringList& texts);
    // Replaces the candidates with the rows of a statement, read as they are shown; the first
    // one current.
    void SetCandidates(BlockReader reader, PickerList::TextOf textOf);

    // For the owning window's layout: the search box after its caption, and on one row of a
    // grid lstAll, the six buttons in a column between the lists, and lstSelected.
    QHBoxLayout* SearchRow(QWidget* caption) const;
    void PlaceLists(QGridLayout* grid, int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first candidate from `from` on whose text is Like the pattern, reading on as needed;
    // -1 when none.
    int FindCandidate(const QString& pattern, int from);

    QPushButton* action_;
    bool rightAllEnablesAction_;
};
