/*
 * These helpers give every command the same start. Settings are read from the config directory
 * over machine defaults, and the command-line overrides go on top. A document is loaded and
 * completed as the workstation does on Open. Trial type names become positions in the document.
 * Warnings go to the error output and do not stop the command; an unknown trial type name throws
 * EPexaro.
 */
#include "cli/document_access.h"

#include <iostream>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/execoptions/completion.h"
#include "core/system/system_traits.h"

namespace pexaro::cli {

TSettings LoadSettings(const std::string& configDir, const TOverrides& overrides) {
    // Reading problems are warnings, printed and passed over; the settings still get a value from
    // the file or from the machine defaults.
    TSettingsRead read = ReadSettings(SettingsFilePath(configDir), MachineDefaults());
    for (const auto& warning : read.Warnings) std::cerr << "Attention : " << warning << "\n";
    TSettings s = read.Settings;
    // An override replaces the file's value only when given: an empty system or a zero number
    // keeps the file's. For example, --process 3 alone sets NumProcess to 3 and leaves NbProcess
    // as the file has it.
    if (!overrides.System.empty()) {
        const TSystemTraits& system = SystemTraits(overrides.System);  // refuses an unknown one
        // The system name and its processor character change together, so the two always come from
        // the same system.
        s.SystemType = system.Name;
        s.ProcessorChar = system.ProcessorChar;
    }
    if (overrides.Process > 0) s.NumProcess = overrides.Process;
    if (overrides.NbProcess > 0) s.NbProcess = overrides.NbProcess;
    if (overrides.AdbasicVersion > 0) s.adBasicVersion = overrides.AdbasicVersion;
    return s;
}

void OpenDocument(TXMLDocument& document, const std::string& path, TSettings& settings) {
    const std::string absolute = AbsolutePath(path);
    document.LoadFromFile(absolute);
    // The experiment directory is the folder of the document just loaded, whatever the settings
    // file says.
    settings.RepManips = ExtractFileDir(absolute);
    // Only a document whose root element is ROOT gets its missing execution options completed; any
    // other document is loaded and left as it is.
    if (std::string(document.Dom().document_element().name()) != "ROOT") return;
    for (const std::string& note : CompleteExecutionOptions(document.Root()))
        std::cerr << "Attention : " << note << "\n";
}

void PrintMessage(const TMessage& m) {
    // Error, Failure and FailureLine go to the error output; every other style goes to the output.
    if (m.Style == TMessageStyle::Error || m.Style == TMessageStyle::Failure || m.Style == TMessageStyle::FailureLine)
        std::cerr << m.Text << "\n";
    else
        std::cout << m.Text << "\n";
}

std::vector<int> ChosenTrialTypes(TXMLROOTType root, const std::vector<std::string>& names) {
    std::vector<int> chosen;
    // No name means every position, from 0 to Count() - 1, in document order.
    if (names.empty()) {
        for (int i = 0; i < root.ST().Count(); ++i) chosen.push_back(i);
        return chosen;
    }
    for (const auto& name : names) {
        int index = -1, i = 0;
        for (TXMLSTType st : root.ST()) {
            // When the document holds two trial types of that name, the first is kept. A name
            // given twice on the command line gives its position twice.
            if (st.NOM() == name && index < 0) index = i;
            ++i;
        }
        if (index < 0) throw EPexaro("La séquence type \"" + name + "\" n'existe pas dans le document.");
        chosen.push_back(index);
    }
    return chosen;
}

void OpenTrialType(TOpenTrialType& open, const std::string& configDir, const std::string& document,
                   const std::string& trialType) {
    open.Settings = LoadSettings(configDir);
    OpenDocument(open.Document, document, open.Settings);
    // front() is the one position for the one name; ChosenTrialTypes throws before this when the
    // name is unknown.
    open.Index = ChosenTrialTypes(open.Document.Root(), {trialType}).front();
}

}  // namespace pexaro::cli
