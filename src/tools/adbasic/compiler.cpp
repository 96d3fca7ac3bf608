#include "tools/adbasic/compiler.h"

#include <unistd.h>

#include <climits>
#include <deque>
#include <exception>
#include <new>
#include <stdexcept>

#include "core/base/error.h"
#include "core/base/files.h"
#include "tools/adbasic/analyzer.h"
#include "tools/adbasic/code_spool.h"
#include "tools/adbasic/parser.h"
#include "tools/adbasic/preprocessor.h"

namespace pexaro::adbasic {

TCompilation CompileSource(const TCompileRequest& request, const std::string& incDir, const TCodeSink& sink) {
    TCompilation result;
    TSourceSet sources;
    TDiagnostics diagnostics(sources);
    TPreprocessor preprocessor(request.Target, incDir, sources, diagnostics);
    TProgramParser parser(diagnostics);
    const TPreprocessed pre = preprocessor.Run(request.Source, request.Text ? &*request.Text : nullptr,
                                               [&parser](const TProgramLine& line) { parser.Line(line); });
    const bool written = pre.MainFile >= 0 && sources.File(pre.MainFile).LineCount() > 0;
    if (written) {
        TLocation end;
        end.File = pre.MainFile;
        end.Line = static_cast<int>(sources.File(pre.MainFile).LineCount());
        end.Rank = INT_MAX;
        TProgram program = parser.Finish(end);
        Analyze(program, request.Target, sources, incDir, diagnostics, result.Image, sink);
    }
    result.Image.Source = request.Source;
    result.Image.Process = request.Process;
    result.Image.Options = pre.Options;
    if (result.Image.System.empty()) {
        result.Image.System = SystemCode(request.Target.System);
        result.Image.Processor = ProcessorName(request.Target.Processor);
    }
    result.Diagnostics = diagnostics.Sorted();
    if (result.Diagnostics.empty() && !written) {
        TDiagnostic empty;
        empty.File = request.Source;
        empty.Message = "Fichier source vide";
        result.Diagnostics.push_back(empty);
    }
    result.Ok = result.Diagnostics.empty();
    return result;
}

TCompilation CompileSource(const TCompileRequest& request, const std::string& incDir) {
    std::deque<TInstruction> code;
    TCompilation result = CompileSource(
        request, incDir, [&code](const TProcessImage&, const TInstruction& instruction) { code.push_back(instruction); });
    // A failed program's code is of no use, and can be large.
    if (result.Ok) result.Image.Code = std::move(code);
    return result;
}

namespace {

// A tab or a line end inside a field (a file name may hold them) would shift the
// fields after it or start a false line.
std::string Field(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

std::string ErrorFileLine(const TDiagnostic& d) {
    return Field(d.File) + "\t" + std::to_string(d.Line) + "\t" + Field(d.Text) + "\t" + Field(d.Message);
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

namespace {

TDiagnostic WholeFile(const std::string& source, const std::string& message, const std::string& text = "") {
    TDiagnostic d;
    d.File = source;
    d.Text = text;
    d.Message = message;
    return d;
}

// The messages reach the error file, when there is a directory to write it in
// and it is not the source itself: 1 when it was written, 2 when not.
int Fail(const std::string& source, const std::vector<TDiagnostic>& diagnostics, std::ostream& messages) {
    if (!DirectoryExists(ExtractFileDir(source)) || ErrorFilePath(source) == source) return 2;
    return WriteErrors(source, diagnostics, messages) ? 1 : 2;
}

// `known` receives the request once it is safe to write beside its source.
int Run(const std::vector<std::string>& arguments, const std::string& incDir, std::ostream& messages,
        TCompileRequest& known) {
    TCommandLine line = ParseCommandLine(arguments);
    // Messages and the process file name the source by its full path, whatever
    // directory the compiler was started from.
    if (line.HasSource) line.Request.Source = AbsolutePath(line.Request.Source);
    if (!line.Ok) {
        const TDiagnostic d =
            WholeFile(line.Request.Source, "Ligne de commande incorrecte : " + line.Error, line.Argument);
        messages << d.Message << '\n'
                 << "Usage : ADbasic /M \"fichier.BAS\" /SG|/SGII|/SP|/SPII /P9|/P11 /PNn\n";
        if (!line.HasSource) return 2;
        return Fail(line.Request.Source, {d}, messages);
    }
    const TCompileRequest& request = line.Request;
    const std::string processFile = ProcessFilePath(request);
    const std::string errorFile = ErrorFilePath(request.Source);
    // Writing either file would destroy the source.
    if (processFile == request.Source || errorFile == request.Source) {
        messages << "Le fichier source ne peut pas s'appeler comme le fichier de process ou d'erreurs : "
                 << request.Source << '\n';
        return 2;
    }
    known = request;
    // The code goes aside as it is produced: the header, which counts it, is
    // written before it once it is all known.
    TCodeSpool code;
    const TCompilation compilation = CompileSource(
        request, incDir, [&code](const TProcessImage&, const TInstruction& instruction) { code.Add(instruction); });
    if (!compilation.Ok) {
        Report(compilation.Diagnostics, messages);
        if (!DeleteFileIfExists(processFile))
            messages << "Impossible de supprimer l'ancien fichier de process : " << processFile << '\n';
        return Fail(request.Source, compilation.Diagnostics, messages);
    }
    try {
        WriteFileAtomic(processFile, [&compilation, &code](const TChunkWriter& write) {
            WriteProcessHeader(compilation.Image, code.Count(), write);
            code.WriteLines(compilation.Image, write);
            write(kProcessEnd.data(), kProcessEnd.size());
        });
    } catch (const EPexaro& e) {
        const TDiagnostic d = WholeFile(request.Source, e.what());
        Report({d}, messages);
        DeleteFileIfExists(processFile);
        return Fail(request.Source, {d}, messages);
    }
    // An old error file beside a new process file would contradict it.
    if (!DeleteFileIfExists(errorFile)) {
        messages << "Impossible de supprimer l'ancien fichier d'erreurs : " << errorFile << '\n';
        DeleteFileIfExists(processFile);
        return 2;
    }
    return 0;
}

}  // namespace

std::string AbnormalStopReason(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "mémoire insuffisante";
    } catch (const std::length_error&) {
        return "données trop grandes pour la mémoire";
    } catch (const EPexaro& e) {
        return e.what();
    } catch (const std::exception&) {
        return "erreur interne";
    } catch (...) {
        return "erreur inconnue";
    }
}

int RunCompiler(const std::vector<std::string>& arguments, const std::string& incDir, std::ostream& messages) {
    TCompileRequest known;
    std::string reason;
    try {
        return Run(arguments, incDir, messages, known);
    } catch (...) {
        reason = AbnormalStopReason(std::current_exception());
    }
    // What the failed run held is released by now: there is memory again to
    // say why it stopped.
    const std::string message = "Arrêt anormal du compilateur : " + reason;
    try {
        messages << message << '\n';
        if (!known.Source.empty() && DirectoryExists(ExtractFileDir(known.Source))) {
            DeleteFileIfExists(ProcessFilePath(known));
            WriteErrors(known.Source, {WholeFile(known.Source, message)}, messages);
        }
    } catch (...) {
    }
    return 2;
}

std::string DefaultIncludeDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "Inc/";
    buffer[n] = '\0';
    return ExtractFileDir(buffer) + "Inc/";
}

}  // namespace pexaro::adbasic
