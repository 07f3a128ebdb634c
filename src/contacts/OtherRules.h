// What the personal-contact window checks and where its keys lead, as plain rules: the
// completeness checklist, when 存檔 may be pressed, the birthday's date form, the
// Enter and arrow walks and the texts F3 and F5 append.  The window applies them.
#pragma once

#include "records/BoxText.h"
#include "records/DateBox.h"
#include "records/EntryRules.h"

#include <QString>
#include <functional>
#include <vector>

// The checklist for the help panel: one line per item, each after two CR LF.  Emptiness is
// tested on the untrimmed texts; the telephone and mobile lengths count characters.
QString OtherReportText(bool editing, const BoxTextFn& text);

// 存檔 is usable when the number and the Chinese name hold more than blanks.
bool OtherSaveAllowed(const BoxTextFn& text);

// The birthday (ReadDate, AgeTip): "/" or "-" between year, month and day, a year from 1000 on;
// the age hint for every birthday read.
inline const DateForm kBirthdayForm{QStringLiteral("/-"), 1000, 1000};

// Enter leaves the category for the Chinese name, the number for the category, any other box
// for the next, and the remarks for the number (boxes by OtherFrm::Box).
const BoxMap& OtherEnterMap();
// Up: the box before, never above the number; while editing, a move onto the sex box stays put
// (-1).
int OtherBoxOnUp(int box, bool editing);
// Down: the box after, never past the remarks.
const BoxMap& OtherDownMap();

// F3 in the addresses appends the address template; F5 in the current address appends the
// registered address.
const std::vector<StockText>& OtherStockTexts();
