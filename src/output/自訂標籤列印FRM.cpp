/*
 * Imports either of two firm workbooks from the data folder into a table of the same name, and
 * prints a table's rows as labels. Both button arrays share kTables' order, so button i of either
 * row acts on kTables[i]. Printing needs the import first: without the table it stops with a
 * message. The finished sheet is kept in lastSheet_ and shown with the custom layout.
 */
#include "output/自訂標籤列印FRM.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/update/Excel.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QPushButton>

namespace {

// Indexed by Firms, so its order must match the enum.
const char* const kTables[] = {"服務業", "製造業"};

}  // namespace

自訂標籤列印FRM::自訂標籤列印FRM(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("自訂標籤列印FRM"));
    setWindowTitle(QStringLiteral("Form1"));
    const struct {
        QPushButton** button;
        const char* caption;
        int top;
    } buttons[] = {
        {&Command2[kService], "轉換服務業", 240}, {&Command2[kManufacturing], "轉換製造業", 960},
        {&Command1[kService], "列印服務業", 1680}, {&Command1[kManufacturing], "列印製造業", 2280},
    };
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.button)->setGeometry(vb::TwipsToPixels(1200), vb::TwipsToPixels(b.top), vb::TwipsToPixels(2280),
                                 vb::TwipsToPixels(495));
    }
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, so each lambda keeps its own i.
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    resize(vb::TwipsToPixels(4680), vb::TwipsToPixels(3090));
}

void 自訂標籤列印FRM::Command2_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    const QString table = QString::fromUtf8(kTables[index]);
    // The workbook name is the table name plus .xls, found in the data folder copy without regard
    // to case.
    const QString workbook = ResolveFileNoCase(gDataPathCopy, table + QStringLiteral(".xls"));
    try {
        ui::WaitCursor wait;
        // A second import replaces the table's rows; a failed one keeps them.
        ImportExcelSheet(QStringLiteral("Sheet1"), workbook, table, gConn.DataSource(), true);
    } catch (const db::DbError& e) {
        ui::MsgBox(QStringLiteral("無法轉換 %1: %2").arg(workbook, ErrorText(e)), ui::Buttons::OK,
                   ui::Icon::Exclamation);
    }
}

void 自訂標籤列印FRM::Command1_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    const QString table = QString::fromUtf8(kTables[index]);
    LabelPairer pairer(NewLabelSheet());
    try {
        // A file that cannot be read says so below, not that nothing was imported.
        if (!gConn.TableExists(table)) {
            ui::MsgBox(QStringLiteral("還沒有%1的資料,請先按「轉換%1」。").arg(table), ui::Buttons::OK,
                       ui::Icon::Exclamation);
            return;
        }
        ui::WaitCursor wait;
        db::Recordset rs = gConn.ExecuteQuery(QStringLiteral("Select [%1].* From [%1] ").arg(table));
        // A column the imported sheet lacks reads as Null instead of failing, so any of F1 to F4
        // may be missing.
        const auto column = [&rs](const char* name) {
            const int i = rs.FieldIndex(QString::fromUtf8(name));
            return i < 0 ? QVariant() : rs.value(i);
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            pairer.Add(ImportedFirmLabel(column("F1"), column("F2"), column("F3"), column("F4")));
            // The event loop runs at every second label, keeping the window responsive during long
            // tables.
            if (pairer.count() % 2 == 0)
                ui::DoEvents();
        }
    } catch (const db::DbError& e) {
        ui::MsgBox(ErrorText(e), ui::Buttons::OK,
                   ui::Icon::Exclamation);
        return;
    }
    // Reached only after every row was read; a database error returns earlier and keeps the
    // previous sheet.
    lastSheet_ = pairer.Finish();
    ShowLabels(LabelLayout::Custom, lastSheet_);
}
