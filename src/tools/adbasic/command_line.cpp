/*
 * Turns the compiler's arguments into a compile request and derives its output file names.
 * ParseCommandLine walks the arguments once, matching switches case-insensitively and stopping at
 * the first repeated, unknown or bare argument, then requires source, system, processor and
 * process number and checks that the processor fits the system. SplitCommandLine cuts one text
 * into such arguments; ProcessFilePath and ErrorFilePath name outputs from the source without its
 * extension.
 */
#include "tools/adbasic/command_line.h"

#include <filesystem>

#include "core/base/strings.h"

namespace pexaro::adbasic {

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The source after /M, at arguments[i]. A path passed as one argument is taken
// as it stands, whatever it holds. Quotes only count when that path does not
// exist: they are then a caller's way of keeping blanks together, and a path
// split at its blanks is joined again up to its closing quote, never beyond.
std::string SourceArgument(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& first = arguments[i];
    // An empty argument, one not starting with a quote, or an existing path is returned unchanged.
    if (first.empty() || first.front() != '"' || Exists(first)) return first;
    // A quoted argument kept whole, e.g. "a.BAS" with its quotes, gives a.BAS.
    if (first.size() >= 2 && first.back() == '"') return first.substr(1, first.size() - 2);
    // For the pieces "my and prog.BAS" the first later piece ending in a quote closes the path:
    // they join with one blank into my prog.BAS, pop_back drops the closing quote, and i moves to
    // the last piece used.
    for (size_t j = i + 1; j < arguments.size(); ++j) {
        if (arguments[j].empty() || arguments[j].back() != '"') continue;
        std::string joined = first.substr(1);
        for (size_t k = i + 1; k <= j; ++k) joined += " " + arguments[k];
        joined.pop_back();
        i = j;
        return joined;
    }
    // With no closing quote anywhere after it, the argument is returned with its opening quote.
    return first;
}

// The line is taken by value so that fields already parsed, such as the source, stay in the
// failure.
TCommandLine Failure(TCommandLine line, const std::string& error, const std::string& argument) {
    line.Ok = false;
    line.Error = error;
    line.Argument = argument;
    return line;
}

std::string BaseWithoutExtension(const std::string& source) {
    const size_t slash = source.find_last_of('/');
    const size_t dot = source.find_last_of('.');
    // A dot before the last slash belongs to a folder: dir.v2/prog stays whole while dir/prog.BAS
    // gives dir/prog; only '/' counts as a separator.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return source;
    return source.substr(0, dot);
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    bool hasSystem = false, hasProcessor = false, hasProcess = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string upper = UpperCaseAscii(argument);
        if (upper == "/M") {
            if (i + 1 >= arguments.size()) return Failure(line, "Fichier source absent après /M", argument);
            // ++i consumes the source argument; SourceArgument may move i further over the pieces
            // it joins.
            line.Request.Source = SourceArgument(arguments, ++i);
            if (line.Request.Source.empty()) return Failure(line, "Fichier source absent après /M", argument);
            line.HasSource = true;
        } else if (upper == "/SP" || upper == "/SG" || upper == "/SGII" || upper == "/SPII") {
            if (hasSystem) return Failure(line, "Système indiqué deux fois", argument);
            hasSystem = true;
            line.Request.Target.System = upper == "/SP"   ? TSystem::Pro
                                         : upper == "/SG" ? TSystem::Gold
                                         : upper == "/SGII" ? TSystem::GoldII
                                                            : TSystem::ProII;
        } else if (upper == "/P9" || upper == "/P11") {
            if (hasProcessor) return Failure(line, "Processeur indiqué deux fois", argument);
            hasProcessor = true;
            line.Request.Target.Processor = upper == "/P9" ? TProcessor::T9 : TProcessor::T11;
        } else if (upper.rfind("/PN", 0) == 0) {
            if (hasProcess) return Failure(line, "Numéro de process indiqué deux fois", argument);
            const std::string digits = upper.substr(3);
            int n = 0;
            // At most two digits, so n cannot overflow: /PN05 gives 5, while /PN0, /PN11, /PN and
            // /PN1x are rejected.
            bool ok = !digits.empty() && digits.size() <= 2;
            for (char c : digits) {
                if (c < '0' || c > '9') ok = false;
                n = n * 10 + (c - '0');
            }
            if (!ok || n < 1 || n > 10) return Failure(line, "Numéro de process incorrect (1 à 10) : " + argument, argument);
            hasProcess = true;
            line.Request.Process = n;
        } else if (!argument.empty() && argument[0] == '/') {
            return Failure(line, "Option inconnue : " + argument, argument);
        } else {
            return Failure(line, "Argument inattendu : " + argument, argument);
        }
    }
    // The first missing part is reported, with no argument to point at.
    if (!line.HasSource) return Failure(line, "Fichier source absent (/M \"fichier.BAS\")", "");
    if (!hasSystem) return Failure(line, "Système absent (/SG, /SGII, /SP ou /SPII)", "");
    if (!hasProcessor) return Failure(line, "Processeur absent (/P9 ou /P11)", "");
    if (!hasProcess) return Failure(line, "Numéro de process absent (/PN1 à /PN10)", "");
    if (!ProcessorFits(line.Request.Target.System, line.Request.Target.Processor))
        return Failure(line,
                       std::string("Le processeur ") + ProcessorName(line.Request.Target.Processor) +
                           " n'existe pas sur " + SystemLabel(line.Request.Target.System),
                       std::string("/P") + (line.Request.Target.Processor == TProcessor::T9 ? "9" : "11"));
    line.Ok = true;
    return line;
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false, any = false;
    // Quotes toggle and are dropped, blanks inside them are kept, and any lets "" yield an empty
    // argument: /M "a b.BAS" gives /M and a b.BAS, while a run of blanks yields nothing.
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) parts.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) parts.push_back(current);
    return parts;
}

std::string ProcessFilePath(const TCompileRequest& request) {
    // With C the processor character, process 10 turns /x/prog.BAS into /x/prog.TCA, and process 3
    // into /x/prog.TC3.
    const std::string number = request.Process == 10 ? std::string("A") : std::to_string(request.Process);
    return BaseWithoutExtension(request.Source) + ".T" + ProcessorCharacter(request.Target.Processor) + number;
}

std::string ErrorFilePath(const std::string& source) { return BaseWithoutExtension(source) + ".ERR"; }

}  // namespace pexaro::adbasic
