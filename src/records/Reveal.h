// A box the user is sent to is a box the user can see.  The pages under a record window's tab
// strip know their tab (TabPages registers them); whatever gives a box on a page the focus
// brings the page forward first:
//
//     FocusBox(Text1[kNumber]);    // a mode's first box, a move to another box: page forward, focus
//     RevealBox(Text1[kCode]);     // a refused box (a save check, a leave check, a number the
//                                  // file holds already): page forward, its window active, the
//                                  // focus, the whole text selected, so that what is typed next
//                                  // replaces it
//
// Under both, as a net for any other path: a widget that takes the focus while a page behind
// another hides it brings that page forward (the net cannot come first: the box has had its
// focus event by then).
#pragma once

class QTabBar;
class QWidget;

// `page` is shown by choosing tab `tab` of `bar`.
void TabPageOf(QWidget* page, QTabBar* bar, int tab);
// Brings forward every registered page that holds `widget` and is not in front; true when the
// widget can be seen then (its window shown).
bool BringForward(QWidget* widget);
// The box's page forward, then the focus into it.
void FocusBox(QWidget* box);
// The whole text of a line edit, a memo, an editable list or a spin box selected.
void SelectWholeText(QWidget* box);
// The box's page forward, its window active, the focus into it, its whole text selected.
void RevealBox(QWidget* box);
