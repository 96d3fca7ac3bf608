/*
 * Compiles trial-type programs with the ADbasic compiler and reports each outcome as French
 * messages to a sink. CompileTrialTypes takes the chosen trial types in turn: it checks the
 * program name, has CompileTrialTypeProgram write and run a one-line Compile.sh script, then shows
 * the error file if there is one, or else lets AbnormalEnd decide from the exit status, the signal
 * and the process file. When an error file is shown, a TSourceOrigins is built at most once, and
 * only if a message points into the trial type's own source. It generates that program again on a
 * trimmed copy of the document so that each line number can be traced to its block and function.
 * EnsureProcessFile reuses a process file that is not older than its source or the document, and
 * otherwise generates and compiles.
 */
#include "core/codegen/compilation.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "core/base/strings.h"
#include "core/system/system_traits.h"

namespace pexaro {

// CompileTrialTypes throws this when a run never started: the compiler file was absent, or the
// script could not be started.
const char* const kMissingCompilerMessage = "le fichier \"ADBasic.exe\" à exécuter n'existe pas";

namespace {

// The compiler's own words, when it stopped without saying why in an error file:
// its last lines are enough to tell what happened.
const size_t kShownOutputLines = 20;

// A null sink drops the message.
void Message(const TMessageSink& sink, const std::string& text, TMessageStyle style = TMessageStyle::Plain) {
    if (sink) sink({text, style});
}

// For example, processor character '9' and process 3 give ".T93".
std::string ProcessExtension(const TGenerationSettings& s) {
    return std::string(".T") + s.ProcessorChar + IntToStr(s.NumProcess);
}

// A signal not listed here gets no name, so only its number is shown.
std::string SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return " (erreur de segmentation)";
        case SIGABRT: return " (abandon)";
        case SIGFPE: return " (erreur arithmétique)";
        case SIGBUS: return " (erreur de bus)";
        case SIGKILL: return " (tué)";
        case SIGTERM: return " (arrêté)";
        default: return "";
    }
}

// Why a compilation that left no error file still failed, or "" when it succeeded:
// a crash, a failure status, or no process file, each shown as a failure.
std::string AbnormalEnd(const TCompilerRun& run, const std::string& processFile) {
    // The compiler runs under the script's shell, which reports a signal that
    // killed it as 128 + its number.
    const int signal = run.Signal != 0 ? run.Signal : run.ExitStatus > 128 && run.ExitStatus <= 128 + 64 ? run.ExitStatus - 128 : 0;
    // For example, exit status 139 with no signal reported becomes signal 11, which is SIGSEGV on
    // Linux. Only statuses 129 to 192 are read as signals; 128 or 200 count as plain exit codes.
    if (signal != 0)
        return "   ***   Le compilateur s'est arrêté anormalement : signal " + IntToStr(signal) + SignalName(signal) + ".";
    if (run.ExitStatus != 0)
        return "   ***   Le compilateur s'est arrêté anormalement : code de sortie " + IntToStr(run.ExitStatus) +
               ", sans fichier d'erreurs.";
    // This is checked last, so a crash or a failure status is the reason given even when the
    // process file is also missing.
    if (!FileExists(processFile))
        return "   ***   Le compilateur n'a pas écrit le fichier processus \"" + processFile + "\".";
    return std::string();
}

// Where each line of a trial type's program on disk comes from: the program is
// generated again, on a copy of what it reads so that the document stays as it
// is. Nothing is known when the file is no longer that program (edited by hand,
// or generated under other settings).
class TSourceOrigins {
public:
    // The kept trial type is appended after every other child, and it is the only ST child in the
    // copy, so generation is asked for trial type 0.
    TSourceOrigins(TXMLROOTType root, int trialType, const TGenerationSettings& settings, const std::string& source) {
        // The subjects and the other trial types, often most of a document, are
        // left out of the copy: generation does not read them.
        pugi::xml_node copyRoot = copy_.append_child("ROOT");
        for (pugi::xml_node child = root.Node().first_child(); child; child = child.next_sibling()) {
            const std::string tag = child.name();
            if (tag != "ST" && tag != "SESSION" && tag != "SUJET") copyRoot.append_copy(child);
        }
        copyRoot.append_copy(root.ST().Items(trialType).Node());
        TGenerationSettings unchanged = settings;
        unchanged.TemplateDir.clear();
        try {
            // Generation fills origins_ with one entry per generated line, and it gets no message
            // sink, so it reports nothing.
            const std::vector<std::string> lines =
                GenerateProgramLines(TXMLROOTType(copy_.document_element(), nullptr), 0, unchanged, nullptr, &origins_);
            std::vector<std::string> onDisk;
            // The file on disk is compared after converting it from CP1252. Any difference clears
            // origins_, so Of then returns "" for every line.
            for (const std::string& line : SplitLines(ReadFileBytes(source))) onDisk.push_back(Cp1252ToUtf8(line));
            if (onDisk != lines) origins_.clear();
        } catch (const EPexaro&) {
            origins_.clear();
        }
    }

    // "bloc \"…\"" with its instance, for a 1-based line; "" when unknown.
    std::string Of(int line) const {
        if (line < 1 || static_cast<size_t>(line) > origins_.size()) return std::string();
        const TLineOrigin& o = origins_[static_cast<size_t>(line - 1)];
        if (!o.Block) return std::string();
        std::string text = "bloc \"" + std::string(o.Block.attribute("NOM").value()) + "\"";
        // The function's title and file are added only for a line that comes from a function
        // instance inside the block.
        if (o.Function)
            text += ", fonction \"" + std::string(o.Function.attribute("TITRE").value()) + "\" (" +
                    o.Function.attribute("FICHIER").value() + ")";
        return text;
    }

private:
    // The nodes in origins_ point into copy_, so the two members must live and die together.
    pugi::xml_document copy_;
    std::vector<TLineOrigin> origins_;
};

// A line of the error file: the file, then "ligne N" with the block and instance
// the line comes from when it is the trial type's program, the offending text and
// the message, each on its own line.
std::vector<std::string> ErrorLines(const std::string& line, const std::string& source,
                                    const std::function<const TSourceOrigins&()>& origins) {
    // The fields are split on tabs: the file, the line number, the offending text, then the
    // message.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    int number = 0;
    // Only a numeric second field is taken as a line. For example, "X.BAS\t12\tfoo\tmsg" becomes
    // "X.BAS", "ligne 12, bloc …", "foo", "msg".
    if (fields.size() >= 2 && TryStrToInt(fields[1], number)) {
        fields[1] = "ligne " + fields[1];
        // Only file names are compared, without case and without directories. Errors in included
        // files therefore never trigger regeneration.
        if (SameTextAscii(ExtractFileName(fields[0]), ExtractFileName(source))) {
            const std::string where = origins().Of(number);
            if (!where.empty()) fields[1] += ", " + where;
        }
    }
    std::vector<std::string> out;
    // A field that spans several lines becomes several messages.
    for (const std::string& field : fields)
        for (const std::string& part : SplitLines(field)) out.push_back(part);
    return out;
}

void ShowErrorFile(const std::string& errors, TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                   const TMessageSink& messages) {
    Message(messages, "   ***   Une ou des erreurs lors de la compilation avec les messages suivants :",
            TMessageStyle::Failure);
    Message(messages, "");
    const std::string source = settings.BinSources() + root.ST().Items(trialType).NOM() + ".BAS";
    std::unique_ptr<TSourceOrigins> origins;
    // The unique_ptr owns the origins, which are built on first use and then shared by every later
    // line of this error file.
    const auto lazyOrigins = [&]() -> const TSourceOrigins& {
        if (!origins) origins = std::make_unique<TSourceOrigins>(root, trialType, settings, source);
        return *origins;
    };
    for (const std::string& line : SplitLines(ReadFileBytes(errors)))
        for (const std::string& part : ErrorLines(Cp1252ToUtf8(line), source, lazyOrigins))
            Message(messages, part, TMessageStyle::FailureLine);
}

void ShowOutputEnd(const std::string& output, const TMessageSink& messages) {
    const std::vector<std::string> lines = SplitLines(output);
    const size_t first = lines.size() > kShownOutputLines ? lines.size() - kShownOutputLines : 0;
    for (size_t i = first; i < lines.size(); ++i) Message(messages, lines[i], TMessageStyle::FailureLine);
}

}  // namespace

std::string CompilerMismatchWarning(int adbasicVersion, const std::string& systemType) {
    // Only version 4 has fixed switches, so any other version never warns.
    if (adbasicVersion != 4) return std::string();
    const TSystemTraits* system = FindSystem(systemType);
    // A system FindSystem does not know also gets the warning.
    if (system && system->CompiledByVersion4()) return std::string();
    return "Attention : la version 4 d'ADbasic compile pour l'ADwin-Pro seulement (/SP /P9) ; les programmes du "
           "système \"" + systemType + "\" ne pourront pas être compilés. Choisissez la version 5 dans \"Options de "
           "configuration\".";
}

std::string ProcessFilePath(const TGenerationSettings& settings, const std::string& trialType) {
    return settings.BinSources() + trialType + ProcessExtension(settings);
}

std::string EnsureProcessFile(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                              const std::string& documentPath, const TMessageSink& messages) {
    CheckProgramName(root, trialType);
    const std::string name = root.ST().Items(trialType).NOM();
    const std::string process = ProcessFilePath(settings, name);
    // A negative time is taken to mean the process file is missing. An equal time counts as up to
    // date.
    const long long built = FileModificationNs(process);
    if (built >= 0 && built >= FileModificationNs(settings.BinSources() + name + ".BAS") &&
        built >= FileModificationNs(documentPath))
        return process;
    // Generation and compilation have already sent their messages to the sink by the time this
    // throws.
    if (GenerateTrialTypes(root, {trialType}, settings, messages).empty() ||
        !CompileTrialTypes(root, {trialType}, settings, messages))
        throw EPexaro("Le programme de la séquence type \"" + name + "\" n'a pas pu être généré et compilé.");
    return process;
}

std::string CompilerPath(const TGenerationSettings& settings) {
    return settings.AdbasicDir + (settings.AdbasicVersion == 4 ? "ADbasic" : "ADbasicCompiler");
}

std::string CompilerCommandLine(const TGenerationSettings& settings, const std::string& trialType) {
    std::string switches;
    // Version 4 uses the same switches for every system. Any other version needs a known system;
    // otherwise the command line is empty.
    if (settings.AdbasicVersion == 4) {
        switches = kVersion4CompilerSwitches;
    } else if (const TSystemTraits* system = FindSystem(settings.SystemType)) {
        switches = system->CompilerSwitches;
    } else {
        return std::string();
    }
    // The process number is glued to the last switch with no space between them.
    return ShellQuote(CompilerPath(settings)) + " /M " + ShellQuote(settings.BinSources() + trialType + ".BAS") +
           " " + switches + IntToStr(settings.NumProcess);
}

TCompilerRun CompileTrialTypeProgram(const std::string& trialType, const TGenerationSettings& settings,
                                     const TMessageSink& messages, const TJobControl& control) {
    TCompilerRun run;
    const std::string dir = settings.BinSources();
    const std::string line = CompilerCommandLine(settings, trialType);
    // The script is rewritten on each call, so it only ever holds this trial type's command.
    WriteTextLines(dir + "Compile.sh", {line}, TCodePage::Utf8, TLineEnd::Lf);
    // Without the compiler the script would fail unseen and leave no error file,
    // which would read as a success: its absence is reported instead.
    if (!FileExists(CompilerPath(settings))) return run;
    try {
        TChildProcess child = TChildProcess::Start(TProgramRun{"/bin/sh", {dir + "Compile.sh"}, "", true}, true);
        // Waited for in short steps, so that a request to stop is obeyed at once.
        while (!child.Wait(100)) {
            if (control.CancelRequested()) {
                child.Terminate();
                throw ECancelled();
            }
        }
        run.Started = true;
        run.ExitStatus = child.ExitStatus();
        run.Signal = child.Signal();
        run.Output = child.Output();
    } catch (const EPexaro&) {
        return run;
    }
    const std::string source = dir + trialType + ".BAS";
    // A missing source only adds a message. Success or failure is still decided by the caller from
    // the error and process files.
    if (!FileExists(source)) {
        Message(messages, "Le fichier \"" + source + "\" n'existe pas", TMessageStyle::Error);
        Message(messages, "");
    }
    return run;
}

bool CompileTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes, const TGenerationSettings& settings,
                       const TMessageSink& messages, const TJobControl& control) {
    if (trialTypes.empty()) throw EPexaro("Aucune séquence type de sélectionnée !");
    // BinSources must exist before Compile.sh is written into it.
    ForceDirectories(settings.BinSources());
    Message(messages, "COMPILATION DU CODE ADBASIC", TMessageStyle::Title);
    Message(messages, "");
    bool allCompiled = true;
    for (size_t k = 0; k < trialTypes.size(); ++k) {
        const int index = trialTypes[k];
        // Cancellation is checked before each trial type as well as during the compiler's wait.
        control.CheckCancel();
        const std::string name = root.ST().Items(index).NOM();
        control.Step(k, trialTypes.size(), "Compilation : " + name);
        Message(messages, "Traitement de la séquence type : \"" + name + "\"", TMessageStyle::TrialType);
        Message(messages, "");
        try {
            // An unusable name fails only this trial type; the loop goes on with the next one.
            CheckProgramName(root, index);
        } catch (const EPexaro& e) {
            allCompiled = false;
            Message(messages, std::string(e.what()) + " Le programme de cette séquence type n'est pas compilé.",
                    TMessageStyle::Error);
            Message(messages, "");
            Message(messages, "   ***   Compilation KO", TMessageStyle::Failure);
            Message(messages, "");
            continue;
        }
        const TCompilerRun run = CompileTrialTypeProgram(name, settings, messages, control);
        // A compiler that is missing stops the whole batch rather than failing one trial type.
        if (!run.Started) throw EPexaro(kMissingCompilerMessage);
        const std::string errors = settings.BinSources() + name + ".ERR";
        const std::string failure = AbnormalEnd(run, ProcessFilePath(settings, name));
        // When there is an error file, it is the only thing shown; the abnormal-end text and the
        // compiler output are not.
        if (FileExists(errors)) {
            ShowErrorFile(errors, root, index, settings, messages);
        } else if (!failure.empty()) {
            Message(messages, failure, TMessageStyle::Failure);
            ShowOutputEnd(run.Output, messages);
        }
        if (FileExists(errors) || !failure.empty()) {
            allCompiled = false;
            Message(messages, "");
            Message(messages, "   ***   Compilation KO", TMessageStyle::Failure);
        } else {
            Message(messages, "   ***   Compilation OK", TMessageStyle::Success);
        }
        Message(messages, "");
    }
    // Reports every step as done once the loop ends.
    control.Step(trialTypes.size(), trialTypes.size());
    return allCompiled;
}

std::vector<std::pair<std::string, std::string>> BinSourcesFiles(const TGenerationSettings& settings) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string dir = settings.BinSources();
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return files;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        // A name needs at least one character before ".BAS". The extension is matched without
        // case.
        if (name.size() < 5 || UpperCaseAscii(name.substr(name.size() - 4)) != ".BAS") continue;
        // ADBASIC.BAS is never listed. Entries that FileExists rejects are skipped.
        if (UpperCaseAscii(name) == "ADBASIC.BAS" || !FileExists(dir + name)) continue;
        // The compiler writes the process file with its extension in capitals.
        const std::string process = name.substr(0, name.size() - 4) + ProcessExtension(settings);
        // "?" stands for a source without a process file. DeleteBinSourcesFile ignores that name.
        files.emplace_back(name, FileExists(dir + process) ? process : std::string("?"));
    }
    ::closedir(d);
    return files;
}

void DeleteBinSourcesFile(const TGenerationSettings& settings, const std::string& fileName) {
    const std::string dir = settings.BinSources();
    // Only plain names directly in BinSources are accepted, never a path or the "?" placeholder.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "?") return;
    DeleteFileIfExists(dir + fileName);
    // This test is case-sensitive, so a source ending in ".bas" is deleted alone, without its
    // process or error file.
    if (EndsWith(fileName, ".BAS")) {
        const std::string base = fileName.substr(0, fileName.size() - 4);
        DeleteFileIfExists(dir + base + ProcessExtension(settings));
        DeleteFileIfExists(dir + base + ".ERR");
    }
}

}  // namespace pexaro
