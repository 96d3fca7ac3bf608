// pexaro-cli: the workstation's operations without a window.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>

#include "cli/command_line_texts.h"
#include "cli/commands.h"
#include "cli/emulate_command.h"
#include "cli/export_commands.h"
#include "cli/run_experiment_command.h"
#include "cli/simulate_command.h"
#include "cli/organisation_commands.h"
#include "cli/stimulus_commands.h"
#include "core/base/error.h"

int main(int argc, char** argv) {
    using namespace pexaro::cli;
    // The help and option texts are in French; UseFrenchHelp below relabels what the library adds
    // itself.
    CLI::App app{"Pexaro en ligne de commande : les opérations de la station de travail, sans fenêtre."};
    app.set_help_flag("-h,--help", "Affiche cette aide");
    // Exactly one subcommand: none or two makes a parse error, which ends with code 2 below.
    app.require_subcommand(1);
    std::string configDir;
    // --config is on the top-level app, before the subcommand. When it is absent,
    // PEXARO_CONFIG_DIR is used, and with neither the directory stays empty.
    app.add_option("--config", configDir, "Répertoire du fichier de configuration Pexaro2.ini")
        ->envname("PEXARO_CONFIG_DIR");

    // These variables are shared by several subcommands. Only one subcommand is parsed per run, so
    // their bindings never clash.
    std::string document;
    std::vector<std::string> trialTypes;
    bool all = false;
    TOverrides overrides;
    // The range is said in the French description; the library's own would be English.
    const CLI::Validator processRange = CLI::Range(1, 9).description("");
    // The lambda captures by reference, so generate, compile and expand all fill the same
    // TOverrides. --process and --nbprocess are checked against 1 to 9 at parse time;
    // --adbasic-version is not checked here.
    auto addOverrides = [&overrides, &processRange](CLI::App* command) {
        command->add_option("--system", overrides.System, "Système ADwin (remplace celui de la configuration)");
        command->add_option("--process", overrides.Process, "Numéro de process (1 à 9)")->check(processRange);
        command->add_option("--nbprocess", overrides.NbProcess, "Nombre total de process (1 à 9)")
            ->check(processRange);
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
    // --all takes precedence over any --st given with it; without either flag the list is empty
    // too, which also means every trial type.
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
    std::string overviewType;
    CLI::App* overview = app.add_subcommand("overview", "Écrit la vue globale (HTML) d'une séquence type");
    overview->add_option("DOC", document, "Protocole (.dcm)")->required();
    overview->add_option("--st", overviewType, "Séquence type")->required();

    TEmulateRequest emulation;
    CLI::App* emulate = app.add_subcommand(
        "emulate", "Exécute le programme d'une séquence type (ou un fichier processus) sur un ADwin virtuel");
    // DOC is optional here because --process runs without a protocol; the pairing is checked after
    // parsing.
    emulate->add_option("DOC", emulation.Document, "Protocole (.dcm)");
    CLI::Option* emulateType =
        emulate->add_option("--st", emulation.TrialType, "Séquence type (son programme est compilé s'il le faut)");
    CLI::Option* emulateProcess = emulate->add_option(
        "--process", emulation.ProcessFile, "Fichier processus à exécuter tel quel (.T91, .TB1…), sans protocole");
    // The library rejects --process together with --st while parsing, before any command runs.
    emulateProcess->excludes(emulateType);
    CLI::Option* emulateDuration = emulate->add_option(
        "--duration", emulation.Duration,
        "Durée en secondes de temps virtuel (par défaut : jusqu'à la fin du programme, 10 s au plus)");
    CLI::Option* emulateEvents =
        emulate->add_option("--events", emulation.Events, "Nombre d'événements à exécuter (au lieu d'une durée)");
    // A run is limited by a duration or by a number of events, never by both.
    emulateEvents->excludes(emulateDuration);
    emulate->add_option("--rig", emulation.Rig,
                        "Fichier du banc virtuel (par défaut : BancVirtuel.ini à côté du protocole, sinon le banc "
                        "par défaut)");
    emulate->add_flag("--realtime", emulation.RealTime, "Au rythme du temps réel (sinon aussi vite que possible)");
    emulate->add_option("--record", emulation.RecordDir,
                        "Répertoire où écrire chaque FIFO DATA_n rempli, en Data_n.raw (réels simples)");

    TSimulateRequest simulation;
    CLI::App* simulate = app.add_subcommand(
        "simulate", "Génère, construit et exécute la simulation Pascal d'une séquence type, sans fenêtre");
    simulate->add_option("DOC", simulation.Document, "Protocole (.dcm)")->required();
    simulate->add_option("--st", simulation.TrialType, "Séquence type à simuler")->required();
    CLI::Option* simulateSteps =
        simulate->add_option("--steps", simulation.Steps, "Nombre de pas à exécuter (au plus)");
    CLI::Option* simulateDuration = simulate->add_option(
        "--duration", simulation.Duration, "Durée simulée en secondes (au plus ; par défaut 10, ou la fin de l'essai)");
    // Steps and duration exclude each other in the same way as for emulate.
    simulateSteps->excludes(simulateDuration);
    simulate->add_option("--inputs", simulation.Inputs,
                         "Fichier de signal .sim d'une entrée : CANAL=FICHIER.sim, ou FICHIER.sim pour l'entrée du même "
                         "nom (répétable ; les autres entrées lisent le banc virtuel)");
    simulate->add_option("--rig", simulation.Rig,
                         "Fichier du banc virtuel (par défaut : BancVirtuel.ini à côté du protocole, sinon le banc par "
                         "défaut)");
    simulate->add_option("--record", simulation.RecordDir,
                         "Répertoire où écrire chaque canal, en CANAL.sau (réels simples)");
    simulate->add_flag("--compare", simulation.Compare,
                       "Exécute aussi le programme ADbasic sur l'ADwin virtuel et compare les canaux qu'il enregistre");

    TRunCommand runCommand;
    CLI::App* run = app.add_subcommand(
        "run", "Exécute un test ou les sessions d'un sujet sur l'ADwin virtuel, sans fenêtre, et enregistre les données");
    run->add_option("DOC", runCommand.Document, "Protocole (.dcm)")->required();
    CLI::Option* runTest = run->add_option("--test", runCommand.Test, "Séquence type à tester");
    CLI::Option* runSubject = run->add_option("--subject", runCommand.Subject, "Sujet dont les sessions s'exécutent");
    runTest->excludes(runSubject);
    run->add_option("--sessions", runCommand.Sessions,
                    "Sessions du sujet, à partir de 1, dans l'ordre d'exécution (1,2,…) ; par défaut toutes")
        ->delimiter(',');
    run->add_option("--rig", runCommand.Rig,
                    "Fichier du banc virtuel (par défaut : BancVirtuel.ini à côté du protocole, sinon le banc par "
                    "défaut)");
    run->add_option("--max-trial-seconds", runCommand.MaxTrialSeconds,
                    "Durée au-delà de laquelle un essai qui ne se termine pas est arrêté (et reste à effectuer)");
    run->add_flag("--realtime", runCommand.RealTime, "Au rythme du temps réel (sinon aussi vite que possible)");

    // Organisation of subjects, sessions and trials.
    CLI::App* organisation =
        app.add_subcommand("organisation", "Montre le plan de sessions et l'avancement de chaque sujet");
    organisation->add_option("DOC", document, "Protocole (.dcm)")->required();

    TDistributeOptions distribution;
    // An absent --seed stays empty and is handed on as such; the option text says the clock is
    // used then.
    std::optional<std::uint32_t> seed;
    CLI::App* distribute = app.add_subcommand(
        "distribute", "Répartit des séquences types sur les essais d'une session du plan et enregistre");
    distribute->add_option("DOC", document, "Protocole (.dcm)")->required();
    distribute->add_option("--session", distribution.Session, "Numéro de la session dans le plan (à partir de 1)")
        ->required()
        ->check(CLI::PositiveNumber);
    distribute->add_option("--types", distribution.TrialTypes, "Séquences types à répartir, dans l'ordre (A,B,…)")
        ->required()
        ->delimiter(',');
    CLI::Option* trials =
        distribute->add_option("--trials", distribution.Trials, "Liste des essais, par exemple \"1;3;5;7;10-20\"");
    CLI::Option* packet = distribute->add_option("--packet", distribution.Packet, "Taille des paquets d'essais");
    // --trials and --packet exclude each other here; giving neither is caught after parsing.
    trials->excludes(packet);
    distribute->add_option("--mode", distribution.Mode,
                           "list : dans l'ordre des séquences types ; random : aléatoire ; norepeat : aléatoire, "
                           "jamais deux essais consécutifs identiques (liste d'essais seulement)")
        ->required()
        ->check(CLI::IsMember({"list", "random", "norepeat"}));
    distribute->add_option("--seed", seed, "Graine du tirage aléatoire (sinon l'horloge)");

    // One file variable serves org-export and org-import; only one of them runs.
    std::string file;
    CLI::App* orgExport = app.add_subcommand("org-export", "Exporte le plan de sessions dans un fichier d'organisation");
    orgExport->add_option("DOC", document, "Protocole (.dcm)")->required();
    orgExport->add_option("FILE", file, "Fichier d'organisation (.ini)")->required();
    CLI::App* orgImport =
        app.add_subcommand("org-import", "Remplace le plan de sessions par celui d'un fichier d'organisation");
    orgImport->add_option("DOC", document, "Protocole (.dcm)")->required();
    orgImport->add_option("FILE", file, "Fichier d'organisation (.ini)")->required();

    std::vector<std::string> subjects;
    CLI::App* applyPlan = app.add_subcommand("apply-plan", "Copie le plan de sessions dans les sessions de sujets");
    applyPlan->add_option("DOC", document, "Protocole (.dcm)")->required();
    applyPlan->add_option("--subjects", subjects, "Sujets (NOM,NOM,…)")->required()->delimiter(',');

    std::string sessionName;
    int trialCount = 0;
    CLI::App* addSession = app.add_subcommand("add-session", "Ajoute une session au plan");
    addSession->add_option("DOC", document, "Protocole (.dcm)")->required();
    addSession->add_option("NAME", sessionName, "Nom de la session")->required();
    addSession->add_option("--trials", trialCount, "Nombre d'essais")->required();

    int sessionNumber = 0;
    // Optional values tell an absent --name or --trials apart from an empty name or a zero count.
    std::optional<std::string> newName;
    std::optional<int> newCount;
    CLI::App* setSession = app.add_subcommand("set-session", "Renomme une session du plan ou change son nombre d'essais");
    setSession->add_option("DOC", document, "Protocole (.dcm)")->required();
    setSession->add_option("--session", sessionNumber, "Numéro de la session dans le plan (à partir de 1)")
        ->required()
        ->check(CLI::PositiveNumber);
    setSession->add_option("--name", newName, "Nouveau nom");
    setSession->add_option("--trials", newCount, "Nouveau nombre d'essais");

    std::string subjectName;
    CLI::App* params = app.add_subcommand("params", "Montre le fichier de paramètres d'un sujet");
    params->add_option("DOC", document, "Protocole (.dcm)")->required();
    params->add_option("SUBJECT", subjectName, "Nom du sujet")->required();

    // Stimulus files (.dat).
    TStimulusCommands stimulus(app);
    // Recorded data: exports and spectrum.
    TExportRequest exportRequest;
    CLI::App* exportData = app.add_subcommand(
        "export", "Exporte les données enregistrées : fichier pour analyse (.adw) et/ou fichiers texte");
    exportData->add_option("DOC", exportRequest.Document, "Protocole (.dcm)")->required();
    CLI::Option* exportSubject = exportData->add_option(
        "--subject", exportRequest.Subject, "Sujet à exporter (pour --text, aussi un dossier de test \"Test_\" + séquence type)");
    CLI::Option* exportAll = exportData->add_flag("--all", exportRequest.All, "Tous les sujets");
    exportSubject->excludes(exportAll);
    exportData->add_flag("--text", exportRequest.Text, "Chaque fichier .sau en fichier texte (.txt) à côté de lui");
    exportData->add_flag("--analysis", exportRequest.Analysis,
                         "Le fichier pour analyse du sujet (par défaut quand --text n'est pas donné)");
    exportData->add_flag("--force", exportRequest.Force,
                         "Crée le fichier pour analyse même si toutes les sessions du sujet n'ont pas été effectuées");
    std::string spectrumFile;
    // The threshold stays text until PrintSpectrum parses it; the default is the same value the
    // help names.
    std::string threshold = "0.0001";
    CLI::App* spectrum = app.add_subcommand(
        "spectrum", "Spectre d'un fichier enregistré : une ligne fréquence;module;phase par point");
    spectrum->add_option("DOC", document, "Protocole (.dcm)")->required();
    spectrum->add_option("FILE", spectrumFile, "Fichier de données (.sau)")->required();
    spectrum->add_option("--threshold", threshold, "Seuil de module en dessous duquel la phase vaut 0 (0.0001 par défaut)");

    // Once every command is declared: it relabels them all.
    UseFrenchHelp(app);

    try {
        // Help is a CallForHelp exception: app.exit prints the help and returns its code. Any
        // other parse error is translated and gives 2, the code used below for every command-line
        // mistake.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "Ligne de commande incorrecte : " << FrenchParseError(e.what())
                  << "\nVoir \"pexaro-cli --help\".\n";
        return 2;
    }

    // Every failure of the core reaches the user here, as its French message.
    try {
        // A subcommand converts to true only when it was given. Exactly one was, so the first true
        // test is the one that runs.
        if (*info) return Info(configDir, document);
        if (*check) return Check(configDir, document);
        if (*options) return Options(configDir, document, trialTypes);
        // --all sends an empty list, which ChosenTrialTypes reads as every trial type.
        if (*generate) return Generate(configDir, document, all ? std::vector<std::string>{} : trialTypes, overrides);
        if (*compile) return Compile(configDir, document, all ? std::vector<std::string>{} : trialTypes, overrides);
        if (*expand) return Expand(configDir, document, overrides);
        if (*overview) return Overview(configDir, document, overviewType);
        if (*emulate) {
            // A run by trial type needs both --st and DOC. It is refused when that agrees with
            // --process being given: both forms, or neither. For example, DOC alone with no --st
            // and no --process gives false == false, so it is refused.
            const bool byType = emulateType->count() > 0 && !emulation.Document.empty();
            if (byType == (emulateProcess->count() > 0)) {
                std::cerr << "Ligne de commande incorrecte : donnez soit DOC et --st, soit --process.\n";
                return 2;
            }
            // Zero means the default, so only negative values are refused.
            if (emulation.Duration < 0 || emulation.Events < 0) {
                std::cerr << "Ligne de commande incorrecte : la durée et le nombre d'événements sont positifs.\n";
                return 2;
            }
            return Emulate(configDir, emulation);
        }
        if (*simulate) {
            if (simulation.Duration < 0 || simulation.Steps < 0) {
                std::cerr << "Ligne de commande incorrecte : la durée et le nombre de pas sont positifs.\n";
                return 2;
            }
            // --compare switches to the comparison with the ADbasic program instead of the plain
            // simulation.
            if (simulation.Compare) return CompareWithProgram(configDir, simulation);
            return Simulate(configDir, simulation);
        }
        if (*run) {
            // Refused when --test and --subject are both given or both absent, or when --sessions
            // comes with --test. --subject S --sessions 1,2 passes.
            if ((runTest->count() > 0) == (runSubject->count() > 0) || (runTest->count() > 0 && !runCommand.Sessions.empty())) {
                std::cerr << "Ligne de commande incorrecte : donnez soit --test, soit --subject (et --sessions).\n";
                return 2;
            }
            // Zero is allowed; only a negative limit is refused.
            if (runCommand.MaxTrialSeconds < 0) {
                std::cerr << "Ligne de commande incorrecte : --max-trial-seconds est positif.\n";
                return 2;
            }
            return RunExperimentCommand(configDir, runCommand);
        }
        if (*organisation) return Organisation(document);
        if (*distribute) {
            // The parser already refuses both options together; this catches neither being given.
            if (trials->count() == 0 && packet->count() == 0) {
                std::cerr << "Ligne de commande incorrecte : --trials ou --packet est nécessaire.\n";
                return 2;
            }
            // The seed is copied into the options only now, just before Distribute uses them.
            distribution.Seed = seed;
            return Distribute(document, distribution);
        }
        if (*orgExport) return ExportPlan(document, file);
        if (*orgImport) return ImportPlan(document, file);
        if (*applyPlan) return ApplyPlan(document, subjects);
        if (*addSession) return AddSession(document, sessionName, trialCount);
        if (*setSession) return SetSession(document, sessionNumber, newName, newCount);
        if (*params) return Parameters(document, subjectName);
        // The stimulus commands are asked through their own object, built on app above, which both
        // says whether one was chosen and runs it.
        if (stimulus.Chosen()) return stimulus.Run(configDir);
        if (*exportData) {
            // The parser refuses --subject with --all; this catches neither being given.
            if ((exportSubject->count() > 0) == exportRequest.All) {
                std::cerr << "Ligne de commande incorrecte : donnez soit --subject, soit --all.\n";
                return 2;
            }
            return ExportData(configDir, exportRequest);
        }
        if (*spectrum) return PrintSpectrum(configDir, document, spectrumFile, threshold);
    } catch (const pexaro::EPexaro& e) {
        std::cerr << "Erreur : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erreur inattendue : " << e.what() << "\n";
        return 1;
    }
    // Reached only when the given subcommand matched none of the branches above.
    return 0;
}
