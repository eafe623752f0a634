/*
 * Lays out CLI11 help entries by shown UTF-8 characters instead of bytes. Both overrides pass
 * CLI11's name text and description to HelpEntry, with the formatter's column width.
 */
#include "cli/help_formatter.h"

namespace tovimo::cli {

// Counts every byte whose top two bits are not 10, which is one per character. For example,
// "ЧИСЛО" takes 10 bytes and counts as 5.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string HelpEntry(const std::string& name, const std::string& description, std::size_t width) {
    std::string out = "  " + name;
    const std::size_t shown = DisplayWidth(out);
    if (!description.empty()) {
        // A name that reaches the width gets the description on the next line, indented by the
        // full width.
        if (shown >= width)
            out += "\n" + std::string(width, ' ');
        else
            out += std::string(width - shown, ' ');
        for (const char c : description) {
            out += c;
            // Every newline in the description is followed by width spaces, so the later lines
            // line up under the first.
            if (c == '\n') out += std::string(width, ' ');
        }
    }
    out += '\n';
    return out;
}

std::string HelpFormatter::make_option(const CLI::Option* opt, bool isPositional) const {
    return HelpEntry(make_option_name(opt, isPositional) + make_option_opts(opt), make_option_desc(opt),
                     get_column_width());
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    return HelpEntry(sub->get_display_name(true), sub->get_description(), get_column_width());
}

} // namespace tovimo::cli
