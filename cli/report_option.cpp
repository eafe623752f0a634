/*
 * Both --report writers do their work only when built with TOVIMO_REPORT: then each copies the
 * results and the origin's file names into the report's input and draws the PDF inside
 * WriteStatus, naming the written path on the error stream; otherwise each discards its arguments,
 * says the report was not written and answers kUsage.
 */
#include "cli/report_option.h"

#include "cli/commands.h"
#include "cli/output_status.h"

#include <iostream>

#ifdef TOVIMO_REPORT
#include "gui/report/report_fleet.h"
#include "gui/report/report_pdf.h"
#endif

namespace tovimo::cli {

int WriteReportOption(const AnalysisState& st, const MainForm& form, const ReportOrigin& origin,
                      const std::string& pdfPath) {
#ifdef TOVIMO_REPORT
    return WriteStatus([&] {
        ReportSource source;
        source.dataFile = origin.dataFile;
        source.dataMean = origin.dataMean;
        source.dataSd = origin.dataSd;
        ReportModel3Extras extras;
        // Per-cause results go into the report only when they exist and are marked done.
        if (origin.causes && origin.causes->done) extras.causes = origin.causes;
        WriteReportPdf(st, form, source, pdfPath, extras);
        std::cerr << pdfPath << "\n";
    });
#else
    (void)st;
    (void)form;
    (void)origin;
    (void)pdfPath;
    std::cerr << "Отчёт не записан: программа собрана без Qt\n";
    return kUsage;
#endif
}

int WriteFleetReportOption(const FleetTable& table, const std::vector<PlannedShipment>& plan,
                           const FleetAnalysis& analysis, const FleetReportOrigin& origin,
                           char decimalSeparator, const std::string& pdfPath) {
#ifdef TOVIMO_REPORT
    return WriteStatus([&] {
        FleetReportInput in;
        in.table = table;
        in.plan = plan;
        in.analysis = analysis;
        in.tableFile = origin.tableFile;
        // An absent shipments or plan file becomes an empty name.
        in.shipmentsFile = origin.shipmentsFile.value_or("");
        in.planFile = origin.planFile.value_or("");
        in.decimalSeparator = decimalSeparator;
        WriteFleetReportPdf(in, pdfPath);
        std::cerr << pdfPath << "\n";
    });
#else
    (void)table;
    (void)plan;
    (void)analysis;
    (void)origin;
    (void)decimalSeparator;
    (void)pdfPath;
    std::cerr << "Отчёт не записан: программа собрана без Qt\n";
    return kUsage;
#endif
}

} // namespace tovimo::cli
