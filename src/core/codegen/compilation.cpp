#include "core/codegen/compilation.h"

#include <dirent.h>

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "core/base/strings.h"

namespace pexaro {

const char* const kMissingCompilerMessage = "le fichier \"ADBasic.exe\" à exécuter n'existe pas";

namespace {

struct TSwitches {
    const char* system;
    const char* switches;
};

const TSwitches kSwitches[] = {
    {"ADWINPRO", "/SP /P9 /PN"},         {"ADWINGOLD", "/SG /P9 /PN"},
    {"ADWINGOLD II", "/SGII /P11 /PN"},  {"ADWINPRO II", "/SPII /P11 /PN"},
    {"ADWINPRO II Old Cards", "/SPII /P11 /PN"},
};

std::string ShellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void Message(const TMessageSink& sink, const std::string& text, TMessageStyle style = TMessageStyle::Plain) {
    if (sink) sink({text, style});
}

std::string ProcessExtension(const TGenerationSettings& s) {
    return std::string(".T") + s.ProcessorChar + IntToStr(s.NumProcess);
}

}  // namespace

std::string CompilerPath(const TGenerationSettings& settings) {
    return settings.AdbasicDir + (settings.AdbasicVersion == 4 ? "ADbasic" : "ADbasicCompiler");
}

std::string CompilerCommandLine(const TGenerationSettings& settings, const std::string& trialType) {
    const char* switches = nullptr;
    if (settings.AdbasicVersion == 4) {
        switches = "/SP /P9 /PN";
    } else {
        for (const auto& s : kSwitches)
            if (settings.SystemType == s.system) switches = s.switches;
    }
    if (switches == nullptr) return std::string();
    return ShellQuoted(CompilerPath(settings)) + " /M \"" + settings.BinSources() + trialType + ".BAS\" " + switches +
           IntToStr(settings.NumProcess);
}

bool CompileTrialTypeProgram(const std::string& trialType, const TGenerationSettings& settings,
                             const TMessageSink& messages) {
    const std::string dir = settings.BinSources();
    const std::string line = CompilerCommandLine(settings, trialType);
    WriteTextLines(dir + "Compile.sh", {line}, TCodePage::Utf8, TLineEnd::Lf);
    // Without the compiler the script would fail unseen and leave no error file,
    // which would read as a success: its absence is reported instead.
    if (!FileExists(CompilerPath(settings))) return false;
    try {
        RunProgram(TProgramRun{"/bin/sh", {dir + "Compile.sh"}, "", true});
    } catch (const EPexaro&) {
        return false;
    }
    const std::string source = dir + trialType + ".BAS";
    if (!FileExists(source)) {
        Message(messages, "Le fichier \"" + source + "\" n'existe pas", TMessageStyle::Error);
        Message(messages, "");
    }
    return true;
}

bool CompileTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes, const TGenerationSettings& settings,
                       const TMessageSink& messages) {
    if (trialTypes.empty()) throw EPexaro("Aucune séquence type de sélectionnée !");
    ForceDirectories(settings.BinSources());
    Message(messages, "COMPILATION DU CODE ADBASIC", TMessageStyle::Title);
    Message(messages, "");
    bool allCompiled = true;
    for (int index : trialTypes) {
        const std::string name = root.ST().Items(index).NOM();
        Message(messages, "Traitement de la séquence type : \"" + name + "\"", TMessageStyle::TrialType);
        Message(messages, "");
        if (!CompileTrialTypeProgram(name, settings, messages)) throw EPexaro(kMissingCompilerMessage);
        const std::string errors = settings.BinSources() + name + ".ERR";
        if (FileExists(errors)) {
            allCompiled = false;
            Message(messages, "   ***   Une ou des erreurs lors de la compilation avec les messages suivants :",
                    TMessageStyle::Failure);
            Message(messages, "");
            for (const std::string& line : SplitLines(ReadFileBytes(errors)))
                for (const std::string& part : SplitLines(ReplaceAll(Cp1252ToUtf8(line), "\t", "\n")))
                    Message(messages, part, TMessageStyle::FailureLine);
            Message(messages, "");
            Message(messages, "   ***   Compilation KO", TMessageStyle::Failure);
        } else {
            Message(messages, "   ***   Compilation OK", TMessageStyle::Success);
        }
        Message(messages, "");
    }
    return allCompiled;
}

std::vector<std::pair<std::string, std::string>> BinSourcesFiles(const TGenerationSettings& settings) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string dir = settings.BinSources();
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return files;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || UpperCaseAscii(name.substr(name.size() - 4)) != ".BAS") continue;
        if (UpperCaseAscii(name) == "ADBASIC.BAS" || !FileExists(dir + name)) continue;
        // The compiler writes the process file with its extension in capitals.
        const std::string process = name.substr(0, name.size() - 4) + ProcessExtension(settings);
        files.emplace_back(name, FileExists(dir + process) ? process : std::string("?"));
    }
    ::closedir(d);
    return files;
}

void DeleteBinSourcesFile(const TGenerationSettings& settings, const std::string& fileName) {
    const std::string dir = settings.BinSources();
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "?") return;
    DeleteFileIfExists(dir + fileName);
    if (EndsWith(fileName, ".BAS")) {
        const std::string base = fileName.substr(0, fileName.size() - 4);
        DeleteFileIfExists(dir + base + ProcessExtension(settings));
        DeleteFileIfExists(dir + base + ".ERR");
    }
}

}  // namespace pexaro
