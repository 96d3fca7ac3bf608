/*
 * Implements "stimulus show", "stimulus shape" and "stimulus import" on stimulus files. The
 * constructor declares the commands and binds their options to members, and Run dispatches to one
 * of them. Show only prints a file. Shape and import both go through Prepare, which fills a TEdit
 * with the settings, the document, the stimulus set (loaded, or new with a duration) and the
 * channel's stimulus, adding that stimulus when it is missing. Run then changes the stimulus, and
 * Save writes the file. When a stimulus was added, Save also makes the channel an output of each
 * Stimulus instance using the file and saves the document.
 */
#include "cli/stimulus_commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "cli/document_access.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/expansion.h"
#include "core/description/instances.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/stimuli/shapes.h"
#include "core/stimuli/stimuli.h"
#include "core/stimuli/stimulus_channels.h"

namespace pexaro::cli {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Two spellings of one file compare equal once made absolute and canonical. weakly_canonical also
// accepts a file that does not exist yet, and any error falls back to the path as given.
std::string SamePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    return ec ? path : p.string();
}

// The DUREE of a Stimulus instance of the document that uses that file.
std::optional<double> InstanceDuration(pugi::xml_node root, const std::string& experimentDir, const std::string& file) {
    // The first matching instance with a DUREE that parses wins; a matching instance with an
    // unparsable DUREE is passed over for the next one.
    const std::string wanted = SamePath(file);
    // Selects every FONCTION element with GENRE 'S' anywhere in the document, whatever its depth.
    for (pugi::xpath_node n : root.select_nodes("//FONCTION[@GENRE='S']")) {
        const std::string fichier = n.node().attribute("FICHIER").value();
        if (!fichier.empty() && SamePath(StimulusPathOnDisk(fichier, experimentDir)) == wanted) {
            double d = 0;
            if (TryStrToFloat(n.node().attribute("DUREE").value(), d)) return d;
        }
    }
    return std::nullopt;
}

// What "shape" and "import" share: the document, the set from the file (or a new
// one), the channel's stimulus (added when the file has none).
struct TEdit {
    TSettings Settings;
    TXMLDocument Document;
    int Feg = 0;
    // The stimulus set read from or to be written to the file.
    TStimuli Set;
    // Points into Set at the channel's stimulus; Prepare always sets it or throws.
    TStimulus* Target = nullptr;
    bool Added = false;  // the channel had no stimulus in the file
    TInfoCanaux Info;
    // Messages printed after the edit. Run prints and clears those from Prepare, so Save prints
    // only notes added afterwards.
    std::vector<std::string> Notes;
};

// The candidate is worked out before the file is read but used only when the channel has no
// stimulus, taking its name, frequency and kind. With an existing file, the set is resized only
// when --duration differs from its Duration. Without a file, the duration comes from --duration,
// otherwise from a Stimulus instance using the file. If neither gives one, nothing is written and
// the command throws.
void Prepare(TEdit& edit, const std::string& configDir, const std::string& documentPath, const std::string& file,
             const std::string& channel, const std::optional<double>& duration) {
    edit.Settings = LoadSettings(configDir);
    OpenDocument(edit.Document, documentPath, edit.Settings);
    TXMLROOTType root = edit.Document.Root();
    edit.Feg = root.EXPERIENCE().FEG();
    edit.Info = root.BuildChannelInfo(edit.Settings.NbProcess, edit.Settings.NumProcess);
    const TInfoCanaux& info = edit.Info;
    const TStimulusChannel candidate = StimulusChannel(info, edit.Feg, channel);
    if (FileExists(file)) {
        edit.Set.LoadFromFile(file);
        // Clears the flag set while loading, so the set counts as changed only through later steps
        // such as SetDuration or the import.
        edit.Set.Modified = false;
        if (duration && *duration != edit.Set.Duration) {
            edit.Set.SetDuration(*duration);
            edit.Notes.push_back("Durée des stimuli : " + FloatToStr(*duration) + " ms.");
        }
    } else {
        const std::optional<double> d =
            duration ? duration : InstanceDuration(edit.Document.Dom().document_element(), edit.Settings.RepManips, file);
        if (!d)
            throw EPexaro("Le fichier stimuli " + Quoted(file) +
                          " n'existe pas et aucun Stimulus du protocole ne l'utilise : donnez sa durée avec "
                          "--duration.");
        edit.Set.SetDuration(*d);
        edit.Notes.push_back("Nouveau fichier stimuli, durée " + FloatToStr(*d) + " ms.");
    }
    // Kinds are set from the channel info before the lookup, so an existing stimulus carries its
    // channel's kind when ShapeAllowed checks it.
    SetStimulusKinds(edit.Set, info);
    edit.Target = edit.Set.FindStimulus(channel);
    if (!edit.Target) {
        edit.Target = &edit.Set.AddStimulus(candidate.Name, candidate.Frequency);
        edit.Target->Kind = candidate.Kind;
        edit.Added = true;
        edit.Notes.push_back("Stimulus ajouté pour le canal " + Quoted(channel) + " (" +
                             FloatToStr(candidate.Frequency) + " Hz).");
    }
}

// A channel given its first stimulus becomes an output of every Stimulus instance
// of the document that uses the file, as the editor makes it: otherwise its
// program would never read the new stimulus. Their code is written again and the
// document saved.
void AddOutputToInstances(TEdit& edit, const std::string& file) {
    // An instance is changed only when its FICHIER resolves to this file and its SORTIE list lacks
    // the channel. The channel is appended to the current outputs, and ApplyStimulusEdit rewrites
    // the instance with the expander built from the settings.
    const std::string wanted = SamePath(file);
    const std::string& channel = edit.Target->Name;
    const TTemplateExpander expander(TExpansionContext{edit.Settings.RepFichiersInf, edit.Settings.SystemType});
    int count = 0;
    for (pugi::xpath_node n : edit.Document.Dom().document_element().select_nodes("//FONCTION[@GENRE='S']")) {
        TXMLFONCTIONType instance(n.node(), &edit.Document);
        const std::string fichier = instance.FICHIER();
        if (fichier.empty() || SamePath(StimulusPathOnDisk(fichier, edit.Settings.RepManips)) != wanted) continue;
        std::vector<std::string> outputs;
        for (TXMLBindingType o : instance.SORTIE()) outputs.push_back(o.NOM());
        // Instances already listing the channel are left alone, so running the command again adds
        // no duplicate output.
        if (std::find(outputs.begin(), outputs.end(), channel) != outputs.end()) continue;
        outputs.push_back(channel);
        ApplyStimulusEdit(instance, fichier, outputs, edit.Info, &expander);
        ++count;
    }
    // The document is saved only when at least one instance changed.
    if (count == 0) return;
    edit.Document.Save();
    std::cout << "Canal " << Quoted(channel) << " ajouté aux sorties de " << count << " Stimulus du protocole ; "
              << "protocole enregistré : " << edit.Document.FileName() << "\n";
}

// The stimulus file is saved first, at the document's FEG; the document is changed afterwards, and
// only when a stimulus was added.
void Save(TEdit& edit, const std::string& file) {
    const std::string dir = ExtractFileDir(AbsolutePath(file));
    if (!DirectoryExists(dir)) ForceDirectories(dir);
    edit.Set.SaveToFile(file, edit.Feg);
    for (const std::string& note : edit.Notes) std::cout << note << "\n";
    std::cout << "Enregistré : " << file << "\n";
    if (edit.Added) AddOutputToInstances(edit, file);
}

// Reads the file alone, without a document, so the FEG shown is the file's own. The divisor comes
// from that FEG and each stimulus's frequency.
int Show(const std::string& file) {
    const TStimuli set(file);
    std::cout << "FEG : " << set.FileFeg << " Hz\n";
    std::cout << "Durée : " << FloatToStr(set.Duration) << " ms\n";
    std::cout << "Stimuli : " << set.Count() << "\n";
    for (size_t k = 0; k < set.Count(); ++k) {
        const TStimulus& s = set.Item(k);
        std::cout << "\nStimulus " << k + 1 << " : " << s.Name << "\n";
        std::cout << "Diviseur : " << StimulusDivisor(set.FileFeg, s.Frequency) << "\n";
        std::cout << "Fréquence : " << FloatToStr(s.Frequency) << " Hz\n";
        std::cout << "Échantillons : " << s.Count() << "\n";
        std::cout << "Valeurs :\n";
        for (double v : s.Values) std::cout << FloatToStr(v) << "\n";
    }
    return 0;
}

// Each entry must be NAME=VALUE with a non-empty NAME that the shape declares, for example
// "a=200". A later entry for the same key replaces an earlier one. The value is everything after
// the first '='. An unknown key throws with the shape's keys listed.
TShapeValues ParseParameters(const TShapeInfo& shape, const std::vector<std::string>& params) {
    TShapeValues values;
    for (const std::string& p : params) {
        const size_t eq = p.find('=');
        if (eq == std::string::npos || eq == 0)
            throw EPexaro("Paramètre " + Quoted(p) + " : la forme attendue est NOM=VALEUR.");
        const std::string key = p.substr(0, eq), text = p.substr(eq + 1);
        bool known = false;
        for (const TShapeParameter& sp : shape.Parameters) known = known || sp.Key == key;
        if (!known) {
            std::string keys;
            for (const TShapeParameter& sp : shape.Parameters) keys += (keys.empty() ? "" : ", ") + sp.Key;
            throw EPexaro("La forme " + shape.Key + " n'a pas de paramètre " + Quoted(key) + " (paramètres : " + keys +
                          ").");
        }
        values[key] = StrToFloat(text);
    }
    return values;
}

}  // namespace

// One line per shape, listing each parameter with its default; parameter "a" shows "durée" instead
// of a number.
std::string ShapeParametersHelp() {
    std::string help = "Paramètres des formes (--param NOM=VALEUR ; temps en ms ; sans --param, la valeur "
                       "indiquée) :\n";
    for (const TShapeInfo& s : Shapes()) {
        help += "  " + s.Key + " (\"" + s.Caption + "\"" + (s.HonoursAdd ? ", accepte --add" : "") + ") :";
        for (const TShapeParameter& p : s.Parameters)
            help += " " + p.Key + "=" + (p.Key == "a" ? std::string("durée") : FloatToStr(p.Default));
        help += "\n";
    }
    help += "Sorties analogiques : constant, ramp, sine ; sorties numériques : levels, square, modsquare ; canaux "
            "internes : toutes.";
    return help;
}

// Shape and import bind the same members (document_, file_, channel_, duration_). Only one of the
// commands is chosen per command line, so they never conflict.
TStimulusCommands::TStimulusCommands(CLI::App& app) {
    CLI::App* stimulus = app.add_subcommand("stimulus", "Fichiers stimuli (.dat) : montrer, appliquer une forme, importer");
    // With CLI11, a positive count requires exactly that many subcommands, so "stimulus" alone or
    // with two commands is refused at parsing.
    stimulus->require_subcommand(1);
    show_ = stimulus->add_subcommand("show", "Montre un fichier stimuli : FEG, durée, puis chaque stimulus et ses valeurs");
    show_->add_option("FILE", file_, "Fichier stimuli (.dat)")->required();

    shape_ = stimulus->add_subcommand(
        "shape", "Applique une forme au stimulus d'un canal (ajouté au fichier s'il n'y est pas) et enregistre le fichier");
    shape_->add_option("DOC", document_, "Protocole (.dcm) : FEG et canaux")->required();
    shape_->add_option("FILE", file_, "Fichier stimuli (.dat), créé s'il n'existe pas")->required();
    shape_->add_option("--channel", channel_, "Canal de sortie (NOM)")->required();
    // Checked by the core, whose refusal is French.
    shape_->add_option("--shape", shape_name_, "constant, ramp, sine, levels, square ou modsquare")->required();
    shape_->add_option("--param", params_, "Paramètre de la forme, NOM=VALEUR (répétable)");
    shape_->add_flag("--add", add_, "Ajouter aux valeurs existantes (constant, ramp, sine)");
    shape_->add_option("--duration", duration_,
                       "Durée des stimuli en ms (redimensionne le fichier ; pour un nouveau fichier, par défaut la "
                       "DUREE du Stimulus qui l'utilise)");
    shape_->footer(ShapeParametersHelp());

    import_ = stimulus->add_subcommand(
        "import", "Remplace les valeurs du stimulus d'un canal par celles d'un fichier texte ou .sau et enregistre");
    import_->add_option("DOC", document_, "Protocole (.dcm) : FEG et canaux")->required();
    import_->add_option("FILE", file_, "Fichier stimuli (.dat), créé s'il n'existe pas")->required();
    import_->add_option("--channel", channel_, "Canal de sortie (NOM)")->required();
    import_->add_option("--from", from_,
                        "Fichier texte (une valeur par ligne, point ou virgule décimale) ou fichier enregistré .sau")
        ->required();
    import_->add_option("--duration", duration_, "Durée des stimuli en ms (comme pour shape)");
}

// A CLI11 subcommand converts to true when the command line used it.
bool TStimulusCommands::Chosen() const { return *show_ || *shape_ || *import_; }

int TStimulusCommands::Run(const std::string& configDir) const {
    if (*show_) return Show(file_);
    // Neither show nor one of the others: Run is reached here only for shape or import, so the
    // else branch below means import.
    TEdit edit;
    Prepare(edit, configDir, document_, file_, channel_, duration_);
    for (const std::string& note : edit.Notes) std::cout << note << "\n";
    edit.Notes.clear();
    TStimulus& s = *edit.Target;
    if (*shape_) {
        const TShapeInfo& shape = ShapeByKey(shape_name_);
        // The shape is checked against the stimulus's kind before any value is written, so a
        // refused shape leaves the file untouched.
        if (!ShapeAllowed(shape.Shape, s.Kind))
            throw EPexaro("La forme " + shape.Key + " (\"" + shape.Caption + "\") ne s'applique pas au canal " +
                          Quoted(s.Name) + " de type \"" + s.Kind + "\".");
        // The Add flag is passed through to ApplyShape. A shape whose window misses the stimulus
        // writes nothing, but the file is still saved below.
        const TShapeResult r = ApplyShape(shape.Shape, ParseParameters(shape, params_), add_, edit.Set, s);
        if (r.Written)
            std::cout << "Forme " << Quoted(shape.Caption) << " appliquée à " << Quoted(s.Name) << " : échantillons "
                      << r.First << " à " << r.Last << ".\n";
        else
            std::cout << "Forme " << Quoted(shape.Caption)
                      << " : la fenêtre est hors du stimulus, aucun échantillon n'est écrit.\n";
        if (!r.Note.empty()) std::cout << r.Note << "\n";
    } else {
        // The last four characters, lowercased. For example, "REC.SAU" gives ".sau" and takes the
        // binary import, while a name shorter than four characters always takes the text import.
        const std::string lower = [&] {
            std::string e = from_.size() >= 4 ? from_.substr(from_.size() - 4) : "";
            for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return e;
        }();
        if (lower == ".sau")
            s.ImportBinary(from_, false);
        else
            s.ImportText(from_);
        // Marked changed here, because the import itself is not relied on to set the flag.
        edit.Set.Modified = true;
        std::cout << "Importé dans " << Quoted(s.Name) << " : " << from_ << "\n";
    }
    Save(edit, file_);
    return 0;
}

}  // namespace pexaro::cli
