/*
 * Reads an ADbasic main source and the files it includes, passing each line that survives
 * conditional compilation to a sink along with its location and whether it comes from a bundled
 * system file. Run processes two implicit system includes first, then the main file. Process walks
 * a file's lines and hands '#' lines to Directive, which keeps a per-file #IF stack, records
 * #DEFINE in defines_ (shared by all later files) and recurses through Include. chain_ holds the
 * normalized paths of files still being read, so recursion can be detected, and systemIncluded_
 * keeps system files from being read twice. Faults go to diagnostics and reading continues.
 */
#include "tools/adbasic/preprocessor.h"

#include <filesystem>

#include "core/base/files.h"
#include "core/base/strings.h"
#include "tools/adbasic/lexer.h"

namespace pexaro::adbasic {

namespace fs = std::filesystem;

namespace {

// The main file is depth 0, so up to 32 nested includes below it are accepted; Include rejects one
// more.
constexpr int kMaxIncludeDepth = 32;

// Errors from the filesystem are absorbed into ec, so a missing or unreadable path simply counts
// as not a file.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Keeps the trailing slash so a name can be appended directly: "inc/a.inc" gives "inc/", and
// "a.inc" gives "./".
std::string DirOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// "inc/a.inc" gives "a.inc"; a name without a slash comes back unchanged.
std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Purely lexical: "./inc/../a.inc" becomes "a.inc", and links are not followed.
std::string Normalized(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

// Case-insensitive keyword test that needs a word boundary after the keyword: "rem x" and "REM"
// match "REM", but "REMARK" does not. `word` must be given in upper case.
bool StartsWithWord(std::string_view trimmed, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    return trimmed.size() >= n && UpperCaseAscii(std::string(trimmed.substr(0, n))) == word &&
           (trimmed.size() == n || !IsIdentifierChar(trimmed[n]));
}

// "Key = Value" of a header line, the comment or star mark already removed.
bool HeaderOption(std::string text, std::pair<std::string, std::string>& option) {
    // Only the first '=' splits the text, so "Info = a=b" gives key "Info" and value "a=b"; text
    // without '=' or with an empty key is not an option.
    text = Trim(text);
    const size_t equal = text.find('=');
    if (equal == std::string::npos) return false;
    option = {Trim(text.substr(0, equal)), Trim(text.substr(equal + 1))};
    return !option.first.empty();
}

}  // namespace

// Tries the exact name first, then scans the folder for an entry equal to it ignoring case, so
// "system.inc" finds "System.inc" on a case-sensitive filesystem. The path it returns uses the
// spelling found on disk, and it returns empty if nothing matches. An error while listing the
// folder ends the scan quietly.
std::string FindFileIgnoringCase(const std::string& dir, const std::string& name) {
    if (name.empty()) return std::string();
    const std::string folder = IncludeTrailingSlash(dir);
    if (IsFile(folder + name)) return folder + name;
    std::error_code ec;
    const std::string wanted = UpperCaseAscii(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (UpperCaseAscii(entry) == wanted && IsFile(folder + entry)) return folder + entry;
    }
    return std::string();
}

// incDir_ always ends in a slash, so folder and file names can be appended to it directly.
TPreprocessor::TPreprocessor(const TTarget& target, std::string incDir, TSourceSet& sources,
                             TDiagnostics& diagnostics)
    : target_(target), incDir_(IncludeTrailingSlash(std::move(incDir))), sources_(sources), diagnostics_(diagnostics) {}

// The system-specific folder comes first, so a file present in both folders resolves to the system
// one.
std::vector<std::string> TPreprocessor::SearchFolders() const {
    return {incDir_ + SystemIncludeFolder(target_.System) + "/", incDir_};
}

// Returns the index of the new source entry, or -1 with `error` filled and nothing added to the
// set.
int TPreprocessor::Load(const std::string& path, bool system, std::string& error) {
    std::shared_ptr<const TSourceText> text = system ? ReadBundledText(path, error) : ReadSourceText(path, error);
    if (!text) return -1;
    return sources_.Add(TSourceFile(path, std::move(text), system));
}

TPreprocessed TPreprocessor::Run(const std::string& mainPath, const std::string* mainText, const TLineSink& sink) {
    sink_ = sink;
    TPreprocessed out;
    // The language's built-ins and the system's own functions need no #INCLUDE.
    for (const std::string& implicit :
         {incDir_ + "Builtin.inc", incDir_ + SystemIncludeFolder(target_.System) + "/System.inc"}) {
        std::string error;
        const int file = Load(implicit, true, error);
        // An entry with no text is added so the error has a file to point at.
        if (file < 0) {
            const int index = sources_.Add(TSourceFile(implicit, nullptr, true));
            diagnostics_.Error(TLocation{index, 0, ++rank_}, "", "Fichier système introuvable : " + implicit);
            continue;
        }
        // Recorded before processing, so a later explicit #INCLUDE of the same file is skipped by
        // Include.
        systemIncluded_.insert(Normalized(implicit));
        Process(file, 0, false, out);
    }
    std::string error;
    int main = -1;
    // When mainText is given it is decoded instead of reading the disk, and mainPath only names
    // the file.
    if (mainText == nullptr) {
        main = Load(mainPath, false, error);
    } else if (auto text = DecodeSource(*mainText, mainPath, error)) {
        main = sources_.Add(TSourceFile(mainPath, std::move(text), false));
    }
    // The loader's own message is used when text was supplied or the file exists, for example an
    // unreadable or badly encoded file; otherwise a not-found message. MainFile still gets an
    // index, taken from a textless entry.
    if (main < 0) {
        out.MainFile = sources_.Add(TSourceFile(mainPath, nullptr, false));
        diagnostics_.Error(TLocation{out.MainFile, 0, ++rank_}, "",
                           mainText != nullptr || FileExists(mainPath) ? error
                                                                      : "Fichier source introuvable : " + mainPath);
        return out;
    }
    out.MainFile = main;
    Process(main, 0, true, out);
    return out;
}

// Returns true in every case. Example: the lines "* Info = x", "* Process = 1" and a blank line
// yield the options (Info, x) and (Process, 1), with firstLine set to 2. Lines of the later-style
// header are not skipped and still reach the sink as comments.
bool TPreprocessor::ReadHeader(int file, size_t& firstLine, TPreprocessed& out) const {
    const TSourceFile& source = sources_.File(file);
    const size_t count = source.LineCount();
    auto trimmed = [&source](size_t i) { return Trim(std::string(source.Line(i))); };
    size_t i = 0;
    while (i < count && trimmed(i).empty()) ++i;
    // The header of ADbasic 4 sources: a block of lines starting with '*'.
    if (i < count && trimmed(i)[0] == '*') {
        for (std::string text; i < count && !(text = trimmed(i)).empty() && text[0] == '*'; ++i) {
            std::pair<std::string, std::string> option;
            // Strips every leading star; a line made only of stars becomes empty and yields no
            // option.
            text.erase(0, text.find_first_not_of('*') == std::string::npos ? text.size() : text.find_first_not_of('*'));
            if (HeaderOption(text, option)) out.Options.push_back(option);
        }
        firstLine = i;
    }
    // The header of later versions: comment lines between two marks.
    bool inside = false;
    // The opening mark must be the first non-empty line at or after firstLine, since any other
    // line before it ends the search.
    for (size_t k = firstLine; k < count; ++k) {
        const std::string text = trimmed(k);
        if (StartsWith(UpperCaseAscii(text), "'<ADBASIC HEADER")) {
            inside = true;
        } else if (StartsWith(UpperCaseAscii(text), "'<HEADER END>")) {
            break;
        } else if (inside && !text.empty() && text[0] == '\'') {
            std::pair<std::string, std::string> option;
            if (HeaderOption(text.substr(1), option)) out.Options.push_back(option);
        } else if (!text.empty()) {
            if (!inside) break;
        }
    }
    return true;
}

void TPreprocessor::Process(int file, int depth, bool isMain, TPreprocessed& out) {
    // Pushed before any include is read, so a file that includes itself, directly or through
    // others, is found in chain_.
    chain_.push_back(Normalized(sources_.File(file).Path));
    size_t first = 0;
    if (isMain) ReadHeader(file, first, out);
    std::vector<TCondition> conditions;
    const size_t count = sources_.File(file).LineCount();
    const bool system = sources_.File(file).System;
    std::string expanded;
    for (size_t li = first; li < count; ++li) {
        // Locations count lines from 1.
        const TLocation at = At(file, static_cast<int>(li) + 1);
        // An include adds files to the set: the line is looked up afresh each time.
        const std::string_view text = sources_.File(file).Line(li);
        const size_t start = text.find_first_not_of(" \t\f\v");
        if (start == std::string_view::npos) continue;
        // Directives are looked at even inside skipped branches so that #IF/#ENDIF nesting stays
        // balanced; Directive decides what to skip.
        if (text[start] == '#') {
            Directive(Trim(std::string(text)), at, conditions, file, depth, out);
            continue;
        }
        // A line is kept when the innermost #IF has an active parent and the current branch is the
        // chosen one. Example: after "#IF x = y" with a false result, lines are skipped until
        // #ELSE, where !Value makes them active. If the parent is inactive, both branches are
        // skipped.
        const bool active = conditions.empty() || (conditions.back().ParentActive &&
                                                   (conditions.back().InElse ? !conditions.back().Value
                                                                             : conditions.back().Value));
        if (!active) continue;
        // With no definitions at all, the line goes out as a view of the source text. When
        // expansion fails the line is dropped; the error has already been reported.
        if (defines_.empty()) {
            sink_({at, text, system});
        } else if (ExpandLine(text, at, expanded)) {
            sink_({at, expanded, system});
        }
    }
    // The #IF stack belongs to one file, so an #IF left open is reported at its own line and does
    // not leak into the including file.
    for (const auto& c : conditions) diagnostics_.Error(c.At, "#IF sans #ENDIF");
    // Popped on exit, so including the same file again later at a sibling position is not taken
    // for recursion.
    chain_.pop_back();
}

void TPreprocessor::Directive(const std::string& trimmed, const TLocation& at, std::vector<TCondition>& conditions,
                              int file, int depth, TPreprocessed& out) {
    // The directive name is the run of identifier characters after '#': for "#include "a.inc"" the
    // word is INCLUDE and rest is "\"a.inc\"".
    size_t i = 1;
    while (i < trimmed.size() && IsIdentifierChar(trimmed[i])) ++i;
    const std::string word = UpperCaseAscii(trimmed.substr(1, i - 1));
    const std::string rest = Trim(trimmed.substr(i));
    auto activeNow = [&conditions]() {
        return conditions.empty() || (conditions.back().ParentActive &&
                                      (conditions.back().InElse ? !conditions.back().Value : conditions.back().Value));
    };
    if (word == "IF") {
        TCondition c;
        c.At = at;
        c.ParentActive = activeNow();
        // The condition is only evaluated under an active parent, so names inside skipped branches
        // raise no error; a condition that fails to evaluate counts as false.
        if (c.ParentActive) {
            bool value = false;
            if (!EvaluateCondition(rest, at, value)) value = false;
            c.Value = value;
        }
        conditions.push_back(c);
        return;
    }
    // #ELSE and #ENDIF are handled whatever the branch state, so the stack stays matched.
    if (word == "ELSE") {
        if (conditions.empty())
            diagnostics_.Error(at, "#ELSE sans #IF");
        else if (conditions.back().InElse)
            diagnostics_.Error(at, "#ELSE en double pour le même #IF");
        else
            conditions.back().InElse = true;
        return;
    }
    if (word == "ENDIF") {
        if (conditions.empty())
            diagnostics_.Error(at, "#ENDIF sans #IF");
        else
            conditions.pop_back();
        return;
    }
    // Inside a skipped branch, everything else is ignored, unknown directives included.
    if (!activeNow()) return;
    if (word == "DEFINE") {
        size_t n = 0;
        while (n < rest.size() && IsIdentifierChar(rest[n])) ++n;
        if (n == 0 || !IsIdentifierStart(rest[0])) {
            diagnostics_.Error(at, "Nom attendu après #DEFINE");
            return;
        }
        const std::string name = UpperCaseAscii(rest.substr(0, n));
        std::string value = rest.substr(n);
        // A trailing comment is dropped from the first apostrophe outside double quotes: "#DEFINE
        // N 5 ' count" stores "5".
        bool quoted = false;
        for (size_t k = 0; k < value.size(); ++k) {
            if (value[k] == '"') quoted = !quoted;
            if (value[k] == '\'' && !quoted) {
                value.erase(k);
                break;
            }
        }
        // The name must be followed by a blank or by nothing: "#DEFINE A-1 2" is rejected and
        // reported as "A-1".
        if (!value.empty() && value[0] != ' ' && value[0] != '\t') {
            diagnostics_.Error(at, "Nom incorrect après #DEFINE : " + rest.substr(0, rest.find_first_of(" \t")));
            return;
        }
        // Names are compared in upper case, so redefining the same name in different case is also
        // refused; the first definition is kept.
        const auto found = defines_.find(name);
        if (found != defines_.end()) {
            diagnostics_.Error(at, "Nom déjà défini par #DEFINE : " + rest.substr(0, n));
            return;
        }
        // The value is trimmed; a name given without a value expands to nothing.
        defines_[name] = TDefine{Trim(value), at};
        return;
    }
    if (word == "INCLUDE") {
        Include(rest, at, file, depth, out);
        return;
    }
    diagnostics_.Error(at, "Directive inconnue : #" + trimmed.substr(1, i - 1));
}

// Grammar: operand (= or <>) operand, with further comparisons joined by AND/OR strictly left to
// right without precedence, then an optional THEN and the end. Operands are compared as text.
// Example: "A = B OR C = D AND E = F" is computed as ((A=B) or (C=D)) and (E=F).
bool TPreprocessor::EvaluateCondition(const std::string& text, const TLocation& at, bool& value) {
    std::string expanded;
    // Definitions are expanded first, so a #DEFINE name can stand in a condition.
    if (!ExpandLine(text, at, expanded)) return false;
    std::vector<TToken> tokens;
    std::string error;
    if (!Tokenize(expanded, tokens, error)) {
        diagnostics_.Error(at, "Erreur de syntaxe dans #IF : " + error);
        return false;
    }
    static const char* const kValues[] = {"T9",        "T10",          "T11",       "T12",
                                          "ADWIN_GOLD", "ADWIN_GOLDII", "ADWIN_PRO", "ADWIN_PROII"};
    size_t i = 0;
    auto operand = [&](std::string& out) {
        const TToken& t = tokens[i];
        // Integers become their decimal text, so "1 = 1" is true.
        if (t.Kind == TTokenKind::Integer) {
            out = std::to_string(t.Int);
            ++i;
            return true;
        }
        if (t.Kind != TTokenKind::Identifier) {
            diagnostics_.Error(at, "Erreur de syntaxe dans #IF : nom attendu");
            return false;
        }
        ++i;
        // PROCESSOR and ADWIN_SYSTEM take the target's values; the names in kValues stand for
        // themselves, so "ADWIN_SYSTEM = ADWIN_PROII" compares the target's value with
        // "ADWIN_PROII".
        if (t.Text == "PROCESSOR") {
            out = ProcessorName(target_.Processor);
            return true;
        }
        if (t.Text == "ADWIN_SYSTEM") {
            out = SystemIfValue(target_.System);
            return true;
        }
        for (const char* v : kValues)
            if (t.Text == v) {
                out = v;
                return true;
            }
        diagnostics_.Error(at, "Nom inconnu dans #IF : " + std::string(t.Raw));
        return false;
    };
    bool result = false;
    std::string join;
    while (true) {
        std::string left, right;
        if (!operand(left)) return false;
        const TToken& op = tokens[i];
        if (!op.Is("=") && !op.Is("<>")) {
            diagnostics_.Error(at, "Erreur de syntaxe dans #IF : = ou <> attendu");
            return false;
        }
        ++i;
        if (!operand(right)) return false;
        const bool term = op.Is("=") ? left == right : left != right;
        result = join.empty() ? term : (join == "AND" ? (result && term) : (result || term));
        if (tokens[i].Is("AND") || tokens[i].Is("OR")) {
            join = tokens[i++].Text;
            continue;
        }
        break;
    }
    if (tokens[i].Is("THEN")) ++i;
    if (tokens[i].Kind != TTokenKind::End) {
        diagnostics_.Error(at, "Erreur de syntaxe dans #IF : " + std::string(tokens[i].Raw) + " inattendu");
        return false;
    }
    value = result;
    return true;
}

// Example: "c:\adwin\adbasic\inc\x.inc" becomes "x.inc" and is then searched as a bare name.
// Absolute paths are tried as written, then ignoring case in their folder. Paths with a slash are
// relative to the including file's folder. Bare names are looked up in the system folder, then the
// common folder, then beside the including file.
std::string TPreprocessor::Resolve(const std::string& name, int includingFile) const {
    std::string n = ReplaceAll(name, "\\", "/");
    // A Windows path such as c:\adwin\adbasic\inc\x.inc names a bundled file.
    if (n.size() > 2 && n[1] == ':' && IsIdentifierStart(n[0])) n = BaseOf(n);
    const std::string here = includingFile >= 0 ? DirOf(sources_.File(includingFile).Path) : std::string("./");
    if (!n.empty() && n[0] == '/') {
        if (IsFile(n)) return n;
        return FindFileIgnoringCase(DirOf(n), BaseOf(n));
    }
    if (n.find('/') != std::string::npos) {
        const std::string path = Normalized(here + n);
        if (IsFile(path)) return path;
        return FindFileIgnoringCase(DirOf(path), BaseOf(path));
    }
    for (const std::string& folder : SearchFolders()) {
        const std::string found = FindFileIgnoringCase(folder, n);
        if (!found.empty()) return found;
    }
    return FindFileIgnoringCase(here, n);
}

void TPreprocessor::Include(const std::string& argument, const TLocation& at, int file, int depth,
                            TPreprocessed& out) {
    std::string name = Trim(argument);
    // Strips the quotes: "\"a.inc\"" gives "a.inc"; with no closing quote, the rest of the text is
    // the name.
    if (!name.empty() && name[0] == '"') {
        const size_t close = name.find('"', 1);
        name = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    if (name.empty()) {
        diagnostics_.Error(at, "Nom de fichier attendu après #INCLUDE");
        return;
    }
    std::string path = Resolve(name, file);
    // A comment after the name: the name alone.
    if (path.empty() && name.find('\'') != std::string::npos) {
        name = Trim(name.substr(0, name.find('\'')));
        path = Resolve(name, file);
    }
    if (path.empty()) {
        // Before reporting a plain not-found, the other systems' folders are checked so the
        // message can say which system the file belongs to; the first match in kAllSystems order
        // is named.
        for (TSystem other : kAllSystems) {
            if (other == target_.System) continue;
            if (!FindFileIgnoringCase(incDir_ + SystemIncludeFolder(other) + "/", name).empty()) {
                diagnostics_.Error(at, std::string("Fichier d'inclusion introuvable pour ") +
                                           SystemLabel(target_.System) + " : " + name + " (fichier d'" +
                                           SystemLabel(other) + ")");
                return;
            }
        }
        diagnostics_.Error(at, "Fichier d'inclusion introuvable : " + name);
        return;
    }
    const std::string normal = Normalized(path);
    // A file counts as a system file when its normalized path starts with the normalized include
    // folder.
    const bool system = StartsWith(normal, Normalized(incDir_));
    for (const std::string& open : chain_)
        if (open == normal) {
            diagnostics_.Error(at, "Inclusion récursive : " + name);
            return;
        }
    // Checked after the recursion test, so a cycle is reported as recursion rather than as too
    // deep.
    if (depth + 1 > kMaxIncludeDepth) {
        diagnostics_.Error(at, "Inclusions trop imbriquées : " + name);
        return;
    }
    // A system file is read at most once per run, and repeats are skipped silently; a user file is
    // loaded again as a new source entry each time it is included.
    if (system && !systemIncluded_.insert(normal).second) return;
    std::string error;
    const int index = Load(path, system, error);
    if (index < 0) {
        diagnostics_.Error(at, error);
        return;
    }
    Process(index, depth + 1, false, out);
}

bool TPreprocessor::ExpandLine(std::string_view text, const TLocation& at, std::string& out) const {
    out.clear();
    std::set<std::string> active;
    std::string culprit;
    // Each line starts with an empty set of active names. Its output may reach the line's own
    // length plus kMaxDefineGrowth.
    if (Expand(text, active, 0, text.size() + kMaxDefineGrowth, out, culprit)) return true;
    diagnostics_.Error(at, "Remplacement de " + culprit + " impossible : définitions trop imbriquées");
    return false;
}

// Appends `text` to `out` with its definitions replaced, nested ones too. A
// definition is not replaced inside itself. Fails, naming in `culprit` the
// definition the line uses, once the nesting passes
// kMaxDefineDepth or `out` passes `limit`: definitions that double at each level
// would otherwise take minutes and gigabytes before anything else is said.
bool TPreprocessor::Expand(std::string_view text, std::set<std::string>& active, int depth, size_t limit,
                           std::string& out, std::string& culprit) const {
    if (depth > kMaxDefineDepth) return false;
    // A REM line is copied unchanged, but only at the top level: a definition whose text starts
    // with REM is still expanded.
    if (depth == 0 && StartsWithWord(Trim(std::string(text)), "REM")) {
        out.append(text);
        return true;
    }
    size_t i = 0;
    while (i < text.size()) {
        if (out.size() > limit) return false;
        const char c = text[i];
        // A string literal is copied verbatim; an unclosed quote runs to the end of the line.
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(i, end - i));
            i = end;
        } else if (c == '\'') {
            out.append(text.substr(i));
            break;
        } else if (IsIdentifierStart(c)) {
            size_t j = i;
            while (j < text.size() && IsIdentifierChar(text[j])) ++j;
            const std::string_view word = text.substr(i, j - i);
            const std::string upper = UpperCaseAscii(std::string(word));
            const auto found = defines_.find(upper);
            // The active set stops self-reference: with "#DEFINE A A+1", A expands to "A+1" once.
            // The name is removed afterwards, so "A A" expands both occurrences.
            if (found != defines_.end() && active.count(upper) == 0) {
                active.insert(upper);
                const bool ok = Expand(found->second.Text, active, depth + 1, limit, out, culprit);
                active.erase(upper);
                if (!ok) {
                    // Only depth 0 sets culprit, so it names the definition written on the line,
                    // not the nested one where the limit was reached.
                    if (depth == 0) culprit = std::string(word);
                    return false;
                }
            } else {
                out.append(word);
            }
            i = j;
        } else if (c >= '0' && c <= '9') {
            // 0FFh or 1E9 are numbers, not names to replace.
            size_t j = i;
            while (j < text.size() && (IsIdentifierChar(text[j]) || text[j] == '.')) ++j;
            out.append(text.substr(i, j - i));
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // Checked again because the last append may pass the limit after the loop's own check.
    return out.size() <= limit;
}

}  // namespace pexaro::adbasic
