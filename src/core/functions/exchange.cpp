/*
 * Lets a function plug-in edit one function instance through an XML exchange file.
 * ConfigureFunction writes the file, which holds the instance plus one CANAL per channel. It then
 * loads the plug-in from the actions or treatments directory after checking its name, and calls
 * the plug-in's entry point with the file's path. When the plug-in confirms, it reads the file
 * back into the instance and passes the result to the expander, if there is one. The read-back
 * parses the whole file before changing anything, so a bad file leaves the instance as it was.
 */
#include "core/functions/exchange.h"

#include <cstdlib>

#include <unistd.h>

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/dynamic_library.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/instance_expander.h"
#include "pexaro_plugin.h"

namespace pexaro {

namespace {

const char* const kExchangeFileName = "Echange.xml";

// Collects pugixml's output in memory so it can be written to disk in one atomic step.
struct TStringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The trial type holding the instance, if any.
TXMLSTType OwningTrialType(const TXMLFONCTIONType& instance) {
    // Walks up the ancestors of the instance's node. An instance outside any ST gives a null trial
    // type.
    for (pugi::xml_node n = instance.Node().parent(); n; n = n.parent())
        if (std::string(n.name()) == "ST") return TXMLSTType(n, instance.Document());
    return TXMLSTType();
}

// What the exchange file says, checked before anything is copied.
struct TExchangeResult {
    double duree = 0;
    std::string fichier, genre;
    std::vector<std::string> entrees, sorties, params;
};

// Every child with this tag must carry NOM; one without it fails the whole read-back.
std::vector<std::string> Names(pugi::xml_node fonction, const char* tag) {
    std::vector<std::string> names;
    for (pugi::xml_node n = fonction.child(tag); n; n = n.next_sibling(tag)) {
        pugi::xml_attribute nom = n.attribute("NOM");
        if (!nom) throw EPexaro(std::string("Noeud \"NOM\" non trouvé"));
        names.emplace_back(nom.value());
    }
    return names;
}

std::string Required(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) throw EPexaro(std::string("Noeud \"") + name + "\" non trouvé");
    return a.value();
}

// The list is cleared first, so bindings the plug-in dropped disappear and the order follows the
// file.
void ReplaceBindings(TXMLBindingTypeList list, const std::vector<std::string>& names) {
    list.Clear();
    for (const auto& name : names) list.Add().SetNOM(name);
}

}  // namespace

std::string ChannelSorte(const TInfoCanaux& info, int row) {
    const auto r = static_cast<size_t>(row);
    // A serial channel is PSERIE whatever its direction.
    if (info.IsSerial[r] == "1") return "PSERIE";
    const std::string& direction = info.Direction[r];
    if (direction == "canint") {
        if (info.IsArray[r] != "1") return "CANINT";
        // A name containing '[' is marked ArrayElement, any other array channel ArraySize, each
        // with its ArrayInfo in brackets.
        if (info.Name[r].find('[') != std::string::npos) return "CANINT/ArrayElement[" + info.ArrayInfo[r] + "]";
        return "CANINT/ArraySize[" + info.ArrayInfo[r] + "]";
    }
    const bool integer = info.ValueType[r] == "int";
    if (direction == "in") return integer ? "ENUM" : "EAN";
    // Any direction other than "canint" or "in" is treated as an output.
    return integer ? "SNUM" : "SAN";
}

// Same as ChannelSorte, except that every internal channel is plain CANINT with no array detail.
std::string TransferSorte(const TInfoCanaux& info, int row) {
    const auto r = static_cast<size_t>(row);
    if (info.IsSerial[r] == "1") return "PSERIE";
    if (info.Direction[r] == "canint") return "CANINT";
    const bool integer = info.ValueType[r] == "int";
    if (info.Direction[r] == "in") return integer ? "ENUM" : "EAN";
    return integer ? "SNUM" : "SAN";
}

void WriteExchangeFile(const std::string& path, TXMLFONCTIONType instance, const TInfoCanaux& info) {
    const bool transfer = instance.FICHIER() == "Transfert";
    std::vector<std::string> driven;
    TXMLSTType st = OwningTrialType(instance);
    // For a Transfert instance, the outputs the trial type's stimuli drive are left out of the
    // channel list.
    if (transfer && !st.IsNull()) driven = st.StimulusOutputs();

    pugi::xml_document exchange;
    pugi::xml_node declaration = exchange.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = exchange.append_child("ROOT");
    // The instance node is copied whole, with its bindings, as ROOT's first child.
    root.append_copy(instance.Node());
    for (int row = 0; row < info.Count(); ++row) {
        const std::string& name = info.Name[static_cast<size_t>(row)];
        if (transfer && std::find(driven.begin(), driven.end(), name) != driven.end()) continue;
        pugi::xml_node canal = root.append_child("CANAL");
        canal.append_attribute("NOM") = name.c_str();
        canal.append_attribute("SORTE") = (transfer ? TransferSorte(info, row) : ChannelSorte(info, row)).c_str();
    }
    TStringWriter writer;
    exchange.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    DeleteFileIfExists(path);
    WriteFileAtomic(path, writer.out);
}

void ReadBackExchangeFile(const std::string& path, TXMLFONCTIONType instance) {
    TExchangeResult r;
    try {
        pugi::xml_document exchange;
        const std::string bytes = ReadFileBytes(path);
        // load_buffer's result converts to false when the XML does not parse.
        if (!exchange.load_buffer(bytes.data(), bytes.size())) throw EPexaro("document XML mal formé");
        pugi::xml_node fonction = exchange.child("ROOT").child("FONCTION");
        if (!fonction) throw EPexaro("Noeud \"FONCTION\" non trouvé");
        r.duree = StrToFloat(Required(fonction, "DUREE"));
        r.fichier = Required(fonction, "FICHIER");
        r.genre = Required(fonction, "GENRE");
        r.entrees = Names(fonction, "ENTREE");
        r.sorties = Names(fonction, "SORTIE");
        r.params = Names(fonction, "PARAM");
    } catch (const EPexaro& e) {
        throw EPexaro("Le fichier d'échange \"" + path + "\" ne peut pas être relu : " + e.what() +
                      ". La fonction n'a pas été modifiée.");
    }
    instance.SetDUREE(r.duree);
    instance.SetFICHIER(r.fichier);
    instance.SetGENRE(r.genre);
    ReplaceBindings(instance.ENTREE(), r.entrees);
    ReplaceBindings(instance.SORTIE(), r.sorties);
    ReplaceBindings(instance.PARAM(), r.params);
}

std::string ExchangeDirectory(const std::string& settingsDirectory) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // With a usable runtime directory, each process gets its own subdirectory named by its pid,
    // such as pexaro/4242/. Otherwise the settings directory is used.
    if (runtime != nullptr && *runtime != '\0' && DirectoryExists(runtime))
        return IncludeTrailingSlash(runtime) + "pexaro/" + std::to_string(::getpid()) + "/";
    return IncludeTrailingSlash(settingsDirectory);
}

std::string PluginPath(TXMLFONCTIONType instance, const TExchangeContext& context) {
    const std::string& dir = instance.GENRE() == "A" ? context.RepActions : context.RepTraitements;
    // GENRE "A" picks the actions directory and any other value the treatments one;
    // kSharedLibrarySuffix is appended to FICHIER.
    return IncludeTrailingSlash(dir) + instance.FICHIER() + kSharedLibrarySuffix;
}

namespace {

// A document names the function; only a library of the function directory may be
// loaded for it, since loading runs the library's code: no path in the name, and
// the resolved file inside the directory (a link may not lead out).
void CheckPluginPath(const TXMLFONCTIONType& instance, const std::string& plugin, const TExchangeContext& context) {
    const std::string name = instance.FICHIER();
    const std::string& dir = instance.GENRE() == "A" ? context.RepActions : context.RepTraitements;
    if (name.empty()) return;  // no function assigned: the missing library is said as such
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == ".." || !IsInsideDirectory(plugin, dir))
        throw EPexaro("La fonction \"" + name + "\" n'est pas une fonction de la bibliothèque (" + dir +
                      ") : elle n'est pas chargée.");
}

}  // namespace

std::string ConfigureFunction(TXMLFONCTIONType instance, const TExchangeContext& context) {
    const TInfoCanaux info = TXMLROOTType(instance.Node().root().child("ROOT"), instance.Document())
                                 .BuildChannelInfo(context.NbProcess, context.NumProcess);
    std::string path = IncludeTrailingSlash(context.ExchangeDir) + kExchangeFileName;
    try {
        ForceDirectories(context.ExchangeDir);
        WriteExchangeFile(path, instance, info);
    } catch (const EPexaro&) {
        // The plug-in is told where the file is, so any directory of the user's serves.
        const std::string dir = TemporaryDirectory() + "pexaro-" + IntToStr(::getuid()) + "/";
        ForceDirectories(dir);
        path = dir + kExchangeFileName;
        WriteExchangeFile(path, instance, info);
    }

    const std::string plugin = PluginPath(instance, context);
    CheckPluginPath(instance, plugin, context);
    TDynamicLibrary library;
    try {
        library = TDynamicLibrary(plugin);
    } catch (const EPexaro& e) {
        std::string message = "La DLL suivante est introuvable \"" + plugin + "\"";
        // A plug-in that is there but does not load (a missing dependency) says why.
        if (FileExists(plugin)) message += "\n" + std::string(e.what());
        throw EPexaro(message);
    }
    auto lancer = library.Function<PexaroLancerIHM>(PEXARO_PLUGIN_ENTRY);
    // A library without the entry symbol is refused by its path.
    if (lancer == nullptr) throw EPexaro("Impossible de charger la DLL \"" + plugin + "\"");

    // The host gets the path of the file actually written, which may be the fallback one, and the
    // parent window.
    const PexaroHost host{PEXARO_HOST_VERSION, path.c_str(), context.ParentWindow};
    // A cancelled dialog or a plug-in that reported a problem left the file as it
    // was: the instance stays untouched and the document unmodified.
    if (lancer(&host) != PEXARO_PLUGIN_CONFIRMED) return path;

    // A failed read-back throws, and the instance stays unchanged.
    ReadBackExchangeFile(path, instance);
    // The expander is optional. When it is set, it receives the updated instance, its function
    // number and the channel info the file was written with.
    if (context.Expander) context.Expander->Expand(instance, FunctionNumber(instance), info);
    // The path is returned on both confirmation and cancellation, so the caller knows which file
    // was used.
    return path;
}

}  // namespace pexaro
