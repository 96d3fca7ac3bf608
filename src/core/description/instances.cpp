/*
 * Edits the function instances (FONCTION elements) held in blocks: adding, binding inputs and
 * outputs to channels, editing stimuli, deleting, reordering and moving them between blocks. After
 * a binding or stimulus change, the instance's code is regenerated through the TInstanceExpander,
 * which is skipped when null. Moves copy the element to its new place and then remove the
 * original. Callers must therefore go on with the returned wrapper, not the one they passed in.
 */
#include "core/description/instances.h"

#include "core/model/document_files.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/description/blocks.h"
#include "core/model/instance_expander.h"

namespace pexaro {

TXMLFONCTIONType AddFunctionInstance(TXMLBLOCType block, const std::string& genre) {
    // The empty ADBASIC and PASCAL code sections are appended last; ApplyStimulusEdit relies on
    // ADBASIC to place SORTIE elements before it.
    TXMLFONCTIONType f = block.FONCTION().Add();
    f.SetGENRE(genre);
    f.SetDUREE(0);
    f.SetFICHIER("");
    f.SetTITRE("Sans titre");
    f.Node().append_child("ADBASIC");
    f.Node().append_child("PASCAL");
    return f;
}

TXMLSTType OwningTrialType(const TXMLNode& node) {
    // Checks the node itself, then its ancestors; returns a null TXMLSTType when no ST encloses
    // it.
    for (pugi::xml_node n = node.Node(); n; n = n.parent())
        if (std::strcmp(n.name(), "ST") == 0) return TXMLSTType(n, node.Document());
    return TXMLSTType();
}

namespace {

// Instances are expanded before the nested blocks, recursing through the whole tree;
// FunctionNumber gives each instance its number.
void RegenerateBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TInstanceExpander* expander) {
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) expander->Expand(f, FunctionNumber(f), info);
        RegenerateBlocks(block.BLOC(), info, expander);
    }
}

void Bind(TXMLBindingTypeList list, int index, const std::string& channel) { list.Items(index).SetNOM(channel); }

}  // namespace

void RegenerateTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TInstanceExpander* expander) {
    if (trialType.IsNull() || expander == nullptr) return;
    RegenerateBlocks(trialType.BLOC(), info, expander);
}

void BindInput(TXMLFONCTIONType instance, int index, const std::string& channel, const TInfoCanaux& info,
               const TInstanceExpander* expander) {
    Bind(instance.ENTREE(), index, channel);
    if (expander) expander->Expand(instance, FunctionNumber(instance), info);
}

void BindOutput(TXMLFONCTIONType instance, int index, const std::string& channel, const TInfoCanaux& info,
                const TInstanceExpander* expander) {
    Bind(instance.SORTIE(), index, channel);
    if (expander) expander->Expand(instance, FunctionNumber(instance), info);
}

std::vector<TChannelChoice> ChannelChoices(const TXMLFONCTIONType& instance, const TInfoCanaux& info) {
    // Only a Transfert instance marks as unavailable the channels driven by Stimulus outputs of
    // its trial type. Every other instance gets all channels available.
    const bool transfer = instance.FICHIER() == "Transfert";
    std::vector<std::string> driven;
    if (transfer) {
        TXMLSTType st = OwningTrialType(instance);
        if (!st.IsNull()) driven = st.StimulusOutputs();
    }
    std::vector<TChannelChoice> choices;
    for (const auto& name : info.Name)
        choices.push_back({name, std::find(driven.begin(), driven.end(), name) == driven.end()});
    // "temps" is offered last, and is unavailable to a Transfert.
    choices.push_back({"temps", !transfer});
    return choices;
}

void ApplyStimulusEdit(TXMLFONCTIONType instance, const std::string& file, const std::vector<std::string>& outputs,
                       const TInfoCanaux& info, const TInstanceExpander* expander) {
    instance.SetFICHIER(file);
    instance.SORTIE().Clear();
    // The outputs go where they stand in a document: before the code sections.
    pugi::xml_node code = instance.Node().child("ADBASIC");
    // When ADBASIC exists, each output is inserted before it, so outputs keep their given order.
    // Without it, they are appended at the end.
    for (const std::string& name : outputs) {
        pugi::xml_node n = code ? instance.Node().insert_child_before("SORTIE", code)
                                : instance.Node().append_child("SORTIE");
        TXMLBindingType(n, instance.Document()).SetNOM(name);
    }
    MarkModified(instance.Document());
    if (expander) expander->Expand(instance, FunctionNumber(instance), info);
}

std::string DeleteFunctionInstance(TXMLFONCTIONType instance, bool deleteStimulusFile) {
    // The path is read while the element still exists; remove_child frees it.
    const std::string file = instance.GENRE() == "S" ? StimulusFilePath(instance) : std::string();
    MarkModified(instance.Document());
    pugi::xml_node parent = instance.Node().parent();
    parent.remove_child(instance.Node());
    // A file another Stimulus still uses stays, whatever was answered.
    if (!deleteStimulusFile || file.empty() || StimulusFileInUse(parent, instance.Document(), file)) return "";
    return DeleteNamedFile(instance.Document(), file, ".dat");
}

TXMLFONCTIONType MoveInstanceBefore(TXMLFONCTIONType instance, TXMLFONCTIONType target) {
    // Without this check, copying an element before itself and then removing it would go wrong.
    if (instance == target) return instance;
    pugi::xml_node parent = target.Node().parent();
    pugi::xml_node copy = parent.insert_copy_before(instance.Node(), target.Node());
    // The original is removed from its own parent, which may differ from target's block.
    instance.Node().parent().remove_child(instance.Node());
    MarkModified(instance.Document());
    return TXMLFONCTIONType(copy, instance.Document());
}

TXMLFONCTIONType MoveInstanceToEnd(TXMLFONCTIONType instance) {
    pugi::xml_node parent = instance.Node().parent();
    pugi::xml_node last;
    for (pugi::xml_node f = parent.child("FONCTION"); f; f = f.next_sibling("FONCTION")) last = f;
    // An instance already last among its FONCTION siblings stays; inserting after the last
    // FONCTION keeps it ahead of any later BLOC siblings.
    if (last == instance.Node()) return instance;
    pugi::xml_node copy = parent.insert_copy_after(instance.Node(), last);
    parent.remove_child(instance.Node());
    MarkModified(instance.Document());
    return TXMLFONCTIONType(copy, instance.Document());
}

TXMLFONCTIONType CopyInstanceToBlock(TXMLFONCTIONType instance, TXMLBLOCType target) {
    // A Stimulus is refused before anything changes.
    if (instance.GENRE() == "S")
        throw EPexaro("Un Stimulus ne peut être ni déplacé ni copié dans un autre bloc.");
    // The copy becomes the block's last child element.
    MarkModified(instance.Document());
    return TXMLFONCTIONType(target.Node().append_copy(instance.Node()), instance.Document());
}

TXMLFONCTIONType MoveInstanceToBlock(TXMLFONCTIONType instance, TXMLBLOCType target) {
    // The copy is made first, so a refused Stimulus throws before the original is removed.
    TXMLFONCTIONType copy = CopyInstanceToBlock(instance, target);
    instance.Node().parent().remove_child(instance.Node());
    return copy;
}

}  // namespace pexaro
