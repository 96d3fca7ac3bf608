/*
 * Supplies the workstation's command line: a translator that answers in French only for
 * QCommandLineParser's own texts, the parser with its help, configuration and capture options, and
 * a check of the raw arguments for a help request, made before any application object parses them.
 */
#include "gui/app/command_line.h"

#include <cstring>

namespace pexaro::gui {

namespace {

struct TParserText {
    const char* English;
    const char* French;
};

// The parser's texts as the toolkit writes them, with their French.
const TParserText kParserTexts[] = {
    {"Usage: %1", "Utilisation : %1"},
    {"[options]", "[options]"},
    {"Options:", "Options :"},
    {"Arguments:", "Arguments :"},
    {"Unknown option '%1'.", "Option inconnue \"%1\"."},
    {"Unknown options: %1.", "Options inconnues : %1."},
    {"Missing value after '%1'.", "Valeur manquante après \"%1\"."},
    {"Unexpected value after '%1'.", "Valeur inattendue après \"%1\"."},
};

}  // namespace

QString TCommandLineTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    // An empty result tells the toolkit that this translator has no text, so every other context
    // and any text missing from the table keep what other translators or the English source give.
    if (context == nullptr || sourceText == nullptr || std::strcmp(context, "QCommandLineParser") != 0) return {};
    for (const TParserText& text : kParserTexts)
        if (std::strcmp(sourceText, text.English) == 0) return QString::fromUtf8(text.French);
    return {};
}

TCommandLine::TCommandLine()
    : Help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide.")),
      Config(QStringLiteral("config"), QStringLiteral("Répertoire du fichier Pexaro2.ini."),
             QStringLiteral("répertoire")),
      Capture(QStringLiteral("capture"),
              QStringLiteral("Écrit une image de chaque page dans le répertoire, puis quitte."),
              QStringLiteral("répertoire")) {
    Parser.setApplicationDescription(QStringLiteral("Pexaro : conception, génération, simulation, exécution et "
                                                    "inspection d'expériences sur systèmes ADwin."));
    Parser.addOption(Help);
    Parser.addOption(Config);
    Parser.addOption(Capture);
    Parser.addPositionalArgument(
        QStringLiteral("protocole"),
        QStringLiteral("Protocole à ouvrir (.dcm), suivi de TEST et d'un numéro, ou de EXEC."),
        QStringLiteral("[protocole [TEST n | EXEC]]"));
}

bool AsksForHelp(int argc, char** argv) {
    // Starts at 1 to skip the program name; only an exact -h or --help counts, so forms such as
    // --help=x or grouped short options do not.
    for (int i = 1; i < argc; ++i)
        for (const char* help : {"-h", "--help"})
            if (std::strcmp(argv[i], help) == 0) return true;
    return false;
}

}  // namespace pexaro::gui
