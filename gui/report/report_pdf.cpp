/*
 * Prints the main analysis report into a PDF, titled with the state's comment. The figures are
 * computed inside the builder, after PrintReportPdf has made sure an application exists, and the
 * given model 3 extras then replace those in the figures before the document is built.
 */
#include "gui/report/report_pdf.h"

#include "gui/report/report_chart_object.h"
#include "gui/report/report_document.h"
#include "gui/report/report_parts.h"

#include <QDateTime>
#include <QTextDocument>

namespace tovimo {

QString ReportCreatedAt(const std::string& given) {
    return given.empty() ? QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                         : QString::fromStdString(given);
}

void WriteReportPdf(const AnalysisState& st, const MainForm& form, const ReportSource& source,
                    const std::string& pdfPath, const ReportModel3Extras& extras) {
    const QString createdAt = ReportCreatedAt(source.createdAt);
    PrintReportPdf(pdfPath, QString::fromStdString(st.Comment),
                   [&](QTextDocument& doc, ReportChartObjects& charts, QSizeF body) {
                       // measured in the window's font, which needs the application
                       ReportFigures figures = ComputeReportFigures(st, form);
                       figures.extras = extras;
                       BuildReportDocument(doc, charts, figures, source, createdAt, body);
                   });
}

} // namespace tovimo
