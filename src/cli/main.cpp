// pexaro-cli: the workstation's operations without a window.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/info_report.h"
#include "core/base/error.h"
#include "core/model/document_check.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"

namespace {

using namespace pexaro;

TSettings LoadSettings(const std::string& configDir) {
    TSettingsRead read = ReadSettings(SettingsFilePath(configDir), MachineDefaults());
    for (const auto& warning : read.Warnings) std::cerr << "Attention : " << warning << "\n";
    return read.Settings;
}

int Info(const std::string& configDir, const std::string& path) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    document.LoadFromFile(path);
    std::cout << cli::InfoReport(document, settings);
    return 0;
}

int Check(const std::string& configDir, const std::string& path) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    document.LoadFromFile(path);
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pexaro en ligne de commande : les opérations de la station de travail, sans fenêtre."};
    app.set_help_flag("-h,--help", "Affiche cette aide");
    app.require_subcommand(1);
    std::string configDir;
    app.add_option("--config", configDir, "Répertoire du fichier de configuration Pexaro2.ini")
        ->envname("PEXARO_CONFIG_DIR");

    std::string document;
    CLI::App* info = app.add_subcommand("info", "Décrit un protocole : canaux, séquences types, sessions, sujets");
    info->add_option("DOC", document, "Protocole (.dcm)")->required();
    CLI::App* check = app.add_subcommand("check", "Vérifie qu'un protocole contient tout ce que Pexaro lit");
    check->add_option("DOC", document, "Protocole (.dcm)")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "Ligne de commande incorrecte : " << e.what() << "\nVoir \"pexaro-cli --help\".\n";
        return 2;
    }

    // Every failure of the core reaches the user here, as its French message.
    try {
        if (*info) return Info(configDir, document);
        if (*check) return Check(configDir, document);
    } catch (const EPexaro& e) {
        std::cerr << "Erreur : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erreur inattendue : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
