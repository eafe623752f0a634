// What every report is made of: escaped texts, tables with a thin grid,
// numbered section headings, charts with their captions, and the printing of
// the finished document into an A4 PDF with page numbers.
#pragma once

#include "core/results/chart_plan.h"

#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace tovimo {

class ReportChartObjects;

// A block that stays on the page of the block after it.
inline constexpr int kKeepWithNext = QTextFormat::UserProperty + 20;

inline QString esc(const std::string& s) {
    return QString::fromStdString(s).toHtmlEscaped();
}

// A unit stays on the line of its number: "5267 ч." never wraps "ч." alone.
inline QString keepUnits(QString cell) {
    static const QRegularExpression unit(QStringLiteral(" (?=ч\\.?(?:$|[ /]))"));
    return cell.replace(unit, QString(QChar(0x00A0)));
}

// A table of the report: a thin grid, full width, header cells bold.
class HtmlTable {
  public:
    // `keepFirstColumn`: the first column's texts are never broken into lines.
    // `points`: a smaller type, for tables with many columns (0: the body's).
    explicit HtmlTable(bool fullWidth = true, bool keepFirstColumn = false, int points = 0);
    // The header row, repeated at the top of every page the table runs on.
    void header(const std::vector<QString>& cells);
    void row(const std::vector<QString>& cells, bool bold = false);
    QString html() const { return html_ + QStringLiteral("</table>"); }

  private:
    QString html_;
    bool keepFirst_;
};

QString heading(const QString& text);

// Section headings numbered in the order they are written: a section is
// there only when it has something to show.
class SectionNumbers {
  public:
    explicit SectionNumbers(int before = 0) : n_(before) {}
    QString next(const QString& title) { return QStringLiteral("%1. %2").arg(++n_).arg(title); }
    int last() const { return n_; }

  private:
    int n_ = 0;
};

// A table of rows of texts under a header of C columns.
template <size_t C>
QString textTable(const char* const (&header)[C], const std::vector<std::array<std::string, C>>& rows,
                  int points) {
    HtmlTable t(true, true, points);
    std::vector<QString> head;
    for (const char* h : header)
        head.push_back(QString::fromUtf8(h));
    t.header(head);
    for (const auto& row : rows) {
        std::vector<QString> cells;
        for (const std::string& cell : row)
            cells.push_back(keepUnits(esc(cell)));
        t.row(cells);
    }
    return t.html();
}

// A chart with its caption above it, as large as the text width allows while
// it keeps to a share of the page's height.
void insertChart(QTextCursor& cursor, ReportChartObjects& charts, const QString& caption,
                 const ChartPlan& design, const ChartPlan& plan, QSizeF drawSize, QSizeF page,
                 const QString& note = QString());

// A level-2 heading as a block of its own (inserted HTML would merge into the
// block before it), and an empty block after it for what follows.
void insertHeadingBlock(QTextCursor& cursor, const QString& text);

// Moves headings, figure captions and the lines that introduce a table to
// the next page when what they introduce starts there.
void KeepWithNext(QTextDocument& doc, double pageHeight);

// Lays a document out on A4 pages, lets `build` fill it (its charts at most
// the body's size, the text width and the page's height without the footer)
// and prints it into `pdfPath` with "Страница i из n" under every page.
// Throws std::runtime_error naming the file when it cannot be written.
using ReportBuilder = std::function<void(QTextDocument& doc, ReportChartObjects& charts, QSizeF body)>;
void PrintReportPdf(const std::string& pdfPath, const QString& title, const ReportBuilder& build);

} // namespace tovimo
