// What the output windows share around their own controls: the title banner, the frame of the
// two label windows (banner, body, and the row of print, exit, offsets and bulk registered-mail
// buttons), the customer sort choices and how a failing statement is told.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace db {
class Connection;
class DbError;
class Recordset;
}

// The title picture, no taller than the design's banner.
QLabel* NewTitleBanner(QWidget* window, const QPixmap& picture);

// Lays a label window out: the banner across the top, then within the body's margins the
// content (taking the spare height) and the button row; gives the buttons their captions.
void LayOutLabelWindow(QWidget* window, QLabel* banner, QLayout* content, const std::array<QPushButton*, 4>& buttons);

// Fills a sort box with the customer sort choices (strings 795, 796 and 797: code, short name,
// company address), each item carrying its string id, and shows the first.
void FillCustomerSortChoices(QComboBox* box);
// The order clause of a customer list for the sort box's current choice, recognised by the id
// it carries, whatever language its caption is in: "Order By RV12.RV120" and so on; "" for
// none.
QString CustomerOrderBy(const QComboBox* box);
QString CustomerOrderBy(int choiceId);

// "<number> <description>" in a message box.
void ShowDbError(const db::DbError& e);

// The first field of a row as a list shows it: none when it is Null or "" (the list leaves the
// row out).
std::optional<QString> NonEmptyFirstField(db::Recordset& row);

