#include "cli/command_line_texts.h"

#include <CLI/CLI.hpp>

#include <regex>

namespace pexaro::cli {

namespace {

// French puts a space before a colon, which the library writes right after a
// heading: the space ends the heading's name.
void NameGroups(CLI::App& app) {
    for (CLI::Option* option : app.get_options())
        if (option->get_group() == "Options") option->group("Options ");
    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Commandes ");
        NameGroups(*command);
    }
}

}  // namespace

void UseFrenchHelp(CLI::App& app) {
    // The formatter is shared by the commands, so its labels serve them all.
    const auto formatter = app.get_formatter();
    const char* const labels[][2] = {
        {"Usage", "Utilisation "}, {"SUBCOMMAND", "COMMANDE"},  {"SUBCOMMANDS", "COMMANDES"},
        {"Positionals", "Arguments "}, {"REQUIRED", "obligatoire"}, {"Env", "variable"},
        {"TEXT", "TEXTE"},          {"INT", "ENTIER"},       {"FLOAT", "RÉEL"},
    };
    for (const auto& label : labels) formatter->label(label[0], label[1]);
    NameGroups(app);
}

std::string FrenchParseError(const std::string& english) {
    struct TPattern {
        std::regex English;
        const char* French;
    };
    // The error texts of the library's parser, from the most particular on.
    static const TPattern patterns[] = {
        {std::regex("A subcommand is required"), "une commande est attendue (info, check, generate...)"},
        {std::regex("(.+) is required"), "$1 est obligatoire"},
        {std::regex("The following arguments? (?:was|were) not expected: (.+)"), "argument(s) inattendu(s) : $1"},
        {std::regex("(.+): Value (.+) not in range (.+) to (.+)"),
         "$1 : la valeur $2 n'est pas comprise entre $3 et $4"},
        {std::regex("Could not convert: (.+) = (.+)"), "$1 : la valeur $2 n'est pas un nombre valable"},
        {std::regex("(.+): \\d+ required \\S+ missing"), "$1 : valeur manquante"},
    };
    for (const TPattern& pattern : patterns)
        if (std::regex_match(english, pattern.English))
            return std::regex_replace(english, pattern.English, pattern.French);
    return english;
}

}  // namespace pexaro::cli
