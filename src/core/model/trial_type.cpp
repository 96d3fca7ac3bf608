#include "core/model/trial_type.h"

#include <cstring>

#include "core/model/block_texts.h"
#include "core/model/channel_info.h"
#include "core/model/instance_expander.h"

namespace pexaro {

const char* const kCodeSections[8] = {"INCLUDE", "IMPORT", "VAR", "LOWINIT", "CODE", "FINISH", "FCTSSP", "LIBRARY"};

void TXMLCodeType::ClearAll() {
    for (const char* tag : kCodeSections) TXMLLineTypeList(node_, tag, document_).Clear();
}

namespace {

int PositionAmongElements(pugi::xml_node node) {
    int position = 1;
    for (pugi::xml_node s = node.previous_sibling(); s; s = s.previous_sibling())
        if (s.type() == pugi::node_element) ++position;
    return position;
}

// An empty name is an unbound reference, never a channel: adding a channel must
// not bind every free input to it, and deleting one unbinds the references to it
// in place, so that the inputs and outputs after it keep their positions.
bool ReplaceBindings(TXMLBindingTypeList bindings, const std::string& oldName, const std::string& newName) {
    if (oldName.empty()) return false;
    bool matched = false;
    for (TXMLBindingType b : bindings) {
        if (b.NOM() == oldName) {
            b.SetNOM(newName);
            matched = true;
        }
    }
    return matched;
}

void ReplaceFirstListedChannel(TXMLListeCanauxEnregVisuTypeList list, const std::string& oldName,
                               const std::string& newName) {
    for (TXMLListeCanauxEnregVisuType entry : list) {
        if (entry.NOMCANAL() != oldName) continue;
        if (newName.empty())
            list.Remove(entry);
        else
            entry.SetNOMCANAL(newName);
        return;
    }
}

void ReplaceFirstCurve(TXMLListeCourbesTypeList curves, const std::string& oldName, const std::string& newName) {
    for (TXMLListeCourbesType curve : curves) {
        const bool ordinate = curve.NOMCANALORDO() == oldName;
        if (!ordinate && curve.NOMCANALABSC() != oldName) continue;
        if (newName.empty())
            curves.Remove(curve);
        else if (ordinate)
            curve.SetNOMCANALORDO(newName);
        else
            curve.SetNOMCANALABSC(newName);
        return;
    }
}

}  // namespace

namespace {

void CollectStimulusOutputs(TXMLBLOCTypeList blocks, std::vector<std::string>& out) {
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.GENRE() == "S")
                for (TXMLBindingType output : f.SORTIE())
                    if (!output.NOM().empty()) out.push_back(output.NOM());
        CollectStimulusOutputs(block.BLOC(), out);
    }
}

}  // namespace

std::vector<std::string> TXMLSTType::StimulusOutputs() const {
    std::vector<std::string> out;
    CollectStimulusOutputs(BLOC(), out);
    return out;
}

int FunctionNumber(const TXMLNode& instance) {
    int number = 0;
    int weight = 1;
    for (pugi::xml_node n = instance.Node(); n && n.type() == pugi::node_element; n = n.parent()) {
        number += weight * PositionAmongElements(n);
        weight *= 10;
        pugi::xml_node parent = n.parent();
        if (!parent || parent.type() != pugi::node_element || std::strcmp(parent.name(), "ST") == 0) break;
    }
    return number;
}

void TXMLBLOCType::ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                                  const TInstanceExpander* expander) {
    if (!oldName.empty()) {
        if (PARAM1() == oldName) SetPARAM1(newName);
        if (PARAM2() == oldName) SetPARAM2(newName);
        if (PARAM3() == oldName) SetPARAM3(newName);
    }
    RebuildBlockTexts(*this);

    const bool oneEmpty = oldName.empty() != newName.empty();
    for (TXMLFONCTIONType f : FONCTION()) {
        bool matched = ReplaceBindings(f.ENTREE(), oldName, newName);
        matched = ReplaceBindings(f.SORTIE(), oldName, newName) || matched;
        matched = ReplaceBindings(f.PARAM(), oldName, newName) || matched;
        if ((matched || oneEmpty) && expander != nullptr) expander->Expand(f, FunctionNumber(f), info);
    }

    for (TXMLBLOCType nested : BLOC()) nested.ReplaceChannel(oldName, newName, info, expander);
}

void TXMLSTType::ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                                const TInstanceExpander* expander) {
    // The recorded and displayed channels follow first: regenerating a transfer
    // instance keeps only the channels it transfers, so a renamed channel still
    // listed under its old name would be dropped from them.
    if (!oldName.empty()) {
        ReplaceFirstListedChannel(LISTECANAUXENREG(), oldName, newName);
        ReplaceFirstListedChannel(LISTECANAUXVISU(), oldName, newName);
        for (TXMLListeGraphesType graph : GRAPHES()) ReplaceFirstCurve(graph.COURBES(), oldName, newName);
    }
    for (TXMLBLOCType block : BLOC()) block.ReplaceChannel(oldName, newName, info, expander);
}

void TXMLSTTypeList::ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                                    const std::string& deviceType, const TInstanceExpander* expander) {
    if (deviceType.empty()) {
        for (TXMLSTType st : *this) st.ReplaceChannel(oldName, newName, info, expander);
        return;
    }
    // Stream names follow the port name; the sensor-numbered devices are covered
    // up to four sensors, and a Bird names its streams alike for every sensor.
    const int sensors = deviceType == "Bird" ? 1 : 4;
    for (const std::string& suffix : SerialStreamSuffixes(deviceType, sensors)) {
        const std::string newStream = newName.empty() ? std::string() : newName + suffix;
        for (TXMLSTType st : *this) st.ReplaceChannel(oldName + suffix, newStream, info, expander);
    }
}

}  // namespace pexaro
