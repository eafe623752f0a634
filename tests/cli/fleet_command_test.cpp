// tovimo-cli fleet: the JSON view of the sample fleet, the text and CSV
// under both decimal separators, the report, and the refusals of bad input.
#include "tests/cli/cli_run.h"
#include "tests/cli/csv_files.h"

#include "core/fleet/fleet_table.h"
#include "core/text/number_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

using namespace tovimo;
using namespace tovimo::test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Paths to the shared sample fleet and its plan; the tests read them and only ever write into
// their own directories.
const std::string kSample = std::string(TOVIMO_DATA) + "/fleet_sample.csv";
const std::string kPlan = std::string(TOVIMO_DATA) + "/fleet_plan.csv";

// Every test directory goes under the "tovimo_fleet" prefix; `name` keeps each test's files apart.
fs::path freshDir(const std::string& name) {
    return FreshDir("tovimo_fleet", name);
}

// Runs the command and parses its standard output as JSON. A nonzero status is a non-fatal failure
// and parsing still goes ahead; unparsable output is recorded as a failure and yields an empty
// object.
json runJson(const std::string& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << args;
    try {
        return json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << args << ": " << e.what();
        return json::object();
    }
}

// [lower, upper]: a number or null each, a closed side on its side of `value`.
void expectBounds(const json& pair, double value, const std::string& what) {
    // An ASSERT inside a void helper returns from the helper only, so the calling test goes on to
    // its next check.
    ASSERT_TRUE(pair.is_array()) << what;
    ASSERT_EQ(pair.size(), 2u) << what;
    // Each side is null (an open bound) or a finite number; NaN and infinity fail.
    for (const json& side : pair)
        EXPECT_TRUE(side.is_null() || (side.is_number() && std::isfinite(side.get<double>()))) << what;
    if (!pair[0].is_null()) {
        // A relative margin of 1e-9 allows rounding: with value 100, a lower bound up to
        // 100.0000001 passes.
        EXPECT_LE(pair[0].get<double>(), value * (1 + 1e-9)) << what;
    }
    if (!pair[1].is_null()) {
        EXPECT_GE(pair[1].get<double>(), value * (1 - 1e-9)) << what;
    }
}

// The month after "YYYY-MM".
std::string nextMonth(const std::string& ym) {
    // The month becomes one running number, so adding one carries across years: "2024-12" gives
    // "2025-01".
    int m = 0;
    EXPECT_TRUE(ParseMonth(ym, m)) << ym;
    return MonthText(m + 1);
}

void writeFile(const fs::path& p, const std::string& text) {
    // Creates the directories first, and writes in binary so the "\r\n" in the texts reaches the
    // disk unchanged.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace

TEST(CliFleet, SampleJsonCarriesTheFitTheForecastAndTheShipments) {
    const json j = runJson("fleet " + kSample + " --plan " + kPlan + " --json");
    ASSERT_FALSE(j.contains("refusal")) << j.dump();
    EXPECT_EQ(j["data_end"], "2024-12");

    const json& fit = j["fit"];
    for (const char* key : {"shape", "scale_hours", "loglik", "b10_hours"})
        ASSERT_TRUE(fit[key].is_number()) << key;
    // the sample was drawn with shape 1.5 and 3 % failing within 8760 h
    EXPECT_GT(fit["shape"].get<double>(), 1.1);
    EXPECT_LT(fit["shape"].get<double>(), 2.0);
    // A log-likelihood built from probabilities can't exceed zero, and this sample has enough data
    // to keep it below.
    EXPECT_LT(fit["loglik"].get<double>(), 0);
    // B10 = scale · (−ln 0.9)^(1/shape), and −ln 0.9 ≈ 0.105 < 1, so B10 is below the scale for
    // any positive shape.
    EXPECT_LT(fit["b10_hours"].get<double>(), fit["scale_hours"].get<double>());
    expectBounds(fit["shape_ci"], fit["shape"].get<double>(), "shape_ci");
    expectBounds(fit["scale_ci"], fit["scale_hours"].get<double>(), "scale_ci");
    expectBounds(fit["b10_ci"], fit["b10_hours"].get<double>(), "b10_ci");
    EXPECT_FALSE(fit["shape_ci"][0].is_null()); // 382 returns close the shape on both sides
    EXPECT_FALSE(fit["shape_ci"][1].is_null());

    // Without --horizon the forecast covers 12 months.
    const json& periods = j["forecast"]["periods"];
    ASSERT_EQ(periods.size(), 12u);
    // Each period must be the month after the one before it, starting the month after data_end.
    std::string month = j["data_end"];
    double sum = 0;
    for (const json& p : periods) {
        month = nextMonth(month);
        EXPECT_EQ(p["period"], month);
        const double e = p["expected"].get<double>();
        EXPECT_GT(e, 0);
        sum += e;
        expectBounds(p["ci"], e, month + " ci");
        expectBounds(p["pi"], e, month + " pi");
    }
    const json& total = j["forecast"]["total"];
    // The total must be the sum of the monthly figures, within a relative 1e-9.
    EXPECT_NEAR(total["expected"].get<double>(), sum, 1e-9 * sum);
    expectBounds(total["ci"], sum, "total ci");
    expectBounds(total["pi"], sum, "total pi");

    const json& shipments = j["shipments"];
    // 24 shipment months, 2023-01 to 2024-12, one row each.
    ASSERT_EQ(shipments.size(), 24u);
    long long shipped = 0, returned = 0;
    std::set<std::string> flagged;
    for (const json& s : shipments) {
        shipped += s["shipped"].get<long long>();
        returned += s["returned"].get<long long>();
        EXPECT_GE(s["expected"].get<double>(), 0);
        if (s["flagged"].get<bool>()) flagged.insert(s["period"].get<std::string>());
    }
    EXPECT_EQ(shipments.front()["period"], "2023-01");
    EXPECT_EQ(shipped, 15010);
    EXPECT_EQ(returned, 382);
    EXPECT_EQ(flagged, std::set<std::string>{"2024-03"}); // drawn with three times the hazard
}

TEST(CliFleet, PlanAddsReturnsWithinTheHorizonOnly) {
    const fs::path dir = freshDir("plan");
    // No month in this file falls inside the horizon.
    writeFile(dir / "late.csv", "2026-06;5000\r\n"); // after a horizon of 12 months from 2024-12
    const json none = runJson("fleet " + kSample + " --json");
    const json plan = runJson("fleet " + kSample + " --plan " + kPlan + " --json");
    const json late = runJson("fleet " + kSample + " --plan " + (dir / "late.csv").string() + " --json");
    const double base = none["forecast"]["total"]["expected"].get<double>();
    // The plan must add more than one whole expected return over the horizon.
    EXPECT_GT(plan["forecast"]["total"]["expected"].get<double>(), base + 1);
    // Shipments after the horizon leave the total as it is without a plan.
    EXPECT_NEAR(late["forecast"]["total"]["expected"].get<double>(), base, 1e-9 * base);
    // the first planned month, 2025-01, returns within it already
    EXPECT_GT(plan["forecast"]["periods"][0]["expected"].get<double>(),
              none["forecast"]["periods"][0]["expected"].get<double>());
    // The options are echoed under "settings"; a horizon of 6 gives six periods.
    const json six = runJson("fleet " + kSample + " --horizon 6 --warranty 24 --json");
    EXPECT_EQ(six["forecast"]["periods"].size(), 6u);
    EXPECT_EQ(six["settings"]["warranty_months"], 24);
}

TEST(CliFleet, TextAndCsvFollowTheLocalesDecimalSeparator) {
    // Gives the reference numbers; each locale's text and CSV are compared with these.
    const json j = runJson("fleet " + kSample + " --plan " + kPlan + " --json");
    ASSERT_TRUE(j["fit"]["shape"].is_number());
    for (const auto& loc : kCsvLocales) {
        SCOPED_TRACE(loc.env);
        const fs::path dir = freshDir(std::string("csv_") + loc.decimal);
        const CliResult r =
            RunCli("fleet " + kSample + " --plan " + kPlan + " --csv " + dir.string(), loc.env);
        ASSERT_EQ(r.status, 0);
        // The shape as the text should print it: three decimals with the locale's separator, e.g.
        // 1.532 under ',' becomes "1,532".
        const std::string shape = NumberText(j["fit"]["shape"].get<double>(), 'f', 3, loc.decimal);
        // Looks only within the shape's own row, so the same digits elsewhere in the output can't
        // satisfy the check.
        const size_t row = r.out.find("Параметр формы A ");
        ASSERT_NE(row, std::string::npos) << r.out;
        EXPECT_NE(r.out.substr(row, r.out.find('\n', row) - row).find(" " + shape + " "), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Всего за 12 мес."), std::string::npos);
        EXPECT_NE(r.out.find("2025-12"), std::string::npos);
        // the flagged shipment's row carries the mark, no other row does
        size_t marks = 0;
        // Finds each mark that ends a line and checks that the line starting after the previous
        // '\n' begins with the 7 characters "2024-03".
        for (size_t at = r.out.find("возвратов больше ожидаемого\n"); at != std::string::npos;
             at = r.out.find("возвратов больше ожидаемого\n", at + 1)) {
            ++marks;
            EXPECT_EQ(r.out.compare(r.out.rfind('\n', at) + 1, 7, "2024-03"), 0);
        }
        EXPECT_EQ(marks, 1u) << r.out;
        const char other = loc.decimal == ',' ? '.' : ',';
        // The shape printed with the other separator must not appear anywhere, so no number slips
        // into the wrong form.
        EXPECT_EQ(r.out.find(NumberText(j["fit"]["shape"].get<double>(), 'f', 3, other)), std::string::npos);

        const std::string raw = Slurp(dir / "fleet_forecast.csv");
        // The first '\n' must come straight after the first '\r', so the file's first line ends in
        // CR LF.
        EXPECT_EQ(raw.find('\n'), raw.find("\r\n") + 1); // CR LF line ends
        const auto forecast = ReadCsv(dir / "fleet_forecast.csv", loc.sep);
        ASSERT_EQ(forecast.size(), 14u); // the header, 12 months, the total
        EXPECT_EQ(forecast[0][0], "Месяц");
        EXPECT_EQ(forecast[1][0], "2025-01");
        EXPECT_EQ(forecast[13][0], "Всего за 12 мес.");
        for (size_t i = 1; i < forecast.size(); ++i) {
            ASSERT_EQ(forecast[i].size(), 6u);
            // Rows 1–12 are the months in order and row 13 is the total.
            const json& figure = i < 13 ? j["forecast"]["periods"][i - 1] : j["forecast"]["total"];
            // Columns 1–5: the expected value, then the lower and upper confidence bounds, then
            // the lower and upper prediction bounds.
            const json want[] = {figure["expected"], figure["ci"][0], figure["ci"][1], figure["pi"][0],
                                 figure["pi"][1]};
            for (size_t k = 0; k < 5; ++k) {
                const std::string& cell = forecast[i][k + 1];
                if (want[k].is_null()) {
                    EXPECT_EQ(cell, "") << i << " " << k; // an open bound
                    continue;
                }
                // Cells are parsed with the locale's decimal separator, as they were written.
                const auto v = ParseFloat(cell, loc.decimal);
                ASSERT_TRUE(v) << cell;
                EXPECT_NEAR(*v, want[k].get<double>(), 1e-9 * std::fabs(want[k].get<double>()));
            }
        }

        const auto shipments = ReadCsv(dir / "fleet_shipments.csv", loc.sep);
        // The header plus the 24 shipment months.
        ASSERT_EQ(shipments.size(), 25u);
        for (size_t i = 1; i < shipments.size(); ++i) {
            ASSERT_EQ(shipments[i].size(), 6u);
            const json& s = j["shipments"][i - 1];
            EXPECT_EQ(shipments[i][0], s["period"].get<std::string>());
            EXPECT_EQ(shipments[i][1], std::to_string(s["shipped"].get<long long>()));
            EXPECT_EQ(shipments[i][2], std::to_string(s["returned"].get<long long>()));
            const auto expected = ParseFloat(shipments[i][3], loc.decimal);
            ASSERT_TRUE(expected) << shipments[i][3];
            EXPECT_NEAR(*expected, s["expected"].get<double>(), 1e-9 * s["expected"].get<double>());
            // Column 5 holds the flag as "да" or "нет"; column 4 isn't checked.
            EXPECT_EQ(shipments[i][5], s["flagged"].get<bool>() ? "да" : "нет");
        }
    }
}

// Each case runs with both --csv and --report. It must fail with status 2 and empty standard
// output, in text and in JSON. A Russian-locale run must print a message containing `says`, and
// neither output may exist afterwards.
TEST(CliFleet, BadInputIsRefusedWithStatusTwoAndNothingWritten) {
    const std::string head = "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-03\r\n";
    const std::string good = head + "2024-01;100;1;0;2\r\n2024-02;200;;1;0\r\n2024-03;150;;;1\r\n";
    const struct {
        const char* what;
        std::string table;   // the table's text; empty: the good one
        std::string plan;    // a plan file's text, when not empty
        std::string options; // more options
        const char* says;    // part of the message on the error stream
    } cases[] = {
        {"negative count", head + "2024-01;100;1;-2;2\r\n2024-02;200;;1;0\r\n2024-03;150;;;1\r\n", "", "",
         "Строка 2"},
        {"count not a whole number", head + "2024-01;100;1;0,5;2\r\n2024-02;200;;1;0\r\n2024-03;150;;;1\r\n",
         "", "", "Строка 2"},
        {"more returns than shipped", head + "2024-01;3;1;2;2\r\n2024-02;200;;1;0\r\n2024-03;150;;;1\r\n", "",
         "", "Строка 2"},
        {"return before its shipment month",
         head + "2024-01;100;1;0;2\r\n2024-02;200;3;1;0\r\n2024-03;150;;;1\r\n", "", "", "Строка 3"},
        {"return after the warranty", good, "", "--warranty 1", "Строка 2"},
        {"missing month column", "Месяц отгрузки;Отгружено;2024-01;2024-03\r\n2024-01;100;1;0\r\n", "", "",
         "Строка 1"},
        {"repeated shipment month", head + "2024-01;100;1;0;2\r\n2024-01;200;1;1;0\r\n2024-03;150;;;1\r\n",
         "", "", "Строка 3"},
        {"shipment month outside the columns",
         head + "2024-01;100;1;0;2\r\n2024-02;200;;1;0\r\n2024-05;150;;;1\r\n", "", "", "Строка 4"},
        {"empty file", " ", "", "", ""},
        {"binary file",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                     20),
         "", "", ""},
        {"plan month at the data end", good, "2024-03;500\r\n", "", "Строка 1"},
        {"plan month not a month", good, "2025-01;500\r\nмарт;300\r\n", "", "Строка 2"},
        {"warranty of zero months", good, "", "--warranty 0", "--warranty"},
        {"level above one", good, "", "--level 1.5", "--level"},
        {"negative usage", good, "", "--usage -730", "--usage"},
        {"horizon not a number", good, "", "--horizon год", "--horizon"},
        {"shape of zero", good, "", "--shape 0", "--shape"},
        {"unknown option", good, "", "--warranty-months 12", "--warranty-months"},
    };
    // Each case writes its own table and, when given, its own plan into the "bad" directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("bad");
        // An empty `table` means the good one, so the case changes only its plan or options.
        writeFile(dir / "table.csv", c.table.empty() ? good : c.table);
        // `options` comes before the output options, so every case asks for both the CSV and the
        // report.
        std::string args = "fleet " + (dir / "table.csv").string() + " " + c.options + " --csv " +
                           (dir / "csv").string() + " --report " + (dir / "fleet.pdf").string();
        if (!c.plan.empty()) {
            writeFile(dir / "plan.csv", c.plan);
            args += " --plan " + (dir / "plan.csv").string();
        }
        for (const char* format : {"", " --json"}) {
            // Under the C locale as well, bad input gives status 2 and nothing on standard output.
            const CliResult out = RunCli(args + format, "LC_ALL=C");
            EXPECT_EQ(out.status, 2) << out.out;
            EXPECT_EQ(out.out, "");
        }
        // With the fourth argument true, `out` holds the message that `says` describes.
        const CliResult err = RunCli(args, "LC_ALL=ru_RU.UTF-8", "", true);
        EXPECT_NE(err.out, "");
        // The empty and binary cases have an empty `says`, and find("") is 0, so for them only the
        // non-empty check above applies.
        EXPECT_NE(err.out.find(c.says), std::string::npos) << err.out;
        EXPECT_FALSE(fs::exists(dir / "csv"));
        EXPECT_FALSE(fs::exists(dir / "fleet.pdf"));
    }
    // the same good table is taken: the refusals above come from what was changed
    const fs::path dir = freshDir("good");
    writeFile(dir / "table.csv", good);
    // The unchanged good table must succeed, so each refusal above comes from its one change.
    EXPECT_EQ(RunCli("fleet " + (dir / "table.csv").string() + " --json").status, 0);
}

TEST(CliFleet, TableWithoutReturnsGivesTheShareBoundInsteadOfAFit) {
    const fs::path dir = freshDir("none");
    writeFile(dir / "table.csv", "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-03\r\n"
                                 "2024-01;1000;0;0;0\r\n2024-02;1200;;0;\r\n2024-03;900;;;0\r\n");
    // With no returns, the shape can't be fitted and comes from --shape; it is echoed as
    // assumed_shape.
    const json j = runJson("fleet " + (dir / "table.csv").string() + " --shape 2 --json");
    const json& fit = j["fit"];
    for (const char* key : {"shape", "scale_hours", "loglik", "b10_hours"})
        EXPECT_TRUE(fit[key].is_null()) << key;
    EXPECT_EQ(fit["shape_ci"], json::array({nullptr, nullptr}));
    // In place of the fit, an upper bound on the failure share is given; it must lie between 0 and
    // 0.05 for 3100 units.
    ASSERT_TRUE(fit["share_upper"].is_number());
    // 3,100 units without a return: the share is small, but not zero
    EXPECT_GT(fit["share_upper"].get<double>(), 0);
    EXPECT_LT(fit["share_upper"].get<double>(), 0.05);
    EXPECT_EQ(fit["assumed_shape"], 2);
    // With no returns, no shipment can have more returns than expected.
    for (const json& s : j["shipments"])
        EXPECT_FALSE(s["flagged"].get<bool>());
    const CliResult text =
        RunCli("fleet " + (dir / "table.csv").string() + " --shape 2", "LC_ALL=ru_RU.UTF-8");
    // The text run must succeed too, and its row names the assumed shape.
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Доля отказов за гарантию, % (при A = 2)"), std::string::npos) << text.out;
}

TEST(CliFleet, MissingFileIsAFileError) {
    const CliResult r = RunCli("fleet /nonexistent/fleet.csv --json", "LC_ALL=C", "", true);
    // A file that can't be read gives status 3, apart from the status 2 that bad content gets.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("Не удалось прочитать файл /nonexistent/fleet.csv"), std::string::npos) << r.out;
}

TEST(CliReport, FleetReportHoldsEverySectionAndTheChart) {
    const fs::path dir = freshDir("report");
    // pdftotext writes fleet.txt into this directory, so it must exist before the report is made.
    fs::create_directories(dir);
    const fs::path pdf = dir / "fleet.pdf";
    const CliResult r =
        RunCli("fleet " + kSample + " --plan " + kPlan + " --report " + pdf.string(), "LC_ALL=ru_RU.UTF-8");
    ASSERT_EQ(r.status, 0);
    ASSERT_TRUE(fs::exists(pdf));
    // Needs pdftotext on the PATH; a nonzero exit fails the test here.
    ASSERT_EQ(
        std::system(("pdftotext -enc UTF-8 " + pdf.string() + " " + (dir / "fleet.txt").string()).c_str()),
        0);
    // lines broken where the page broke them read as one
    // the font joins "fl" into one glyph, which the text extraction keeps
    const std::string text = std::regex_replace(
        std::regex_replace(Slurp(dir / "fleet.txt"), std::regex("\\s+"), " "), std::regex("ﬂ"), "fl");
    // Each section title, both file names, the last forecast month, the chart caption, the flagged
    // shipment and the page footer must appear in the flattened text.
    for (const char* wanted :
         {"Парк в эксплуатации: fleet_sample.csv", "1. Парк в эксплуатации: исходные данные",
          "fleet_plan.csv", "2. Закон Вейбулла по возвратам", "Параметр формы A",
          "3. Прогноз возвратов по месяцам", "2025-12", "Всего за 12 мес.",
          "Рисунок 1. Возвраты по календарным месяцам", "4. Отгрузки",
          "Возвратов больше ожидаемого у отгрузки 2024-03", "Страница 1 из"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
}

TEST(CliFleet, SpreadsheetExportsAndTheLongFormsGiveOneAnalysis) {
    // Four forms of one table: a spreadsheet export, a Windows-1251 export, the long form, and the
    // long form split into returns and shipments.
    const std::string data = std::string(TOVIMO_TEST_DATA) + "/fleet/";
    // the long form with its shipped units in a second file instead of on lines of their own
    const fs::path dir = freshDir("long");
    std::string returns, shipped;
    {
        std::ifstream in(data + "long_utf8.csv");
        for (std::string line; std::getline(in, line);) {
            // A line holding ";;" counts as a shipped-units line: the ";;" becomes ";" and the
            // line goes to the shipments file; every other line goes to the returns.
            const bool units = line.find(";;") != std::string::npos;
            (units ? shipped : returns) += (units ? line.replace(line.find(";;"), 2, ";") : line) + "\n";
        }
    }
    writeFile(dir / "returns.csv", returns);
    // The split-off lines get a header of their own, since the shipments file is a table in
    // itself.
    writeFile(dir / "shipped.csv", "Месяц отгрузки;Отгружено\n" + shipped);
    const std::string tables[] = {
        data + "calc_export_utf8.csv", data + "excel_ru_cp1251.csv", data + "long_utf8.csv",
        (dir / "returns.csv").string() + " --shipments " + (dir / "shipped.csv").string()};
    // The first form is the reference; the loop checks the same table again, which matches it
    // trivially.
    const json first = runJson("fleet " + tables[0] + " --json");
    ASSERT_TRUE(first["fit"]["shape"].is_number()) << first.dump();
    EXPECT_EQ(first["data_end"], "2024-05");
    for (const std::string& t : tables) {
        SCOPED_TRACE(t);
        const json j = runJson("fleet " + t + " --json");
        EXPECT_EQ(j["data_end"], first["data_end"]);
        EXPECT_EQ(j["table"]["returned"], first["table"]["returned"]);
        // The fitted values must agree to a relative 1e-9; this holds only if every form reads to
        // the same counts.
        for (const char* key : {"shape", "scale_hours", "loglik"})
            EXPECT_NEAR(j["fit"][key].get<double>(), first["fit"][key].get<double>(),
                        1e-9 * std::fabs(first["fit"][key].get<double>()))
                << key;
        // The total forecast must agree to an absolute 1e-9.
        EXPECT_NEAR(j["forecast"]["total"]["expected"].get<double>(),
                    first["forecast"]["total"]["expected"].get<double>(), 1e-9);
    }
}
