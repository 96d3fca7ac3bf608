/*
 * Turns a Delphi dcc32 command line into Free Pascal arguments. ParseDccCommand sorts each
 * argument into a switch or the single source and fills a TDccCommand. FpcArguments then lays out
 * Delphi mode, the symbols, the unit paths, the output directory and the library's file name.
 */
#include "tools/dcc32/dcc32_command.h"

#include "core/base/dynamic_library.h"
#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro::dcc32 {

namespace {

// Empty entries are dropped: "a;;b;" gives {"a", "b"}.
std::vector<std::string> SplitDirs(const std::string& text) {
    std::vector<std::string> dirs;
    size_t start = 0;
    for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
        if (end > start) dirs.push_back(text.substr(start, end - start));
    if (start < text.size()) dirs.push_back(text.substr(start));
    return dirs;
}

// Only the last extension goes, and a name that starts with a dot stays whole: "a.b.dpr" gives
// "a.b", ".x" stays ".x".
std::string BaseName(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

TDccCommand ParseDccCommand(const std::vector<std::string>& arguments) {
    TDccCommand command;
    for (const std::string& a : arguments) {
        if (a.size() >= 2 && a[0] == '-') {
            // Clearing bit 0x20 upper-cases an ASCII letter, so -d and -D are both accepted.
            const char s = static_cast<char>(a[1] & ~0x20);
            // The value is everything after the letter: "-DDEBUG" gives "DEBUG". A "-Bx" has a
            // value and is refused.
            const std::string value = a.substr(2);
            if (s == 'D' && !value.empty())
                command.Symbols.push_back(value);
            else if (s == 'B' && value.empty())
                command.BuildAll = true;
            else if (s == 'U' && !value.empty())
                for (const std::string& dir : SplitDirs(value)) command.UnitDirs.push_back(dir);
            else if (s == 'E' && !value.empty())
                command.OutputDir = value;
            else
                throw EPexaro("Option inconnue : \"" + a + "\".");
        } else if (command.Source.empty()) {
            command.Source = a;
        } else {
            throw EPexaro("Un seul fichier source est attendu : \"" + command.Source + "\" puis \"" + a + "\".");
        }
    }
    if (command.Source.empty()) throw EPexaro("Aucun fichier source à compiler.");
    return command;
}

std::vector<std::string> FpcArguments(const TDccCommand& command) {
    std::vector<std::string> args = {"-Mdelphi"};
    for (const std::string& symbol : command.Symbols) args.push_back("-d" + symbol);
    if (command.BuildAll) args.push_back("-B");
    for (const std::string& dir : command.UnitDirs) args.push_back("-Fu" + dir);
    const std::string out = command.OutputDir.empty() ? ExtractFileDir(command.Source) : IncludeTrailingSlash(command.OutputDir);
    // With neither -E nor a directory in the source, out is empty: there is no -FE, and -o names
    // the bare file.
    if (!out.empty()) args.push_back("-FE" + out);
    args.push_back("-o" + out + BaseName(command.Source) + kSharedLibrarySuffix);
    args.push_back(command.Source);
    return args;
}

}  // namespace pexaro::dcc32
