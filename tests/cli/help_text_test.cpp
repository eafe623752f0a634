// The help of tovimo-cli: its columns line up whatever script the option names
// are written in, and the manual page, written from the help, holds every
// command the program has.
#include "cli/help_formatter.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tovimo::cli;
using namespace tovimo::test;

namespace {

constexpr std::size_t kColumn = 30; // CLI11's column width, which the program keeps

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The shown character at `column` of a UTF-8 line (its bytes), or empty past its end.
std::string ShownAt(const std::string& line, std::size_t column) {
    std::size_t shown = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        while (i + len < line.size() && (static_cast<unsigned char>(line[i + len]) & 0xC0) == 0x80)
            ++len;
        if (shown == column) return line.substr(i, len);
        ++shown;
        i += len;
    }
    return {};
}

// Every entry of a help text ("  NAME  description") starts its description at
// the column, or stands alone with the description on the next line there.
// Answers the first line that does not, or empty.
std::string MisalignedEntry(const std::string& help) {
    const auto lines = Lines(help);
    const std::string indent(kColumn, ' ');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < 3 || l.compare(0, 2, "  ") != 0 || l[2] == ' ') continue;
        const bool aligned =
            ShownAt(l, kColumn - 1) == " " && !ShownAt(l, kColumn).empty() && ShownAt(l, kColumn) != " ";
        const bool alone = DisplayWidth(l) >= kColumn - 1 && i + 1 < lines.size() &&
                           lines[i + 1].compare(0, kColumn, indent) == 0 && lines[i + 1].size() > kColumn &&
                           lines[i + 1][kColumn] != ' ';
        if (!aligned && !alone) return l;
    }
    return {};
}

// The commands a help text lists under "Subcommands:".
std::set<std::string> ListedCommands(const std::string& help) {
    std::set<std::string> names;
    bool inList = false;
    for (const std::string& l : Lines(help)) {
        if (l == "Subcommands:") {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (l.empty() || l[0] != ' ') break;
        if (l.size() > 2 && l[2] != ' ') names.insert(l.substr(2, l.find(' ', 2) - 2));
    }
    return names;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(HelpFormatter, CountsShownCharactersNotBytes) {
    EXPECT_EQ(DisplayWidth(""), 0u);
    EXPECT_EQ(DisplayWidth("FLOAT"), 5u);
    EXPECT_EQ(DisplayWidth("FLOAT:ЧИСЛО"), 11u);
    EXPECT_EQ(DisplayWidth("≥ 0"), 3u);
}

// Names in Latin, Cyrillic and mixed type, short and past the column: the
// descriptions begin at one column.
TEST(HelpFormatter, LinesUpCyrillicAndLatinNames) {
    CLI::App app{"проба", "probe"};
    app.formatter(std::make_shared<HelpFormatter>());
    double x = 0;
    std::string s;
    app.add_option("--step", x, "шаг таблицы, ч");
    app.add_option("--level", x, "уровень")->type_name("ЧИСЛО");
    app.add_option("--fleet", x, "парк изделий")->type_name("FLOAT:ЧИСЛО");
    app.add_option("--очень-длинное-имя-параметра", s, "за колонкой: описание строкой ниже");
    app.add_option("--multi", s, "первая строка\nвторая строка");
    app.add_subcommand("прогноз", "команда с русским именем");
    app.add_subcommand("fit", "команда с латинским именем");
    const std::string help = app.help();
    EXPECT_EQ(MisalignedEntry(help), "") << help;
    // the second line of a description stays under its first
    EXPECT_NE(help.find("\n" + std::string(kColumn, ' ') + "вторая строка"), std::string::npos) << help;
    EXPECT_EQ(ListedCommands(help), (std::set<std::string>{"прогноз", "fit"})) << help;
}

// The program's own help and every command's, forecast's Cyrillic type names
// among them.
TEST(HelpFormatter, ProgramHelpColumnsLineUp) {
    const CliResult main = RunCli("--help");
    ASSERT_EQ(main.status, 0);
    const std::set<std::string> commands = ListedCommands(main.out);
    ASSERT_TRUE(commands.count("forecast")) << main.out;
    EXPECT_EQ(MisalignedEntry(main.out), "") << main.out;
    for (const std::string& c : commands) {
        const CliResult r = RunCli(c + " --help");
        ASSERT_EQ(r.status, 0) << c;
        EXPECT_EQ(MisalignedEntry(r.out), "") << r.out;
    }
    EXPECT_NE(RunCli("forecast --help").out.find("ЧИСЛО"), std::string::npos);
}

#ifdef TOVIMO_MAN_PAGE_SCRIPT
// The manual page written at build time holds a section for every command the
// program lists, no other, and each command's options.
TEST(ManPage, HoldsEveryCommandOfTheProgram) {
    const auto dir = std::filesystem::temp_directory_path() / ("tovimo_man_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto page = dir / "tovimo-cli.1";
    const std::string cmd = std::string("\"") + TOVIMO_CMAKE + "\" -DCLI=" + TOVIMO_CLI +
                            " -DVERSION=" TOVIMO_VERSION " -DOUT=" + page.string() + " -P " +
                            TOVIMO_MAN_PAGE_SCRIPT + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string text = ReadFile(page);
    std::filesystem::remove_all(dir);

    std::set<std::string> sections;
    for (const std::string& l : Lines(text))
        if (l.rfind(".SS ", 0) == 0) sections.insert(l.substr(4));
    const std::set<std::string> commands = ListedCommands(RunCli("--help").out);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(sections, commands);
    EXPECT_TRUE(sections.count("forecast"));

    // each command's options, as roff writes them (minus signs escaped)
    for (const std::string& c : commands) {
        const std::string help = RunCli(c + " --help").out;
        for (std::size_t at = help.find("  --"); at != std::string::npos; at = help.find("  --", at + 1)) {
            const std::size_t end = help.find_first_of(" \n", at + 2);
            std::string option = help.substr(at + 2, end - at - 2);
            std::string escaped;
            for (const char ch : option)
                escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(text.find(escaped), std::string::npos) << c << " " << option;
        }
    }
    EXPECT_EQ(text.rfind(".TH TOVIMO\\-CLI 1", 0), 0u);
}
#endif
