// analyze --by-cause and forecast on the command line: the JSON views, the
// text tables under both decimal separators, the CSV files and the refusals.
#include "tests/cli/cli_run.h"
#include "tests/cli/csv_files.h"

#include "core/text/delimited_text.h"
#include "core/text/number_format.h"
#include "core/text/text_codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace tovimo;
using namespace tovimo::test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Data files under the test data directory: one with a cause too rare to fit, and one listing new
// units.
const std::string kRare = std::string(TOVIMO_TEST_DATA) + "/causes/rare_cause.txt";
const std::string kUnits = std::string(TOVIMO_TEST_DATA) + "/causes/gar_new_fleet.txt";

fs::path freshDir(const std::string& name) {
    return FreshDir("tovimo_causes", name);
}

const auto& kLocales = kCsvLocales;

// A closed interval of a figure holds it; an open side has no number.
void expectAround(const json& interval, const json& estimate, const std::string& what) {
    ASSERT_TRUE(interval.is_object()) << what;
    for (const char* side : {"lower", "upper"}) {
        // Each side's "_open" flag must agree with whether its number is null.
        const bool open = interval[std::string(side) + "_open"].get<bool>();
        EXPECT_EQ(open, interval[side].is_null()) << what << " " << side;
    }
    if (estimate.is_null()) return;
    const double e = estimate.get<double>();
    if (!interval["lower"].is_null()) {
        // The relative slack of 1e-9 lets a bound equal to the estimate up to rounding pass: with
        // e = 100 the lower bound may be 100.0000001.
        EXPECT_LE(interval["lower"].get<double>(), e * (1 + 1e-9)) << what;
    }
    if (!interval["upper"].is_null()) {
        EXPECT_GE(interval["upper"].get<double>(), e * (1 - 1e-9)) << what;
    }
}

// A data file of failures of one cause at the given times in a fleet, the
// warranty law mean ± sd, written as the program writes them (Windows-1251).
std::string writeSeries(const fs::path& dir, const std::string& name, const std::vector<std::string>& times,
                        double fleet, double mean, double sd) {
    // Written as lines: "Ряд", mean, sd, fleet, the number of times, "1", "Насос", then one
    // "time<TAB>Насос" line per failure. For example {"1500"} gives the single line "1500\tНасос".
    std::string text = "Ряд\n" + std::to_string(mean) + "\n" + std::to_string(sd) + "\n" +
                       std::to_string(fleet) + "\n" + std::to_string(times.size()) + "\n1\nНасос\n";
    for (const std::string& t : times)
        text += t + "\tНасос\n";
    fs::create_directories(dir);
    const fs::path path = dir / name;
    // Binary mode keeps the encoded bytes and the bare newlines as they are.
    std::ofstream(path, std::ios::binary) << EncodeCp1251(text);
    return path.string();
}

json runJson(const std::string& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << args;
    try {
        // A parse failure is recorded and an empty object returned, so the caller's checks fail
        // instead of the test throwing.
        return json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << args << ": " << e.what();
        return json::object();
    }
}

} // namespace

TEST(CliCauses, JsonGivesEveryCauseItsFitAndTheShapeTest) {
    const struct {
        const char* file;
        size_t rows;           // the causes' table rows, "Другие" included
        std::string rare;      // a cause with too few failures for a fit ("" none)
        int fittedInShapeTest; // causes the test of one shape compares
    } cases[] = {{TOVIMO_SAMPLE, 8, "", 8}, {kRare.c_str(), 4, "Датчик", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const json j = runJson(std::string("analyze ") + c.file + " --models mle --by-cause --json");
        ASSERT_TRUE(j.contains("causes"));
        const json& causes = j["causes"]["causes"];
        ASSERT_EQ(causes.size(), c.rows);
        EXPECT_EQ(causes.back()["name"], "Другие");
        int n = 0, fitted = 0;
        for (const json& cause : causes) {
            const std::string name = cause["name"].get<std::string>();
            SCOPED_TRACE(name);
            n += cause["n"].get<int>();
            // An unfitted cause must have fewer than 3 failures and no A estimate.
            if (!cause["fitted"].get<bool>()) {
                EXPECT_LT(cause["n"].get<int>(), 3);
                EXPECT_TRUE(cause["estimates"]["A"].is_null());
                // the failures per product bounded at the assumed shapes 1, 2 and 3
                ASSERT_EQ(cause["assumed_shape"].size(), 3u);
                continue;
            }
            ++fitted;
            EXPECT_NE(name, c.rare);
            for (const char* key : {"A", "B", "K_powtor", "F1000", "F2000", "F4000"}) {
                const json& e = cause["estimates"][key];
                // Each estimate is null or a positive finite number, and lies within its interval.
                EXPECT_TRUE(e.is_null() || (std::isfinite(e.get<double>()) && e.get<double>() > 0)) << key;
                expectAround(cause["intervals"][key], e, key);
            }
            // the accumulation per product grows with the operating time
            const json& est = cause["estimates"];
            EXPECT_LT(est["F1000"].get<double>(), est["F2000"].get<double>());
            EXPECT_LT(est["F2000"].get<double>(), est["F4000"].get<double>());
            EXPECT_GT(cause["share_4000"].get<double>(), 0);
            // B beyond all observation: the scale and K are not given as numbers
            if (cause["flat_parameter"] == "B") {
                EXPECT_TRUE(est["B"].is_null() && est["K_powtor"].is_null());
            }
        }
        // Summed over the causes, "Другие" included, the failure counts give Kol_izw: each failure
        // counts once.
        EXPECT_EQ(n, j["Kol_izw"].get<int>());
        EXPECT_EQ(fitted, c.fittedInShapeTest);
        const json& t = j["causes"]["shape_test"];
        ASSERT_TRUE(t["done"].get<bool>());
        // The shape test has one degree of freedom less than the causes it compares: 8 fitted give
        // 7, the rare file gives 1.
        EXPECT_EQ(t["df"].get<int>(), c.fittedInShapeTest - 1);
        EXPECT_GE(t["stat"].get<double>(), 0);
        EXPECT_GT(t["p"].get<double>(), 0);
        EXPECT_LE(t["p"].get<double>(), 1);
    }
}

TEST(CliCauses, TextAndCsvFollowTheLocalesDecimalSeparator) {
    for (const auto& loc : kLocales) {
        SCOPED_TRACE(loc.env);
        const fs::path dir = freshDir(std::string("analyze_") + loc.decimal);
        const CliResult r =
            RunCli(std::string("analyze ") + TOVIMO_SAMPLE + " --models mle --by-cause --csv " + dir.string(),
                   loc.env);
        ASSERT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Причины отказов (модель 3 по каждой причине"), std::string::npos);
        EXPECT_NE(r.out.find("Проверка «у всех причин одна форма A»"), std::string::npos);
        // The separator the locale does not use must not appear in the output.
        const char other = loc.decimal == ',' ? '.' : ',';
        // A p value below 1 must print with the locale's separator.
        EXPECT_NE(r.out.find(std::string("p = 0") + loc.decimal), std::string::npos);
        EXPECT_EQ(r.out.find(std::string("p = 0") + other), std::string::npos);

        const auto rows = ReadCsv(dir / "causes.csv", loc.sep);
        ASSERT_EQ(rows.size(), 9u); // the header and eight causes
        for (const auto& row : rows)
            ASSERT_EQ(row.size(), 22u);
        EXPECT_EQ(rows[0][0], "Причина");
        EXPECT_EQ(rows.back()[0], "Другие");
        for (size_t i = 1; i < rows.size(); ++i)
            for (size_t k = 1; k + 1 < rows[i].size(); ++k) {
                // a number in the locale's format, or empty where a bound is open
                const std::string& cell = rows[i][k];
                EXPECT_TRUE(cell.empty() || ParseFloat(cell, loc.decimal))
                    << rows[i][0] << " " << k << ": " << cell;
                EXPECT_EQ(cell.find(other), std::string::npos) << cell;
            }
        // the first cause's A inside its bounds, as numbers
        const auto A = ParseFloat(rows[1][2], loc.decimal), lo = ParseFloat(rows[1][3], loc.decimal),
                   hi = ParseFloat(rows[1][4], loc.decimal);
        ASSERT_TRUE(A && lo && hi) << rows[1][2] << " " << rows[1][3] << " " << rows[1][4];
        // Strict: the first cause's interval for A must have width.
        EXPECT_LT(*lo, *A);
        EXPECT_LT(*A, *hi);
    }
}

TEST(CliForecast, TablesOfTheWholeModelOfACauseAndOfANewFleet) {
    const struct {
        std::string args;
        size_t rows;       // the table's steps
        double firstTime;  // the first step's operating time
        const char* law;   // "normal" or "empirical"
        const char* kMode; // the model's K
        bool extended;
    } cases[] = {
        {std::string(TOVIMO_SAMPLE), 10, 500, "normal", "once", false}, // up to 3000 + 3 × 700 h
        {std::string(TOVIMO_SAMPLE) + " --horizon 2000 --step 1000 --extend 500", 2, 1000, "normal", "once",
         true},
        {std::string(TOVIMO_SAMPLE) + " --cause Насос --horizon 3000", 6, 500, "normal", "free", false},
        {kRare + " --cause Насос --mle-k free --horizon 1500", 3, 500, "normal", "free", false},
        {std::string(TOVIMO_SAMPLE) + " --units " + kUnits + " --fleet 40 --horizon 3000", 6, 500,
         "empirical", "once", false},
        {std::string(TOVIMO_SAMPLE) + " --mean 2000 --sd 300 --fleet 5000 --level 0.9", 5, 500, "normal",
         "once", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const json j = runJson("forecast " + c.args + " --json");
        // A refusal would carry a "refusal" key instead of the table.
        ASSERT_FALSE(j.contains("refusal")) << j.dump();
        EXPECT_EQ(j["law"], c.law);
        EXPECT_EQ(j["k_mode"], c.kMode);
        const json& rows = j["rows"];
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_DOUBLE_EQ(rows[0]["time"].get<double>(), c.firstTime);
        double before = 0;
        for (const json& row : rows) {
            const double e = row["expected"].get<double>();
            // Each step's expected count is at least the previous one's, since the counts
            // accumulate.
            EXPECT_GE(e, before); // cumulative
            before = e;
            expectAround(row["confidence"], row["expected"], "confidence");
            expectAround(row["prediction"], row["expected"], "prediction");
            // the count itself scatters more than its expected value
            if (!row["prediction"]["upper"].is_null() && !row["confidence"]["upper"].is_null()) {
                // The +1 leaves room for an integer prediction bound just under the confidence
                // bound.
                EXPECT_GE(row["prediction"]["upper"].get<double>() + 1,
                          row["confidence"]["upper"].get<double>());
            }
        }
        // The warranty total must reach at least the last step's expected count.
        EXPECT_GE(j["total"]["expected"].get<double>(), before * (1 - 1e-9));
        EXPECT_EQ(j.contains("extra"), c.extended);
        if (c.extended) {
            // extra must equal extended_total minus total, within 1e-6 of the total.
            EXPECT_NEAR(j["extra"]["expected"].get<double>(),
                        j["extended_total"]["expected"].get<double>() - j["total"]["expected"].get<double>(),
                        1e-6 * j["total"]["expected"].get<double>());
            EXPECT_GT(j["extra"]["expected"].get<double>(), 0);
        }
    }
}

TEST(CliForecast, OneCauseForecastsFewerFailuresThanTheWholeModel) {
    const json whole = runJson(std::string("forecast ") + TOVIMO_SAMPLE + " --json");
    const json cause = runJson(std::string("forecast ") + TOVIMO_SAMPLE + " --cause Двигатель --json");
    EXPECT_EQ(cause["cause"], "Двигатель");
    // A single cause must expect less than half of the whole model's total.
    EXPECT_LT(cause["total"]["expected"].get<double>(), 0.5 * whole["total"]["expected"].get<double>());
}

TEST(CliForecast, TextAndCsvFollowTheLocalesDecimalSeparator) {
    for (const auto& loc : kLocales) {
        SCOPED_TRACE(loc.env);
        const fs::path dir = freshDir(std::string("forecast_") + loc.decimal);
        const CliResult r = RunCli(std::string("forecast ") + TOVIMO_SAMPLE +
                                       " --fleet 1500.5 --extend 250 --horizon 1000 --csv " + dir.string(),
                                   loc.env);
        ASSERT_EQ(r.status, 0);
        // The fleet 1500.5 must print with the locale's separator.
        EXPECT_NE(r.out.find(std::string("Парк 1500") + loc.decimal + "5 изд."), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Всего за гарантию | "), std::string::npos);
        EXPECT_NE(r.out.find("Продление на 250 ч: дополнительно | "), std::string::npos);

        const auto rows = ReadCsv(dir / "forecast.csv", loc.sep);
        // the header, 500 and 1000 h, the total, the extended total and the extra
        ASSERT_EQ(rows.size(), 6u);
        for (const auto& row : rows)
            ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(rows[0][1], "Наработка, ч");
        EXPECT_EQ(rows[3][0], "всего за гарантию");
        EXPECT_EQ(rows[5][0], "дополнительно из-за продления");
        for (size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 7u);
            std::vector<double> v;
            // v[0] holds column 1. The checks treat v[1] as the expected count, v[2] and v[3] as
            // one interval, and v[4] and v[5] as the one that must be wider, with a slack of 1.
            for (size_t k = 1; k < 7; ++k) {
                const auto x = ParseFloat(rows[i][k], loc.decimal);
                ASSERT_TRUE(x) << rows[i][k];
                v.push_back(*x);
            }
            // expected count inside both intervals, the prediction's the wider
            EXPECT_LE(v[2], v[1]);
            EXPECT_GE(v[3], v[1]);
            EXPECT_LE(v[4], v[2] + 1);
            EXPECT_GE(v[5] + 1, v[3]);
        }
        // With --horizon 1000 the first step is at 500 h.
        EXPECT_DOUBLE_EQ(*ParseFloat(rows[1][1], loc.decimal), 500);
    }
}

TEST(CliForecast, BadInputsAreRefusedInRussian) {
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {std::string(TOVIMO_SAMPLE) + " --cause Нет_такой", 2, "Причины «Нет_такой» нет в таблице причин"},
        {std::string(TOVIMO_SAMPLE) + " --mean 3000", 2, "задаётся двумя числами"},
        {std::string(TOVIMO_SAMPLE) + " --units /nonexistent/gar.txt", 3, "не существует"},
        {"/nonexistent/data.txt", 3, "не существует"},
        {std::string(TOVIMO_SAMPLE) + " --fleet -5", 2, "нужно положительное число, а не «-5»"},
        {std::string(TOVIMO_SAMPLE) + " --sd 0 --mean 3000", 2, "нужно положительное число"},
        {std::string(TOVIMO_SAMPLE) + " --level 0.3", 2, "не больше 0.999"},
        {std::string(TOVIMO_SAMPLE) + " --mean -100 --sd 700", 4, "среднее время гарантии должно быть"},
        {kRare + " --cause Датчик", 4, "отказов этой причины 2, для модели нужно не меньше 3"},
        {std::string(TOVIMO_SAMPLE) + " --csv /proc/forbidden", 3, "Не удалось"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Run under LC_ALL=C; each case names its exit status and a phrase the output must hold.
        const CliResult r = RunCli("forecast " + c.args, "LC_ALL=C", "", true);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

namespace {

// One failure: model 3 is refused, and the upper bounds the refusal names are
// printed, in the text and in the JSON, as analyze prints them.
TEST(CliForecast, OneFailurePrintsTheAssumedShapeBoundsItNames) {
    // One failure at 1500 h in a fleet of 1000, with the law's mean 3000 and sd 700.
    const std::string data = writeSeries(freshDir("one_failure"), "one.txt", {"1500"}, 1000, 3000, 700);
    const CliResult text = RunCli("forecast " + data, "LC_ALL=C", "", true);
    // Status 4 marks the refusal of model 3, which still prints its assumed-shape bounds.
    EXPECT_EQ(text.status, 4) << text.out;
    EXPECT_NE(text.out.find("приведены верхние границы"), std::string::npos) << text.out;
    for (const char* row : {"Отказов на изделие к 1000 ч при принятой форме A = 1 | — | — | ≤ 0",
                            "Отказов на изделие к 4000 ч при принятой форме A = 3 | — | — | ≤ "})
        EXPECT_NE(text.out.find(row), std::string::npos) << row << "\n" << text.out;
    const CliResult j = RunCli("forecast " + data + " --json");
    EXPECT_EQ(j.status, 4);
    const json out = json::parse(j.out);
    ASSERT_TRUE(out["assumed_shape"].is_array()) << j.out;
    // One entry per assumed shape, as in analyze's causes.
    ASSERT_EQ(out["assumed_shape"].size(), 3u);
    EXPECT_GT(out["assumed_shape"][0]["F1000_upper"].get<double>(), 0);
}

// The forecast fits model 3 as analyze does. With K free the fitted fleet
// under its own law expects exactly its n failures: so with the data's
// warranty-end times as the law of both the fit and the new fleet, the total
// is analyze's n, and a fit under the normal law or to an earlier end of
// observation gives another model.
TEST(CliForecast, FitsWithTheOptionsOfAnalyze) {
    const std::string data = std::string(TOVIMO_TEST_DATA) + "/likelihood/free_empirical.txt";
    const std::string gar = std::string(TOVIMO_TEST_DATA) + "/likelihood/free_empirical_gar.txt";
    const std::string fit = " --mle-k free --warranty " + gar + " --law empirical";
    const json a = runJson("analyze " + data + fit + " --models mle --bootstrap 0 --json");
    const double n = a["models"]["MPravd"]["n"].get<double>();
    ASSERT_GT(n, 0);
    const json own = runJson("forecast " + data + fit + " --units " + gar + " --json --step 1000");
    // Relative tolerance of 1e-6 against analyze's n.
    EXPECT_NEAR(own["total"]["expected"].get<double>(), n, 1e-6 * n);
    const json normal = runJson("forecast " + data + " --mle-k free --units " + gar + " --json --step 1000");
    // A fit under the normal law must miss n by more than 1e-3 of it, as must the fit with the
    // earlier window below.
    EXPECT_GT(std::fabs(normal["total"]["expected"].get<double>() - n), 1e-3 * n);
    const json window =
        runJson("forecast " + data + fit + " --mle-window 2500 --units " + gar + " --json --step 1000");
    EXPECT_GT(std::fabs(window["total"]["expected"].get<double>() - n), 1e-3 * n);
    const CliResult bad = RunCli("forecast " + data + " --law weibull", "LC_ALL=C", "", true);
    // An unknown law is refused with status 2.
    EXPECT_EQ(bad.status, 2) << bad.out;
}

} // namespace
