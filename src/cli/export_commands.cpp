/*
 * Exports recorded data from the command line. Each command first takes a snapshot of the
 * document's subjects, data folders and inspection settings, using the settings and the document
 * opened as the workstation does, and then works only from that snapshot. ExportData goes through
 * one subject or through all of them, making the text export, the analysis export or both for each
 * folder. It catches EPexaro per folder, so one failure is reported and the other folders still
 * run. PrintSpectrum reads one .sau file, takes its spectrum at the sampling frequency its name
 * gives, and prints one semicolon-separated line per point.
 */
#include "cli/export_commands.h"

#include <cstdio>
#include <iostream>

#include "cli/document_access.h"
#include "core/analysis/analysis_export.h"
#include "core/analysis/spectrum.h"
#include "core/analysis/text_export.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/inspection/data_channel.h"
#include "core/inspection/data_folders.h"
#include "core/samples/sau_file.h"

namespace pexaro::cli {

namespace {

TExportSnapshot Snapshot(const std::string& configDir, const std::string& path) {
    TSettings settings = LoadSettings(configDir);
    TXMLDocument document;
    OpenDocument(document, path, settings);
    // The snapshot gets the document's folder, which OpenDocument has just put in RepManips, along
    // with the process count and number.
    return ReadExportSnapshot(document.Root(), settings.RepManips, settings.NbProcess, settings.NumProcess);
}

// Text export of every data file of a folder.
void ExportFolderToText(const TExportSnapshot& snapshot, const std::string& folder) {
    // Files are listed by name, so the export order is the same from one run to the next.
    const std::vector<std::string> files = ListDataFiles(snapshot.FolderDir(folder), TListingOrder::ByName);
    ExportFilesToText(folder, files, snapshot, TNumberFormat::FromEnvironment());
    std::cout << folder << " : " << files.size() << " fichier(s) exporté(s) au format texte.\n";
}

// Analysis export of a subject, refused when unfinished unless forced.
bool ExportSubjectForAnalysis(const TExportSnapshot& snapshot, const TExportSubject& subject, bool force) {
    // The unfinished-sessions notice is printed whether or not the export is forced; only --force
    // lets the export go on.
    if (!SubjectComplete(subject)) {
        std::cerr << subject.Name << " : " << kUnfinishedSessions << "\n";
        if (!force) {
            std::cerr << subject.Name << " : fichier pour analyse non créé (--force pour le créer quand même).\n";
            return false;
        }
    }
    const std::string path = WriteAnalysisFile(snapshot, subject.Name);
    std::cout << subject.Name << " : " << kAnalysisFileCreated << " (" << path << ").\n";
    return true;
}

// A single as the spectrum holds it: its shortest exact form would show the
// binary noise of the float (0.100000001490116); 7 significant digits do not.
std::string Single(float value, char separator) {
    char buffer[32];
    // With %.7g, 0.1f prints as "0.1" and then becomes "0,1" for a ',' separator. An exponent form
    // such as "1.5e-08" keeps its exponent, with only the point replaced.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text(buffer);
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

}  // namespace

int ExportData(const std::string& configDir, const TExportRequest& request) {
    const TExportSnapshot snapshot = Snapshot(configDir, request.Document);
    // With neither flag, only the analysis file is made; with --text alone, only text files; with
    // both flags, both.
    const bool analysis = request.Analysis || !request.Text;
    std::vector<std::string> folders;
    if (request.All) {
        for (const TExportSubject& s : snapshot.Subjects) folders.push_back(s.Name);
        // --all on a protocol with no subjects is an error rather than a success that did nothing.
        if (folders.empty()) throw EPexaro("Le protocole n'a aucun sujet.");
    } else {
        folders.push_back(request.Subject);
    }
    bool allDone = true;
    for (const std::string& folder : folders) {
        // Null when the folder is not a subject, such as a "Test_" folder given with --subject.
        // The text export still works on it, but the analysis export throws below.
        const TExportSubject* subject = snapshot.Subject(folder);
        // Every subject: one not recorded yet has nothing to export, which is no failure.
        if (request.All && !DirectoryExists(snapshot.FolderDir(folder))) {
            std::cerr << folder << " : " << kNoDataFile << " (aucun répertoire de données) : rien à exporter.\n";
            continue;
        }
        try {
            if (request.Text) ExportFolderToText(snapshot, folder);
            if (analysis) {
                if (subject == nullptr)
                    throw EPexaro("\"" + folder + "\" n'est pas un sujet du protocole : pas de fichier pour analyse.");
                // The export runs before allDone is read, so it runs even after an earlier subject
                // failed.
                allDone = ExportSubjectForAnalysis(snapshot, *subject, request.Force) && allDone;
            }
        } catch (const EPexaro& e) {
            std::cerr << "Erreur : " << folder << " : " << e.what() << "\n";
            allDone = false;
        }
    }
    return allDone ? 0 : 1;
}

int PrintSpectrum(const std::string& configDir, const std::string& document, const std::string& file,
                  const std::string& thresholdText) {
    // The threshold text is parsed before the document is opened.
    const double threshold = StrToFloat(thresholdText);
    const TExportSnapshot snapshot = Snapshot(configDir, document);
    // Only the file's name is used, not its folder, to find its channel and frequency in the
    // inspection settings.
    const TFileTimeBase timeBase = TimeBaseOfFile(ExtractFileName(file), snapshot.Inspection);
    const std::vector<float> samples = ReadSauFile(file);
    const TSpectrum spectrum = ComputeSpectrum(samples, timeBase.Frequency, threshold);
    const TNumberFormat format = TNumberFormat::FromEnvironment();
    std::string out;
    for (size_t i = 0; i < spectrum.Frequency.size(); ++i) {
        out += format.Float(spectrum.Frequency[i]);
        out += ';';
        out += Single(spectrum.Module[i], format.DecimalSeparator);
        out += ';';
        out += Single(spectrum.Phase[i], format.DecimalSeparator);
        out += '\n';
        // The text goes out each time it passes 65536 bytes, so a long spectrum never holds all
        // its lines in memory.
        if (out.size() > (1u << 16)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    return 0;
}

}  // namespace pexaro::cli
