#include "tools/adbasic/compiler.h"

#include <unistd.h>

#include <climits>

#include "core/base/error.h"
#include "core/base/files.h"
#include "tools/adbasic/analyzer.h"
#include "tools/adbasic/parser.h"
#include "tools/adbasic/preprocessor.h"

namespace pexaro::adbasic {

TCompilation CompileSource(const TCompileRequest& request, const std::string& incDir) {
    TCompilation result;
    TSourceSet sources;
    TDiagnostics diagnostics(sources);
    TPreprocessor preprocessor(request.Target, incDir, sources, diagnostics);
    const TPreprocessed lines = preprocessor.Run(request.Source);
    TLocation end;
    end.File = lines.MainFile;
    end.Line = lines.MainFile >= 0 ? static_cast<int>(sources.File(lines.MainFile).Lines.size()) : 0;
    end.Rank = INT_MAX;
    if (lines.MainFile >= 0 && !sources.File(lines.MainFile).Lines.empty()) {
        const TProgram program = ParseProgram(lines, end, diagnostics);
        Analyze(program, request.Target, sources, incDir, diagnostics, result.Image);
    }
    result.Image.Source = request.Source;
    result.Image.Process = request.Process;
    result.Image.Options = lines.Options;
    if (result.Image.System.empty()) {
        result.Image.System = SystemCode(request.Target.System);
        result.Image.Processor = ProcessorName(request.Target.Processor);
    }
    result.Diagnostics = diagnostics.Sorted();
    if (result.Diagnostics.empty() && (lines.MainFile < 0 || sources.File(lines.MainFile).Lines.empty())) {
        TDiagnostic empty;
        empty.File = request.Source;
        empty.Message = "Fichier source vide";
        result.Diagnostics.push_back(empty);
    }
    result.Ok = result.Diagnostics.empty();
    return result;
}

std::string ErrorFileLine(const TDiagnostic& d) {
    return d.File + "\t" + std::to_string(d.Line) + "\t" + d.Text + "\t" + d.Message;
}

namespace {

void Report(const std::vector<TDiagnostic>& diagnostics, std::ostream& messages) {
    for (const TDiagnostic& d : diagnostics) {
        messages << d.File << ':' << d.Line << ": " << d.Message;
        if (!d.Text.empty()) messages << " [" << d.Text << ']';
        messages << '\n';
    }
}

// The error file is what the workstation judges the compilation by: writing it
// must not fail silently.
bool WriteErrors(const std::string& source, const std::vector<TDiagnostic>& diagnostics, std::ostream& messages) {
    std::vector<std::string> lines;
    for (const TDiagnostic& d : diagnostics) lines.push_back(ErrorFileLine(d));
    try {
        WriteTextLines(ErrorFilePath(source), lines, TCodePage::Windows1252, TLineEnd::CrLf);
        return true;
    } catch (const EPexaro& e) {
        messages << e.what() << '\n';
        return false;
    }
}

}  // namespace

int RunCompiler(const std::vector<std::string>& arguments, const std::string& incDir, std::ostream& messages) {
    TCommandLine line = ParseCommandLine(arguments);
    // Messages and the process file name the source by its full path, whatever
    // directory the compiler was started from.
    if (line.HasSource) line.Request.Source = AbsolutePath(line.Request.Source);
    if (!line.Ok) {
        TDiagnostic d;
        d.File = line.Request.Source;
        d.Text = line.Argument;
        d.Message = "Ligne de commande incorrecte : " + line.Error;
        messages << d.Message << '\n'
                 << "Usage : ADbasic /M \"fichier.BAS\" /SG|/SGII|/SP|/SPII /P9|/P11 /PNn\n";
        if (!line.HasSource || !DirectoryExists(ExtractFileDir(line.Request.Source))) return 2;
        WriteErrors(line.Request.Source, {d}, messages);
        return 1;
    }
    const TCompileRequest& request = line.Request;
    const TCompilation compilation = CompileSource(request, incDir);
    const std::string processFile = ProcessFilePath(request);
    const std::string errorFile = ErrorFilePath(request.Source);
    if (!compilation.Ok) {
        Report(compilation.Diagnostics, messages);
        DeleteFileIfExists(processFile);
        if (!DirectoryExists(ExtractFileDir(request.Source))) return 2;
        return WriteErrors(request.Source, compilation.Diagnostics, messages) ? 1 : 2;
    }
    try {
        WriteFileAtomic(processFile, WriteProcessImage(compilation.Image));
    } catch (const EPexaro& e) {
        TDiagnostic d;
        d.File = request.Source;
        d.Message = e.what();
        Report({d}, messages);
        DeleteFileIfExists(processFile);
        WriteErrors(request.Source, {d}, messages);
        return 1;
    }
    DeleteFileIfExists(errorFile);
    return 0;
}

std::string DefaultIncludeDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "Inc/";
    buffer[n] = '\0';
    return ExtractFileDir(buffer) + "Inc/";
}

}  // namespace pexaro::adbasic
