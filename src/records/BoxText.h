// How the plain checks and notes of a record window read its boxes without knowing the window:
// a callback giving the text of box n (Text1(n) in the window's numbering), and one giving the
// box itself, for a refusal to name the box the focus goes to.
#pragma once

#include <QString>
#include <functional>

class QWidget;

using BoxTextFn = std::function<QString(int box)>;
using BoxWidgetFn = std::function<QWidget*(int box)>;
