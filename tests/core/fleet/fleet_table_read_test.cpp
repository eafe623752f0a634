/*
 * Checks how fleet tables and shipment plans are read from raw file bytes. It covers month parsing
 * and formatting, the wide form (one row per shipment month, one column per return month), the
 * long form (shipment month, return month and count on each line, with shipped units given on
 * their own lines or in a second file), and a round trip through the writer. It also checks every
 * refusal, whose message must match word for word. Each test builds bytes from a fixture file,
 * generated text or a literal and passes them to ReadFleetTable, ReadFleetTableObservedTo or
 * ReadFleetPlan. Good results are compared with fiveMonths() through expectTable.
 */
#include "core/fleet/fleet_table_read.h"
#include "core/fleet/fleet_table_write.h"
#include "core/text/text_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <locale>
#include <sstream>

using namespace tovimo;

namespace {

// Reads in binary so that a BOM, CR bytes and Windows-1251 bytes reach the reader unchanged; an
// unreadable file yields no bytes, which the non-empty assertion in SpreadsheetExportsAsWritten
// catches.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TOVIMO_TEST_DATA) + "/fleet/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shorthand for the month index; the tests rely only on consecutive months differing by 1 and
// years by 12, as IndexAndTextAreConsecutive checks.
int M(int year, int month) {
    return MonthIndex(year, month);
}

// The fleet every good file here holds: five shipment months, the last one
// empty, observed to May 2024.
FleetTable fiveMonths() {
    FleetTable t;
    t.dataEnd = M(2024, 5);
    // Each shipment's returns start at its own month and run to the data end, so the lengths are
    // 5, 4, 3, 2 and 1. For example, January's five entries are January to May. The May shipment
    // of 0 units still has one month, holding 0.
    t.shipments = {{M(2024, 1), 1200, {3, 5, 2, 0, 1}},
                   {M(2024, 2), 950, {4, 6, 3, 2}},
                   {M(2024, 3), 1000, {0, 7, 5}},
                   {M(2024, 4), 800, {2, 4}},
                   {M(2024, 5), 0, {0}}};
    return t;
}

// Asserts success first so a refusal prints its message instead of a string of mismatches. Months
// are compared as text so a failure shows "2024-03" and not a bare index.
void expectTable(const FleetReadResult& r, const FleetTable& want) {
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(MonthText(r.table.dataEnd), MonthText(want.dataEnd));
    ASSERT_EQ(r.table.shipments.size(), want.shipments.size());
    for (size_t i = 0; i < want.shipments.size(); ++i) {
        const Shipment &got = r.table.shipments[i], &w = want.shipments[i];
        EXPECT_EQ(MonthText(got.month), MonthText(w.month)) << i;
        EXPECT_EQ(got.shipped, w.shipped) << i;
        EXPECT_EQ(got.returns, w.returns) << MonthText(w.month);
    }
}

// --- months ---------------------------------------------------------------

TEST(FleetMonths, IndexAndTextAreConsecutive) {
    EXPECT_EQ(M(2024, 1) - M(2023, 12), 1);
    EXPECT_EQ(M(2025, 3) - M(2024, 3), 12);
    EXPECT_EQ(MonthText(M(2024, 1)), "2024-01");
    EXPECT_EQ(MonthText(M(2023, 12)), "2023-12");
    EXPECT_EQ(MonthText(M(1999, 9)), "1999-09");
}

// Accepted forms include year-month with -, . or /, month-year, full dates with day and time, and
// Russian or English month names. Full dates must be real calendar days even though only the month
// is kept, so 2023-02-29 and 2024-04-31 are refused. "03/01/2024" is refused because the day and
// month order cannot be told. "ян.24" and "янв.245" are refused as a name too short and a year of
// the wrong length.
TEST(FleetMonths, ReadsTheFormsSpreadsheetsWrite) {
    const struct {
        const char* text;
        int month; // 0: refused
    } cases[] = {
        {"2024-01", M(2024, 1)},
        {" 2024-12 ", M(2024, 12)},
        {"2024-1", M(2024, 1)},
        {"2024.03", M(2024, 3)},
        {"2024/03", M(2024, 3)},
        {"03.2024", M(2024, 3)},
        {"3/2024", M(2024, 3)},
        {"2024-03-01", M(2024, 3)},
        {"2024-02-29", M(2024, 2)},
        {"01.03.2024", M(2024, 3)},
        {"31.12.2023", M(2023, 12)},
        {"2024-03-01 00:00:00", M(2024, 3)},
        {"01.03.2024 0:00", M(2024, 3)},
        {"янв.24", M(2024, 1)},
        {"Май 2024", M(2024, 5)},
        {"сент.2024", M(2024, 9)},
        {"Декабрь 2023", M(2023, 12)},
        {"Jan-24", M(2024, 1)},
        {"September 2024", M(2024, 9)},
        {"mar/2024", M(2024, 3)},
        {"2024-13", 0},
        {"Итого", 0},
        {"янв", 0},
        {"ян.24", 0},
        {"янв.245", 0},
        {"Shipped 2024", 0},
        {"2024-00", 0},
        {"2023-02-29", 0}, // not a leap year
        {"2024-04-31", 0},
        {"03/01/2024", 0}, // month or day first: cannot tell
        {"24-03", 0},
        {"1899-12", 0},
        {"2024-03-", 0},
        {"2024--03", 0},
        {"2024-03.01", 0},
        {"", 0},
        {"202403", 0},
    };
    for (const auto& c : cases) {
        // The -7 sentinel shows that ParseMonth leaves its output untouched when it refuses.
        int month = -7;
        const bool ok = ParseMonth(c.text, month);
        EXPECT_EQ(ok, c.month != 0) << c.text;
        EXPECT_EQ(month, c.month != 0 ? c.month : -7) << c.text; // untouched when refused
    }
}

TEST(FleetMonths, ReturnsAddUp) {
    const FleetTable t = fiveMonths();
    // 3 + 5 + 2 + 0 + 1 = 11, from the January row of fiveMonths.
    EXPECT_EQ(ReturnedSoFar(t.shipments[0]), 11);
    EXPECT_EQ(ReturnedSoFar(t.shipments[4]), 0);
    // The four non-empty shipments sum to 11, 15, 12 and 6; the empty May shipment adds nothing.
    EXPECT_EQ(TotalReturns(t), 11 + 15 + 12 + 6);
}

// --- the wide form --------------------------------------------------------

enum class Code { Utf8, Utf8Bom, Cp1251 };

// The fleet in the wide form; empty cells and zeros before the shipment
// month as engineers leave them, a trailing empty cell on one row.
std::string wideText(char sep, const char* lineEnd, bool russian) {
    // These rows must all read as fiveMonths. January's empty April cell reads as 0, and the cells
    // before a shipment's own month are ignored whether empty or zero (the March row). The April
    // row has an eighth, empty cell past the last header column. The May row has no return cells
    // at all, which gives its single 0.
    const std::vector<std::vector<std::string>> rows = {
        {russian ? "Месяц отгрузки" : "Shipment month", russian ? "Отгружено" : "Shipped", "2024-01",
         "2024-02", "2024-03", "2024-04", "2024-05"},
        {"2024-01", "1200", "3", "5", "2", "", "1"},
        {"2024-02", "950", "", "4", "6", "3", "2"},
        {"2024-03", "1000", "0", "0", "0", "7", "5"},
        {"2024-04", "800", "", "", "", "2", "4", ""},
        {"2024-05", "0"},
    };
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? std::string(1, sep) : "") + row[i];
        text += lineEnd;
    }
    return text;
}

// The BOM is the three UTF-8 bytes EF BB BF. Windows-1251 changes only the Russian header; the
// English variant is plain ASCII and stays byte for byte the same.
std::string encoded(const std::string& utf8, Code code) {
    switch (code) {
    case Code::Utf8:
        return utf8;
    case Code::Utf8Bom:
        return "\xEF\xBB\xBF" + utf8;
    case Code::Cp1251:
        return EncodeCp1251(utf8);
    }
    // No enumerator reaches this line; it gives every path a return value.
    return utf8;
}

TEST(FleetTableRead, WideFormInEveryCodePageSeparatorAndLineEnd) {
    // 3 encodings × 3 separators × 3 line ends × 2 header languages make 54 inputs. The reader has
    // to detect each of these on its own, since only the bytes and the warranty are passed.
    for (Code code : {Code::Utf8, Code::Utf8Bom, Code::Cp1251})
        for (char sep : {';', ',', '\t'})
            for (const char* lineEnd : {"\n", "\r\n", "\r"})
                for (bool russian : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "code " << static_cast<int>(code) << " sep '" << sep << "' russian "
                                 << russian << " CR " << (lineEnd[0] == '\r'));
                    expectTable(ReadFleetTable(encoded(wideText(sep, lineEnd, russian), code), 12),
                                fiveMonths());
                }
}

TEST(FleetTableRead, SpreadsheetExportsAsWritten) {
    for (const char* name : {"calc_export_utf8.csv", "excel_ru_cp1251.csv"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fixture(name);
        ASSERT_FALSE(bytes.empty());
        expectTable(ReadFleetTable(bytes, 12), fiveMonths());
    }
}

TEST(FleetTableRead, ReadsTheSameUnderACommaDecimalLocale) {
    const std::string text = wideText(',', "\n", true);
    // The string returned by setlocale is copied because the next setlocale call may overwrite it.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    const std::locale before = std::locale::global(std::locale("ru_RU.UTF-8"));
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    // The C++ global locale and the C locale are both switched to a comma-decimal one. Both are
    // restored before expectTable, whose ASSERT may return early, so a failing check never leaves
    // the process in that locale.
    const FleetReadResult r = ReadFleetTable(text, 12);
    std::locale::global(before);
    std::setlocale(LC_ALL, cBefore.c_str());
    expectTable(r, fiveMonths());
}

// Rows come in reverse order, and the header starts a month before the first shipment. The January
// shipment ignores the 2023-12 cell and keeps {2, 3}. The February row's two leading empty cells
// fall before its month, leaving {1}. The data end is the last header column, February.
TEST(FleetTableRead, RowsInAnyOrderAndColumnsBeforeTheFirstShipment) {
    const std::string text = "Месяц отгрузки;Отгружено;2023-12;2024-01;2024-02\n"
                             "2024-02;50;;;1\n"
                             "2024-01;40;0;2;3\n";
    FleetTable want;
    want.dataEnd = M(2024, 2);
    want.shipments = {{M(2024, 1), 40, {2, 3}}, {M(2024, 2), 50, {1}}};
    expectTable(ReadFleetTable(text, 12), want);
}

// With a comma separator, a quoted "1,000" and "12,000" are thousands groups read as 1000 and
// 12000. "12 000" uses a no-break space (bytes C2 A0) as the group mark. "5.00" is a whole number
// and reads as 5, and "+3" reads as 3.
TEST(FleetTableRead, CountsAsSpreadsheetsFormatThem) {
    // "12 000" with a no-break space, "12,000" quoted, "5.00", "+3"
    const std::string text = "Месяц отгрузки,Отгружено,2024-01,2024-02\n"
                             "2024-01,12\xC2\xA0"
                             "000,\"1,000\",5.00\n"
                             "2024-02,\"12,000\",,+3\n";
    FleetTable want;
    want.dataEnd = M(2024, 2);
    want.shipments = {{M(2024, 1), 12000, {1000, 5}}, {M(2024, 2), 12000, {3}}};
    expectTable(ReadFleetTable(text, 12), want);
}

// With W = 2, a January shipment is covered in January and February, so its February returns stay.
// Its March cell is 0 and draws no refusal. The "return beyond warranty" case below is refused by
// a 1 in that same cell.
TEST(FleetTableRead, ReturnsInTheWarrantysLastMonthAreKept) {
    // W = 2: a unit shipped in January is under warranty in January and February
    const std::string text = "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-03\n"
                             "2024-01;10;1;2;0\n";
    FleetTable want;
    want.dataEnd = M(2024, 3);
    want.shipments = {{M(2024, 1), 10, {1, 2, 0}}};
    expectTable(ReadFleetTable(text, 2), want);
}

// The round trip covers every separator and a one-month table whose only shipment is in the
// data-end month. The writer's UTF-8 output is also re-encoded to Windows-1251, and both must read
// back to the table written.
TEST(FleetTableRead, WrittenTablesReadBack) {
    FleetTable oneMonth;
    oneMonth.dataEnd = M(2023, 12);
    oneMonth.shipments = {{M(2023, 12), 5, {5}}};
    for (const FleetTable& t : {fiveMonths(), oneMonth})
        for (char sep : {';', ',', '\t'}) {
            SCOPED_TRACE(::testing::Message() << "sep '" << sep << "' shipments " << t.shipments.size());
            const std::string text = FleetTableText(t, sep);
            expectTable(ReadFleetTable(text, 12), t);
            expectTable(ReadFleetTable(EncodeCp1251(text), 12), t);
        }
    // By default the writer uses ';' and CR LF. Cells before a shipment's month are left empty,
    // while zeros from its own month on are written as 0, as in January's April.
    EXPECT_EQ(FleetTableText(fiveMonths()),
              "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-03;2024-04;2024-05\r\n"
              "2024-01;1200;3;5;2;0;1\r\n"
              "2024-02;950;;4;6;3;2\r\n"
              "2024-03;1000;;;0;7;5\r\n"
              "2024-04;800;;;;2;4\r\n"
              "2024-05;0;;;;;0\r\n");
}

// --- the long form --------------------------------------------------------

TEST(FleetTableRead, LongFormAsAQueryWritesIt) {
    expectTable(ReadFleetTable(fixture("long_utf8.csv"), 12), fiveMonths());
}

TEST(FleetTableRead, LongFormVariants) {
    // Each line is shipment month, return month and count. Months with no return have no line and
    // read as 0: January's April and all of March's own month.
    const std::string returns =
        "2024-01;2024-01;3\n2024-01;2024-02;5\n2024-01;2024-03;2\n2024-01;2024-05;1\n"
        "2024-02;2024-02;4\n2024-02;2024-03;6\n2024-02;2024-04;3\n2024-02;2024-05;2\n"
        "2024-03;2024-04;7\n2024-03;2024-05;5\n2024-04;2024-04;2\n2024-04;2024-05;4\n";
    // The shipped lines carry the word in three letter cases, so matching it must ignore case.
    const std::string shipped = "2024-01;отгружено;1200\n2024-02;Отгружено;950\n2024-03;ОТГРУЖЕНО;1000\n"
                                "2024-04;отгружено;800\n2024-05;отгружено;0\n";
    // The form of a second file: shipment month and units, with no return-month column.
    const std::string shipmentsFile = "2024-01;1200\n2024-02;950\n2024-03;1000\n2024-04;800\n2024-05;0\n";
    const struct {
        const char* name;
        std::string table, shipments;
    } cases[] = {
        {"shipped word, Russian header", "Месяц отгрузки;Месяц возврата;Количество\n" + shipped + returns,
         ""},
        {"shipped lines last", "Месяц отгрузки;Месяц возврата;Количество\n" + returns + shipped, ""},
        {"English header, columns in another order",
         "Return month;Count;Shipment month;Model\n" +
             [&] {
                 // the same lines with the columns moved about and one more ignored
                 std::string out;
                 std::istringstream in(shipped + returns);
                 // This moves each line from "shipment;return;count" to
                 // "return;count;shipment;X-1" to match the English header. For example,
                 // "2024-01;2024-02;5" has its separators at 7 and 15 and becomes
                 // "2024-02;5;2024-01;X-1". A shipped line puts its word in the Return month
                 // column.
                 for (std::string line; std::getline(in, line);) {
                     const size_t a = line.find(';'), b = line.find(';', a + 1);
                     out += line.substr(a + 1, b - a - 1) + ";" + line.substr(b + 1) + ";" +
                            line.substr(0, a) + ";X-1\n";
                 }
                 return out;
             }(),
         ""},
        {"Returns as the count beside the return month",
         "Shipment month;Return month;Returns\n" + shipped + returns, ""},
        {"no header", shipped + returns, ""},
        {"second file of shipped units", "Месяц отгрузки;Месяц возврата;Количество\n" + returns,
         shipmentsFile},
        {"second file with a header", "Месяц отгрузки;Месяц возврата;Количество\n" + returns,
         "Месяц;Отгружено\n" + shipmentsFile},
        {"one line per claim adds up",
         "Месяц отгрузки;Месяц возврата;Количество\n" + shipped + returns + "2024-03;2024-05;0\n" +
             "2024-01;2024-01;1\n2024-01;2024-01;1\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FleetTable want = fiveMonths();
        // The two extra 2024-01;2024-01;1 lines add to the existing 3, so January's first month
        // expects 5. The 2024-03;2024-05;0 line changes nothing. Repeated lines are summed, not
        // refused.
        if (std::string(c.name) == "one line per claim adds up") want.shipments[0].returns[0] += 2;
        expectTable(ReadFleetTable(c.table, 12, c.shipments), want);
    }
}

// Without a given end, the data end is the latest month the long form names, here the February
// return. Shipment lines with an empty return month set units only.
TEST(FleetTableRead, LongFormEndsAtItsLatestMonthOrTheOneGiven) {
    // no return in the last month: a month the table never names is not observed
    const std::string text = "Месяц отгрузки;Месяц возврата;Количество\n2024-01;;10\n2024-02;;10\n"
                             "2024-01;2024-02;1\n";
    FleetTable want;
    want.dataEnd = M(2024, 2);
    want.shipments = {{M(2024, 1), 10, {0, 1}}, {M(2024, 2), 10, {0}}};
    expectTable(ReadFleetTable(text, 12), want);

    // With April given as the end, every returns vector is padded with zeros up to it. The January
    // shipment gets four months and February's gets three.
    want.dataEnd = M(2024, 4);
    want.shipments = {{M(2024, 1), 10, {0, 1, 0, 0}}, {M(2024, 2), 10, {0, 0, 0}}};
    expectTable(ReadFleetTableObservedTo(text, 12, M(2024, 4)), want);
    // the wide form's own last column is the data end: a matching one is accepted
    expectTable(ReadFleetTableObservedTo(wideText(';', "\n", true), 12, M(2024, 5)), fiveMonths());
}

// --- refusals -------------------------------------------------------------

const char* const kWideHead = "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-03\n";

// One refusal: warranty defaults to 12 months, and an empty shipments string means no second file.
struct BadCase {
    const char* name;
    std::string table;
    std::string error; // the whole message
    int warranty = 12;
    std::string shipments = {};
};

TEST(FleetTableRead, RefusesBadTablesNamingLineAndColumn) {
    const std::string head = kWideHead;
    const std::string longHead = "Месяц отгрузки;Месяц возврата;Количество\n";
    const std::vector<BadCase> cases = {
        {"negative count", head + "2024-01;10;1;-2;0\n",
         "Строка 2, столбец 4: отрицательное число возвратов «-2»"},
        {"fraction", head + "2024-01;10;1;1,5;0\n", "Строка 2, столбец 4: число возвратов «1,5» не целое"},
        {"text for a count", head + "2024-01;10;1;н/д;0\n",
         "Строка 2, столбец 4: вместо числа возвратов «н/д»"},
        {"more returns than shipped", head + "2024-01;10;4;5;2\n",
         "Строка 2, столбец 5: возвратов отгрузки 2024-01 к месяцу 2024-03 уже 11 — больше, чем отгружено "
         "(10)"},
        {"return before shipment", head + "2024-01;10;1;0;0\n2024-02;10;1;0;0\n",
         "Строка 3, столбец 3: возвраты (1) в месяце 2024-01 — раньше месяца отгрузки 2024-02"},
        {"return beyond warranty", head + "2024-01;10;1;0;1\n",
         "Строка 2, столбец 5: возвраты (1) в месяце 2024-03 — после конца гарантии отгрузки 2024-01 (2 "
         "мес., "
         "по 2024-02)",
         2},
        {"missing column month", "Месяц отгрузки;Отгружено;2024-01;2024-03\n2024-01;10;1;0\n",
         "Строка 1, столбец 4: пропущен месяц 2024-02 (после 2024-01 идёт 2024-03)"},
        {"repeated column month", "Месяц отгрузки;Отгружено;2024-01;2024-02;2024-02\n2024-01;10;1;0;0\n",
         "Строка 1, столбец 5: месяц 2024-02 повторён"},
        {"column months backwards", "Месяц отгрузки;Отгружено;2024-03;2024-02\n2024-03;10;1;0\n",
         "Строка 1, столбец 4: месяц 2024-02 идёт после 2024-03: месяцы в заголовке идут подряд по "
         "возрастанию"},
        {"bad column month", "Месяц отгрузки;Отгружено;2024-12;2024-13\n2024-12;10;1;0\n",
         "Строка 1, столбец 4: неверный месяц возврата «2024-13»: ожидается ГГГГ-ММ"},
        {"empty column header between months",
         "Месяц отгрузки;Отгружено;2024-01;;2024-03\n2024-01;10;1;0;0\n",
         "Строка 1, столбец 4: не указан месяц возврата"},
        {"no shipped column", "Месяц отгрузки;2024-01;2024-02\n2024-01;1;0\n",
         "Строка 1, столбец 2: здесь ожидается заголовок столбца отгруженных изделий, а не месяц «2024-01»: "
         "месяцы возвратов идут с третьего столбца"},
        {"repeated shipment month", head + "2024-01;10;1;0;0\n2024-02;10;;0;0\n2024-01;10;0;0;0\n",
         "Строка 4, столбец 1: месяц отгрузки 2024-01 повторён (он уже в строке 2)"},
        {"missing shipment month", head + "2024-01;10;1;0;0\n2024-03;10;;;1\n",
         "Строка 3, столбец 1: пропущен месяц отгрузки 2024-02 (после 2024-01 идёт 2024-03)"},
        {"shipment after the data end", head + "2024-01;10;1;0;0\n2024-04;10;;;\n",
         "Строка 3, столбец 1: месяц отгрузки 2024-04 позже последнего месяца в заголовке 2024-03"},
        {"shipment before the first column", head + "2023-12;10;1;0;0\n",
         "Строка 2, столбец 1: месяц отгрузки 2023-12 раньше первого месяца в заголовке 2024-01: возвраты "
         "этой "
         "отгрузки до 2024-01 неизвестны"},
        {"bad shipment month", head + "2024-01;10;1;0;0\nИтого;10;1;0;0\n",
         "Строка 3, столбец 1: неверный месяц отгрузки «Итого»: ожидается ГГГГ-ММ"},
        {"shipped negative", head + "2024-01;-10;1;0;0\n",
         "Строка 2, столбец 2: отрицательное число отгруженных изделий «-10»"},
        {"shipped missing", head + "2024-01;;1;0;0\n",
         "Строка 2, столбец 2: не указано число отгруженных изделий"},
        {"shipped fraction", head + "2024-01;10.5;1;0;0\n",
         "Строка 2, столбец 2: число отгруженных изделий «10.5» не целое"},
        {"row wider than the header", head + "2024-01;10;1;0;0;;3\n",
         "Строка 2, столбец 7: лишняя ячейка «3» правее последнего месяца в заголовке (2024-03)"},
        {"unclosed quote", head + "2024-01;10;\"1;0;0\n2024-02;10;;0;0\n",
         "Строка 2: не закрыта кавычка: строка и все строки за ней прочитаны как одна ячейка"},
        {"header only", head, "В таблице нет ни одной строки отгрузки"},
        {"unknown header", "Изделие;Дата;Число\nА;2024-01;3\n",
         "Строка 1: не удалось понять заголовок таблицы: ожидаются «Месяц отгрузки», «Отгружено» и месяцы "
         "ГГГГ-ММ по столбцам либо «Месяц отгрузки», «Месяц возврата», «Количество»"},
        {"wide rows without their header", "2024-01;10;1;0;0\n2024-02;10;;0;0\n",
         "Строка 1: не удалось понять заголовок таблицы: ожидаются «Месяц отгрузки», «Отгружено» и месяцы "
         "ГГГГ-ММ по столбцам либо «Месяц отгрузки», «Месяц возврата», «Количество»"},
        {"empty file", "", "Файл пуст"},
        {"blank lines only", "\r\n  \r\n;;\r\n", "Файл пуст"},
        {"binary", std::string("PK\x03\x04\0\0\x08\0", 8) + "Месяц;1",
         "Файл не является текстовой таблицей (в нём двоичные данные)"},
        {"a NUL byte far down", head + std::string(70000, ' ') + std::string(1, '\0') + "\n",
         "Файл не является текстовой таблицей (в нём двоичные данные)"},
        {"a byte Windows-1251 has no letter for", EncodeCp1251(head) + "2024-01;10;1;0;0\x98\n",
         "Файл не является текстовой таблицей (в нём двоичные данные)"},
        {"one column", "2024-01\n2024-02\n",
         "Не удалось найти разделитель столбцов (точка с запятой, запятая или табуляция): нужны хотя бы два "
         "столбца"},
        {"no warranty", head + "2024-01;10;1;0;0\n", "Срок гарантии должен быть не меньше одного месяца", 0},
        // the long form
        {"long: returns of a shipment never given", longHead + "2024-01;;10\n2024-02;2024-02;1\n",
         "Строка 3, столбец 1: не указано, сколько изделий отгружено в месяце 2024-02"},
        {"long: no shipped units", longHead + "2024-01;2024-02;1\n",
         "В таблице не указано, сколько изделий отгружено: нужны строки с пустым месяцем возврата (или "
         "словом "
         "«отгружено») либо файл отгрузок"},
        {"long: repeated shipment", longHead + "2024-01;;10\n2024-02;;10\n2024-01;отгружено;5\n",
         "Строка 4, столбец 1: месяц отгрузки 2024-01 повторён (он уже в строке 2)"},
        {"long: missing shipment", longHead + "2024-01;;10\n2024-03;;10\n",
         "Строка 3, столбец 1: пропущен месяц отгрузки 2024-02 (после 2024-01 идёт 2024-03)"},
        {"long: lines add up past the units",
         longHead + "2024-01;;10\n2024-01;2024-01;6\n2024-01;2024-02;3\n"
                    "2024-01;2024-01;2\n",
         "Строка 5, столбец 3: возвратов отгрузки 2024-01 уже 11 — больше, чем отгружено (10)"},
        {"long: return before shipment", longHead + "2024-02;;10\n2024-02;2024-01;1\n",
         "Строка 3, столбец 2: возвраты (1) в месяце 2024-01 — раньше месяца отгрузки 2024-02"},
        {"long: return beyond warranty", longHead + "2024-01;;10\n2024-01;2025-01;1\n",
         "Строка 3, столбец 2: возвраты (1) в месяце 2025-01 — после конца гарантии отгрузки 2024-01 (12 "
         "мес., "
         "по 2024-12)"},
        {"long: negative count", longHead + "2024-01;;10\n2024-01;2024-01;-1\n",
         "Строка 3, столбец 3: отрицательное число возвратов «-1»"},
        {"long: bad return month", longHead + "2024-01;;10\n2024-01;янв;1\n",
         "Строка 3, столбец 2: неверный месяц возврата «янв»: ожидается ГГГГ-ММ"},
        {"long: shipped twice over", longHead + "2024-01;;10\n2024-01;2024-01;1\n",
         "Строка 2, столбец 2: отгруженные изделия заданы и в таблице, и в файле отгрузок: нужно что-то одно",
         12, "2024-01;10\n"},
        {"long: second file's gap", longHead + "2024-01;2024-01;1\n",
         "Файл отгрузок, строка 3, столбец 1: пропущен месяц отгрузки 2024-02 (после 2024-01 идёт 2024-03)",
         12, "Месяц;Отгружено\n2024-01;10\n2024-03;10\n"},
        {"long: second file's bad count", longHead + "2024-01;2024-01;1\n",
         "Файл отгрузок, строка 1, столбец 2: число отгруженных изделий «7,5» не целое", 12, "2024-01;7,5\n"},
        {"long: second file empty", longHead + "2024-01;2024-01;1\n", "Файл отгрузок: файл пуст", 12,
         "\n \n"},
        {"wide table with a file of shipped units", head + "2024-01;10;1;0;0\n",
         "Файл отгрузок нужен только таблице, где каждая строка — месяц отгрузки, месяц возврата и число "
         "возвратов: в этой таблице отгрузки уже есть",
         12, "2024-01;10\n"},
    };
    // A refusal must leave no partial result: no shipments and a data end of 0.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FleetReadResult r = ReadFleetTable(c.table, c.warranty, c.shipments);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.table.shipments.empty());
        EXPECT_EQ(r.table.dataEnd, 0);
    }
}

// When the caller fixes the data end, a long-form return or shipment after it is refused,
// including a shipment in the second file. A wide header must end exactly at that month, neither
// past it nor short of it.
TEST(FleetTableRead, RefusesATableThatDisagreesWithTheDataEndGiven) {
    const std::string longText = "Месяц отгрузки;Месяц возврата;Количество\n2024-01;;10\n2024-01;2024-03;1\n";
    const struct {
        const char* name;
        std::string table;
        int dataEnd;
        std::string shipments, error;
    } cases[] = {
        {"long: a return after it", longText, M(2024, 2), "",
         "Строка 3, столбец 2: месяц 2024-03 позже конца наблюдения 2024-02"},
        {"long: a shipment after it", longText + "2024-02;;5\n", M(2024, 1), "",
         "Строка 4, столбец 1: месяц отгрузки 2024-02 позже конца наблюдения 2024-01"},
        {"long: a shipment in the second file after it", "Месяц отгрузки;Месяц возврата;Количество\n",
         M(2024, 1), "2024-01;10\n2024-02;5\n",
         "Файл отгрузок, строка 2, столбец 1: месяц отгрузки 2024-02 позже конца наблюдения 2024-01"},
        {"wide: columns past it", std::string(kWideHead) + "2024-01;10;1;0;0\n", M(2024, 2), "",
         "Строка 1, столбец 5: месяц 2024-03 позже конца наблюдения 2024-02"},
        {"wide: columns short of it", std::string(kWideHead) + "2024-01;10;1;0;0\n", M(2024, 4), "",
         "Строка 1, столбец 5: последний месяц в заголовке 2024-03 раньше конца наблюдения 2024-04: нет "
         "столбцов до 2024-04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses a 12-month warranty, so only the data-end checks can refuse here.
        const FleetReadResult r = ReadFleetTableObservedTo(c.table, 12, c.dataEnd, c.shipments);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.table.shipments.empty());
    }
}

// --- the plan -------------------------------------------------------------

TEST(FleetPlanRead, ReadsMonthsAfterTheDataEnd) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header, CR LF", "Месяц;Отгрузка\r\n2024-06;1000\r\n2024-07;1100\r\n2024-08;0\r\n"},
        {"no header, tab, any order", "2024-07\t1100\n2024-06\t1000\n2024-08\t0\n"},
        {"Windows-1251, dates, blank line at the end",
         EncodeCp1251(
             "Месяц плана;Изделий\r\n01.06.2024;1 000\r\n01.07.2024;1 100\r\n01.08.2024;0\r\n;\r\n")},
    };
    // Each variant must give June, July and August with 1000, 1100 and 0 units. The input may lack
    // a header or come in any order, may use tab, dates or "1 000", and may end with a line of a
    // bare separator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanReadResult r = ReadFleetPlan(c.bytes, M(2024, 5));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.plan.size(), 3u);
        const long long units[] = {1000, 1100, 0};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(MonthText(r.plan[i].month), MonthText(M(2024, 6) + static_cast<int>(i)));
            EXPECT_EQ(r.plan[i].units, units[i]);
        }
    }
    // a month far beyond any horizon is the forecast's to ignore
    const PlanReadResult far = ReadFleetPlan("2024-06;10\n2024-07;10\n", M(2020, 1));
    ASSERT_TRUE(far.ok) << far.error;
    EXPECT_EQ(far.plan.size(), 2u);
}

TEST(FleetPlanRead, RefusesBadPlansNamingLineAndColumn) {
    const struct {
        const char* name;
        std::string bytes, error;
    } cases[] = {
        {"at the data end", "2024-05;10\n2024-06;10\n",
         "Строка 1, столбец 1: месяц плана 2024-05 не позже конца данных 2024-05: в плане только месяцы "
         "после него"},
        {"before the data end", "Месяц;Изделий\n2024-06;10\n2023-11;10\n",
         "Строка 3, столбец 1: месяц плана 2023-11 не позже конца данных 2024-05: в плане только месяцы "
         "после него"},
        {"repeated", "2024-06;10\n2024-07;10\n2024-06;5\n",
         "Строка 3, столбец 1: месяц плана 2024-06 повторён (он уже в строке 1)"},
        {"missing", "2024-06;10\n2024-08;10\n",
         "Строка 2, столбец 1: пропущен месяц плана 2024-07 (после 2024-06 идёт 2024-08)"},
        {"bad month", "2024-06;10\n2024-7a;10\n",
         "Строка 2, столбец 1: неверный месяц плана «2024-7a»: ожидается ГГГГ-ММ"},
        {"negative units", "2024-06;-10\n", "Строка 1, столбец 2: отрицательное число изделий в плане «-10»"},
        {"units missing", "2024-06;10\n2024-07;\n", "Строка 2, столбец 2: не указано число изделий в плане"},
        {"a third cell", "2024-06;10;5\n",
         "Строка 1, столбец 3: лишняя ячейка «5» — в строке только месяц и число изделий"},
        {"header only", "Месяц;Изделий\n", "В файле нет ни одной строки с месяцем и числом изделий"},
        {"empty", "", "Файл пуст"},
        {"binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16),
         "Файл не является текстовой таблицей (в нём двоичные данные)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All plan refusals use a May 2024 data end, so a plan month of 2024-05 or earlier is
        // refused with that month named.
        const PlanReadResult r = ReadFleetPlan(c.bytes, M(2024, 5));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.plan.empty());
    }
}

} // namespace
