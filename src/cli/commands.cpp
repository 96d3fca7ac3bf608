#include "cli/commands.h"

#include <iostream>

#include "cli/info_report.h"
#include "cli/options_report.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/codegen/compilation.h"
#include "core/codegen/expansion.h"
#include "core/description/overview.h"
#include "core/execoptions/completion.h"
#include "core/model/document_check.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"
#include "core/system/system_traits.h"

namespace pexaro::cli {

namespace {

TSettings LoadSettings(const std::string& configDir, const TOverrides& overrides = {}) {
    TSettingsRead read = ReadSettings(SettingsFilePath(configDir), MachineDefaults());
    for (const auto& warning : read.Warnings) std::cerr << "Attention : " << warning << "\n";
    TSettings s = read.Settings;
    if (!overrides.System.empty()) {
        const TSystemTraits& system = SystemTraits(overrides.System);  // refuses an unknown one
        s.SystemType = system.Name;
        s.ProcessorChar = system.ProcessorChar;
    }
    if (overrides.Process > 0) s.NumProcess = overrides.Process;
    if (overrides.NbProcess > 0) s.NbProcess = overrides.NbProcess;
    if (overrides.AdbasicVersion > 0) s.adBasicVersion = overrides.AdbasicVersion;
    return s;
}

// As the workstation does on Open: the experiment is where the document is, and
// execution options that a document of another version lacks get their defaults.
void OpenDocument(TXMLDocument& document, const std::string& path, TSettings& settings) {
    const std::string absolute = AbsolutePath(path);
    document.LoadFromFile(absolute);
    settings.RepManips = ExtractFileDir(absolute);
    if (std::string(document.Dom().document_element().name()) != "ROOT") return;
    for (const std::string& note : CompleteExecutionOptions(document.Root()))
        std::cerr << "Attention : " << note << "\n";
}

void PrintMessage(const TMessage& m) {
    if (m.Style == TMessageStyle::Error || m.Style == TMessageStyle::Failure || m.Style == TMessageStyle::FailureLine)
        std::cerr << m.Text << "\n";
    else
        std::cout << m.Text << "\n";
}

}  // namespace

int Info(const std::string& configDir, const std::string& path) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    std::cout << InfoReport(document, settings);
    return 0;
}

int Check(const std::string& configDir, const std::string& path) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    std::vector<TCheckProblem> problems = CheckDocument(document, settings.NbProcess, settings.NumProcess);
    if (problems.empty()) {
        std::cout << "Le document \"" << path << "\" est correct.\n";
        return 0;
    }
    std::cerr << "Le document \"" << path << "\" est incomplet ou incorrect (" << problems.size() << " problème"
              << (problems.size() > 1 ? "s" : "") << ") :\n";
    for (const auto& p : problems) std::cerr << "  " << FormatProblem(p) << "\n";
    return 1;
}

namespace {

// The trial types named on the command line, all of them when none is named.
std::vector<int> ChosenTrialTypes(TXMLROOTType root, const std::vector<std::string>& names) {
    std::vector<int> chosen;
    if (names.empty()) {
        for (int i = 0; i < root.ST().Count(); ++i) chosen.push_back(i);
        return chosen;
    }
    for (const auto& name : names) {
        int index = -1, i = 0;
        for (TXMLSTType st : root.ST()) {
            if (st.NOM() == name && index < 0) index = i;
            ++i;
        }
        if (index < 0) throw EPexaro("La séquence type \"" + name + "\" n'existe pas dans le document.");
        chosen.push_back(index);
    }
    return chosen;
}

}  // namespace

int Generate(const std::string& configDir, const std::string& path, const std::vector<std::string>& names,
             const TOverrides& overrides) {
    TSettings settings = LoadSettings(configDir, overrides);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    const std::vector<int> chosen = ChosenTrialTypes(root, names);
    const std::vector<std::string> written =
        GenerateTrialTypes(root, chosen, TGenerationSettings::From(settings), PrintMessage);
    for (const auto& file : written) std::cout << "Écrit : " << file << "\n";
    // The analog-input functions' code follows their channel at each generation.
    if (document.Modified()) document.Save();
    return written.size() == chosen.size() ? 0 : 1;
}

int Options(const std::string& configDir, const std::string& path, const std::vector<std::string>& names) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    // Every trial type when none is named; ChosenTrialTypes lists them all then.
    std::cout << OptionsReport(document, settings, names.empty() ? std::vector<int>{} : ChosenTrialTypes(root, names));
    return 0;
}

int Compile(const std::string& configDir, const std::string& path, const std::vector<std::string>& names,
            const TOverrides& overrides) {
    TSettings settings = LoadSettings(configDir, overrides);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    const bool ok = CompileTrialTypes(root, ChosenTrialTypes(root, names), TGenerationSettings::From(settings),
                                      PrintMessage);
    return ok ? 0 : 1;
}

int Expand(const std::string& configDir, const std::string& path, const TOverrides& overrides) {
    TSettings settings = LoadSettings(configDir, overrides);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    const int count = ExpandAll(root, root.BuildChannelInfo(settings.NbProcess, settings.NumProcess),
                                TExpansionContext{settings.RepFichiersInf, settings.SystemType});
    document.Save();
    std::cout << count << " fonction" << (count > 1 ? "s" : "") << " développée" << (count > 1 ? "s" : "")
              << " ; document enregistré : " << document.FileName() << "\n";
    return 0;
}

int Overview(const std::string& configDir, const std::string& path, const std::string& trialType) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    const int index = ChosenTrialTypes(root, {trialType}).front();
    std::cout << "Écrit : "
              << WriteOverview(root, index, TGenerationSettings::From(settings).ExperimentDir, settings.RepRacine)
              << "\n";
    return 0;
}

}  // namespace pexaro::cli
