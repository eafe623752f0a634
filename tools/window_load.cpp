// Measures the main window on a large data file: starts the program's windows
// as the program does (maximised), loads the file as "Путь" does, lets the
// window draw it, prints the load's time and the memo's last line, and quits.
// With a second argument it photographs the screen (ImageMagick's `import`)
// before quitting. With --windows instead it goes on as a user would: how
// soon "Отмена" ends model 2 and model 3, then the results window after a
// run, the causes window and the forecast window, each timed from its
// opening until it is drawn, with the longest the window was kept from its
// events while their computations ran. Run under a virtual X server or
// offscreen, e.g.:
//
//   /usr/bin/time -f "%e s %M KB" xvfb-run -s "-screen 0 1600x1000x24"
//       build/gui/window_load /tmp/big/big.txt docs/screenshots/main_million.png
//   build/gui/window_load /tmp/big/big.txt --windows
#include "core/fit/fit_clock.h"
#include "core/state/run_inputs.h"
#include "gui/windows/app_windows.h"
#include "gui/windows/causes_window.h"
#include "gui/windows/forecast_window.h"
#include "tests/gui/window_controls.h"
#include "tools/scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace tovimo;
using namespace tovimo::tools;

namespace {

// The process's resident memory now and at its peak, in MB (Linux).
QString memoryText() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    QString rss, peak;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto kb = [&] {
            return QString::number(line.simplified().split(' ').value(1).toLongLong() / 1024);
        };
        if (line.startsWith("VmRSS:")) rss = kb();
        if (line.startsWith("VmHWM:")) peak = kb();
    }
    return QStringLiteral("resident %1 MB, peak %2 MB").arg(rss, peak);
}

// The longest gap between the ticks of a 20 ms timer: how long the window
// could not answer the user.
class PauseProbe {
  public:
    PauseProbe() {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        timer_.start(20);
    }
    qint64 longest() const { return std::max(longest_, since_.elapsed()); }

  private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

double secondsOf(const QElapsedTimer& t) {
    return double(t.elapsed()) / 1000;
}

// Starts a run of the ticked fit, lets it work `seconds`, presses "Отмена"
// and prints how soon the run ended and the memo's last line.
void cancelAfter(TForm1& main, const char* box, const char* name, int seconds) {
    for (const char* b : {"SpirSpusk", "BoxNewton", "BoxSmirnow", "BoxPravd"})
        tovimo::test::Child<QCheckBox>(main, b)->setChecked(QByteArray(b) == box);
    tovimo::test::Child<QPushButton>(main, "bbRaschet")->click();
    settle(seconds * 1000);
    std::printf("%s: after %d s: %s\n", name, seconds,
                qPrintable(tovimo::test::Child<QLabel>(main, "RunStatus")->text()));
    QElapsedTimer stop;
    stop.start();
    tovimo::test::Child<QPushButton>(main, "RunCancel")->click();
    waitFor([&] { return !main.calculationRunning(); }, 600);
    std::printf(
        "%s: ended %.2f s after \"Отмена\"; memo: %s\n", name, secondsOf(stop),
        qPrintable(tovimo::test::Child<QPlainTextEdit>(main, "Memo2")->toPlainText().split('\n').last()));
}

// A window with a computation: shown and asked to compute, timed until drawn,
// then until its result is drawn, with the longest pause meanwhile.
template <class Window> void timeWindow(const char* name, Window& w, const std::function<void()>& start) {
    PauseProbe probe;
    QElapsedTimer opened;
    opened.start();
    w.show();
    start();
    w.repaint();
    std::printf("%s: opened and drawn in %.2f s\n", name, secondsOf(opened));
    waitFor([&] { return !w.busy(); }, 3600);
    w.repaint();
    std::printf("%s: result drawn %.2f s after opening; longest pause of the windows %lld ms; %s\n", name,
                secondsOf(opened), static_cast<long long>(probe.longest()),
                qPrintable(w.Summary->text().left(120)));
}

void measureWindows(AppWindows& windows) {
    TForm1& main = windows.Form1;
    cancelAfter(main, "BoxSmirnow", "model 2", 5);
    cancelAfter(main, "BoxPravd", "model 3", 20);

    // a run of model 1.1 whose search ends at once: the results window's refresh is what is timed
    StepClock clock(2);
    main.setClock(&clock);
    for (const char* b : {"SpirSpusk", "BoxNewton", "BoxSmirnow", "BoxPravd"})
        tovimo::test::Child<QCheckBox>(main, b)->setChecked(QByteArray(b) == "SpirSpusk");
    tovimo::test::Child<QPushButton>(main, "bbRaschet")->click();
    waitFor([&] { return !main.calculationRunning(); }, 3600);
    {
        PauseProbe probe;
        QElapsedTimer opened;
        opened.start();
        windows.Form5.DiaStart();
        windows.Form5.repaint();
        std::printf("results window: refreshed and drawn in %.2f s\n", secondsOf(opened));
    }
    main.setClock(nullptr);
    // the results window shares its shown state with the windows it opens, copied once at its refresh
    const auto st = std::make_shared<const AnalysisState>(windows.state);
    const char sep = main.form().decimalSeparator;
    const LikelihoodSettings settings = LikelihoodSettingsFromForm(main.form());
    TCausesWindow causes;
    timeWindow("causes window", causes, [&] { causes.compute(st, settings, sep); });
    causes.hide();
    TForecastWindow forecast;
    timeWindow("forecast window", forecast, [&] {
        forecast.setSource(st, settings, 0, {}, sep);
        forecast.btnCalcClick();
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Анализ надежности"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_load DATA_FILE [SCREENSHOT.png | --windows]\n");
        return 2;
    }
    ScriptedUi ui(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    SetUi(&ui);
    QTemporaryDir settings;
    AppWindows windows(settings.filePath(QStringLiteral("rel.txt")));
    TForm1& main = windows.Form1;
    main.showMaximized();
    settle(300);
    std::printf("before loading: %s\n", qPrintable(memoryText()));

    QElapsedTimer shown;
    shown.start();
    const std::clock_t cpu = std::clock();
    main.OpenFileStartClick();
    main.repaint(); // the grid, chart and memo of the series drawn once
    const double seconds = double(shown.elapsed()) / 1000;
    // on a shared machine the processor time tells the work apart from the waiting
    std::printf("records %zu, loaded and drawn in %.2f s (processor time %.2f s)\n",
                main.state().MasProbl.size(), seconds, double(std::clock() - cpu) / CLOCKS_PER_SEC);
    std::printf("after loading: %s\n", qPrintable(memoryText()));
    std::printf("memo: %s\n", qPrintable(tovimo::test::Child<QPlainTextEdit>(main, "Memo2")
                                             ->toPlainText()
                                             .split(QLatin1Char('\n'))
                                             .last()));
    if (argc > 2 && QByteArray(argv[2]) == "--windows") {
        measureWindows(windows);
        std::printf("at the end: %s\n", qPrintable(memoryText()));
    } else if (argc > 2) {
        settle(500);
        const int rc =
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         QString::fromLocal8Bit(argv[2])});
        std::printf("%s %s\n", rc == 0 ? "wrote" : "FAILED", argv[2]);
    }
    return 0;
}
