/*
 * Builds a list report from a ListLayout. Each column adds its caption to the page header and its
 * field to the detail. Each band then gets its height and its own controls, and the footers are
 * sized. Place turns one Placed entry into a label, field or line, using the font the layout gives
 * for that look.
 */
#include "platform/report/ListReport.h"

#include "platform/report/ReportWindow.h"

namespace report {

void Place(Section& section, const Placed& c, const ListFonts& fonts)
{
    const QString text = QString::fromUtf8(c.text);
    // An unnamed control is named "txt" plus its text, so two unnamed controls with the same text
    // get the same name.
    const QString name = c.name ? QString::fromUtf8(c.name) : QStringLiteral("txt") + text;
    switch (c.look) {
    case Look::Title: section.addLabel(name, text, c.left, c.top, c.width, c.height, fonts.title, c.align); break;
    case Look::Text: section.addLabel(name, text, c.left, c.top, c.width, c.height, fonts.text, c.align); break;
    case Look::Caption: section.addLabel(name, text, c.left, c.top, c.width, c.height, fonts.caption, c.align); break;
    case Look::Field: section.addField(name, text, c.left, c.top, c.width, c.height, fonts.field, c.align); break;
    // A rule uses only left, top and width; its text, height, font and alignment are ignored.
    case Look::Rule: section.addLine(name, c.left, c.top, c.width); break;
    }
}

void Place(Section& section, std::span<const Placed> controls, const ListFonts& fonts)
{
    for (const Placed& c : controls)
        Place(section, c, fonts);
}

ListReport::ListReport(const ListLayout& layout)
    : Report(layout.title, layout.reportHeaderName, kPageHeader, layout.detailName, kPageFooter, kReportFooter)
{
    setReportWidth(layout.width);
    setLeftMargin(400);
    // Column controls go in before each band's own controls, so in the page header and detail they
    // come first.
    for (const Column& c : layout.columns) {
        Place(section(SectionKind::PageHeader), c.captionControl(), layout.fonts);
        Place(section(SectionKind::Detail), c.fieldControl(), layout.fonts);
    }
    const std::pair<SectionKind, const SectionLayout*> bands[] = {{SectionKind::ReportHeader, &layout.reportHeader},
                                                                  {SectionKind::PageHeader, &layout.pageHeader},
                                                                  {SectionKind::Detail, &layout.detail}};
    for (const auto& [kind, band] : bands) {
        Section& s = section(kind);
        s.height = band->height;
        Place(s, band->controls, layout.fonts);
    }
    // A value too long for one line of its column takes a second line within its row.
    section(SectionKind::Detail).canGrow = true;
    // The page footer is zero high, so pages end with no footer band.
    section(SectionKind::PageFooter).height = 0;
    section(SectionKind::ReportFooter).height = layout.reportFooterHeight;
    if (layout.normalStateOnClose)
        onQueryClose = [](ReportWindow& window) {
            window.setWindowState(Qt::WindowNoState);
            return true;
        };
}

}  // namespace report
