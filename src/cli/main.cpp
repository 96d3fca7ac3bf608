// pexaro-cli: the workstation's operations without a window.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"
#include "core/base/error.h"

int main(int argc, char** argv) {
    using namespace pexaro::cli;
    CLI::App app{"Pexaro en ligne de commande : les opérations de la station de travail, sans fenêtre."};
    app.set_help_flag("-h,--help", "Affiche cette aide");
    app.require_subcommand(1);
    std::string configDir;
    app.add_option("--config", configDir, "Répertoire du fichier de configuration Pexaro2.ini")
        ->envname("PEXARO_CONFIG_DIR");

    std::string document;
    std::vector<std::string> trialTypes;
    bool all = false;
    TOverrides overrides;
    auto addOverrides = [&overrides](CLI::App* command) {
        command->add_option("--system", overrides.System, "Système ADwin (remplace celui de la configuration)");
        command->add_option("--process", overrides.Process, "Numéro de process (1 à 9)")->check(CLI::Range(1, 9));
        command->add_option("--nbprocess", overrides.NbProcess, "Nombre total de process (1 à 9)")
            ->check(CLI::Range(1, 9));
        command->add_option("--adbasic-version", overrides.AdbasicVersion, "Version d'ADbasic (4 ou 5)");
    };

    CLI::App* info = app.add_subcommand("info", "Décrit un protocole : canaux, séquences types, sessions, sujets");
    info->add_option("DOC", document, "Protocole (.dcm)")->required();
    CLI::App* check = app.add_subcommand("check", "Vérifie qu'un protocole contient tout ce que Pexaro lit");
    check->add_option("DOC", document, "Protocole (.dcm)")->required();
    CLI::App* options = app.add_subcommand(
        "options", "Options d'exécution : canaux enregistrés et visualisés, graphes, format des fichiers de sauvegarde");
    options->add_option("DOC", document, "Protocole (.dcm)")->required();
    options->add_option("--st", trialTypes, "Séquence type à décrire (répétable ; toutes par défaut)");
    CLI::App* generate = app.add_subcommand("generate", "Génère les programmes ADbasic des séquences types");
    generate->add_option("DOC", document, "Protocole (.dcm)")->required();
    generate->add_option("--st", trialTypes, "Séquence type à générer (répétable)");
    generate->add_flag("--all", all, "Toutes les séquences types (par défaut)");
    addOverrides(generate);
    CLI::App* compile = app.add_subcommand("compile", "Compile les programmes ADbasic des séquences types");
    compile->add_option("DOC", document, "Protocole (.dcm)")->required();
    compile->add_option("--st", trialTypes, "Séquence type à compiler (répétable)");
    compile->add_flag("--all", all, "Toutes les séquences types (par défaut)");
    addOverrides(compile);
    CLI::App* expand = app.add_subcommand("expand", "Développe à nouveau le code de toutes les fonctions et enregistre");
    expand->add_option("DOC", document, "Protocole (.dcm)")->required();
    addOverrides(expand);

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
        if (*options) return Options(configDir, document, trialTypes);
        if (*generate) return Generate(configDir, document, all ? std::vector<std::string>{} : trialTypes, overrides);
        if (*compile) return Compile(configDir, document, all ? std::vector<std::string>{} : trialTypes, overrides);
        if (*expand) return Expand(configDir, document, overrides);
    } catch (const pexaro::EPexaro& e) {
        std::cerr << "Erreur : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erreur inattendue : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
