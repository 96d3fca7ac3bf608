/*
 * Defines the channel kind names and drives one plug-in call. RunFunctionPlugin makes sure a GUI
 * application object exists and shields the host from exceptions. Run then reads the exchange
 * file, shows TFunctionDialog, and writes the file only when OK is pressed, turning each outcome
 * into a PEXARO_PLUGIN_* code. AcceptsKind decides which channels a port offers.
 */
#include "function_description.h"

#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>

#include "exchange_file.h"
#include "function_dialog.h"

namespace pexaro::plugin {

const char* const kEAN = "EAN";
const char* const kSAN = "SAN";
const char* const kENUM = "ENUM";
const char* const kSNUM = "SNUM";
const char* const kCANINT = "CANINT";
const char* const kPSERIE = "PSERIE";
const char* const kTemps = "temps";

namespace {

// compare returns 0 only when text starts with the whole prefix; a shorter text never matches.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

int Run(const PexaroHost* host, const TFunctionDescription& description, QWidget* parent) {
    const QString name = QString::fromStdString(description.Name);
    // A null host, a version below 1, or a null or empty file name is refused before anything is
    // read.
    if (!host || host->version < 1 || !host->exchangeFile || !*host->exchangeFile) {
        ReportError(parent, QString::fromUtf8("La fonction «\u00a0%1\u00a0» a été appelée sans fichier d'échange.").arg(name));
        return PEXARO_PLUGIN_FAILED;
    }
    const std::string path = host->exchangeFile;
    TExchange exchange;
    try {
        // The file is read before the dialog opens, so an unreadable file is reported and never
        // rewritten.
        exchange = ReadExchange(path);
    } catch (const EExchange& e) {
        ReportError(parent, QString::fromUtf8(e.what()));
        return PEXARO_PLUGIN_FAILED;
    }
    TFunctionDialog dialog(description, std::move(exchange), parent);
    // Cancelling leaves the file untouched.
    if (dialog.exec() != QDialog::Accepted) return PEXARO_PLUGIN_CANCELLED;
    try {
        WriteExchange(path, dialog.Result());
    } catch (const EExchange& e) {
        ReportError(parent, QString::fromUtf8(e.what()));
        return PEXARO_PLUGIN_FAILED;
    }
    return PEXARO_PLUGIN_CONFIRMED;
}

}  // namespace

// With accepted {"CANINT"}: "CANINT" and "CANINT[3]" match, and "CANINT/ArraySize[4]" matches
// unless scalarsOnly. An empty accepted entry is skipped so that it cannot match every bracketed
// kind.
bool AcceptsKind(const std::vector<std::string>& accepted, const std::string& kind, bool scalarsOnly) {
    for (const std::string& a : accepted) {
        if (kind == a) return true;
        if (!a.empty() && StartsWith(kind, a + "[")) return true;
        if (a == kCANINT && !scalarsOnly && StartsWith(kind, std::string(kCANINT) + "/")) return true;
    }
    return false;
}

int RunFunctionPlugin(const PexaroHost* host, const TFunctionDescription& description) {
    // An exception must not unwind into the host, which may not even be C++.
    try {
        // Outside the workstation (a test bench, another host) there may be no
        // application object; widgets need one for the length of the dialog.
        std::unique_ptr<QApplication> ownApplication;
        if (!QCoreApplication::instance()) {
            // These are static because QApplication keeps references to argc and argv for as long
            // as it lives. ownApplication destroys it when the call returns.
            static int argc = 1;
            static char program[] = "pexaro-fonction";
            static char* argv[] = {program, nullptr};
            ownApplication = std::make_unique<QApplication>(argc, argv);
        } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "Fonction %s : l'application hôte n'a pas d'interface graphique.\n",
                         description.Name.c_str());
            return PEXARO_PLUGIN_FAILED;
        }
        QWidget* parent = host ? static_cast<QWidget*>(host->parentWindow) : nullptr;
        try {
            return Run(host, description, parent);
        } catch (const std::exception& e) {
            ReportError(parent, QString::fromUtf8("Erreur inattendue dans la fonction «\u00a0%1\u00a0» : %2")
                                    .arg(QString::fromStdString(description.Name), QString::fromUtf8(e.what())));
            return PEXARO_PLUGIN_FAILED;
        }
    } catch (...) {
        return PEXARO_PLUGIN_FAILED;
    }
}

}  // namespace pexaro::plugin
