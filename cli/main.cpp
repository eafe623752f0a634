// tovimo-cli: the analysis without windows.
#include "cli/charts_option.h"
#include "cli/commands.h"
#include "cli/help_formatter.h"
#include "cli/report_option.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <iostream>
#include <limits>
#include <memory>

namespace {

// A number inside (low, high]; the refusal in Russian, as the program's other messages.
CLI::Validator Above(double low, double high = std::numeric_limits<double>::max()) {
    // The check parses the text with CLI11's lexical_cast; an empty answer accepts it, any other
    // text is the refusal shown. Example: Above(0.5, 0.999) on "1" parses to 1, fails v <= high
    // and answers the two-bound message; on "0.95" it answers empty.
    return CLI::Validator(
        [low, high](std::string& s) -> std::string {
            double v = 0;
            if (CLI::detail::lexical_cast(s, v) && v > low && v <= high) return {};
            // The two-bound wording is used only when an upper bound was given: the default high
            // is the largest double, so Above(0) on "-3" falls through to the positive-number
            // wording.
            if (high < std::numeric_limits<double>::max())
                return "нужно число больше " + CLI::detail::to_string(low) + " и не больше " +
                       CLI::detail::to_string(high) + ", а не «" + s + "»";
            return "нужно положительное число, а не «" + s + "»";
        },
        "ЧИСЛО");
}

// A whole number within [low, high], refused in Russian.
CLI::Validator WholeWithin(long long low, long long high) {
    // Bounds are inclusive, unlike Above: WholeWithin(1, 600) accepts "1" and "600" and refuses
    // "0" or "601" with the range in the message; text that does not cast to long long is refused
    // the same way.
    return CLI::Validator(
        [low, high](std::string& s) -> std::string {
            long long v = 0;
            if (CLI::detail::lexical_cast(s, v) && v >= low && v <= high) return {};
            return "нужно целое число от " + std::to_string(low) + " до " + std::to_string(high) +
                   ", а не «" + s + "»";
        },
        "ЦЕЛОЕ");
}

} // namespace

// Declares six subcommands, each binding its options into its own options struct, parses the
// command line once, then hands the filled struct of the one subcommand given to its Run function,
// whose result is the exit status.
int main(int argc, char** argv) {
    using namespace tovimo::cli;
    // The first string is the description shown by --help, the second the program name used in
    // usage lines.
    CLI::App app{"Tovimo: анализ надежности по цензурированному ряду отказов", "tovimo-cli"};
    // before the commands: each takes the program's formatter when it is added
    app.formatter(std::make_shared<HelpFormatter>());
    // TOVIMO_VERSION is joined to the literal at compile time, so it must be defined as a string
    // literal when building.
    app.set_version_flag("--version", "tovimo-cli " TOVIMO_VERSION, "версия программы");
    // Exactly one subcommand: none or a second one is a parse error, which the catch below turns
    // into kUsage.
    app.require_subcommand(1);
    // The text app.exit prints for a parse error: CLI11's own message followed by a pointer to
    // --help.
    app.failure_message(
        [](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\nСправка: --help\n"; });

    // Options not given on the command line keep the values the struct starts with; add_option
    // writes only those that appear.
    AnalyzeOptions a;
    // Of analyze's options only --mle-k, --law and --mle-window are checked at parse time; every
    // other value reaches RunAnalyze as converted, unchecked.
    auto* an = app.add_subcommand("analyze", "Загрузка файла отказов, расчет моделей и таблица результатов");
    // A positional argument: the first word after analyze that is not an option; without it
    // parsing fails.
    an->add_option("DATA_FILE", a.dataFile, "файл исходных данных")->required();
    an->add_option("--warranty", a.warrantyFile, "файл времен окончания гарантии");
    an->add_option("--mean", a.mean, "среднее время гарантии, ч");
    an->add_option("--sd", a.sd, "СКО времени гарантии, ч");
    an->add_option("--t-fin", a.tFin, "T fin временного ряда отказов, ч");
    an->add_option("--run-in", a.runIn, "расчетное время приработки, ч");
    an->add_option("--models", a.models, "spiral,newton,smirnov,genetic,mle или none");
    an->add_option("--criterion", a.criterion, "способ подбора параметров: 0, 1 или 2");
    an->add_flag("--fit-mean", a.fitMean, "подбор среднего времени гарантии");
    an->add_flag("--fit-sd", a.fitSd, "подбор СКО времени гарантии");
    an->add_option("--factor-spiral", a.factorSpiral, "коэффициент уменьшения шага модели 1.1");
    an->add_option("--factor-newton", a.factorNewton, "коэффициент уменьшения шага модели 1.2");
    an->add_option("--factor-smirnov", a.factorSmirnov, "коэффициент уменьшения шага модели 2");
    an->add_option("--precision", a.precision, "точность подбора генетического алгоритма");
    an->add_option("--population", a.population, "размер популяции");
    an->add_option("--generations", a.generations, "число поколений");
    an->add_option("--copy-best", a.copyBest, "сколько лучших копировать");
    an->add_option("--crossover", a.crossover, "положение движка вероятности скрещивания, 0..100");
    an->add_option("--mutation", a.mutation, "положение движка вероятности мутаций, 0..100");
    an->add_option("--seed", a.seed, "начальное число генератора случайных чисел");
    an->add_option("--threads", a.threads, "число потоков генетического алгоритма");
    an->add_flag("--check", a.check, "контроль исходных данных");
    an->add_flag("--json", a.json, "вывод в JSON");
    an->add_option("--charts", a.chartsDir, "папка для изображений диаграмм");
    an->add_option("--csv", a.csvDir,
                   "папка для таблиц CSV: результаты, гистограмма, причины (с --by-cause)");
    an->add_option("--report", a.reportFile, "отчёт PDF");
    // IsMember refuses any other word at parse time, so the command never sees a value outside the
    // list.
    an->add_option("--mle-k", a.mleK, "модель 3: once (K = 1) или free (повторные отказы)")
        ->check(CLI::IsMember({"once", "free"}));
    an->add_option("--level", a.level, "модель 3: доверительный уровень 0.90, 0.95 или 0.99");
    an->add_option("--law", a.law, "модель 3: закон гарантии normal или empirical (по файлу)")
        ->check(CLI::IsMember({"normal", "empirical"}));
    an->add_option("--bootstrap", a.bootstrap, "модель 3: повторений бутстрепа (0 без него)");
    // PositiveNumber refuses zero, negatives and non-numbers before RunAnalyze is reached.
    an->add_option("--mle-window", a.mleWindow,
                   "модель 3: конец наблюдения, ч (по умолчанию конец закона гарантии)")
        ->check(CLI::PositiveNumber);
    an->add_flag("--by-cause", a.byCause, "модель 3 по каждой причине отказов (с --models mle)");

    ForecastOptions fc;
    auto* fo = app.add_subcommand("forecast", "Прогноз числа отказов за гарантию по модели 3");
    fo->add_option("DATA_FILE", fc.dataFile, "файл исходных данных")->required();
    fo->add_option("--fleet", fc.fleet, "парк изделий (по умолчанию приведённый парк данных)")
        ->check(Above(0));
    // The pointers foMean, foSd and foUnits are kept so the exclusion below can tie the options
    // together.
    auto* foMean = fo->add_option("--mean", fc.mean, "среднее время гарантии нового парка, ч");
    auto* foSd = fo->add_option("--sd", fc.sd, "СКО времени гарантии нового парка, ч")->check(Above(0));
    auto* foUnits = fo->add_option("--units", fc.unitsFile, "файл времен окончания гарантии нового парка");
    // The new fleet's warranty comes either from a file of end times or from --mean and --sd:
    // giving --units with either of them is refused at parse time.
    foUnits->excludes(foMean)->excludes(foSd);
    fo->add_option("--horizon", fc.horizon, "горизонт, ч (по умолчанию среднее + 3 СКО)")->check(Above(0));
    fo->add_option("--step", fc.step, "шаг таблицы, ч")->check(Above(0));
    // Above(0.5, 0.999) means 0.5 < level <= 0.999: "0.5" is refused, "0.999" accepted.
    fo->add_option("--level", fc.level, "уровень интервалов")->check(Above(0.5, 0.999));
    fo->add_option("--extend", fc.extend, "продление гарантии, ч: сколько отказов оно добавит")
        ->check(Above(0));
    fo->add_option("--mle-k", fc.mleK, "модель 3: once (K = 1) или free (повторные отказы)")
        ->check(CLI::IsMember({"once", "free"}));
    fo->add_option("--warranty", fc.warrantyFile,
                   "файл времен окончания гарантии данных (для --law empirical)");
    fo->add_option("--law", fc.law, "модель 3: закон гарантии normal или empirical (по файлу)")
        ->check(CLI::IsMember({"normal", "empirical"}));
    fo->add_option("--mle-window", fc.mleWindow,
                   "модель 3: конец наблюдения, ч (по умолчанию конец закона гарантии)")
        ->check(CLI::PositiveNumber);
    fo->add_option("--cause", fc.cause, "прогноз по одной причине отказов (её название)");
    fo->add_flag("--json", fc.json, "вывод в JSON");
    fo->add_option("--csv", fc.csvDir, "папка для таблицы прогноза forecast.csv");

    FleetOptions fl;
    auto* fle =
        app.add_subcommand("fleet", "Парк в эксплуатации: таблица отгрузок и возвратов, закон Вейбулла, "
                                    "прогноз возвратов по месяцам, выделяющиеся отгрузки");
    fle->add_option("TABLE", fl.table,
                    "таблица отгрузок и возвратов: широкая (строка на месяц отгрузки, столбец на месяц "
                    "возврата) или длинная (месяц отгрузки; месяц возврата; число возвратов)")
        ->required();
    fle->add_option("--shipments", fl.shipmentsFile,
                    "длинная форма: файл отгруженных количеств (месяц отгрузки; изделий), если их нет в "
                    "таблице строками с пустым месяцем возврата");
    fle->add_option("--plan", fl.planFile, "план будущих отгрузок: месяц;изделий, месяцы после конца данных");
    // Whole months from 1 to 600 inclusive; a fractional text such as "12.5" does not cast to an
    // integer and is refused.
    fle->add_option("--warranty", fl.warranty, "гарантия, мес. (по умолчанию 12)")
        ->check(WholeWithin(1, 600));
    fle->add_option("--horizon", fl.horizon, "горизонт прогноза, мес. (по умолчанию 12)")
        ->check(WholeWithin(1, 600));
    // Hours per month in (0, 744]: "744" is accepted, "0" refused.
    fle->add_option("--usage", fl.usage, "наработка за месяц, ч (по умолчанию 730, непрерывная работа)")
        ->check(Above(0, 744));
    fle->add_option("--level", fl.level, "уровень границ, интервалов и проверки отгрузок (по умолчанию 0.95)")
        ->check(Above(0.5, 0.999));
    fle->add_option("--shape", fl.shape,
                    "параметр формы A, принятый при отсутствии возвратов (по умолчанию 1)")
        ->check(Above(0, 20));
    fle->add_flag("--json", fl.json, "вывод в JSON");
    fle->add_option("--csv", fl.csvDir, "папка для таблиц CSV: fleet_forecast.csv и fleet_shipments.csv");
    fle->add_option("--report", fl.reportFile, "отчёт PDF");

    ScoreOptions s;
    // --A, --B and --K must all be given, or parsing fails.
    auto* sc = app.add_subcommand("score", "Оценка заданной модели Вейбулла по данным");
    sc->add_option("DATA_FILE", s.dataFile, "файл исходных данных")->required();
    sc->add_option("--A", s.A, "параметр формы")->required();
    sc->add_option("--B", s.B, "параметр масштаба, ч")->required();
    sc->add_option("--K", s.K, "масштабный коэффициент")->required();
    sc->add_option("--mean", s.mean, "среднее время гарантии, ч");
    sc->add_option("--sd", s.sd, "СКО времени гарантии, ч");
    sc->add_option("--t-fin", s.tFin, "T fin временного ряда отказов, ч");
    sc->add_option("--run-in", s.runIn, "расчетное время приработки, ч");
    sc->add_option("--warranty", s.warrantyFile, "файл времен окончания гарантии");
    sc->add_option("--law", s.law, "закон гарантии правдоподобия: normal или empirical")
        ->check(CLI::IsMember({"normal", "empirical"}));
    sc->add_flag("--json", s.json, "вывод в JSON");

    SimulateOptions m;
    // No option of simulate is required: each unset value stays at the SimulateOptions default.
    auto* sim = app.add_subcommand("simulate", "Имитация парка изделий: файл исходных данных");
    sim->add_option("--failures", m.failures, "ожидаемое число отказов");
    sim->add_option("--shape", m.shape, "параметр формы A");
    sim->add_option("--scale", m.scale, "параметр масштаба B, ч");
    sim->add_option("--repeat", m.repeat, "отказов на изделие по закону Вейбулла");
    sim->add_option("--mean", m.mean, "среднее время гарантии, ч");
    sim->add_option("--sd", m.sd, "СКО времени гарантии, ч");
    sim->add_option("--seed", m.seed, "начальное число генератора");
    sim->add_option("--encoding", m.encoding, "cp1251 или utf8")->check(CLI::IsMember({"cp1251", "utf8"}));
    sim->add_option("--warranty-times", m.warrantyTimes, "вместо отказов: столько времен окончания гарантии");
    sim->add_option("-o,--output", m.output, "файл (по умолчанию стандартный вывод)");
    sim->add_option("--units", m.unitsFile, "файл времен окончания гарантии всех изделий парка");
    sim->add_flag("--once", m.once, "каждое изделие отказывает не более одного раза");

    ImportOptions im;
    // import needs the data file's header values, --fleet, --mean and --sd, plus -o; --failures
    // and --comment may be left out.
    auto* imp = app.add_subcommand("import", "Таблица отказов (CSV, TSV) в файл исходных данных");
    imp->add_option("TABLE", im.table, "таблица: наработка, причина, описание")->required();
    imp->add_option("--fleet", im.fleet, "парк изделий")->required();
    imp->add_option("--mean", im.mean, "среднее время гарантии, ч")->required();
    imp->add_option("--sd", im.sd, "СКО времени гарантии, ч")->required();
    imp->add_option("--failures", im.failures, "число отказов (по умолчанию число строк)");
    imp->add_option("--comment", im.comment, "комментарий (по умолчанию имя файла таблицы)");
    imp->add_option("-o,--output", im.output, "файл исходных данных")->required();
    imp->add_flag("--skip-bad", im.skipBad, "записать файл без строк, которые не удалось прочитать");

    try {
        // Help and version requests also end parsing by throwing, and are caught with every other
        // ParseError below.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, the version or the failure message and answers CLI11's code, 0
        // for help and version.
        const int rc = app.exit(e);
        // Every refusal maps to the program's own kUsage, whatever nonzero code CLI11 gave.
        return rc == 0 ? 0 : kUsage;
    }
    // A subcommand pointer tests true when that subcommand was parsed; with exactly one required,
    // one test below succeeds. analyze and fleet get the chart and PDF writers as arguments.
    if (*an) return RunAnalyze(a, {WriteChartsOption, WriteReportOption});
    if (*sc) return RunScore(s);
    if (*sim) return RunSimulate(m);
    if (*imp) return RunImport(im);
    if (*fo) return RunForecast(fc);
    if (*fle) return RunFleet(fl, WriteFleetReportOption);
    return kUsage;
}
