// pexaro-monitor-server [--port N] [--bind ADDRESS] [--refuse] [--delay MS]: the
// permission server of the channel monitor's network mode.
#include <atomic>
#include <csignal>
#include <iostream>

#include <CLI/CLI.hpp>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/convert.h"
#include "cli/command_line_texts.h"
#include "core/settings/settings.h"
#include "tools/monitor_server/monitor_server.h"

namespace {

// Atomic so that Serve's loop, which checks it at least every 100 ms, sees the store made by the
// signal handler.
std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested.store(true); }

// The settings' Port when a settings file exists; the server never creates one.
int DefaultPort() {
    const std::string path = pexaro::SettingsFilePath();
    // Gives 1000 when no settings file exists, and StrToIntDef also gives 1000 when the Port
    // setting is not a number.
    if (!pexaro::FileExists(path)) return 1000;
    return pexaro::StrToIntDef(pexaro::ReadSettings(path, pexaro::MachineDefaults()).Settings.Port, 1000);
}

}  // namespace

int main(int argc, char** argv) {
    pexaro::monitor::TServerOptions options;
    CLI::App app("Serveur d'autorisation du monitoring des voies (mode réseau de Pexaro).", "pexaro-monitor-server");
    app.set_help_flag("-h,--help", "Affiche cette aide");
    app.add_option("--port", options.Port, "Port UDP, de 1 à 65535 (par défaut : le Port des options de Pexaro)")
        ->check(CLI::Range(1, 65535).description(""));
    app.add_option("--bind", options.Bind, "Adresse d'écoute (par défaut : 127.0.0.1)");
    app.add_flag("--refuse", options.Refuse, "Refuser toutes les demandes");
    app.add_option("--delay", options.DelayMs, "Attendre MS millisecondes (de 0 à 600000) avant chaque réponse")
        ->check(CLI::Range(0, 600000).description(""));
    pexaro::cli::UseFrenchHelp(app);
    try {
        app.parse(argc, argv);
        // Only an absent --port is replaced; one given on the command line is kept even if it
        // equals the default.
        if (app.count("--port") == 0) options.Port = DefaultPort();
        // The constructor binds the socket, so a bad address or a busy port throws EPexaro before
        // the signal handlers are installed, and the program exits with status 1.
        pexaro::monitor::TMonitorServer server(options);
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        // Prints the port actually bound, which differs from options.Port only when the settings
        // gave 0.
        std::cout << "Serveur de monitoring à l'écoute sur " << options.Bind << ":" << server.Port()
                  << (options.Refuse ? " (refuse toutes les demandes)" : "") << std::endl;
        server.Serve(stopRequested, std::cout);
        return 0;
    } catch (const CLI::CallForHelp& e) {
        // app.exit prints the help text and returns the status it gives.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "Ligne de commande incorrecte : " << pexaro::cli::FrenchParseError(e.what())
                  << "\nVoir \"pexaro-monitor-server --help\".\n";
        // A bad command line gives status 2, and server errors give 1.
        return 2;
    } catch (const pexaro::EPexaro& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
