/*
 * Checks a loaded protocol document in stages and returns every problem found, each with a path, a
 * line and a French message. A failure to reach the root is reported on its own. TChecker then
 * walks the document against ProtocolSchema from ROOT, recursing into single children and lists,
 * and any problem from that walk ends the check. Only a structurally complete document goes on to
 * have its channel table built and its sampling steps checked, and then each trial type's name
 * checked.
 */
#include "core/model/document_check.h"

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/model/channel_info.h"
#include "core/model/root.h"
#include "core/model/trial_type_names.h"
#include "core/model/schema.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

class TChecker {
public:
    TChecker(TXMLDocument& document, std::vector<TCheckProblem>& problems)
        : document_(document), problems_(problems) {}

    // Attributes come first, then single children, whose absence is reported against the parent,
    // then lists, where having no child at all is not a problem. k counts children of one tag from
    // 1, so the second ST named "Essai" gets the path part ST n°2 "Essai".
    void Element(pugi::xml_node node, const TElementSchema& schema, const std::string& where) {
        for (const TAttributeSchema& a : schema.Attributes) Attribute(node, a, where);
        for (const TElementSchema* single : schema.Singles) {
            pugi::xml_node child = node.child(single->Tag);
            if (!child)
                Report(node, where, std::string("Noeud \"") + single->Tag + "\" non trouvé");
            else
                Element(child, *single, Join(where, single->Tag));
        }
        for (const TElementSchema* list : schema.Lists) {
            int k = 0;
            for (pugi::xml_node child = node.child(list->Tag); child; child = child.next_sibling(list->Tag))
                Element(child, *list, Join(where, Describe(child, ++k)));
        }
    }

private:
    void Attribute(pugi::xml_node node, const TAttributeSchema& a, const std::string& where) {
        pugi::xml_attribute attr = node.attribute(a.Name);
        if (!attr) {
            Report(node, where, std::string("Noeud \"") + a.Name + "\" non trouvé");
            return;
        }
        try {
            // Text attributes only have to exist. For Int and Real the converted value is thrown
            // away: the conversion is there only to raise EPexaro on bad text.
            if (a.Kind == TValueKind::Int) StrToInt(attr.value());
            if (a.Kind == TValueKind::Real) StrToFloat(attr.value());
        } catch (const EPexaro& e) {
            Report(node, where, std::string(a.Name) + " : " + e.what());
        }
    }

    static std::string Describe(pugi::xml_node node, int position) {
        std::string text = std::string(node.name()) + " n°" + std::to_string(position);
        pugi::xml_attribute name = node.attribute("NOM");
        if (name && *name.value()) text += std::string(" \"") + name.value() + "\"";
        return text;
    }

    static std::string Join(const std::string& where, const std::string& part) {
        return where.empty() ? part : where + " > " + part;
    }

    void Report(pugi::xml_node node, const std::string& where, const std::string& message) {
        // Problems directly under the root have an empty path and are shown as ROOT.
        problems_.push_back(TCheckProblem{where.empty() ? "ROOT" : where, document_.LineOf(node), message});
    }

    TXMLDocument& document_;
    std::vector<TCheckProblem>& problems_;
};

}  // namespace

std::vector<TCheckProblem> CheckDocument(TXMLDocument& document, int nbProcess, int numProcess) {
    std::vector<TCheckProblem> problems;
    TXMLROOTType root;
    try {
        root = document.Root();
    } catch (const EPexaro& e) {
        problems.push_back(TCheckProblem{"", 0, e.what()});
        return problems;
    }
    TChecker(document, problems).Element(root.Node(), ProtocolSchema(), "");
    // Structural problems end the check here, so the channel table and the name checks run only
    // once the schema walk has found nothing.
    if (!problems.empty()) return problems;
    try {
        const TInfoCanaux info = root.BuildChannelInfo(nbProcess, numProcess);
        for (const std::string& p : SamplingStepProblems(root.EXPERIENCE().FEG(), info))
            problems.push_back(TCheckProblem{"Table des canaux", 0, p});
    } catch (const EPexaro& e) {
        problems.push_back(TCheckProblem{"Table des canaux", 0, e.what()});
    }
    // Names that no program can take: generation refuses them one by one, the
    // check tells them all at once.
    int k = 0;
    for (TXMLSTType st : root.ST()) {
        ++k;
        const std::string where = "ST n°" + std::to_string(k) + " \"" + st.NOM() + "\"";
        try {
            // Both checks throw on the first fault, and catching per ST lets every trial type
            // report its own name problem. The second check receives this ST's 0-based position.
            CheckTrialTypeName(st.NOM());
            CheckTrialTypeNameFree(root, st.NOM(), k - 1);
        } catch (const EPexaro& e) {
            problems.push_back(TCheckProblem{where, document.LineOf(st.Node()), e.what()});
        }
    }
    return problems;
}

std::string FormatProblem(const TCheckProblem& p) {
    std::string text = p.Where;
    if (p.Line > 0) text += " (ligne " + std::to_string(p.Line) + ")";
    if (!text.empty()) text += " : ";
    return text + p.Message;
}

}  // namespace pexaro
