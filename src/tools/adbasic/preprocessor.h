#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/adbasic/diagnostics.h"
#include "core/adwin/target.h"

namespace pexaro::adbasic {

// A program line once #INCLUDE, #IF and #DEFINE have done their work. The text
// lives only as long as the call that receives it.
struct TProgramLine {
    TLocation At;
    std::string_view Text;
    bool System = false;  // from a bundled declaration file
};

// Receives the program's lines one by one, in order: a large source is never
// held twice.
using TLineSink = std::function<void(const TProgramLine&)>;

// Limits of #DEFINE: how deep definitions may use one another, and how much
// longer their replacement may make a line.
inline constexpr int kMaxDefineDepth = 32;
inline constexpr size_t kMaxDefineGrowth = size_t(1) << 20;

struct TPreprocessed {
    // The options of the IDE header at the top of the source ("Process_Number",
    // "Initial_Processdelay", ...), as written.
    std::vector<std::pair<std::string, std::string>> Options;
    int MainFile = -1;  // index of the compiled source in the source set
};

// Bundled declaration files: <IncDir>/ for every system (the implicit
// "Builtin.inc", "Math.inc"), <IncDir>/<system folder>/ for one system (its
// implicit "System.inc" and the files programs include by bare name).
class TPreprocessor {
public:
    TPreprocessor(const TTarget& target, std::string incDir, TSourceSet& sources, TDiagnostics& diagnostics);
    // The source is read from `mainPath`, or is `mainText` (its bytes as the file
    // would hold them) when given.
    TPreprocessed Run(const std::string& mainPath, const std::string* mainText, const TLineSink& sink);

    // Where a bare include name is looked for, in order.
    std::vector<std::string> SearchFolders() const;

private:
    struct TDefine {
        std::string Text;
        TLocation At;
    };
    struct TCondition {
        bool ParentActive = true;
        bool Value = false;
        bool InElse = false;
        TLocation At;
    };

    // Adds a file to the source set; -1 with a French message when it cannot be read.
    // The bundled files come from a cache kept for the whole process.
    int Load(const std::string& path, bool system, std::string& error);
    void Process(int file, int depth, bool isMain, TPreprocessed& out);
    void Directive(const std::string& trimmed, const TLocation& at, std::vector<TCondition>& conditions, int file,
                   int depth, TPreprocessed& out);
    void Include(const std::string& argument, const TLocation& at, int file, int depth, TPreprocessed& out);
    // Replaces the definitions in a line; false, with a message at `at`, when they
    // nest too deep or grow the line too much.
    bool ExpandLine(std::string_view text, const TLocation& at, std::string& out) const;
    std::string Resolve(const std::string& name, int includingFile) const;
    bool EvaluateCondition(const std::string& text, const TLocation& at, bool& value);
    bool Expand(std::string_view text, std::set<std::string>& active, int depth, size_t limit, std::string& out,
                std::string& culprit) const;
    bool ReadHeader(int file, size_t& firstLine, TPreprocessed& out) const;
    TLocation At(int file, int line) { return TLocation{file, line, ++rank_}; }

    TTarget target_;
    std::string incDir_;
    TSourceSet& sources_;
    TDiagnostics& diagnostics_;
    std::map<std::string, TDefine> defines_;
    std::vector<std::string> chain_;          // files being included, for recursion
    std::set<std::string> systemIncluded_;    // a declaration file counts once
    TLineSink sink_;
    int rank_ = 0;
};

// Finds `name` in `dir` whatever its case; empty when absent.
std::string FindFileIgnoringCase(const std::string& dir, const std::string& name);

}  // namespace pexaro::adbasic
