#include "core/hardware/channel_edit.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

namespace {

// A dialog's fields once converted; only those of the kind are meaningful.
struct TValues {
    std::string nom;
    double fe = 0;
    int gain = 1;
    int numero = 0;
    std::string unite;
    std::string genre;
    int taille = 1;
    std::string format;
    int propag = 0;
};

TValues Convert(TChannelKind kind, const TChannelFields& f) {
    TValues v;
    v.nom = f.Nom;
    if (Trim(v.nom).empty()) throw EPexaro("Le nom du canal ne peut pas être vide.");
    switch (kind) {
        case TChannelKind::EAN:
            v.fe = StrToFloat(f.Fe);
            v.gain = StrToInt(f.Gain);
            v.numero = StrToInt(f.Numero);
            v.unite = f.Unite;
            break;
        case TChannelKind::SAN:
            v.fe = StrToFloat(f.Fe);
            v.numero = StrToInt(f.Numero);
            break;
        case TChannelKind::ENUM:
        case TChannelKind::SNUM:
            v.numero = StrToInt(f.Numero);
            break;
        case TChannelKind::CANINT: {
            v.genre = f.Genre;
            v.fe = StrToFloat(f.Fe);
            const bool parameter = v.genre == "PARAMETRE";
            v.taille = Trim(f.Taille).empty() ? 1 : StrToInt(f.Taille);
            if (v.taille <= 0 || parameter) v.taille = 1;
            v.format = f.Format;
            v.propag = parameter && f.Propager ? 1 : 0;
            break;
        }
    }
    // A frequency that converts but is not positive would be written, and only the
    // channel table built afterwards would refuse it: the element would keep its new
    // fields while the trial types never learnt of the change.
    const bool hasFrequency = kind == TChannelKind::EAN || kind == TChannelKind::SAN ||
                              (kind == TChannelKind::CANINT && v.genre == "PUR");
    if (hasFrequency && !(v.fe > 0))
        throw EPexaro("La fréquence du canal \"" + v.nom + "\" (" + FloatToStrUser(v.fe) +
                      ") doit être strictement positive.");
    return v;
}

// Every channel element carries a name and, but for internal channels, a number.
class TAnyChannel : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_ACCESSORS(Text, NOM)
    PEXARO_ACCESSORS(Int, NUMERO)
};

const char* Tag(TChannelKind kind) {
    static const char* const tags[] = {"EAN", "SAN", "ENUM", "SNUM", "CANINT"};
    return tags[static_cast<int>(kind)];
}

void Write(TXMLROOTType root, TChannelKind kind, int index, const TValues& v, bool created) {
    switch (kind) {
        case TChannelKind::EAN: {
            TXMLEANType c = root.EAN().Items(index);
            c.SetNOM(v.nom);
            c.SetFE(v.fe);
            c.SetUNITE(v.unite);
            c.SetGAIN(v.gain);
            c.SetNUMERO(v.numero);
            if (created) {
                double low = 0, high = 0;
                AmplitudeRange(root.CTRLEAN().AMPLITUDE(), low, high);
                c.SetAMIN(low);
                c.SetAMAX(high);
                c.SetUMIN(low);
                c.SetUMAX(high);
            }
            break;
        }
        case TChannelKind::SAN: {
            TXMLSANType c = root.SAN().Items(index);
            c.SetNOM(v.nom);
            c.SetFE(v.fe);
            c.SetNUMERO(v.numero);
            break;
        }
        case TChannelKind::ENUM: {
            TXMLENUMType c = root.ENUM().Items(index);
            c.SetNOM(v.nom);
            c.SetNUMERO(v.numero);
            break;
        }
        case TChannelKind::SNUM: {
            TXMLSNUMType c = root.SNUM().Items(index);
            c.SetNOM(v.nom);
            c.SetNUMERO(v.numero);
            break;
        }
        case TChannelKind::CANINT: {
            TXMLCANINTType c = root.CANINT().Items(index);
            c.SetNOM(v.nom);
            c.SetGENRE(v.genre);
            c.SetFENUMPAR(v.fe);
            c.SetTAILLE(v.taille);
            c.SetFORMAT(v.format);
            if (created) c.SetVALEUR(0);
            c.SetPROPAG(v.propag);
            break;
        }
    }
}

int Append(TXMLROOTType root, TChannelKind kind) {
    switch (kind) {
        case TChannelKind::EAN: root.EAN().Add(); break;
        case TChannelKind::SAN: root.SAN().Add(); break;
        case TChannelKind::ENUM: root.ENUM().Add(); break;
        case TChannelKind::SNUM: root.SNUM().Add(); break;
        case TChannelKind::CANINT: root.CANINT().Add(); break;
    }
    return ChannelCount(root, kind) - 1;
}

// The trial types can only follow an edit when the channel table can be built; a
// document that already holds a channel without frequency is refused before
// anything is written, rather than left half edited.
void CheckChannelTable(TXMLROOTType root, TChannelKind kind, const TChannelContext& context) {
    root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    if ((kind == TChannelKind::ENUM || kind == TChannelKind::SNUM) && !(root.CTRLESNUM().FE() > 0))
        throw EPexaro("La fréquence des entrées - sorties numériques (" + FloatToStr(root.CTRLESNUM().FE()) +
                      ") doit être strictement positive.");
}

void Propagate(TXMLROOTType root, const std::string& oldName, const std::string& newName,
               const TChannelContext& context) {
    const TInfoCanaux info = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    root.ST().ReplaceChannel(oldName, newName, info, "", context.Expander);
}

}  // namespace

int ChannelCount(TXMLROOTType root, TChannelKind kind) {
    return TXMLNodeList<TAnyChannel>(root.Node(), Tag(kind), root.Document()).Count();
}

std::string ChannelName(TXMLROOTType root, TChannelKind kind, int index) {
    return TXMLNodeList<TAnyChannel>(root.Node(), Tag(kind), root.Document()).Items(index).NOM();
}

TChannelFields ReadChannelFields(TXMLROOTType root, TChannelKind kind, int index) {
    TChannelFields f;
    switch (kind) {
        case TChannelKind::EAN: {
            TXMLEANType c = root.EAN().Items(index);
            f.Nom = c.NOM();
            f.Fe = FloatToStrUser(c.FE());
            f.Gain = IntToStr(c.GAIN());
            f.Numero = IntToStr(c.NUMERO());
            f.Unite = c.UNITE();
            break;
        }
        case TChannelKind::SAN: {
            TXMLSANType c = root.SAN().Items(index);
            f.Nom = c.NOM();
            f.Fe = FloatToStrUser(c.FE());
            f.Numero = IntToStr(c.NUMERO());
            break;
        }
        case TChannelKind::ENUM:
        case TChannelKind::SNUM: {
            TAnyChannel c = TXMLNodeList<TAnyChannel>(root.Node(), Tag(kind), root.Document()).Items(index);
            f.Nom = c.NOM();
            f.Numero = IntToStr(c.NUMERO());
            break;
        }
        case TChannelKind::CANINT: {
            TXMLCANINTType c = root.CANINT().Items(index);
            f.Nom = c.NOM();
            f.Genre = c.GENRE();
            f.Fe = FloatToStrUser(c.FENUMPAR());
            f.Taille = IntToStr(c.TAILLE());
            f.Format = c.FORMAT();
            f.Propager = c.PROPAG() == 1;
            break;
        }
    }
    return f;
}

int AddChannel(TXMLROOTType root, TChannelKind kind, const TChannelFields& fields, const TChannelContext& context) {
    const TValues values = Convert(kind, fields);
    CheckChannelTable(root, kind, context);
    const int index = Append(root, kind);
    Write(root, kind, index, values, true);
    Propagate(root, "", values.nom, context);
    return index;
}

void ModifyChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelFields& fields,
                   const TChannelContext& context) {
    const TValues values = Convert(kind, fields);
    CheckChannelTable(root, kind, context);
    const std::string oldName = ChannelName(root, kind, index);
    Write(root, kind, index, values, false);
    Propagate(root, oldName, values.nom, context);
}

void DeleteChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelContext& context) {
    const std::string name = ChannelName(root, kind, index);
    if (kind == TChannelKind::SAN || kind == TChannelKind::CANINT) {
        for (TXMLSTType st : root.ST()) {
            const std::vector<std::string> driven = st.StimulusOutputs();
            if (std::find(driven.begin(), driven.end(), name) != driven.end())
                throw EPexaro(
                    "Ce canal est utilisé dans un Stimulus d'une des Séquences types.\n"
                    "Veuillez modifier ce stimulus avant de supprimer le canal.");
        }
    }
    TXMLNodeList<TAnyChannel>(root.Node(), Tag(kind), root.Document()).Delete(index);
    Propagate(root, name, "", context);
}

void SetInputAmplitude(TXMLROOTType root, int itemIndex) {
    root.CTRLEAN().SetAMPLITUDE(kAmplitudeValues.at(static_cast<size_t>(itemIndex)));
}

void SetInputMode(TXMLROOTType root, const std::string& seOrDiff) { root.CTRLEAN().SetSEDIFF(seOrDiff); }

void SetOutputAmplitude(TXMLROOTType root, int itemIndex) {
    root.CTRLSAN().SetAMPLITUDE(kAmplitudeValues.at(static_cast<size_t>(itemIndex)));
}

void SetDigitalFrequency(TXMLROOTType root, const std::string& frequencyText, const TChannelContext& context) {
    root.CTRLESNUM().SetFE(StrToFloat(frequencyText));
    const TInfoCanaux info = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    for (TXMLENUMType c : root.ENUM()) root.ST().ReplaceChannel(c.NOM(), c.NOM(), info, "", context.Expander);
    for (TXMLSNUMType c : root.SNUM()) root.ST().ReplaceChannel(c.NOM(), c.NOM(), info, "", context.Expander);
}

}  // namespace pexaro
