/*
 * Every command here follows one pattern: it loads the settings of the config directory, opens the
 * document as the workstation does, hands the root to one core routine and prints what it returns.
 * Generate, compile and expand also take the command-line overrides; the others use the settings
 * file alone. Trial types reach the core as positions from ChosenTrialTypes, which throws on an
 * unknown name. Exit codes are 0 on success and 1 when a check finds problems or a generation or
 * compilation does not cover every chosen trial type. Core failures are not caught here; they go
 * up to the caller as exceptions.
 */
#include "cli/commands.h"

#include <iostream>

#include "cli/document_access.h"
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
    // The check gets the settings' process count and process number along with the document.
    std::vector<TCheckProblem> problems = CheckDocument(document, settings.NbProcess, settings.NumProcess);
    if (problems.empty()) {
        std::cout << "Le document \"" << path << "\" est correct.\n";
        return 0;
    }
    // The problems go to the error output, not the output, and the word takes an "s" only past
    // one: 1 gives "problème", 3 gives "problèmes". Exit code 1 lets a script tell an incorrect
    // document from a correct one.
    std::cerr << "Le document \"" << path << "\" est incomplet ou incorrect (" << problems.size() << " problème"
              << (problems.size() > 1 ? "s" : "") << ") :\n";
    for (const auto& p : problems) std::cerr << "  " << FormatProblem(p) << "\n";
    return 1;
}

int Generate(const std::string& configDir, const std::string& path, const std::vector<std::string>& names,
             const TOverrides& overrides) {
    TSettings settings = LoadSettings(configDir, overrides);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    // An empty name list gives every trial type, so generate without --st covers the whole
    // document.
    const std::vector<int> chosen = ChosenTrialTypes(root, names);
    const std::vector<std::string> written =
        GenerateTrialTypes(root, chosen, TGenerationSettings::From(settings), PrintMessage);
    for (const auto& file : written) std::cout << "Écrit : " << file << "\n";
    // The analog-input functions' code follows their channel at each generation.
    if (document.Modified()) document.Save();
    // Success needs one written file per chosen trial type: with 3 chosen and 2 written, the exit
    // code is 1.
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
    // The compiler's messages go out through PrintMessage as they come; only the overall boolean
    // decides the exit code.
    const bool ok = CompileTrialTypes(root, ChosenTrialTypes(root, names), TGenerationSettings::From(settings),
                                      PrintMessage);
    return ok ? 0 : 1;
}

int Expand(const std::string& configDir, const std::string& path, const TOverrides& overrides) {
    TSettings settings = LoadSettings(configDir, overrides);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    // The channel info is built for the settings' process count and number, and the context
    // carries the info files directory and the system type.
    const int count = ExpandAll(root, root.BuildChannelInfo(settings.NbProcess, settings.NumProcess),
                                TExpansionContext{settings.RepFichiersInf, settings.SystemType});
    // Unlike Generate, the document is saved every time, even when no function was expanded.
    document.Save();
    // Both words take the plural together: 1 gives "1 fonction développée", 4 gives "4 fonctions
    // développées".
    std::cout << count << " fonction" << (count > 1 ? "s" : "") << " développée" << (count > 1 ? "s" : "")
              << " ; document enregistré : " << document.FileName() << "\n";
    return 0;
}

int Overview(const std::string& configDir, const std::string& path, const std::string& trialType) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    TXMLROOTType root = document.Root();
    // front() always has an element: with one name, ChosenTrialTypes either returns one position
    // or throws.
    const int index = ChosenTrialTypes(root, {trialType}).front();
    std::cout << "Écrit : "
              << WriteOverview(root, index, TGenerationSettings::From(settings).ExperimentDir, settings.RepRacine)
              << "\n";
    return 0;
}

}  // namespace pexaro::cli
