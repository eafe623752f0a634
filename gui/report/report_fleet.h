// A fleet still in service in the report: the table as read, the fitted law
// with its bounds, the forecast of returns by month with the chart of returns
// per calendar month, and the shipments with the flagged ones marked. Written
// as a report of its own, or as sections of another report. The interface is
// free of Qt so that the command line can call it.
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_table.h"

#include <string>
#include <vector>

class QTextCursor;
class QSizeF;

namespace tovimo {

class ReportChartObjects;

struct FleetReportInput {
    FleetTable table;
    std::vector<PlannedShipment> plan;
    FleetAnalysis analysis;
    std::string tableFile;     // its name is shown
    std::string shipmentsFile; // the long form's shipped units; empty when in the table
    std::string planFile;      // empty when no plan was given
    char decimalSeparator = '.';
    std::string createdAt; // date and time shown; now when empty
};

// How many sections and figures come before the fleet's in the document.
struct ReportNumbering {
    int sections = 0;
    int figures = 0;
};

// Inserts the fleet's sections at the cursor, each chart at most `page`
// large; answers the numbering after them.
ReportNumbering InsertFleetSections(QTextCursor& cursor, ReportChartObjects& charts,
                                    const FleetReportInput& in, ReportNumbering before, const QSizeF& page);

// The fleet's own report: the title block and its sections. Throws
// std::runtime_error naming the file when it cannot be written.
void WriteFleetReportPdf(const FleetReportInput& in, const std::string& pdfPath);

} // namespace tovimo
