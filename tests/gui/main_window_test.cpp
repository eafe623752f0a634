// The main window driven through its controls' names: defaults, the settings
// file, loading, the record grid and chart, and the checks of the main run.
#include "tests/gui/layout_check.h"
#include "tests/gui/main_window_fixture.h"

#include "gui/windows/app_windows.h"
#include "gui/windows/lnview.h"

#include "core/fit/fit_clock.h"
#include "core/stats/criteria.h"
#include "core/stats/histogram.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QValueAxis>
#include <QtMath>

using namespace tovimo;
using namespace tovimo::test;

namespace {

// A slot with fixed parameters and its per-column arrays, as a fit leaves it.
void fitForDisplay(AnalysisState& st, Mod_Weib& m) {
    // Sizes the slot's per-column arrays to the histogram's column count (st.Hist_Stol.size())
    // before any parameter is set, so Pirson and Sigmas below run on arrays that match the current
    // histogram. Call hist_Format first, as loadingAnotherFileClearsWhatNoLongerApplies does, so
    // the histogram belongs to the loaded file.
    SizeModelArrays(m, st.Hist_Stol.size());
    // Fixed parameter values stand in place of a real fit, so the result window gets a slot
    // without running an optimisation.
    m.A = 1.3;
    m.B = 9000;
    m.K_powtor = 1.4;
    // The slot keeps its own copy of the state's mean and SKO, which are the same values passed to
    // Pirson on the next line.
    m.Sred = st.Sred;
    m.SKO = st.SKO;
    Pirson(st, 1, m.A, m.B, m.K_powtor, st.Sred, st.SKO, m);
    Sigmas(st, m, st.T_Prirab);
    // Executed is set last, after the fitted arrays are filled, so the slot shows as finished only
    // once it holds results.
    m.Executed = true;
}

} // namespace

// Each private slot is one Qt Test case, run in declaration order on one object. tmp_ lives for
// the whole object, so every case's settings and data files share one temporary folder. cleanup()
// deletes the settings file after each case, so every window starts as on a first start unless a
// test wants otherwise.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // The settings path is the same for every case; only cleanup() makes it fresh again.
    QString settings() const { return QDir(tmp_.path()).filePath(QStringLiteral("rel.txt")); }

    // Looks a control up by its object name. When it is missing, the name goes to the test log and
    // null is returned, so a renamed control shows up by name instead of only as a failed check.
    template <class W> static W* child(QWidget& w, const char* name) {
        auto* c = w.findChild<W*>(QString::fromLatin1(name));
        if (!c) qWarning("no control %s", name);
        return c;
    }

    // A window on a fresh settings file with the data file loaded.
    struct Loaded {
        // Members are built in declaration order. The scope is built first, before the window
        // exists, so the window's dialogs and messages go to scope.ui from its constructor on. st
        // is built before w, which is given st. Destruction runs in reverse, so the window goes
        // first.
        UiScope scope;
        AnalysisState st;
        TForm1 w;
        int diaStarts = 0;
        // Inside this constructor `settings` is the parameter, which hides the member function of
        // the same name. A test can therefore pass a settings path that cannot be written, as
        // unwritableSettingsFileDoesNotStopLoading does.
        Loaded(const QString& settings, const QString& data) : w(st, settings) {
            // Counts how often the window asks for the result window to open, so tests can check
            // that a run stopped before it presented anything.
            w.setDiaStart([this] { ++diaStarts; });
            // The queued path is what the next file dialog returns. Tests that queue nothing treat
            // that dialog as cancelled.
            scope.ui.answers.push_back(data);
            w.OpenFileStartClick();
        }
    };

  private slots:
    // Runs after each test, so the next window finds no settings file and behaves as on its first
    // start.
    void cleanup() { QFile::remove(settings()); }

    // One row per edit: its object name, the text it holds in a new window, and its placeholder.
    // `none` is a null string, and QString compares it equal to the empty placeholder an edit has
    // by default.
    void editDefaults_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");
        const QString none;
        // Edit1 and Edit6 share this placeholder, so the constant is built once and used for both
        // rows.
        const QString minHits = QStringLiteral("Минимум попадпний в столбец гистограммы");
        QTest::newRow("meSred") << "meSred"
                                << "" << none;
        QTest::newRow("meSKO") << "meSKO"
                               << "" << none;
        QTest::newRow("meKolAll") << "meKolAll"
                                  << "" << none;
        QTest::newRow("meKolOtk") << "meKolOtk"
                                  << "" << none;
        QTest::newRow("LabeledEdit2") << "LabeledEdit2"
                                      << "" << none;
        QTest::newRow("LabeledEdit3") << "LabeledEdit3"
                                      << "300" << none;
        QTest::newRow("Edit4") << "Edit4"
                               << "c:\\" << none;
        QTest::newRow("MaskEdit1") << "MaskEdit1"
                                   << "" << none;
        QTest::newRow("MaskEditSrednee") << "MaskEditSrednee"
                                         << "" << none;
        QTest::newRow("MaskEditSKO") << "MaskEditSKO"
                                     << "" << none;
        QTest::newRow("Edit1") << "Edit1"
                               << "1.00025" << minHits;
        QTest::newRow("Edit6") << "Edit6"
                               << "1.00025" << minHits;
        QTest::newRow("Edit5") << "Edit5"
                               << "1.00025" << none;
        QTest::newRow("Edit2") << "Edit2"
                               << "0.0000001" << none;
        QTest::newRow("Edit3") << "Edit3"
                               << "3000" << none;
        QTest::newRow("NPokoleny") << "NPokoleny"
                                   << "1500" << none;
        QTest::newRow("LabeledEdit1")
            << "LabeledEdit1"
            << "50"
            << "Скопировать из популяции лучшие варианты и убрать столько же худших";
    }

    // Only the constructor runs here. No file is loaded, so these are the values a user sees
    // before choosing data.
    void editDefaults() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, placeholder);
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        auto* e = w.findChild<QLineEdit*>(name);
        QVERIFY(e);
        QCOMPARE(e->text(), text);
        QCOMPARE(e->placeholderText(), placeholder);
    }

    // Checks window text, fonts, check states, sliders, tabs, grid, chart and labels in one new
    // window, with no file loaded.
    void captionsAndOtherDefaults() {
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        QCOMPARE(w.windowTitle(), QStringLiteral("Анализ цензурированного временного ряда отказов."));
        QCOMPARE(w.font().pixelSize(), 11);

        const std::pair<const char*, const char*> buttons[] = {
            {"OpenFileStart", "Путь"},
            {"SpeedButton1", "File"},
            {"Button2", "Expand"},
            {"bbRaschet", "Расчет"},
            {"ToolBRunGenOptim", "Подбор параметров генетическим алгоритмом"},
            {"btnCopyBest", "Скопировать лучших"},
            {"StopBtn", "Стоп"},
            {"Button1", "Тест"},
        };
        // QVERIFY returns from the test at the first missing button, so a missing control never
        // reaches b->text().
        for (const auto& [name, caption] : buttons) {
            auto* b = child<QPushButton>(w, name);
            QVERIFY(b);
            QCOMPARE(b->text(), QString::fromUtf8(caption));
        }
        QVERIFY(child<QPushButton>(w, "OpenFileStart")
                    ->toolTip()
                    .startsWith(QStringLiteral("Файл содержит строки")));
        QCOMPARE(child<QPushButton>(w, "bbRaschet")->font().pixelSize(), 20);
        QVERIFY(child<QPushButton>(w, "bbRaschet")->font().bold());
        QVERIFY(child<QPushButton>(w, "StopBtn")->font().bold());

        // Of these six boxes only SpirSpusk starts checked. calculationRunPresentsAndBeeps relies
        // on this when it adds only BoxNewton and expects exactly two fitted models.
        const std::pair<const char*, bool> checks[] = {{"CheckBox1", false}, {"SpirSpusk", true},
                                                       {"BoxNewton", false}, {"BoxSmirnow", false},
                                                       {"Sred_flag", false}, {"SKO_Flag", false}};
        for (const auto& [name, checked] : checks) {
            auto* c = child<QCheckBox>(w, name);
            QVERIFY(c);
            QCOMPARE(c->isChecked(), checked);
        }
        QCOMPARE(child<QCheckBox>(w, "SpirSpusk")->text(),
                 QStringLiteral("Модель 1.1 по Пирсону, метод спирального спуска "));

        auto* radio = child<QGroupBox>(w, "RadioGroup1");
        QCOMPARE(radio->title(), QStringLiteral("Способ подбора параметров"));
        // findChildren lists children in the order they were created, so indexes 0 to 2 follow the
        // order the buttons were added to the group.
        const auto items = radio->findChildren<QRadioButton*>();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Специальный 1 "));
        QCOMPARE(items[1]->text(), QStringLiteral("Стандарт (default)"));
        QCOMPARE(items[2]->text(), QStringLiteral("Специальный 2"));
        // The middle choice, the one captioned as default, is the one checked at start.
        QVERIFY(items[1]->isChecked());

        // Each slider has range 0 to 100 with a tick every 5; the start positions 55 and 15 are
        // both multiples of 5.
        const std::pair<const char*, int> bars[] = {{"TrackBar1", 55}, {"TrackBar2", 15}};
        for (const auto& [name, pos] : bars) {
            auto* s = child<QSlider>(w, name);
            QCOMPARE(s->value(), pos);
            QCOMPARE(s->minimum(), 0);
            QCOMPARE(s->maximum(), 100);
            QCOMPARE(s->tickInterval(), 5);
        }
        QCOMPARE(child<QProgressBar>(w, "ProgressBar2")->maximum(), 100);

        // The tab widget has two pages. Their object names are checked as well because the layout
        // tests switch pages by index and look controls up by name.
        auto* pages = child<QTabWidget>(w, "PageControl");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral("1. Основной подбор параметров распределения"));
        QCOMPARE(pages->tabText(1), QStringLiteral("2. Генетический алгоритм"));
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet2"));

        QCOMPARE(child<QPlainTextEdit>(w, "Memo2")->toPlainText(), QStringLiteral("Ход решения"));
        auto* grid = child<QTableView>(w, "Mass_List");
        QCOMPARE(grid->model()->columnCount(), 4);
        // With no file loaded the grid model holds 24 rows, so 24 rows plus the header row come to
        // 25.
        QCOMPARE(grid->model()->rowCount() + 1, 25); // the header row is the table's header
        // This is the unloaded width. After a load, loadFillsHeaderGridAndChart expects column 0
        // to be at least 65 and column 3 to be 1010.
        QCOMPARE(grid->columnWidth(0), 90);
        QCOMPARE(grid->toolTip(), QStringLiteral("Данные из файла об отказах изделий"));

        auto* chart = child<QChartView>(w, "Chart2")->chart();
        QCOMPARE(chart->title(), QStringLiteral("Накопленние отказов по времени наблюдения"));
        QVERIFY(!chart->legend()->isVisible());
        QStringList axisTitles;
        // Axes are collected without regard to their order, so the check still holds if the chart
        // attaches them in another order.
        for (QAbstractAxis* a : chart->axes())
            axisTitles << a->titleText();
        QVERIFY(axisTitles.contains(QStringLiteral("Log t (часов)")));
        QVERIFY(axisTitles.contains(QStringLiteral("Log N (отказов)")));
        // A third axis title sits beside the two log axes, so the chart has more than the plain x
        // and y axes.
        QVERIFY(axisTitles.contains(QStringLiteral("Выбывание из гарантии, %")));

        const std::pair<const char*, const char*> labels[] = {
            {"Label1", "Файл исходных данных:"},
            {"Label2", "Среднее количество объектов в гарантийный период"},
            {"Label3", "Количество независимых отказов 2-3 групп сложности"},
            {"meSredLabel", " Среднее время гарантии"},
            {"meSKOLabel", " СКО времени гарантии"},
            {"LabeledEdit2Label", "T fin временного ряда отказов"},
            {"LabeledEdit3Label", " Расч. время приработки"},
            {"Label9", "Файл данных времен окончания гарантии"},
            {"Label14", "Результат расчета массива времен окончания гарантии"},
            {"Label11", "Количество объектов анализа"},
            {"Label12", "Среднее время гарантии, ч."},
            {"Label13", "СКО времени гарантии, ч."},
            {"Label4", "Параметры оптимизации"},
            {"Label5", "Коэф-т уменьшения шага модели 1.1"},
            {"Label17", "Коэф-т уменьшения шага модели 1.2"},
            {"Label16", "Коэф-т уменьшения шага модели 2"},
            {"Label19", "Отображение после основного расчета, для нового файла перегрузить!"},
            {"Edit2Label", "Точность подбора"},
            {"Edit3Label", "Размер популяции"},
            {"NPokolenyLabel", "Число поколений"},
            {"Label18", "Ход расчета"},
            {"LabeledEdit1Label", "шт."},
            {"Label7", "Вероятность скрещивания"},
            {"Label8", "Вероятность мутаций"},
        };
        // QVERIFY2 puts the label's name into the failure text, so among 24 rows the missing one
        // is named.
        for (const auto& [name, caption] : labels) {
            auto* l = child<QLabel>(w, name);
            QVERIFY2(l, name);
            QCOMPARE(l->text(), QString::fromUtf8(caption));
        }
        // The tooltip checked here is a different text from the label's caption.
        QCOMPARE(child<QLabel>(w, "meSredLabel")->toolTip(), QStringLiteral("Среднее время наблюдений"));
    }

    // Covers two windows on the same settings file. The first finds no file, offers the sample,
    // and leaves the chosen path saved. The second reads that path back.
    void settingsFileOnFirstAndSecondStart() {
        const QString sample = QStringLiteral(TOVIMO_SAMPLE);
        {
            UiScope scope;
            AnalysisState st;
            TForm1 w(st, settings());
            // The sample path is given to the window only for the first-start dialog. Before any
            // dialog, FilePath shows the program's folder with native separators.
            w.setSampleFile(sample);
            QCOMPARE(child<QLineEdit>(w, "FilePath")->text(),
                     QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
            // The window's constructor alone does not create the settings file.
            QVERIFY(!QFile::exists(settings()));
            scope.ui.answers.push_back(sample);
            w.OpenFileStartClick();
            QCOMPARE(scope.ui.dialogs.size(), size_t(1));
            // The only recorded dialog starts on the sample and uses the data-file filter, which
            // accepts .txt and .rel.
            QCOMPARE(scope.ui.dialogs[0].start, sample); // the first start offers the sample
            QCOMPARE(scope.ui.dialogs[0].filter, QStringLiteral("файлы данных (txt,rel) (*.txt *.rel)"));
            QVERIFY(st.uk);
        }
        // The first window and its scope are already destroyed here, so whatever the window wrote
        // is on disk when QSettings reads it as an INI file under Path/ComStr.
        QSettings s(settings(), QSettings::IniFormat);
        QCOMPARE(s.value(QStringLiteral("Path/ComStr")).toString(), sample);
        {
            UiScope scope;
            AnalysisState st;
            TForm1 w(st, settings());
            QCOMPARE(child<QLineEdit>(w, "FilePath")->text(), sample);
            // No answer is queued, so the dialog is cancelled. It still must start on the saved
            // path, not on the sample or the program's folder.
            w.OpenFileStartClick(); // cancelled
            QCOMPARE(scope.ui.dialogs.at(0).start, sample);
        }
    }

    void unwritableSettingsFileDoesNotStopLoading() {
        // Creates an empty regular file so that a path under it cannot exist as a folder.
        QFile blocker(QDir(tmp_.path()).filePath(QStringLiteral("plain_file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The settings path goes through a regular file, so the settings file can never be created
        // there. Loading must still succeed with more than 300 records and no error box.
        const QString impossible = blocker.fileName() + QStringLiteral("/rel.txt"); // parent is a file
        Loaded l(impossible, QStringLiteral(TOVIMO_SAMPLE));
        QVERIFY(l.st.uk);
        QVERIFY(l.st.Kol_izw > 300);
        QVERIFY(l.scope.ui.errors.isEmpty());
    }

    // Return is tested in the path edit and in edits from both tab pages, the first tab's fields
    // and the genetic page's NPokoleny.
    void enterInAnEditOpensTheDataFile_data() {
        QTest::addColumn<QString>("edit");
        for (const char* name : {"FilePath", "meSred", "LabeledEdit3", "Edit1", "Edit2", "NPokoleny"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void enterInAnEditOpensTheDataFile() {
        QFETCH(QString, edit);
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        auto* e = w.findChild<QLineEdit*>(edit);
        const QString before = e->text();
        // Return in any of these edits opens the data-file dialog. Nothing is queued, so the
        // dialog is cancelled.
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(scope.ui.dialogs.size(), size_t(1));
        // the dialog was cancelled: nothing changed
        QCOMPARE(e->text(), before);
        // After the cancelled dialog, st.uk stays false and no message box appears, as before the
        // key press.
        QVERIFY(!st.uk);
        QVERIFY(scope.ui.messages.isEmpty());
    }

    // Loads the sample and checks the header fields, the grid and both chart series against the
    // loaded state.
    void loadFillsHeaderGridAndChart() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        TForm1& w = l.w;
        QVERIFY(l.scope.ui.messages.isEmpty());
        QCOMPARE(child<QLabel>(w, "Label10")->text(),
                 QStringLiteral("Насосная станция НС-2, гарантийный период 2023 г."));
        QCOMPARE(child<QLineEdit>(w, "FilePath")->text(), QStringLiteral(TOVIMO_SAMPLE));
        // The four summary edits come from the file: mean 3000, SKO 700, 1117 objects and 345
        // failures.
        QCOMPARE(child<QLineEdit>(w, "meSred")->text(), QStringLiteral("3000"));
        QCOMPARE(child<QLineEdit>(w, "meSKO")->text(), QStringLiteral("700"));
        QCOMPARE(child<QLineEdit>(w, "meKolAll")->text(), QStringLiteral("1117"));
        QCOMPARE(child<QLineEdit>(w, "meKolOtk")->text(), QStringLiteral("345"));
        // Loading replaces the start values 1.00025 and 0.0000001 of Edit5 and Edit2. num()
        // formats the expected text the same way for both.
        QCOMPARE(child<QLineEdit>(w, "Edit5")->text(), num(QStringLiteral("1.0005")));
        QCOMPARE(child<QLineEdit>(w, "Edit2")->text(), num(QStringLiteral("0.0000002")));
        QVERIFY(!child<QLineEdit>(w, "LabeledEdit2")->text().isEmpty());

        auto* grid = child<QTableView>(w, "Mass_List");
        // One grid row for each record counted in st.Kol_izw.
        QCOMPARE(grid->model()->rowCount(), l.st.Kol_izw);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" № отказа"));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Описание отказа"));
        QCOMPARE(cellText(grid, 0, 0), QStringLiteral("1"));
        QCOMPARE(grid->columnWidth(3), 1010);
        // The form's widths, widened where a header would be cut.
        const int formWidths[] = {65, 85, 200, 1010};
        // A column may be wider than the form's width but never narrower, and never narrower than
        // what its header text needs. The header text is given as the failure message so the cut
        // header is named.
        for (int c = 0; c < 4; ++c) {
            QVERIFY2(grid->columnWidth(c) >= formWidths[c], qPrintable(QString::number(c)));
            QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
        }

        QLineSeries* series1 = nullptr;
        QLineSeries* series2 = nullptr;
        // The two series are found by object name, since the chart's series list holds no fixed
        // order.
        for (QAbstractSeries* s : child<QChartView>(w, "Chart2")->chart()->series()) {
            if (s->objectName() == QLatin1String("Series1")) series1 = qobject_cast<QLineSeries*>(s);
            if (s->objectName() == QLatin1String("Series2")) series2 = qobject_cast<QLineSeries*>(s);
        }
        QVERIFY(series1 && series2);
        // Counts records with a time above 0. The axes are logarithmic, and only such records are
        // expected in Series1, so records at 0 h or below leave no point.
        int positive = 0;
        for (const Problems& p : l.st.MasProbl)
            positive += p.time > 0;
        QCOMPARE(series1->count(), positive);
        QCOMPARE(series1->color(), QColor(0x00, 0x80, 0x00));
        // Series2 holds just two points, the two ends of the fitted line. The next check puts its
        // first point on y = A_ln·x + B_ln, within 1e-9.
        QCOMPARE(series2->count(), 2);
        QCOMPARE(series2->color(), QColor(0xFF, 0x00, 0x00));
        QVERIFY(qAbs(series2->at(0).y() - (l.st.A_ln * series2->at(0).x() + l.st.B_ln)) < 1e-9);
    }

    // Loads 40 records, then 5. The grid must shrink to 5 rows and show the short file in its last
    // row, with no row left over from the long file.
    void gridKeepsNoRowsOfALongerSeries() {
        const QDir dir(tmp_.path());
        // writeDataFile is given 40 as the file's declared count and 40 records, so both agree.
        Loaded l(settings(), writeDataFile(dir, QStringLiteral("long.txt"), 40, records(40)));
        auto* grid = child<QTableView>(l.w, "Mass_List");
        QCOMPARE(grid->model()->rowCount(), 40);
        l.scope.ui.answers.push_back(writeDataFile(dir, QStringLiteral("short.txt"), 5, records(5)));
        l.w.OpenFileStartClick();
        QCOMPARE(grid->model()->rowCount(), 5);
        QCOMPARE(cellText(grid, 4, 1), QStringLiteral("500"));
    }

    // After a good load, a path that does not exist gives exactly one message box. st.uk goes
    // false and GettingData() reports false, so the earlier load no longer counts.
    void missingFileClearsTheLoadedFlag() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        l.scope.ui.answers.push_back(QDir(tmp_.path()).filePath(QStringLiteral("nowhere.txt")));
        l.w.OpenFileStartClick();
        QCOMPARE(l.scope.ui.messages, QStringList{QStringLiteral("Указанный файл не существует")});
        QVERIFY(!l.st.uk);
        QVERIFY(!l.w.GettingData());
    }

    // The failure count in the file header sets NPokoleny. Up to 500 gives 1500; 501 to 999 gives
    // 2000; 1000 to 99999 gives 4000; from 100000 the edit keeps the 777 typed before the load.
    void generationsPresetByTheFailureCount_data() {
        QTest::addColumn<int>("kolOtk");
        QTest::addColumn<QString>("generations");
        QTest::newRow("500") << 500 << "1500";
        QTest::newRow("501") << 501 << "2000";
        QTest::newRow("999") << 999 << "2000";
        QTest::newRow("1000") << 1000 << "4000";
        QTest::newRow("99999") << 99999 << "4000";
        QTest::newRow("100000 leaves it") << 100000 << "777";
    }

    // Each file holds only three records while its header declares kolOtk failures, so the
    // declared count decides the preset, not the number of records.
    void generationsPresetByTheFailureCount() {
        QFETCH(int, kolOtk);
        QFETCH(QString, generations);
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        // 777 is no preset value, so the "100000 leaves it" row can only pass if the load leaves
        // the edit as it was.
        child<QLineEdit>(w, "NPokoleny")->setText(QStringLiteral("777"));
        scope.ui.answers.push_back(
            writeDataFile(QDir(tmp_.path()), QStringLiteral("n.txt"), kolOtk, records(3)));
        w.OpenFileStartClick();
        QVERIFY(st.uk);
        QCOMPARE(child<QLineEdit>(w, "NPokoleny")->text(), generations);
    }

    // Chooses a warranty-times file after the sample and checks the group of warranty edits it
    // fills.
    void warrantyFileFillsTheLaw() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        const QString gar = QStringLiteral(TOVIMO_TEST_DATA "/gar_two.txt");
        l.scope.ui.answers.push_back(gar);
        l.w.SpeedButton1Click();
        QCOMPARE(l.scope.ui.dialogs.back().filter, QStringLiteral("Файл времен гарантии (gar*.txt)"));
        // Edit4 shows "/.." followed by the file name, not the full path of the file.
        QCOMPARE(child<QLineEdit>(l.w, "Edit4")->text(), QStringLiteral("/..gar_two.txt"));
        QCOMPARE(child<QLineEdit>(l.w, "MaskEdit1")->text(), QStringLiteral("2"));
        // The mean goes to meSred, while the SKO goes to MaskEditSKO, not to meSKO.
        QCOMPARE(child<QLineEdit>(l.w, "meSred")->text(), num(QStringLiteral("550.0")));
        QCOMPARE(child<QLineEdit>(l.w, "MaskEditSKO")->text(), num(QStringLiteral("141.421")));
        // a cancelled dialog changes nothing
        l.w.SpeedButton1Click();
        QCOMPARE(child<QLineEdit>(l.w, "Edit4")->text(), QStringLiteral("/..gar_two.txt"));
    }

    void badPrecisionNamesItsField() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        // Edit2's label reads "Точность подбора", which is the field named in the expected error.
        test::Child<QLineEdit>(l.w, "Edit2")->setText(QStringLiteral("abc"));
        // The genetic run is started by a real click, so it goes through the same slot a user
        // would trigger.
        QTest::mouseClick(test::Child<QPushButton>(l.w, "ToolBRunGenOptim"), Qt::LeftButton);
        QCOMPARE(l.scope.ui.errors,
                 QStringList{QStringLiteral("Поле «Точность подбора»: введите число\n'abc' is "
                                            "not a valid floating point value")});
        // After the conversion error the genetic run is not started, and Gen() reports false.
        QVERIFY(!l.w.Gen());
    }

    // "Контроль ИД" on a long series: every finding in one list, not a box each.
    void dataCheckFindingsComeInOneList() {
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        // 300 records at 10 h, 20 h and so on up to 3000 h, all described as "неизвестно", then
        // one record at 0 h. That makes 301 records, matching the count given to writeDataFile.
        QStringList recs;
        for (int i = 1; i <= 300; ++i)
            recs << QStringLiteral("%1\tнеизвестно").arg(i * 10);
        recs << QStringLiteral("0\tдвигатель");
        const QString file = writeDataFile(QDir(tmp_.path()), QStringLiteral("many.txt"), 301, recs);
        // CheckBox1 switches on the data check that runs during the load.
        test::Child<QCheckBox>(w, "CheckBox1")->setChecked(true);
        scope.ui.answers.push_back(file);
        // the grid behind the list shows the file being checked, not the one before
        QString gridWhileListed;
        // The hook fires while the findings list is on screen. It samples grid cell (0,1), so the
        // test can see whether the grid already holds the new file at that moment.
        scope.ui.onList = [&] { gridWhileListed = cellText(test::Child<QTableView>(w, "Mass_List"), 0, 1); };
        w.OpenFileStartClick();
        QVERIFY(st.uk);
        // "0" is the time of the file's 0-hour record. The window had no file before, so this
        // value can only come from the file being checked.
        QCOMPARE(gridWhileListed, QStringLiteral("0"));
        QVERIFY(scope.ui.messages.isEmpty());
        QCOMPARE(scope.ui.lists.size(), size_t(1));
        const QStringList& lines = scope.ui.lists.front();
        // 300 lines, one for each undetermined failure from 10 h to 3000 h, then one line for the
        // events without operating time. lines[299] is the 300th, the one at 3000 h.
        QCOMPARE(lines.size(), 301); // 300 undetermined failures and the events without operating time
        QCOMPARE(lines.front(), QStringLiteral("Неопределенный отказ при t=10 ч"));
        QCOMPARE(lines[299], QStringLiteral("Неопределенный отказ при t=3000 ч"));
        QVERIFY(lines.back().startsWith(QStringLiteral("События без наработки - не отказы")));
        // a single finding stays the ordinary box
        scope.ui.answers.push_back(
            writeDataFile(QDir(tmp_.path()), QStringLiteral("one.txt"), 2,
                          {QStringLiteral("100\tдвигатель"), QStringLiteral("200\tнечто")}));
        // The second file gives only one finding, the record at 200 h. It goes to an ordinary
        // message box, and the count of lists stays at 1.
        w.OpenFileStartClick();
        QCOMPARE(scope.ui.messages, QStringList{QStringLiteral("Неопределенный отказ при t=200 ч")});
        QCOMPARE(scope.ui.lists.size(), size_t(1));
    }

    // The warranty dialog opens where warranty files are, never on the data file.
    void warrantyDialogStartsInTheRightFolder() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        // With no warranty file chosen yet, the dialog starts in the folder of the data file, not
        // on the data file itself.
        l.w.SpeedButton1Click(); // cancelled
        QCOMPARE(l.scope.ui.dialogs.back().start, QFileInfo(QStringLiteral(TOVIMO_SAMPLE)).absolutePath());
        QVERIFY(QFileInfo(l.scope.ui.dialogs.back().start).isDir());
        const QString gar = QStringLiteral(TOVIMO_TEST_DATA "/gar_two.txt");
        l.scope.ui.answers.push_back(gar);
        // After a warranty file is chosen, the next warranty dialog should start on that file.
        l.w.SpeedButton1Click();
        // a data file opened since does not move it away from the last warranty file
        l.scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        // Loading a data file again must not move where the warranty dialog starts.
        l.w.OpenFileStartClick();
        l.w.SpeedButton1Click();
        QCOMPARE(l.scope.ui.dialogs.back().start, gar);
        QCOMPARE(l.scope.ui.dialogs.back().filter, QStringLiteral("Файл времен гарантии (gar*.txt)"));
    }

    // Another data file: the warranty group and the genetic model of the last
    // file are gone; the other models stay on display.
    void loadingAnotherFileClearsWhatNoLongerApplies() {
        // Uses AppWindows rather than a lone TForm1, so the result window Form5 and the shared
        // state take part.
        UiScope scope;
        AppWindows app(settings());
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        app.Form1.OpenFileStartClick();
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_TEST_DATA "/gar_two.txt"));
        app.Form1.SpeedButton1Click();
        QVERIFY(!test::Child<QLineEdit>(app.Form1, "MaskEdit1")->text().isEmpty());
        // Marks two model slots as finished and gives the genetic slot a value, so the second load
        // has something to clear.
        app.state.MPirsS.Executed = true;
        app.state.MGenet.Executed = true;
        app.state.MGenet.K_powtor = 1.4;
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        app.Form1.OpenFileStartClick();
        // All four warranty edits must be empty after the second load; the failure message names
        // the edit that is not.
        for (QLineEdit* e :
             {test::Child<QLineEdit>(app.Form1, "Edit4"), test::Child<QLineEdit>(app.Form1, "MaskEdit1"),
              test::Child<QLineEdit>(app.Form1, "MaskEditSrednee"),
              test::Child<QLineEdit>(app.Form1, "MaskEditSKO")})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(test::Child<QLabel>(app.Form1, "Label15")->text().isEmpty());
        // Both slots that were marked finished are cleared by the second load.
        QVERIFY(!app.state.MGenet.Executed);
        QVERIFY(!app.state.MPirsS.Executed); // every model belonged to the first file
        // Rebuilds the histogram for the reloaded file and fills one slot, so Form5 has exactly
        // one finished model to list.
        hist_Format(app.state);
        fitForDisplay(app.state, app.state.MPirsS);
        app.Form5.DiaStart();
        QCOMPARE(app.Form5.cellText(0, 1), QStringLiteral("Пирсона/спир.спуск"));
        QCOMPARE(app.Form5.cellText(0, 2), QStringLiteral("Данные эксплуатации"));
        // No cell of the first result row may name the genetic model, whatever column it would
        // appear in.
        for (int c = 0; c < app.Form5.Result_Grid->columnCount(); ++c)
            QVERIFY(app.Form5.cellText(0, c) != QStringLiteral("Генетическая"));
    }

    // A cleared path stops the run at once. One message appears; there is no result window, no
    // beep and no busy state, and MPirsS stays unfinished.
    void emptyPathStopsTheRun() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        child<QLineEdit>(l.w, "FilePath")->clear();
        QTest::mouseClick(child<QPushButton>(l.w, "bbRaschet"), Qt::LeftButton);
        QCOMPARE(l.scope.ui.messages, QStringList{QStringLiteral("Не указан путь к файлу исходных данных")});
        QCOMPARE(l.diaStarts, 0);
        QCOMPARE(l.scope.ui.beeps, 0);
        QVERIFY(!l.scope.ui.busy);
        QVERIFY(!l.st.MPirsS.Executed);
    }

    // Before any data file, both runs ask for one in Russian, whatever the
    // (still empty) edits hold; after a failed opening a run stops silently.
    void noDataStopsTheRun_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("editsFilled");
        QTest::newRow("Расчет, edits empty") << "bbRaschet" << false;
        QTest::newRow("Расчет, edits filled") << "bbRaschet" << true;
        QTest::newRow("genetic, edits empty") << "ToolBRunGenOptim" << false;
    }

    // Runs before any file was opened. The same single message is expected whether or not the
    // summary edits hold numbers.
    void noDataStopsTheRun() {
        QFETCH(QString, button);
        QFETCH(bool, editsFilled);
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        int diaStarts = 0;
        w.setDiaStart([&] { ++diaStarts; });
        if (editsFilled) {
            child<QLineEdit>(w, "meSred")->setText(QStringLiteral("3000"));
            child<QLineEdit>(w, "meSKO")->setText(QStringLiteral("700"));
            child<QLineEdit>(w, "LabeledEdit2")->setText(QStringLiteral("5000"));
        }
        // The button is found by the row's name, so the same body covers both run buttons.
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(scope.ui.messages,
                 QStringList{QStringLiteral("Сначала выберите файл исходных данных кнопкой «Путь»")});
        QVERIFY(scope.ui.errors.isEmpty());
        QCOMPARE(diaStarts, 0);
        QVERIFY(!scope.ui.busy);
        // runActive() stays false, so no run was left marked active after the early stop.
        QVERIFY(!w.runActive());
    }

    // A loaded series with no failure above 0 h: both runs say so in Russian,
    // not with a conversion error of the empty T fin edit.
    void seriesWithoutOperatingTimeStopsTheRun_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("message");
        const QString noRecord = QStringLiteral("В ряду отказов нет ни одной записи: расчет невозможен");
        const QString noTime =
            QStringLiteral("В ряду отказов нет отказов с наработкой больше 0: расчет невозможен");
        const QStringList zeroTimes{QStringLiteral("0\tдвигатель"), QStringLiteral("-5\tнасос")};
        QTest::newRow("Расчет, no record") << "bbRaschet" << QStringList() << noRecord;
        QTest::newRow("Расчет, times 0 and below") << "bbRaschet" << zeroTimes << noTime;
        QTest::newRow("genetic, no record") << "ToolBRunGenOptim" << QStringList() << noRecord;
        QTest::newRow("genetic, times 0 and below") << "ToolBRunGenOptim" << zeroTimes << noTime;
    }

    // The file declares 2 failures but holds either no record or only records at 0 h and -5 h. The
    // load still succeeds; the run then gives the row's message instead of a conversion error.
    void seriesWithoutOperatingTimeStopsTheRun() {
        QFETCH(QString, button);
        QFETCH(QStringList, records);
        QFETCH(QString, message);
        const QString file = writeDataFile(QDir(tmp_.path()), QStringLiteral("no_time.txt"), 2, records);
        Loaded l(settings(), file);
        QVERIFY(l.st.uk);
        // Messages from the load are cleared so that only the run's message is compared.
        l.scope.ui.messages.clear();
        child<QCheckBox>(l.w, "BoxPravd")->setChecked(true);
        QTest::mouseClick(l.w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(l.scope.ui.messages, QStringList{message});
        // The failure message lists every error box, so an unexpected conversion error is shown in
        // full.
        QVERIFY2(l.scope.ui.errors.isEmpty(), qPrintable(l.scope.ui.errors.join('\n')));
        QCOMPARE(l.diaStarts, 0);
        QVERIFY(!l.scope.ui.busy);
        QVERIFY(!l.w.runActive());
    }

    // After a failed open, a click on the run button stops with no message, no error and no result
    // window.
    void afterAFailedOpeningTheRunStopsSilently() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        l.scope.ui.answers.push_back(QDir(tmp_.path()).filePath(QStringLiteral("nowhere.txt")));
        l.w.OpenFileStartClick();
        // The "file does not exist" message from the failed open is cleared first, so any message
        // left would have come from the click.
        l.scope.ui.messages.clear();
        QTest::mouseClick(test::Child<QPushButton>(l.w, "bbRaschet"), Qt::LeftButton);
        QVERIFY(l.scope.ui.messages.isEmpty());
        QVERIFY(l.scope.ui.errors.isEmpty());
        QCOMPARE(l.diaStarts, 0);
    }

    // Each row puts a bad text into one of the run's four edits, in the order the run reads them.
    // The texts are a trailing letter, the letter O in place of zeros, an empty edit, and a
    // thousands space. The field is the label shown in the error.
    void badNumberInEachRunEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("field");
        QTest::newRow("meSred") << "meSred"
                                << "3000x"
                                << "Среднее время гарантии";
        QTest::newRow("meSKO") << "meSKO"
                               << "7OO"
                               << "СКО времени гарантии";
        QTest::newRow("LabeledEdit2") << "LabeledEdit2"
                                      << ""
                                      << "T fin временного ряда отказов";
        QTest::newRow("LabeledEdit3") << "LabeledEdit3"
                                      << "1 000"
                                      << "Расч. время приработки";
    }

    void badNumberInEachRunEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, bad);
        QFETCH(QString, field);
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        // the edits before the bad one hold new values, which the run keeps
        child<QLineEdit>(l.w, "meSred")->setText(num(QStringLiteral("2500.5")));
        child<QLineEdit>(l.w, "meSKO")->setText(num(QStringLiteral("650.25")));
        child<QLineEdit>(l.w, "LabeledEdit2")->setText(QStringLiteral("5000"));
        // Only the row's edit gets the bad text; the ones before it keep the valid values set
        // above.
        l.w.findChild<QLineEdit*>(edit)->setText(bad);
        QTest::mouseClick(child<QPushButton>(l.w, "bbRaschet"), Qt::LeftButton);
        // a Russian first line names the field; the conversion text follows as it is
        QCOMPARE(l.scope.ui.errors,
                 QStringList{QStringLiteral("Поле «%1»: введите число\n'%2' is not a valid "
                                            "floating point value")
                                 .arg(field, bad)});
        QVERIFY(l.scope.ui.messages.isEmpty());
        QCOMPARE(l.diaStarts, 0);
        QVERIFY(!l.scope.ui.busy);
        // The run reads the edits in order and keeps what it read before the failure. For every
        // row except meSred, st.Sred is 2500.5. Only the LabeledEdit3 row is also past meSKO, so
        // only there is st.SKO 650.25.
        if (edit != QLatin1String("meSred")) QCOMPARE(l.st.Sred, 2500.5);
        if (edit == QLatin1String("LabeledEdit3")) QCOMPARE(l.st.SKO, 650.25);
    }

    void calculationRunPresentsAndBeeps() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        child<QCheckBox>(l.w, "BoxNewton")->setChecked(true); // the two quick fits
        // The run continues after the click returns, so the test waits on calculationRunning() for
        // up to 120 s.
        QTest::mouseClick(child<QPushButton>(l.w, "bbRaschet"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!l.w.calculationRunning(), 120000);
        QVERIFY2(l.scope.ui.errors.isEmpty(), qPrintable(l.scope.ui.errors.join('\n')));
        // A finished run presents its results once, beeps once and is busy exactly once, with the
        // busy state cleared again.
        QCOMPARE(l.diaStarts, 1);
        QCOMPARE(l.scope.ui.beeps, 1);
        QCOMPARE(l.scope.ui.busyTimes, 1);
        QVERIFY(!l.scope.ui.busy);
        // SpirSpusk is on by default and BoxNewton was added, so these two slots finish.
        // BoxSmirnow stayed off, so MSmirn does not.
        QVERIFY(l.st.MPirsS.Executed && l.st.MPirsN.Executed);
        QVERIFY(!l.st.MSmirn.Executed);
        // every line of the run reached the memo
        const QStringList memo = child<QPlainTextEdit>(l.w, "Memo2")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(memo.size(), int(l.w.form().Memo2.size()));
        QVERIFY(memo.size() > 3);
    }

    void timingTestShowsTheElapsedTime() {
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        // The clock moves 3725 s between the two readings, which is 1 h 2 min 5 s, so the message
        // must contain "02:05" for its minutes and seconds.
        StepClock clock(3725.0); // 1 h 2 min 5 s between the two readings
        w.setClock(&clock);
        // The timing test runs with a count of 1000, which keeps the run short.
        w.setTimingCount(1000);
        QTest::mouseClick(child<QPushButton>(w, "Button1"), Qt::LeftButton);
        // on a worker: the click returns at once, the run controls wait for it
        QVERIFY(scope.ui.messages.isEmpty());
        // These checks run right after the click, before the worker has finished. The run is
        // marked active, Расчет is disabled and the status label is shown.
        QVERIFY(w.runActive());
        QVERIFY(!child<QPushButton>(w, "bbRaschet")->isEnabled());
        QVERIFY(!test::Child<QLabel>(w, "RunStatus")->isHidden());
        // QTRY_COMPARE keeps processing events until the worker's single message arrives. After
        // that the run is inactive and Расчет is enabled again.
        QTRY_COMPARE(scope.ui.messages.size(), 1);
        QVERIFY(!w.runActive());
        QVERIFY(child<QPushButton>(w, "bbRaschet")->isEnabled());
        const QString m = scope.ui.messages[0];
        QVERIFY2(m.startsWith(QStringLiteral("Время расчета 100 млн ")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("02:05")), qPrintable(m));
    }

    void expandCallsTheLogLogWindow() {
        UiScope scope;
        AnalysisState st;
        TForm1 w(st, settings());
        int expands = 0;
        // The callback replaces what Expand opens, so the click can be counted without opening
        // another window.
        w.setExpand([&] { ++expands; });
        QTest::mouseClick(child<QPushButton>(w, "Button2"), Qt::LeftButton);
        QCOMPARE(expands, 1);
    }

    // From its smallest size up, with the sample loaded, every control of
    // either page shows whole and none lies on another; the smallest size
    // fits a small screen. From the design width on, the log-log chart
    // stands at the top right, right of the data summary.
    void everyControlWholeAtEverySize_data() {
        // The 1x1 rows ask for the window's minimum size. The rows at kMainWideFrom−1 and at
        // kMainWideFrom sit on either side of the width where the chart moves.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        QTest::newRow("smallest, page 1") << QSize(1, 1) << 0;
        QTest::newRow("smallest, page 2") << QSize(1, 1) << 1;
        QTest::newRow("1100x760, page 1") << QSize(1100, 760) << 0;
        QTest::newRow("1280x800, page 1") << QSize(1280, 800) << 0;
        QTest::newRow("1299x760, page 1") << QSize(kMainWideFrom - 1, 760) << 0;
        QTest::newRow("1300x760, page 1") << QSize(kMainWideFrom, 760) << 0;
        QTest::newRow("1300x760, page 2") << QSize(kMainWideFrom, 760) << 1;
        QTest::newRow("1366x700, page 1") << QSize(1366, 700) << 0;
        QTest::newRow("design, page 1") << QSize(1420, 816) << 0;
        QTest::newRow("design, page 2") << QSize(1420, 816) << 1;
        QTest::newRow("1600x1000, page 1") << QSize(1600, 1000) << 0;
    }

    void everyControlWholeAtEverySize() {
        QFETCH(QSize, size);
        QFETCH(int, page);
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        test::Child<QTabWidget>(l.w, "PageControl")->setCurrentIndex(page);
        l.w.showNormal();
        // The first resize only reaches what the layout allows; the second starts from there, as a
        // continued drag does.
        for (int step = 0; step < 2; ++step) { // as a user drags: once to what the window allows, then on
            l.w.resize(size);
            QCoreApplication::processEvents();
        }
        const QSize shown = l.w.size();
        // A 1x1 request is clamped to the minimum size. That size must fit inside
        // kMainMinimumBound and equal minimumSize(); every other size must be shown exactly.
        if (size == QSize(1, 1)) {
            QVERIFY2(shown.width() <= kMainMinimumBound.width() &&
                         shown.height() <= kMainMinimumBound.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
            QCOMPARE(l.w.minimumSize(), shown);
        } else {
            QCOMPARE(shown, size);
        }
        // layoutFaults lists every control it finds cut off or overlapping; all of them appear in
        // the failure text.
        const QStringList faults = layoutFaults(&l.w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QRect chart = test::Child<QChartView>(l.w, "Chart2")->geometry();
        const QRect panel(test::Child<QFrame>(l.w, "Panel1")->mapTo(l.w.centralWidget(), QPoint(0, 0)),
                          test::Child<QFrame>(l.w, "Panel1")->size());
        // The chart stands right of Panel1 and starts above Panel1's bottom exactly when the shown
        // width is at least kMainWideFrom. At 1299 px both parts must be false.
        QCOMPARE(chart.left() > panel.right() && chart.top() < panel.bottom(),
                 shown.width() >= kMainWideFrom);
    }

    // The layout at a size is the same however the window came to it: shown
    // at that size, back from maximised, grown from its smallest size, or
    // shrunk from a larger one.
    void sameLayoutHoweverTheWindowGotThere_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide 1366x760") << QSize(1366, 760);
        QTest::newRow("narrow 1100x760") << QSize(1100, 760);
        QTest::newRow("design") << QSize(1420, 816);
        QTest::newRow("smallest") << QSize(1, 1);
    }

    void sameLayoutHoweverTheWindowGotThere() {
        QFETCH(QSize, size);
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        // Resizes twice with event processing in between, as in everyControlWholeAtEverySize, so
        // both tests reach a size the same way.
        auto resizeTo = [&](const QSize& s) {
            for (int step = 0; step < 2; ++step) { // as a user drags: to what the window allows, then on
                l.w.resize(s);
                QCoreApplication::processEvents();
            }
        };
        // Records the window size, then the position relative to the window and the size of each
        // visible child that has an object name. Unnamed helper widgets are left out.
        auto layoutNow = [&] {
            QStringList where;
            where << QStringLiteral("window %1x%2").arg(l.w.width()).arg(l.w.height());
            for (const QWidget* c : l.w.findChildren<QWidget*>())
                if (!c->objectName().isEmpty() && c->isVisibleTo(&l.w))
                    where << QStringLiteral("%1 %2,%3 %4x%5")
                                 .arg(c->objectName())
                                 .arg(c->mapTo(&l.w, QPoint(0, 0)).x())
                                 .arg(c->mapTo(&l.w, QPoint(0, 0)).y())
                                 .arg(c->width())
                                 .arg(c->height());
            return where;
        };
        // Compares the two lists line by line by index and pairs the lines that differ with
        // "then". A line missing from the shorter list compares as an empty string.
        auto differences = [](const QStringList& a, const QStringList& b) {
            QStringList d;
            for (int i = 0; i < std::max(a.size(), b.size()); ++i)
                if (a.value(i) != b.value(i)) d << a.value(i) + QStringLiteral("  then  ") + b.value(i);
            return d.join(QLatin1Char('\n'));
        };
        l.w.showNormal();
        resizeTo(size);
        const QStringList direct = layoutNow();

        l.w.showMaximized();
        QCoreApplication::processEvents();
        // the whole screen but for the frame
        QTRY_VERIFY(l.w.width() > l.w.screen()->availableSize().width() - 10 &&
                    l.w.height() > l.w.screen()->availableSize().height() - 10);
        l.w.showNormal();
        QCoreApplication::processEvents();
        resizeTo(size);
        const QStringList restored = layoutNow();
        QVERIFY2(restored == direct, qPrintable(differences(direct, restored)));

        // Going through the 1x1 minimum first means the window grows to the size instead of being
        // set to it directly.
        resizeTo(QSize(1, 1));
        resizeTo(size);
        const QStringList grown = layoutNow();
        QVERIFY2(grown == direct, qPrintable(differences(direct, grown)));

        // 1600x1000 is larger than every row's size, so the window shrinks to reach the size.
        resizeTo(QSize(1600, 1000));
        resizeTo(size);
        const QStringList shrunk = layoutNow();
        QVERIFY2(shrunk == direct, qPrintable(differences(direct, shrunk)));
    }

    // At the window's smallest size the progress memo still shows six lines
    // of the run's progress.
    void memoShowsSixLinesAtTheSmallestSize() {
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        l.w.showNormal();
        for (int step = 0; step < 2; ++step) {
            l.w.resize(1, 1);
            QCoreApplication::processEvents();
        }
        const auto* memo = child<QPlainTextEdit>(l.w, "Memo2");
        const int margins = 2 * qCeil(memo->document()->documentMargin());
        // Counts the whole lines that fit in the viewport once both document margins are taken
        // off. For example, a 110 px viewport with a 4 px margin and a 16 px line spacing gives
        // (110−8)/16 = 6 lines.
        const int lines = (memo->viewport()->height() - margins) / QFontMetrics(memo->font()).lineSpacing();
        QVERIFY2(
            lines >= 6,
            qPrintable(QStringLiteral("%1 lines at %2x%3").arg(lines).arg(l.w.width()).arg(l.w.height())));
    }

    // "Expand" stands inside the chart's frame, below its plot and axis
    // titles, at every arrangement of the chart.
    void expandStaysInsideTheChartFrame_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(1, 1);
        QTest::newRow("narrow 1100x760") << QSize(1100, 760);
        QTest::newRow("design") << QSize(1420, 816);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }

    void expandStaysInsideTheChartFrame() {
        QFETCH(QSize, size);
        Loaded l(settings(), QStringLiteral(TOVIMO_SAMPLE));
        l.w.showNormal();
        for (int step = 0; step < 2; ++step) {
            l.w.resize(size);
            QCoreApplication::processEvents();
        }
        auto* view = child<QChartView>(l.w, "Chart2");
        QChart* chart = view->chart();
        qreal left, top, right, bottom;
        // The layout's contents margins separate the chart's background rectangle from the frame
        // that is drawn.
        chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
        // the frame: the chart's background; inside it, the margins around what the chart draws
        const QRectF frame = chart->mapRectToScene(chart->rect()).adjusted(left, top, -right, -bottom);
        // Taking the chart's own margins off the frame gives the area where titles, axes and the
        // plot are drawn.
        const QRectF drawn = frame.adjusted(chart->margins().left(), chart->margins().top(),
                                            -chart->margins().right(), -chart->margins().bottom());
        // The button's geometry is mapped into scene coordinates, so it can be compared with the
        // chart rectangles, which are already in the scene.
        const QRectF button = view->mapToScene(child<QPushButton>(l.w, "Button2")->geometry()).boundingRect();
        // The frame is shrunk by 1 px on each side, so the button must lie strictly inside it, not
        // on its edge.
        QVERIFY2(frame.adjusted(1, 1, -1, -1).contains(button),
                 qPrintable(QStringLiteral("button %1,%2 %3x%4 in frame %5,%6 %7x%8")
                                .arg(button.x())
                                .arg(button.y())
                                .arg(button.width())
                                .arg(button.height())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        // The button may not touch the drawn area, the plot included, which keeps it clear of the
        // axis titles as well as the data.
        QVERIFY(!drawn.intersects(button));
        QVERIFY(!chart->plotArea().intersects(button));
    }

    // Runs the whole program's windows together. Form5 stays hidden after a load, appears once a
    // run finishes with a filled first row, and Expand opens the window held in LNview.
    void programWindowsAreWiredTogether() {
        UiScope scope;
        AppWindows app(settings());
        scope.ui.answers.push_back(QStringLiteral(TOVIMO_SAMPLE));
        app.Form1.show();
        app.Form1.OpenFileStartClick();
        QVERIFY(!app.Form5.isVisible());
        QTest::mouseClick(test::Child<QPushButton>(app.Form1, "bbRaschet"), Qt::LeftButton);
        // The run continues after the click returns, so the test waits on calculationRunning() for
        // up to 120 s.
        QTRY_VERIFY_WITH_TIMEOUT(!app.Form1.calculationRunning(), 120000);
        QVERIFY(app.state.MPirsS.Executed);
        QVERIFY(app.Form5.isVisible()); // the run's results refresh
        QVERIFY(!app.Form5.cellText(0, 1).isEmpty());
        QTest::mouseClick(test::Child<QPushButton>(app.Form1, "Button2"), Qt::LeftButton);
        // After the Expand click LNview must be set; closing it leaves no extra window for the
        // next test.
        QVERIFY(LNview); // "Expand"
        LNview->close();
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
