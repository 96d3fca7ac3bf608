// A function's code templates expanded for an instance. The input is one line
// that binds the instance, then the template file:
//   inputs|outputs|params|GENRE|FICHIER|function number|system
// names separated by commas, e.g. "Force,Tab[2]|Led|Seuil|A|Seuil|12|ADWINPRO".
// The template file serves as both the ".inf" and the ".pnf" of FICHIER.

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/codegen/expansion.h"
#include "core/functions/templates.h"
#include "core/settings/settings.h"
#include "fuzz_support.h"
#include "sample_document.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

void Bind(pexaro::TXMLBindingTypeList list, const std::string& names) {
    list.Clear();
    if (names.empty()) return;
    for (const std::string& name : Split(names, ',')) list.Add().SetNOM(name);
}

// The template file is found by FICHIER: kept to a plain file name, so that the
// input cannot make the target write outside its directory.
std::string FileName(const std::string& fichier) {
    std::string name;
    for (char c : fichier)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') name += c;
    if (name.empty() || name.size() > 32) name = "Fuzz";
    return name;
}

int FunctionNumber(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i < text.size() && i < 7; ++i)
        if (text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i] - '0');
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const std::string input = fuzz::Bytes(data, size);
    const size_t end = input.find('\n');
    const std::string header = input.substr(0, end);
    const std::string body = end == std::string::npos ? std::string() : input.substr(end + 1);
    std::vector<std::string> fields = Split(header, '|');
    fields.resize(7);

    fuzz::TSample sample;
    TXMLFONCTIONType instance = sample.Instance;
    Bind(instance.ENTREE(), fields[0]);
    Bind(instance.SORTIE(), fields[1]);
    Bind(instance.PARAM(), fields[2]);
    instance.SetGENRE(fields[3]);
    const std::string name = FileName(fields[4]);
    instance.SetFICHIER(name);
    const int number = FunctionNumber(fields[5]);
    const std::string system = fields[6].empty() ? "ADWINPRO" : fields[6];

    const std::string dir = fuzz::ScratchDir();
    const std::string inf = dir + name + ".inf", pnf = dir + name + ".pnf";
    fuzz::WriteScratchFile(name + ".inf", reinterpret_cast<const uint8_t*>(body.data()), body.size());
    fuzz::WriteScratchFile(name + ".pnf", reinterpret_cast<const uint8_t*>(body.data()), body.size());
    try {
        const TInfoCanaux info = sample.Document.Root().BuildChannelInfo(2, 1);
        Expand(instance, number, info, TExpansionContext{dir, system});
        const TCodeTemplates templates = ReadCodeTemplates(inf);
        for (const auto& section : templates.Sections)
            for (const std::string& line : section)
                for (int language = 0; language < 2; ++language) ExpandLine(line, instance, number, info, language);
    } catch (const EPexaro&) {
    }
    std::remove(inf.c_str());
    std::remove(pnf.c_str());
    return 0;
}
