// The help texts of tovimo-cli: CLI11's layout, with the descriptions lined up
// by the characters shown rather than by bytes, so that Cyrillic type names
// (ЧИСЛО, ТЕКСТ) leave the column where the Latin ones do.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace tovimo::cli {

// The characters a terminal shows for UTF-8 text: every byte that does not
// continue a character.
std::size_t DisplayWidth(std::string_view utf8);

class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option* opt, bool isPositional) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
};

// An entry of a help list: two spaces, the name padded to `width` shown
// characters (or alone on its line when longer), then the description, its
// later lines under its first.
std::string HelpEntry(const std::string& name, const std::string& description, std::size_t width);

} // namespace tovimo::cli
