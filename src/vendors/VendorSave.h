// Saving a vendor without the window: the check that may refuse a save (it finds what it refuses;
// the window's save says it), the delete of a vendor's contacts and the checklist of empty
// fields shown in the help panel.
#pragma once

#include "records/BoxText.h"
#include "records/RecordPart.h"
#include "vendors/VendorList.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The vendor number begins with the trimmed category code directly followed by "-".
bool VendorNumberPrefixOk(const QString& categoryCode, const QString& number);
// The boxes a save measures: the number to the closing day, the category name aside.
const std::vector<int>& VendorWidthCheckedBoxes();
// "欄位資料過長,請不要超過" limit "個字元(一個中文字算2個字元)".
QString VendorTooWideMessage(int maxLength);

// The number part of the save check: the duplicate number (another row than `ownSerial`
// holding it; 0 for a new vendor), then the number's category prefix; none when the number
// passes.  The window runs the width part through its record boxes.
std::optional<SaveRefusal> RefuseVendorNumber(const BoxTextFn& text, qint32 ownSerial);

// Deletes every contact of the vendor (by the trimmed number).
db::Statement VendorContactsDeleteStatement(const QString& vendorNumber);

// The checklist of the help panel: how to edit, then each important box still empty.  Every
// line is preceded by two line breaks (CR LF).
QString VendorReportText(bool editing, const BoxTextFn& text);
