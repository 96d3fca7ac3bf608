/*
 * Implements the command-line organisation commands, each of which opens the document, resolves an
 * absolute path and keeps its directory as the experiment folder, then calls one core organisation
 * operation. Sessions are addressed by their 1-based position in the plan through PlanSession,
 * which throws with the actual count when the number is out of range. Commands that change the
 * document call Save only after the core call returns, so an exception leaves the file as it was.
 * Output is French text on standard output, with warnings on standard error.
 */
#include "cli/organisation_commands.h"

#include <iostream>

#include "cli/text_table.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/organisation/distribution.h"
#include "core/organisation/organisation_file.h"
#include "core/organisation/parameter_file.h"
#include "core/organisation/plan.h"
#include "core/organisation/subjects.h"

namespace pexaro::cli {

namespace {

// The experiment is where the document is.
std::string Open(TXMLDocument& document, const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    document.LoadFromFile(absolute);
    // Returns the folder of the absolute path; Parameters uses it to locate subject parameter
    // files.
    return ExtractFileDir(absolute);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Adds an "s" only above one: Count(0, "essai") gives "0 essai", and Count(2, "essai") gives "2
// essais".
std::string Count(long long n, const char* word) { return IntToStr(n) + " " + word + (n > 1 ? "s" : ""); }

std::string Percent(const TProgress& p) { return IntToStr(p.Percent()) + " % effectués"; }

TXMLSESSIONType PlanSession(TXMLROOTType root, int number) {
    int i = 0;
    // Pre-increment makes positions 1-based, so a number of 0 or below never matches and always
    // reaches the throw.
    for (TXMLSESSIONType session : root.SESSION())
        if (++i == number) return session;
    // On failure i holds the plan's session count, which the message reports.
    throw EPexaro("La session n°" + IntToStr(number) + " n'existe pas : le plan en compte " + IntToStr(i) + ".");
}

void PrintStatistics(TXMLROOTType root, TXMLSESSIONType session) {
    TTextTable table({"Nom Séquence type", "Nombre d'occurences"});
    for (const TTypeCount& row : DistributionStatistics(root, session)) table.AddRow({row.TrialType, IntToStr(row.Count)});
    std::cout << table.Render("  ");
}

}  // namespace

int Organisation(const std::string& path) {
    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();

    const TProgress plan = SessionsProgress(root.SESSION());
    const int sessions = root.SESSION().Count();
    std::cout << "Plan de sessions (" << Count(sessions, "session") << ", " << Count(plan.Trials, "essai") << ", "
              << Percent(plan) << ") :\n";
    int n = 0;
    for (TXMLSESSIONType session : root.SESSION()) {
        const std::vector<TTrialRow> trials = TrialRows(session);
        long long done = 0;
        // A session's own progress counts the rows whose State equals kDone, over all its rows.
        for (const TTrialRow& t : trials) done += t.State == kDone ? 1 : 0;
        const TProgress own{static_cast<long long>(trials.size()), done};
        std::cout << "  " << ++n << ". " << Quoted(session.NOM()) << " : " << Count(own.Trials, "essai") << ", "
                  << Percent(own) << "\n";
        // A session with no trials gets only its summary line, with no empty table.
        if (trials.empty()) continue;
        TTextTable table({"n°", "Séquence type", "Démarrage", "État"});
        int j = 0;
        for (const TTrialRow& t : trials) table.AddRow({IntToStr(++j), t.TrialType, t.StartMode, t.State});
        std::cout << table.Render("       ");
    }

    const std::vector<TSubjectProgress> subjects = SubjectsProgress(root);
    std::cout << "\nSujets (" << subjects.size() << ") :\n";
    for (const TSubjectProgress& s : subjects)
        std::cout << "  " << Quoted(s.Name) << " : " << Count(s.Sessions, "session") << ", "
                  << Count(s.Progress.Trials, "essai") << ", " << Percent(s.Progress) << "\n";
    return 0;
}

int Distribute(const std::string& path, const TDistributeOptions& options) {
    TDistributionRequest request;
    request.TrialTypes = options.TrialTypes;
    // An empty trial list selects packet distribution; otherwise the list drives it and the packet
    // size is ignored.
    const bool packet = options.Trials.empty();
    if (options.Mode == "list")
        request.Mode = packet ? TDistributionMode::PacketCyclic : TDistributionMode::ListCyclic;
    else if (options.Mode == "random")
        request.Mode = packet ? TDistributionMode::PacketRandom : TDistributionMode::ListRandom;
    else if (options.Mode == "norepeat" && !packet)
        request.Mode = TDistributionMode::ListNoRepeat;
    else
        throw EPexaro("Le mode \"" + options.Mode + "\" n'existe pas " +
                      (packet ? "pour une répartition par paquets (list ou random)."
                              : "pour une répartition par liste d'essais (list, random ou norepeat)."));
    request.TrialList = options.Trials;
    request.PacketSize = options.Packet;
    // Both mode and packet size are checked before the document is opened, so a refused request
    // never touches it.
    if (packet && options.Packet < 1)
        throw EPexaro("La taille des paquets doit être un nombre entier supérieur à 0 (" + IntToStr(options.Packet) + ").");

    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();
    TXMLSESSIONType session = PlanSession(root, options.Session);
    // Always constructed, but used only when a seed was given; without a seed the process-wide
    // generator is used.
    TRandom seeded(options.Seed.value_or(0));
    const int written = pexaro::Distribute(root, session, request, options.Seed ? seeded : ProcessRandom());
    // Saves only when at least one trial was written; statistics are still printed for an
    // unchanged session.
    if (written > 0) document.Save();
    std::cout << "Session " << options.Session << " " << Quoted(session.NOM()) << " : " << Count(written, "essai")
              << " réparti" << (written > 1 ? "s" : "") << " selon " << DistributionModeCaption(request.Mode)
              << (packet ? " (paquets de " + IntToStr(options.Packet) + ")" : " (essais " + options.Trials + ")")
              << ".\n";
    PrintStatistics(root, session);
    if (written > 0) std::cout << "Document enregistré : " << document.FileName() << "\n";
    return 0;
}

int ExportPlan(const std::string& path, const std::string& file) {
    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();
    ExportOrganisation(root, file);
    std::cout << "Plan exporté (" << Count(root.SESSION().Count(), "session") << ") : " << file << "\n";
    return 0;
}

int ImportPlan(const std::string& path, const std::string& file) {
    TXMLDocument document;
    Open(document, path);
    const TImportResult result = ImportOrganisation(document.Root(), file);
    // Import warnings are only reported; the document is saved regardless once ImportOrganisation
    // returns.
    for (const std::string& warning : result.Warnings) std::cerr << "Attention : " << warning << "\n";
    document.Save();
    std::cout << "Plan importé de " << file << " : " << Count(result.Sessions, "session") << ", "
              << Count(result.Trials, "essai") << " ; document enregistré : " << document.FileName() << "\n";
    return 0;
}

int ApplyPlan(const std::string& path, const std::vector<std::string>& subjects) {
    // Rejected before the document is opened.
    if (subjects.empty()) throw EPexaro("Aucun sujet n'est choisi (--subjects NOM[,NOM…]).");
    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();
    ApplyPlanToSubjects(root, SubjectIndexes(root, subjects));
    document.Save();
    std::cout << "Plan (" << Count(root.SESSION().Count(), "session") << ") appliqué à "
              << Count(static_cast<long long>(subjects.size()), "sujet") << " ; document enregistré : "
              << document.FileName() << "\n";
    return 0;
}

int AddSession(const std::string& path, const std::string& name, int trials) {
    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();
    pexaro::AddSession(root.SESSION(), name, trials);
    document.Save();
    std::cout << "Session " << Quoted(name) << " ajoutée (" << Count(trials, "essai") << ", n°"
              << root.SESSION().Count() << ") ; document enregistré : " << document.FileName() << "\n";
    return 0;
}

int SetSession(const std::string& path, int number, const std::optional<std::string>& name,
               const std::optional<int>& trials) {
    TXMLDocument document;
    Open(document, path);
    TXMLROOTType root = document.Root();
    TXMLSESSIONType session = PlanSession(root, number);
    // An absent option keeps the session's current name or trial count, so either can be changed
    // alone.
    ModifySession(session, name.value_or(session.NOM()), trials.value_or(session.ESSAI().Count()));
    document.Save();
    std::cout << "Session n°" << number << " : " << Quoted(session.NOM()) << ", "
              << Count(session.ESSAI().Count(), "essai") << " ; document enregistré : " << document.FileName() << "\n";
    return 0;
}

int Parameters(const std::string& path, const std::string& subjectName) {
    TXMLDocument document;
    const std::string experiment = Open(document, path);
    TXMLROOTType root = document.Root();
    const int index = SubjectIndex(root, subjectName);
    if (index < 0) throw EPexaro("Le sujet \"" + subjectName + "\" n'existe pas dans le document.");
    TXMLSUJETType subject = root.SUJET().Items(index);
    const TParameterView view = ShowParameterFile(root, subject, experiment);
    for (const std::string& m : view.Messages) std::cerr << "Attention : " << m << "\n";
    if (!view.Shown) {
        std::cout << "Pas de paramètres à montrer pour " << Quoted(subjectName) << " ("
                  << (ParameterChannelNames(root).empty() ? "aucun canal paramètre" : "pas de fichier " +
                                                                                          SubjectParameterFile(subject, experiment))
                  << ").\n";
        return 0;
    }
    std::vector<std::string> header{"n°"};
    header.insert(header.end(), view.Table.Header.begin(), view.Table.Header.end());
    for (const auto& values : view.Table.Rows)
        if (values.size() + 1 > header.size()) header.resize(values.size() + 1);  // extra values stay visible
    TTextTable table(header);
    int row = 0;
    for (const auto& values : view.Table.Rows) {
        std::vector<std::string> cells{IntToStr(++row)};
        cells.insert(cells.end(), values.begin(), values.end());
        // Pads short rows with empty cells so every row has exactly the header's width.
        cells.resize(header.size());
        table.AddRow(cells);
    }
    std::cout << "Paramètres de " << Quoted(subjectName) << " (" << SubjectParameterFile(subject, experiment) << ") :\n"
              << table.Render("  ");
    // Returns 1 when messages were emitted, even though the table was printed.
    return view.Messages.empty() ? 0 : 1;
}

}  // namespace pexaro::cli
