/*
 * Validates trial-type names and finds clashes between them. CheckTrialTypeName throws on names
 * that cannot be used as one file name, and IsPlainTrialTypeName turns that throw into a bool. The
 * clash checks walk root.ST() by position and compare through SameTrialTypeName, so case never
 * separates two names.
 */
#include "core/model/trial_type_names.h"

#include <unordered_map>

#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

void CheckTrialTypeName(const std::string& name) {
    const std::string prefix = "Le nom de séquence type \"" + name + "\" ne peut pas être utilisé : ";
    if (name.empty()) throw EPexaro("Le nom de séquence type ne peut pas être vide.");
    if (name.find('/') != std::string::npos)
        throw EPexaro(prefix + "il sert de nom de fichier et ne doit pas contenir \"/\".");
    if (name == "." || name == "..") throw EPexaro(prefix + "il sert de nom de fichier.");
    // The unsigned cast keeps bytes of 0x80 and above, such as UTF-8 accented letters, from
    // reading as negative and being refused.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) throw EPexaro(prefix + "il contient un caractère de contrôle.");
}

bool IsPlainTrialTypeName(const std::string& name) {
    try {
        CheckTrialTypeName(name);
        return true;
    } catch (const EPexaro&) {
        return false;
    }
}

bool SameTrialTypeName(const std::string& a, const std::string& b) { return SameTextAscii(a, b); }

// `self` is a position in root.ST(); a value matching no position, such as -1, checks the name
// against every trial type.
int OtherTrialTypeNamed(TXMLROOTType root, const std::string& name, int self) {
    int i = 0;
    for (TXMLSTType st : root.ST()) {
        if (i != self && SameTrialTypeName(st.NOM(), name)) return i;
        ++i;
    }
    return -1;
}

void CheckTrialTypeNameFree(TXMLROOTType root, const std::string& name, int self) {
    const int other = OtherTrialTypeNamed(root, name, self);
    if (other < 0) return;
    const std::string existing = root.ST().Items(other).NOM();
    throw EPexaro("Le nom de séquence type \"" + name + "\" est déjà pris par la séquence type \"" + existing +
                  "\" : chaque séquence type donne son nom à son programme, deux noms ne peuvent pas être "
                  "identiques, même à la casse près.");
}

std::vector<std::string> DuplicateTrialTypeNames(TXMLROOTType root) {
    std::unordered_map<std::string, int> seen;
    std::vector<std::string> duplicates;
    for (TXMLSTType st : root.ST()) {
        const std::string name = st.NOM();
        // Keys are upper-cased, so "Essai" and "ESSAI" share one count. A name is pushed only when
        // its count reaches exactly 2: "A", "a", "A" gives {"a"}, in the spelling of its second
        // occurrence.
        if (++seen[UpperCaseAscii(name)] == 2) duplicates.push_back(name);
    }
    return duplicates;
}

}  // namespace pexaro
