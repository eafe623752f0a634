#include "gui/report/report_parts.h"

#include "gui/charts/chart_fonts.h"
#include "gui/charts/headless_app.h"
#include "gui/report/report_chart_object.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovimo {

namespace {

// The charts are laid out for the screen; drawn into a PDF at the same dots
// per inch, their fonts keep their proportions to the lines.
int screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

HtmlTable::HtmlTable(bool fullWidth, bool keepFirstColumn, int points) : keepFirst_(keepFirstColumn) {
    html_ = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"border-collapse: collapse; border-color: #808080;%2\"%1>")
                .arg(fullWidth ? QStringLiteral(" width=\"100%\"") : QString(),
                     points > 0 ? QStringLiteral(" font-size: %1pt;").arg(points) : QString());
}

void HtmlTable::header(const std::vector<QString>& cells) {
    html_ += QStringLiteral("<thead>");
    row(cells, true);
    html_ += QStringLiteral("</thead>");
}

void HtmlTable::row(const std::vector<QString>& cells, bool bold) {
    html_ += QStringLiteral("<tr>");
    for (size_t i = 0; i < cells.size(); ++i) {
        // a header of one word is never broken inside ("Примечани/е"): its
        // column is at least that word wide
        const bool oneWord = bold && !cells[i].contains(QLatin1Char(' '));
        const QString nowrap =
            (keepFirst_ && i == 0) || oneWord ? QStringLiteral(" style=\"white-space: nowrap;\"") : QString();
        html_ +=
            bold ? QStringLiteral("<th align=\"left\" bgcolor=\"#eeeeee\"%1>%2</th>").arg(nowrap, cells[i])
                 : QStringLiteral("<td%1>%2</td>").arg(nowrap, cells[i]);
    }
    html_ += QStringLiteral("</tr>");
}

QString heading(const QString& text) {
    return QStringLiteral("<h2 style=\"margin-top: 14px;\">%1</h2>").arg(text.toHtmlEscaped());
}

// A chart with its caption above it, as large as the text width allows while
// it keeps to a share of the page's height.
void insertChart(QTextCursor& cursor, ReportChartObjects& charts, const QString& caption,
                 const ChartPlan& design, const ChartPlan& plan, QSizeF drawSize, QSizeF page,
                 const QString& note) {
    QTextBlockFormat center;
    center.setAlignment(Qt::AlignHCenter);
    center.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    center.setTopMargin(10);
    QTextBlockFormat captionFormat = center;
    captionFormat.setProperty(kKeepWithNext, true);
    cursor.insertBlock(captionFormat);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(caption, bold);
    QTextBlockFormat picture = center;
    picture.setTopMargin(2);
    cursor.insertBlock(picture);
    const double scale = std::min(page.width() / drawSize.width(), 0.62 * page.height() / drawSize.height());
    charts.insert(cursor, design, plan, drawSize, drawSize * scale);
    if (!note.isEmpty()) {
        cursor.insertBlock(center);
        cursor.insertText(note, QTextCharFormat());
    }
}

void insertHeadingBlock(QTextCursor& cursor, const QString& text) {
    QTextBlockFormat headingFormat;
    headingFormat.setHeadingLevel(2);
    headingFormat.setTopMargin(14);
    headingFormat.setBottomMargin(6);
    QTextCharFormat headingChars;
    headingChars.setFontWeight(QFont::Bold);
    headingChars.setProperty(QTextFormat::FontSizeAdjustment, 2); // as <h2>
    cursor.insertBlock(headingFormat, headingChars);
    cursor.insertText(text, headingChars);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void KeepWithNext(QTextDocument& doc, double pageHeight) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const auto inTable = [](const QTextBlock& b) { return QTextCursor(b).currentTable() != nullptr; };
    // The top of a block's first line: a line that would cross the page's end
    // is moved down inside its block, the block itself stays where it began.
    const auto top = [&](const QTextBlock& b) {
        if (inTable(b) || b.layout()->lineCount() == 0) return layout->blockBoundingRect(b).top();
        return b.layout()->position().y() + b.layout()->lineAt(0).y();
    };
    // a line moved to a page's top sits there up to rounding
    const auto page = [&](double y) { return static_cast<long>(std::floor((y + 0.5) / pageHeight)); };
    const auto introducesTable = [&](const QTextBlock& b) {
        return !inTable(b) && b.next().isValid() && inTable(b.next());
    };
    const auto keeps = [&](const QTextBlock& b) {
        const QTextBlockFormat f = b.blockFormat();
        return !inTable(b) && (f.headingLevel() > 0 || f.boolProperty(kKeepWithNext) || introducesTable(b));
    };
    // Each move shifts what follows, so the rules are checked again until none applies.
    for (bool moved = true; moved;) {
        moved = false;
        for (QTextBlock b = doc.begin(); b.isValid() && !moved; b = b.next()) {
            if (!keeps(b) || !b.next().isValid()) continue;
            // the headings and captions just before it go along
            QTextBlock first = b;
            while (first.previous().isValid() && keeps(first.previous()))
                first = first.previous();
            const double start = top(first);
            const double nextTop = top(b.next()) + 1;
            // a table that fits on a page with what introduces it is kept whole:
            // a row of several lines would otherwise be split between pages
            double end = nextTop;
            if (introducesTable(b)) {
                const QRectF table = layout->frameBoundingRect(QTextCursor(b.next()).currentTable());
                if (table.bottom() - start < pageHeight) end = table.bottom() - 1;
            }
            if (page(start) == page(end)) continue;
            if (first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            QTextBlockFormat broken = first.blockFormat();
            broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(first).setBlockFormat(broken);
            moved = true;
        }
    }
}

void PrintReportPdf(const std::string& pdfPath, const QString& title, const ReportBuilder& build) {
    const auto app = EnsureApplication();
    const QString path = QString::fromStdString(pdfPath);
    const auto fail = [&] { return std::runtime_error("Не удалось записать файл " + pdfPath); };
    {
        QFile probe(path); // QPdfWriter only warns when it cannot open its file
        if (!probe.open(QIODevice::WriteOnly)) throw fail();
    }

    QPdfWriter writer(path);
    const int dpi = screenDpi();
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Tovimo"));
    writer.setTitle(title);

    const QRectF paint = writer.pageLayout().paintRectPixels(dpi);
    const QFont bodyFont(InstalledFamily(QStringLiteral("Arial")), 9);
    const double footer = 2.2 * QFontMetricsF(bodyFont, &writer).height();
    const QSizeF body(paint.width(), paint.height() - footer);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(bodyFont);
    doc.setUseDesignMetrics(true);
    doc.setDocumentMargin(0);
    doc.setPageSize(body);
    ReportChartObjects charts;
    doc.documentLayout()->registerHandler(ReportChartObjects::kObjectType, &charts);

    build(doc, charts, body);
    KeepWithNext(doc, body.height());

    QPainter painter;
    if (!painter.begin(&writer)) throw fail();
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.save();
        painter.translate(0, -i * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * body.height(), body.width(), body.height());
        charts.setPageRect(ctx.clip);
        painter.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&painter, ctx);
        painter.restore();
        painter.setFont(bodyFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages));
    }
    if (!painter.end()) throw fail();
}

} // namespace tovimo
