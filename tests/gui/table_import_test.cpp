// "Импорт таблицы…": the dialog's preview, columns, header numbers and bad
// rows, cancelling it, saving the data file, and the load that follows.
#include "tests/gui/layout_check.h"
#include "tests/gui/main_window_fixture.h"

#include "core/text/text_codec.h"
#include "gui/windows/table_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace tovimo;
using namespace tovimo::test;

// A check inside a dialog handler, which cannot return early as QCOMPARE does.
#define CHECK_EQ(actual, expected) QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)

namespace {

// Windows-1251, ';', a header, one row without a time.
const char* const kTable = "Описание;Наработка, ч;Причина\r\n"
                           "перегрев;120,5;Двигатель\r\n"
                           "течь;;Насос\r\n"
                           ";455;Насос\r\n"
                           "обрыв;2400;двигатель\r\n";

// The bytes are written as given, with no encoding. If the file cannot be opened, the path is
// still returned and no file exists there.
QString writeTable(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// These three fields are filled with valid numbers. With these values the dialog's warranty bound
// is 3500.5 + 3·800 = 5900.5, as used by the doubtful-rows test.
void typeNumbers(TableImportDialog* d) {
    d->fleetEdit->setText(QStringLiteral("125"));
    d->meanEdit->setText(num(QStringLiteral("3500.5")));
    d->sdEdit->setText(QStringLiteral("800"));
}

} // namespace

class TableImportTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogShowsTheTableAndLoadsItAsPathDoes() {
        QTemporaryDir dir;
        UiScope scope;
        AnalysisState st0;
        TForm1 w(st0, dir.filePath(QStringLiteral("rel.txt")));
        // The table is stored in cp1251, so the dialog has to read it from that encoding.
        const QString table = writeTable(dir, QStringLiteral("отказы.csv"), EncodeCp1251(kTable));
        const QString saved = dir.filePath(QStringLiteral("отказы.txt"));
        // The open dialog takes the table from answers, and the later save dialog takes its path
        // from saveAnswers.
        scope.ui.answers.push_back(table);
        scope.ui.saveAnswers.push_back(saved);
        bool seen = false;
        scope.ui.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<TableImportDialog*>(dialog);
            // Any dialog that is not the import dialog is rejected.
            if (!d) return int(QDialog::Rejected);
            seen = true;
            // the table as read: columns by their names, the header row left out
            CHECK_EQ(d->preview->rowCount(), 4);
            // The preview shows the cell exactly as in the file, with its comma.
            CHECK_EQ(d->preview->item(0, 1)->text(), QStringLiteral("120,5"));
            CHECK_EQ(d->headerBox->isChecked(), true);
            CHECK_EQ(d->separatorBox->currentData().toChar(), QChar(u';'));
            CHECK_EQ(d->timeColumn->currentData().toInt(), 1);
            CHECK_EQ(d->causeColumn->currentData().toInt(), 2);
            CHECK_EQ(d->descriptionColumn->currentData().toInt(), 0);
            CHECK_EQ(d->badRowsList->count(), 1);
            CHECK_EQ(d->badRowsList->item(0)->text(), QStringLiteral("Строка 3: не указана наработка"));
            // The failure count is 3: four rows minus the one bad row.
            CHECK_EQ(d->failuresEdit->text(), QStringLiteral("3"));
            // The comment defaults to the table's file name.
            CHECK_EQ(d->commentEdit->text(), QStringLiteral("отказы.csv"));

            // a header number that is no number or missing: answered in Russian
            // naming the field, the dialog stays
            const struct {
                // This is the field made wrong for the case; the other fields stay valid.
                QLineEdit* edit;
                // These are the text typed into the field and the one error expected for it.
                QString text, answer;
            } wrong[] = {
                {d->meanEdit, QStringLiteral("много"),
                 QStringLiteral("Поле «Среднее время гарантии, ч»: «много» не является числом")},
                {d->fleetEdit, QString(), QStringLiteral("Поле «Парк изделий» не заполнено: введите число")},
                {d->sdEdit, QStringLiteral(" "),
                 QStringLiteral("Поле «СКО времени гарантии, ч» не заполнено: введите число")},
                {d->failuresEdit, QStringLiteral("3,5"),
                 QStringLiteral("Поле «Число отказов»: «3,5» не является числом")},
            };
            for (const auto& c : wrong) {
                // All fields are made valid again before each case, so the previous case's wrong
                // value does not trigger a second error.
                typeNumbers(d);
                c.edit->setText(c.text);
                scope.ui.errors.clear();
                QTest::mouseClick(d->loadButton, Qt::LeftButton);
                CHECK_EQ(scope.ui.errors, QStringList{c.answer});
                // The dialog has not been accepted, so it is still open for the next case.
                CHECK_EQ(d->result(), int(QDialog::Rejected));
            }
            scope.ui.errors.clear();
            // typeNumbers does not set failuresEdit, so the "3,5" left by the last case has to be
            // undone here.
            d->failuresEdit->setText(QStringLiteral("3"));

            typeNumbers(d);
            d->commentEdit->setText(QStringLiteral("Станция НС-2"));
            // Save first opens the save dialog, answered with saved; load then accepts the dialog.
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QTest::mouseClick(d->loadButton, Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        QVERIFY(seen);
        // dialogs.back() is the open-file dialog that chose the table.
        QCOMPARE(scope.ui.dialogs.back().filter,
                 QStringLiteral("Таблицы отказов (csv, tsv, txt) (*.csv *.tsv *.txt)"));
        // The save is offered beside the table, under the same name with .txt.
        QCOMPARE(scope.ui.saveDialogs.back().start, dir.filePath(QStringLiteral("отказы.txt")));

        // loaded as "Путь" loads the saved file, which is remembered
        const AnalysisState& st = w.state();
        QVERIFY(st.uk);
        QCOMPARE(test::Child<QLineEdit>(w, "FilePath")->text(), saved);
        QCOMPARE(test::Child<QLabel>(w, "Label10")->text(), QStringLiteral("Станция НС-2"));
        QCOMPARE(test::Child<QLineEdit>(w, "meSred")->text(), num(QStringLiteral("3500.5")));
        QCOMPARE(test::Child<QLineEdit>(w, "meKolOtk")->text(), QStringLiteral("3"));
        // Three rows load, with the three cause texts "Двигатель", "Насос" and "двигатель".
        QCOMPARE(st.NPrich, 2);
        QCOMPARE(int(st.MasProbl.size()), 3);
        // Column 1 of the first row is its time, shown in local format.
        QCOMPARE(cellText(test::Child<QTableView>(w, "Mass_List"), 0, 1), num(QStringLiteral("120.5")));
        QCOMPARE(cellText(test::Child<QTableView>(w, "Mass_List"), 0, 3), QStringLiteral("перегрев"));
        QVERIFY(scope.ui.messages.isEmpty());

        AnalysisState st1;
        // A new window on the same rel.txt starts with the saved file's path.
        TForm1 again(st1, dir.filePath(QStringLiteral("rel.txt")));
        QCOMPARE(test::Child<QLineEdit>(again, "FilePath")->text(), saved);
        scope.ui.answers.push_back(saved);
        QTest::mouseClick(test::Child<QPushButton>(again, "OpenFileStart"), Qt::LeftButton);
        // Reloading the saved file gives the same times, causes and comments, so saving
        // round-trips what the dialog loaded.
        QCOMPARE(again.state().MasProbl.size(), st.MasProbl.size());
        for (size_t i = 0; i < st.MasProbl.size(); ++i) {
            QCOMPARE(again.state().MasProbl[i].time, st.MasProbl[i].time);
            QCOMPARE(again.state().MasProbl[i].Pri, st.MasProbl[i].Pri);
            QCOMPARE(again.state().MasProbl[i].komment, st.MasProbl[i].komment);
        }
        QCOMPARE(cellText(test::Child<QTableView>(again, "Mass_List"), 2, 2),
                 cellText(test::Child<QTableView>(w, "Mass_List"), 2, 2));
    }

    void cancelLeavesEverythingAsItWas() {
        QTemporaryDir dir;
        UiScope scope;
        AnalysisState st0;
        TForm1 w(st0, dir.filePath(QStringLiteral("rel.txt")));
        // Four records are loaded first, so the test can check they survive the cancel.
        const QString data = writeDataFile(QDir(dir.path()), QStringLiteral("d.txt"), 4, records(4));
        scope.ui.answers.push_back(data);
        QTest::mouseClick(test::Child<QPushButton>(w, "OpenFileStart"), Qt::LeftButton);
        QCOMPARE(int(w.state().MasProbl.size()), 4);

        // Here the raw source bytes are written, not a cp1251 encoding; the dialog is cancelled
        // anyway.
        scope.ui.answers.push_back(writeTable(dir, QStringLiteral("t.csv"), kTable));
        scope.ui.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<TableImportDialog*>(dialog);
            typeNumbers(d);
            QTest::mouseClick(d->cancelButton, Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        // The state, the path and the absence of any save dialog all show that the cancel changed
        // nothing.
        QCOMPARE(int(w.state().MasProbl.size()), 4);
        QCOMPARE(test::Child<QLineEdit>(w, "FilePath")->text(), data);
        QVERIFY(scope.ui.saveDialogs.empty());
    }

    void columnsAndSeparatorCanBeChosen() {
        QTemporaryDir dir;
        UiScope scope;
        AnalysisState st0;
        TForm1 w(st0, dir.filePath(QStringLiteral("rel.txt")));
        // no header; the time in the third column; tabs
        scope.ui.answers.push_back(
            writeTable(dir, QStringLiteral("t.tsv"), "Насос\tтечь\t12.5\nДвигатель\t\t30\nНасос\t\t44\n"));
        scope.ui.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<TableImportDialog*>(dialog);
            CHECK_EQ(d->headerBox->isChecked(), false);
            // By default column 0 is taken as the time, and no row holds a number there, so all 3
            // rows are bad.
            CHECK_EQ(d->badRowsList->count(), 3); // by position the time is "Насос"
            d->timeColumn->setCurrentIndex(d->timeColumn->findData(2));
            d->causeColumn->setCurrentIndex(d->causeColumn->findData(0));
            d->descriptionColumn->setCurrentIndex(d->descriptionColumn->findData(1));
            CHECK_EQ(d->badRowsList->count(), 0);
            // After the mapping, all 3 rows load.
            CHECK_EQ(d->failuresEdit->text(), QStringLiteral("3"));
            // a separator that splits nothing: every row lacks its time
            d->separatorBox->setCurrentIndex(d->separatorBox->findData(QChar(u',')));
            // Under ',' each row is one field, so there is no time column to read.
            CHECK_EQ(d->badRowsList->count(), 3);
            // After the separator goes back to tab, the columns are chosen again.
            d->separatorBox->setCurrentIndex(d->separatorBox->findData(QChar(u'\t')));
            d->timeColumn->setCurrentIndex(d->timeColumn->findData(2));
            d->causeColumn->setCurrentIndex(d->causeColumn->findData(0));
            // Data -1 selects no description column.
            d->descriptionColumn->setCurrentIndex(d->descriptionColumn->findData(-1));
            typeNumbers(d);
            QTest::mouseClick(d->loadButton, Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        QVERIFY(w.state().uk);
        QCOMPARE(int(w.state().MasProbl.size()), 3);
        // "12.5" with a point is read as 12.5.
        QCOMPARE(w.state().MasProbl[0].time, 12.5);
        // not saved: the table's name is shown, and the settings keep the last data file
        QCOMPARE(test::Child<QLineEdit>(w, "FilePath")->text(), dir.filePath(QStringLiteral("t.tsv")));
        // With no description column, each record's comment is empty.
        QCOMPARE(w.state().MasProbl[0].komment, std::string());
    }

    // A negative time and one past the warranty law's end are listed as
    // doubtful, left out unless ticked, the label and a note counting those
    // left out; a ticked long time is cut by the loader as its line says. A
    // time longer than a product can run is no doubt but a row not read.
    void doubtfulRowsAreLeftOutUnlessTicked() {
        QTemporaryDir dir;
        UiScope scope;
        AnalysisState st0;
        TForm1 w(st0, dir.filePath(QStringLiteral("rel.txt")));
        scope.ui.answers.push_back(writeTable(
            dir, QStringLiteral("t.csv"),
            "Наработка;Причина\n-15,5;Насос\n120;Насос\n99999;Насос\n1000000000000;Насос\n130;Насос\n"));
        scope.ui.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<TableImportDialog*>(dialog);
            // The row with 1000000000000 exceeds 1000000 h, so it is a bad row, not a doubtful
            // one.
            CHECK_EQ(d->badRowsList->count(), 1);
            CHECK_EQ(d->badRowsList->item(0)->text(),
                     QStringLiteral("Строка 5: наработка «1000000000000» больше возможной (1000000 ч)"));
            CHECK_EQ(d->doubtfulList->count(), 1); // no warranty law typed yet: only the negative time
            typeNumbers(d);                        // 3500,5 + 3 · 800 = 5900,5
            // With the bound now 5900.5, the row with 99999 joins the doubtful rows.
            CHECK_EQ(d->doubtfulList->count(), 2);
            CHECK_EQ(d->doubtfulList->item(0)->text(), QStringLiteral("Строка 2: ") +
                                                           num(QStringLiteral("-15.5")) +
                                                           QStringLiteral(" ч — отрицательная наработка"));
            const QString longReason =
                QStringLiteral("наработка больше ") + num(QStringLiteral("5900.5")) +
                QStringLiteral(" ч (среднее время гарантии + 3 СКО): при загрузке будет "
                               "уменьшена до ") +
                num(QStringLiteral("5900.5")) + QStringLiteral(" ч");
            CHECK_EQ(d->doubtfulList->item(1)->text(), QStringLiteral("Строка 4: 99999 ч — ") + longReason);
            CHECK_EQ(d->doubtfulLabel->isHidden(), false);
            // left out by default, and said so
            CHECK_EQ(d->doubtfulList->item(0)->checkState(), Qt::Unchecked);
            CHECK_EQ(d->doubtfulList->item(1)->checkState(), Qt::Unchecked);
            // There are five data rows; minus one bad row and two unticked doubtful rows, 2 remain
            // (120 and 130).
            CHECK_EQ(d->failuresEdit->text(), QStringLiteral("2"));
            CHECK_EQ(d->doubtfulLabel->text().contains(QStringLiteral("не загружается: 2")), true);
            CHECK_EQ(d->notesLabel->text().contains(QStringLiteral("Подозрительных строк не загружается: 2")),
                     true);
            // one click keeps a row
            d->doubtfulList->item(1)->setCheckState(Qt::Checked);
            // Ticking the 99999 row raises the count to 3 and lowers the left-out count to 1.
            CHECK_EQ(d->failuresEdit->text(), QStringLiteral("3"));
            CHECK_EQ(d->doubtfulLabel->text().contains(QStringLiteral("не загружается: 1")), true);
            CHECK_EQ(d->doubtfulList->count(), 2); // still listed, to be cleared again
            CHECK_EQ(d->doubtfulList->item(1)->checkState(), Qt::Checked);
            QTest::mouseClick(d->loadButton, Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        // -15.5 is left out, and 99999 loads cut to 5900.5, which appears third, after 130.
        QCOMPARE(int(w.state().MasProbl.size()), 3);
        QCOMPARE(w.state().MasProbl[0].time, 120.0);
        QCOMPARE(w.state().MasProbl[1].time, 130.0);
        QCOMPARE(w.state().MasProbl[2].time, 5900.5);
    }

    // At its default size, with its lists of bad and doubtful rows shown,
    // nothing of the dialog overlaps or is cut (the "Столбцы" title stood
    // over the preview).
    void defaultSizeShowsEverythingWhole() {
        // The dialog is built directly. The table has one negative and one missing time, so both
        // the doubtful list and the bad-row list are shown.
        TableImportDialog d(QStringLiteral("t.csv"),
                            "Наработка;Причина\n-15,5;Насос\n;Насос\n120;Насос\n130;Насос\n", ',');
        d.show();
        // Waiting until the window is exposed gives the layout its real geometry before it is
        // checked.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!d.doubtfulList->isHidden() && !d.badRowsList->isHidden());
        // layoutFaults returns one description per fault found, joined into the failure message.
        const QStringList faults = tovimo::test::layoutFaults(&d);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Each group box must be at least as tall as its minimum size hint, or its contents are
        // clipped.
        for (const QGroupBox* group : d.findChildren<QGroupBox*>())
            QVERIFY2(group->height() >= group->minimumSizeHint().height(), qPrintable(group->title()));
    }

    // A file that is not text is refused before the dialog; a text whose rows
    // mostly cannot be read offers nothing to load.
    void unreadableFilesOfferNothingToLoad() {
        QTemporaryDir dir;
        UiScope scope;
        AnalysisState st0;
        TForm1 w(st0, dir.filePath(QStringLiteral("rel.txt")));
        // A PDF-like header followed by 200 lines that each hold non-text bytes and a value from 1
        // to 7.
        std::string pdf =
            "%PDF-1.5\n%\xB5\xED\xAE\xFB\n3 0 obj\n<< /Length 4 /Filter /FlateDecode >>\nstream\n";
        for (int i = 0; i < 200; ++i)
            pdf += std::string("x\x9C\x01\x02;\x03") + char(i % 7 + 1) + ",\n";
        scope.ui.answers.push_back(writeTable(dir, QStringLiteral("report.csv"), pdf));
        bool opened = false;
        scope.ui.onDialog = [&](QDialog*) {
            opened = true;
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        // The handler was never called, so the file was refused before the dialog opened.
        QVERIFY(!opened);
        QCOMPARE(scope.ui.messages,
                 QStringList{QStringLiteral("Файл не является текстовой таблицей (в нём двоичные данные): "
                                            "загружать нечего")});
        QVERIFY(!w.state().uk);

        // text, but 2 of 5 rows readable: the dialog opens with nothing to load
        scope.ui.answers.push_back(
            writeTable(dir, QStringLiteral("t.csv"), "Наработка;Причина\n10;a\nx;b\ny;c\n20;d\nz;e\n"));
        // The rows with x, y and z have no readable time, so 3 of the 5 rows are bad.
        scope.ui.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<TableImportDialog*>(dialog);
            opened = true;
            typeNumbers(d);
            // Both buttons stay disabled even with valid header numbers typed.
            CHECK_EQ(d->loadButton->isEnabled(), false);
            CHECK_EQ(d->saveButton->isEnabled(), false);
            CHECK_EQ(d->badRowsLabel->text().startsWith(
                         QStringLiteral("Не прочитано строк: 3 из 5 — большая часть")),
                     true);
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(test::Child<QPushButton>(w, "btnImportTable"), Qt::LeftButton);
        QVERIFY(opened);
        // Rejecting the dialog leaves nothing loaded.
        QVERIFY(!w.state().uk);
    }
};

QTEST_MAIN(TableImportTest)
#include "table_import_test.moc"
