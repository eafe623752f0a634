// The results window's "Сохранить таблицу" and "Отчёт": the table and the
// report of what the window shows, through the program's own wiring, until
// another data file is loaded.
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/pdf_text.h"

#include "core/fit/fit_clock.h"
#include "core/text/delimited_text.h"
#include "gui/windows/app_windows.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace tovimo;
using namespace tovimo::test;

namespace {

QString trimmed(const QString& s) {
    return s.trimmed();
}

} // namespace

class ReportButtonsTest : public QObject {
    Q_OBJECT

  private slots:
    void tableAndReportOfTheShownResults() {
        QTemporaryDir dir;
        UiScope scope;
        AppWindows app(dir.filePath(QStringLiteral("rel.txt")));
        TForm5& r = app.Form5;
        // The report button starts disabled because no calculation has run yet, so there are no
        // results to save.
        QVERIFY(!r.btnReport->isEnabled()); // nothing shown yet
        // The path is queued before OpenFileStartClick so that the open-file dialog it shows is
        // answered with the sample instead of waiting for a user.
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        app.Form1.OpenFileStartClick();
        test::Child<QCheckBox>(app.Form1, "BoxSmirnow")->setChecked(true);
        // The clock is installed before bbRaschet is clicked so that the run reads these steps
        // rather than real time.
        StepClock clock(2); // the fits' time rules met after a few readings
        app.Form1.setClock(&clock);
        QTest::mouseClick(test::Child<QPushButton>(app.Form1, "bbRaschet"), Qt::LeftButton);
        // QTRY_VERIFY_WITH_TIMEOUT re-checks the condition and runs the event loop between tries,
        // for up to 120000 ms, while the calculation runs.
        QTRY_VERIFY_WITH_TIMEOUT(!app.Form1.calculationRunning(), 120000);
        QVERIFY(r.isVisible());
        QVERIFY(r.btnReport->isEnabled());
        QCOMPARE(r.btnReport->text(), QStringLiteral("Отчёт"));
        QCOMPARE(r.btnSaveTable->text(), QStringLiteral("Сохранить таблицу"));

        const QString csv = dir.filePath(QStringLiteral("table.csv"));
        // Save dialogs take their answers from saveAnswers, so the path must be queued before the
        // click that opens the dialog.
        scope.ui.saveAnswers.push_back(csv);
        QVERIFY(r.SaveStatus->text().isEmpty());
        QTest::mouseClick(r.btnSaveTable, Qt::LeftButton);
        // saveDialogs records each save dialog shown, with its filter and its starting path;
        // back() is the one this click opened.
        QCOMPARE(scope.ui.saveDialogs.back().filter, QStringLiteral("Таблица CSV (*.csv)"));
        // the first save is offered beside the data file; the status line says where it went
        QCOMPARE(
            scope.ui.saveDialogs.back().start,
            QFileInfo(QStringLiteral(TOVIMO_SAMPLE)).absoluteDir().filePath(QStringLiteral("sample.csv")));
        // The tooltip holds the full path with native separators. The visible text is only
        // required to keep the prefix and the file name.
        QCOMPARE(r.SaveStatus->toolTip(),
                 QStringLiteral("Таблица сохранена: ") + QDir::toNativeSeparators(csv));
        QVERIFY(r.SaveStatus->isVisible() &&
                r.SaveStatus->text().startsWith(QStringLiteral("Таблица сохранена: ")) &&
                r.SaveStatus->text().endsWith(QStringLiteral("table.csv")));
        // The status line and the warnings line share the window's bottom area and must not
        // overlap.
        QVERIFY(!r.SaveStatus->geometry().intersects(r.WarningsLine->geometry()));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must begin with these three bytes, which mid(3) below strips before the rows
        // are split.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString decimal = QLocale().decimalPoint();
        // The field separator follows the locale. When the decimal point is ',', fields are split
        // on ';' so that a figure like 1,739 stays in one cell; otherwise ',' is used.
        const char fieldSep = decimal == QStringLiteral(",") ? ';' : ',';
        const auto rows = SplitDelimited(bytes.mid(3).toStdString(), fieldSep);
        // More than 20 rows means the header row plus the window's result rows.
        QVERIFY(rows.size() > 20);
        // one figure per cell under the window's decimal separator, its unit in the row's name
        const QRegularExpression number(
            QStringLiteral("^-?[0-9]+(%1[0-9]+)?(E-?[0-9]+)?$").arg(QRegularExpression::escape(decimal)));
        QMap<QString, QStringList> figures;
        for (const auto& row : rows) {
            QCOMPARE(int(row.fields.size()), 4); // the row's name, two models, the data
            QStringList cells;
            for (const std::string& field : row.fields)
                cells << QString::fromStdString(field);
            // figures is empty only while the first row is read, so the header row is not checked
            // as numbers. Column 0, the row name, is never checked.
            for (int c = 1; c < 4 && !figures.isEmpty(); ++c) // below the header row
                QVERIFY2(cells[c].isEmpty() || cells[c] == QStringLiteral("—") ||
                             number.match(cells[c]).hasMatch(),
                         qPrintable(cells[0] + QStringLiteral(": ") + cells[c]));
            // Rows are keyed by name, so a later row with the same name replaces an earlier one.
            figures[cells[0]] = cells;
        }
        // The header cells must equal the window's column titles in row 0.
        QCOMPARE(figures.value(QStringLiteral("Результаты для методов:")).mid(1),
                 (QStringList{r.cellText(0, 1), r.cellText(0, 2), r.cellText(0, 3)}));
        auto value = [&](const char* row, int c) {
            return QLocale().toDouble(figures.value(QString::fromUtf8(row)).value(c));
        };
        // Columns 1 and 2 are the two models; column 3 holds the data.
        for (int c = 1; c <= 2; ++c) {
            // the window's "1,739 / 3635,41" and "0,933 <1.3581(0.05)" as figures of their own,
            // whole in the file
            const QStringList ab = trimmed(r.cellText(1, c)).split(QStringLiteral(" / "));
            const auto shown = [](const QString& text) { return QLocale().toDouble(text.trimmed()); };
            // The tolerances are half a unit of the last shown digit. A is shown to three decimals
            // (0.0005) and B to two (0.005).
            QVERIFY(qAbs(value("Параметр формы A", c) - shown(ab.value(0))) <= 0.0005);
            QVERIFY(qAbs(value("Параметр масштаба B, ч", c) - shown(ab.value(1))) <= 0.005);
            // The file keeps more digits of B than the window shows.
            QVERIFY(figures.value(QStringLiteral("Параметр масштаба B, ч")).value(c).size() >
                    ab.value(1).trimmed().size());
            // The Kolmogorov cell reads like "0,933 <1.3581(0.05)"; only its first space-separated
            // word is the statistic.
            QVERIFY(qAbs(value("Критерий Колмогорова", c) -
                         shown(trimmed(r.cellText(9, c)).section(QLatin1Char(' '), 0, 0))) <= 0.0005);
            // The interval is 1.96 times the model's SD, computed from the same stored figures, so
            // only rounding may differ.
            QVERIFY(qAbs(value("Доверит. 95% интервал", c) - 1.96 * value("СКО модели", c)) <= 1e-9);
            QVERIFY(value("Критическое значение Колмогорова (5%)", c) == 1.3581);
        }
        // Row 5 of the data column shows the record count as its first word.
        QCOMPARE(value("Записей об отказах", 3),
                 double(r.cellText(5, 3).trimmed().section(QLatin1Char(' '), 0, 0).toInt()));

        // A Cyrillic file name checks that the report is written to a non-ASCII path.
        const QString pdf = dir.filePath(QStringLiteral("отчёт.pdf"));
        scope.ui.saveAnswers.push_back(pdf);
        QTest::mouseClick(r.btnReport, Qt::LeftButton);
        QVERIFY(scope.ui.messages.isEmpty());
        QVERIFY(QFile::exists(pdf));
        // offered in the folder last saved to
        QCOMPARE(scope.ui.saveDialogs.back().start, dir.filePath(QStringLiteral("sample.pdf")));
        QCOMPARE(r.SaveStatus->toolTip(), QStringLiteral("Отчёт сохранён: ") + QDir::toNativeSeparators(pdf));
        const QString text = pdfText(pdf);
        // Only the labels of the first 12 rows (column 0) are looked for in the extracted PDF
        // text, with whitespace runs folded to one space to match how the text is extracted.
        for (int row = 0; row < 12; ++row)
            for (int c = 0; c < 4; ++c) {
                const QString cell =
                    trimmed(r.cellText(row, c))
                        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
                if (c == 0) QVERIFY2(text.contains(cell), qPrintable(cell)); // every row label
            }
        QVERIFY(text.contains(QStringLiteral("sample.txt")));
        QVERIFY(text.contains(QStringLiteral("по файлу исходных данных")));

        // cancelled: nothing written; an unwritable place: said so
        QTest::mouseClick(r.btnReport, Qt::LeftButton);
        // This click comes with no saveAnswers entry queued, and it must produce no message.
        QVERIFY(scope.ui.messages.isEmpty());
        // The folder "нет" is never created, so writing there fails.
        const QString bad = dir.filePath(QStringLiteral("нет/отчёт.pdf"));
        scope.ui.saveAnswers.push_back(bad);
        QTest::mouseClick(r.btnReport, Qt::LeftButton);
        // The message names the path as it was given, without native separators.
        QCOMPARE(scope.ui.messages, QStringList{QStringLiteral("Не удалось записать файл ") + bad});
        // A failed write leaves the status from the last report that succeeded.
        QCOMPARE(r.SaveStatus->toolTip(), QStringLiteral("Отчёт сохранён: ") + QDir::toNativeSeparators(pdf));

        // the line belongs to the results it saved: a new run drops it, a new save brings it back
        QTest::mouseClick(test::Child<QPushButton>(app.Form1, "bbRaschet"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!app.Form1.calculationRunning(), 120000);
        // A new run clears the status line: it is hidden, with empty text and tooltip.
        QVERIFY(r.SaveStatus->isHidden() && r.SaveStatus->text().isEmpty() &&
                r.SaveStatus->toolTip().isEmpty());
        scope.ui.saveAnswers.push_back(csv);
        QTest::mouseClick(r.btnSaveTable, Qt::LeftButton);
        QVERIFY(r.SaveStatus->isVisible());

        // another data file: the results of the first are no longer given away
        scope.ui.answers.push_back(
            writeDataFile(QDir(dir.path()), QStringLiteral("other.txt"), 4, records(4)));
        // other.txt holds 4 records, and loading it disables both buttons and clears the status
        // line.
        app.Form1.OpenFileStartClick();
        QVERIFY(!r.btnReport->isEnabled());
        QVERIFY(!r.btnSaveTable->isEnabled());
        QVERIFY(r.SaveStatus->isHidden() && r.SaveStatus->toolTip().isEmpty());
        // The clicks land on disabled buttons, which emit no clicked signal, so the number of save
        // dialogs must not change.
        const int dialogs = int(scope.ui.saveDialogs.size());
        QTest::mouseClick(r.btnSaveTable, Qt::LeftButton);
        QTest::mouseClick(r.btnReport, Qt::LeftButton);
        QCOMPARE(int(scope.ui.saveDialogs.size()), dialogs);
    }

    // At the window's smallest size, with a header as long as it gets,
    // warnings and a saved table, nothing is cut: the save line keeps the
    // file's name whole, the warnings line its count.
    void smallestSizeCutsNeitherTheSaveNorTheWarningsLine() {
        QTemporaryDir dir;
        UiScope scope;
        AppWindows app(dir.filePath(QStringLiteral("rel.txt")));
        TForm5& r = app.Form5;
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        app.Form1.OpenFileStartClick();
        StepClock clock(2);
        app.Form1.setClock(&clock);
        QTest::mouseClick(test::Child<QPushButton>(app.Form1, "bbRaschet"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!app.Form1.calculationRunning(), 120000);
        // 60 'W' characters make the data file's comment as wide as the header can show.
        app.state.Comment = std::string(60, 'W') + " длинный комментарий файла данных";
        // These 12 warnings are added on top of the run's own, so the count shown has several
        // digits.
        for (int i = 0; i < 12; ++i) // besides those of the run
            app.state.Warnings.push_back({"MPirsS", "extrapolation", "предупреждение"});
        // DiaStart is called after the state is edited, so the checks below see the window with
        // the long comment and the extra warnings.
        r.DiaStart();
        const QString csv = dir.filePath(QStringLiteral("таблица результатов анализа.csv"));
        scope.ui.saveAnswers.push_back(csv);
        QTest::mouseClick(r.btnSaveTable, Qt::LeftButton);
        r.showNormal();
        // Qt clamps a resize to the minimum size, so resize(1,1) leaves the window at its
        // smallest.
        r.resize(1, 1);
        // Processing pending events lets the layout settle before any geometry is read.
        QCoreApplication::processEvents();
        QCOMPARE(r.size(), r.minimumSize());
        QVERIFY(r.SaveStatus->isVisible());
        const QString save = r.SaveStatus->text();
        QVERIFY2(save.startsWith(QStringLiteral("Таблица сохранена: ")) &&
                     save.endsWith(QStringLiteral("таблица результатов анализа.csv")),
                 qPrintable(save));
        // The text's pixel width must fit the label's width, so nothing is elided.
        QVERIFY(QFontMetrics(r.SaveStatus->font()).horizontalAdvance(save) <= r.SaveStatus->width());
        const QString warnings = r.WarningsLine->text();
        // The count must follow ": ", with no ellipsis (U+2026) showing that the line was cut.
        QVERIFY2(warnings.contains(QStringLiteral(": %1").arg(app.state.Warnings.size())) &&
                     !warnings.contains(QChar(0x2026)),
                 qPrintable(warnings));
        QVERIFY(QFontMetrics(r.WarningsLine->font()).horizontalAdvance(warnings) <= r.WarningsLine->width());
        QVERIFY(!r.SaveStatus->geometry().intersects(r.WarningsLine->geometry()));
        // Label10 is checked against both lines so that none of the three overlaps another.
        QVERIFY(!r.SaveStatus->geometry().intersects(r.Label10->geometry()));
        QVERIFY(!r.WarningsLine->geometry().intersects(r.Label10->geometry()));
    }
};

QTEST_MAIN(ReportButtonsTest)
#include "report_buttons_test.moc"
