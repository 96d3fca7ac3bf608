/*
 * Parses the executor's command line. Leading options are read up to the first argument that is
 * not one. Everything after that goes to ParseRunArguments as the run request. Help stops the
 * parse at once.
 */
#include "tools/execute/execute_arguments.h"

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro::execute {

const char* ExecuteUsage() {
    return "Utilisation : Execute [--headless] [--config RÉPERTOIRE] [--max-trial-seconds S] [--rig FICHIER]\n"
           "                      DOCUMENT TEST k | DOCUMENT EXEC s sessions\n"
           "  DOCUMENT TEST k        teste la séquence type k (à partir de 0) du protocole\n"
           "  DOCUMENT EXEC s p      exécute pour le sujet s (à partir de 0) la session p,\n"
           "                         ou les sessions (p1-p2-...) dans cet ordre\n"
           "  --headless             sans fenêtre : la progression s'affiche sur la console\n"
           "                         (statut 0 quand tous les essais prévus sont effectués, 1 sinon)\n"
           "  --config RÉPERTOIRE    répertoire du fichier de configuration Pexaro2.ini\n"
           "  --max-trial-seconds S  arrête un essai qui dure plus de S secondes\n"
           "  --rig FICHIER          banc virtuel à utiliser (sinon BancVirtuel.ini à côté du document)\n";
}

namespace {

// A bare "--" or a single-dash word is not an option, so it ends the option list and is passed on
// to the run request.
bool IsOption(const std::string& a) { return a.size() > 2 && a.compare(0, 2, "--") == 0; }

}  // namespace

TExecuteArguments ParseExecuteArguments(const std::vector<std::string>& arguments) {
    TExecuteArguments parsed;
    size_t i = 0;
    // Once a non-option is met, later arguments go to the run request even if they look like
    // options.
    for (; i < arguments.size() && (IsOption(arguments[i]) || arguments[i] == "-h"); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        // The split is at the first '=': "--rig=a=b" gives the name "--rig" and the value "a=b".
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        // Taking the next argument advances i, so the loop's ++i then skips it. An option in last
        // place with no value throws.
        auto takeValue = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= arguments.size()) throw EPexaro("L'option " + name + " attend une valeur.");
            return arguments[++i];
        };
        // The return comes before the run request is parsed, so "--help" alone is not an error;
        // "--help=x" counts as help too.
        if (name == "--help" || name == "-h") {
            parsed.Help = true;
            return parsed;
        }
        // "--headless=1" is refused as unknown, and the message shows the whole argument.
        if (name == "--headless" && !hasValue) {
            parsed.Headless = true;
        } else if (name == "--config") {
            parsed.ConfigDir = takeValue();
            if (parsed.ConfigDir.empty()) throw EPexaro("L'option --config attend un répertoire.");
        } else if (name == "--rig") {
            parsed.RigFile = takeValue();
            if (parsed.RigFile.empty()) throw EPexaro("L'option --rig attend un fichier.");
        } else if (name == "--max-trial-seconds") {
            const std::string text = takeValue();
            double seconds = 0;
            // Written as !(seconds > 0) so that NaN is refused along with zero and negative
            // values.
            if (!TryStrToFloat(text, seconds) || !(seconds > 0) || seconds > 1e9)
                throw EPexaro("La durée maximale d'un essai \"" + text + "\" n'est pas un nombre de secondes positif.");
            parsed.MaxTrialSeconds = seconds;
        } else {
            throw EPexaro("Option inconnue : " + arguments[i] + ".");
        }
    }
    parsed.Request = ParseRunArguments(std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                                                arguments.end()));
    return parsed;
}

}  // namespace pexaro::execute
