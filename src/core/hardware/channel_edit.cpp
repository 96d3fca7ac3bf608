/*
 * Adds, modifies and deletes the channel elements of a document (EAN, SAN, ENUM, SNUM, CANINT) and
 * sets the converter settings. Each edit follows the same order. Convert turns the dialog fields
 * into values and checks them. TableAfter then replays the edit on a copy of the channel elements,
 * and CheckNameFree checks the resulting table for a duplicate name. Only after that is the real
 * document written, and Propagate rebuilds the table and has the trial types replace the old
 * channel name with the new one. ReadChannelFields goes the other way, filling a dialog from a
 * stored element.
 */
#include "core/hardware/channel_edit.h"

#include <algorithm>
#include <functional>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/model/channel_info.h"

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
    // 1 only for a parameter channel whose Propager box is checked.
    int propag = 0;
};

// A number the dialog's list does not offer can still be typed into it.
void CheckNumber(TChannelKind kind, int number, const std::string& systemType) {
    // The range check comes first. Only digital channels then go through the system's own
    // numbering: an SAN numbered 5 fails here because its highest number is 4.
    const int highest = MaxChannelNumber(kind);
    if (number < 1 || number > highest)
        throw EPexaro("Le numéro " + IntToStr(number) + " n'existe pas pour ce type de canal : choisissez un numéro "
                      "entre 1 et " + IntToStr(highest) + ".");
    if (kind == TChannelKind::ENUM || kind == TChannelKind::SNUM) {
        const TNumberCheck check = CheckDigitalNumber(systemType, kind == TChannelKind::SNUM, number);
        if (!check.Message.empty()) throw EPexaro(check.Message);
    }
}

TValues Convert(TChannelKind kind, const TChannelFields& f, const std::string& systemType) {
    TValues v;
    v.nom = f.Nom;
    // The emptiness test ignores surrounding blanks. The comparison with "temps" ignores ASCII
    // case, so "Temps" is refused as well.
    if (Trim(v.nom).empty()) throw EPexaro("Le nom du canal ne peut pas être vide.");
    if (SameTextAscii(v.nom, "temps"))
        throw EPexaro("Le nom \"" + v.nom + "\" est celui du temps de l'essai : choisissez-en un autre.");
    switch (kind) {
        case TChannelKind::EAN:
            v.fe = StrToFloat(f.Fe);
            v.gain = StrToInt(f.Gain);
            v.numero = StrToInt(f.Numero);
            CheckNumber(kind, v.numero, systemType);
            v.unite = f.Unite;
            break;
        case TChannelKind::SAN:
            v.fe = StrToFloat(f.Fe);
            v.numero = StrToInt(f.Numero);
            CheckNumber(kind, v.numero, systemType);
            break;
        case TChannelKind::ENUM:
        case TChannelKind::SNUM:
            v.numero = StrToInt(f.Numero);
            CheckNumber(kind, v.numero, systemType);
            break;
        case TChannelKind::CANINT: {
            v.genre = f.Genre;
            v.fe = StrToFloat(f.Fe);
            const bool parameter = v.genre == "PARAMETRE";
            v.taille = Trim(f.Taille).empty() ? 1 : StrToInt(f.Taille);
            // An empty Taille gives 1, and so does a non-positive one or any parameter: "0" gives
            // 1, and "8" for a PARAMETRE also gives 1.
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
    // A PARAMETRE channel is exempt here because its Fe field holds a parameter number. Written as
    // !(fe > 0), the test also refuses a NaN.
    if (hasFrequency && !(v.fe > 0))
        throw EPexaro("La fréquence du canal \"" + v.nom + "\" (" + Trim(f.Fe) +
                      ") doit être strictement positive.");
    return v;
}

// Every channel element carries a name and, but for internal channels, a number.
class TAnyChannel : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    // Gives the five kinds a common view of NOM and NUMERO, so that counting, naming and deleting
    // need no switch on the kind.
    PEXARO_ACCESSORS(Text, NOM)
    PEXARO_ACCESSORS(Int, NUMERO)
};

const char* Tag(TChannelKind kind) {
    static const char* const tags[] = {"EAN", "SAN", "ENUM", "SNUM", "CANINT"};
    // Indexed by the enum's value, so this order must follow the order of the TChannelKind values.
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
            // Only a new analog input gets its calibration, from the current input range: "0-10V"
            // sets AMIN and UMIN to 0 and AMAX and UMAX to 10. A modified input keeps its own
            // calibration.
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
    // Add appends at the end, so the new element is the last one of its kind.
    return ChannelCount(root, kind) - 1;
}

}  // namespace

// The channel table as it would be after an edit, made on a copy of the channels
// (the trial types and subjects, often most of a document, are left out), so
// that an edit the table refuses leaves the document as it was, and so that a
// channel that lost its frequency can still be repaired or deleted.
TInfoCanaux TableAfter(TXMLROOTType root, const TChannelContext& context,
                       const std::function<void(TXMLROOTType)>& edit) {
    pugi::xml_document copy;
    pugi::xml_node channels = copy.append_child("ROOT");
    for (pugi::xml_node child = root.Node().first_child(); child; child = child.next_sibling()) {
        const std::string tag = child.name();
        // Trial types, sessions and subjects are left out of the copy. Everything else is copied
        // in document order, so a channel's index is the same in the copy as in the document.
        if (tag != "ST" && tag != "SESSION" && tag != "SUJET") channels.append_copy(child);
    }
    const TXMLROOTType after(channels, nullptr);
    edit(after);
    // The common digital frequency only matters once some digital channel exists. An empty ENUM
    // and SNUM list lets it be anything.
    if ((!after.ENUM().Empty() || !after.SNUM().Empty()) && !(after.CTRLESNUM().FE() > 0))
        throw EPexaro("La fréquence des entrées - sorties numériques (" + FloatToStr(after.CTRLESNUM().FE()) +
                      ") doit être strictement positive.");
    // The table is built from the copy, so any refusal while building it leaves the real document
    // untouched.
    return after.BuildChannelInfo(context.NbProcess, context.NumProcess);
}

// One channel name in the table after the edit: its own row (an array's element
// rows carry brackets), and no other channel or serial stream, case aside.
void CheckNameFree(const TInfoCanaux& after, const std::string& name) {
    // The edited channel is itself one of the rows, so one match is expected. Adding "Force" while
    // "force" exists counts 2 and is refused.
    const auto count = std::count_if(after.Name.begin(), after.Name.end(),
                                     [&name](const std::string& other) { return SameTextAscii(other, name); });
    if (count > 1)
        throw EPexaro("Un autre canal s'appelle déjà \"" + name + "\" : les noms des canaux deviennent des noms de "
                      "variables des programmes, qui ne distinguent pas les majuscules ; choisissez-en un autre.");
}

namespace {

void Propagate(TXMLROOTType root, const std::string& oldName, const std::string& newName,
               const TChannelContext& context) {
    // Built from the real document after the write, so the regenerated instances see the new
    // table. An empty old name stands for an addition, an empty new name for a deletion.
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

TChannelFields ReadChannelFields(TXMLROOTType root, TChannelKind kind, int index, const TNumberFormat& format) {
    TChannelFields f;
    switch (kind) {
        case TChannelKind::EAN: {
            TXMLEANType c = root.EAN().Items(index);
            f.Nom = c.NOM();
            f.Fe = format.Float(c.FE());
            f.Gain = IntToStr(c.GAIN());
            f.Numero = IntToStr(c.NUMERO());
            f.Unite = c.UNITE();
            break;
        }
        case TChannelKind::SAN: {
            TXMLSANType c = root.SAN().Items(index);
            f.Nom = c.NOM();
            f.Fe = format.Float(c.FE());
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
            f.Fe = format.Float(c.FENUMPAR());
            f.Taille = IntToStr(c.TAILLE());
            f.Format = c.FORMAT();
            f.Propager = c.PROPAG() == 1;
            break;
        }
    }
    return f;
}

int AddChannel(TXMLROOTType root, TChannelKind kind, const TChannelFields& fields, const TChannelContext& context) {
    const TValues values = Convert(kind, fields, context.SystemType);
    // The copy repeats the same Append and Write, so the check sees the new channel exactly where
    // the real one will go.
    CheckNameFree(TableAfter(root, context,
                             [&](TXMLROOTType after) { Write(after, kind, Append(after, kind), values, true); }),
                  values.nom);
    const int index = Append(root, kind);
    Write(root, kind, index, values, true);
    Propagate(root, "", values.nom, context);
    return index;
}

void ModifyChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelFields& fields,
                   const TChannelContext& context) {
    const TValues values = Convert(kind, fields, context.SystemType);
    CheckNameFree(TableAfter(root, context, [&](TXMLROOTType after) { Write(after, kind, index, values, false); }),
                  values.nom);
    // Read before Write overwrites NOM; otherwise the trial types could not be told which name to
    // replace.
    const std::string oldName = ChannelName(root, kind, index);
    Write(root, kind, index, values, false);
    Propagate(root, oldName, values.nom, context);
}

void DeleteChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelContext& context) {
    const std::string name = ChannelName(root, kind, index);
    // Only analog outputs and internal channels are checked, the kinds whose names StimulusOutputs
    // lists.
    if (kind == TChannelKind::SAN || kind == TChannelKind::CANINT) {
        for (TXMLSTType st : root.ST()) {
            const std::vector<std::string> driven = st.StimulusOutputs();
            if (std::find(driven.begin(), driven.end(), name) != driven.end())
                throw EPexaro(
                    "Ce canal est utilisé dans un Stimulus d'une des Séquences types.\n"
                    "Veuillez modifier ce stimulus avant de supprimer le canal.");
        }
    }
    // The table built on the copy is discarded: this call only lets a table that cannot be built
    // refuse the deletion before anything is removed.
    TableAfter(root, context, [&](TXMLROOTType after) {
        TXMLNodeList<TAnyChannel>(after.Node(), Tag(kind), nullptr).Delete(index);
    });
    TXMLNodeList<TAnyChannel>(root.Node(), Tag(kind), root.Document()).Delete(index);
    Propagate(root, name, "", context);
}

void SetInputAmplitude(TXMLROOTType root, int itemIndex) {
    // Maps the dialog's item to the stored form, for example item 1 to "-5-5V". An index outside 0
    // to 2 makes at() throw std::out_of_range before anything is written.
    root.CTRLEAN().SetAMPLITUDE(kAmplitudeValues.at(static_cast<size_t>(itemIndex)));
}

void SetInputMode(TXMLROOTType root, const std::string& seOrDiff) { root.CTRLEAN().SetSEDIFF(seOrDiff); }

void SetOutputAmplitude(TXMLROOTType root, int itemIndex) {
    root.CTRLSAN().SetAMPLITUDE(kAmplitudeValues.at(static_cast<size_t>(itemIndex)));
}

void SetDigitalFrequency(TXMLROOTType root, const std::string& frequencyText, const TChannelContext& context) {
    root.CTRLESNUM().SetFE(StrToFloat(frequencyText));
    const TInfoCanaux info = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    // Replacing each digital channel's name with itself has every trial type regenerate the
    // instances that use it, with the new frequency in the table.
    for (TXMLENUMType c : root.ENUM()) root.ST().ReplaceChannel(c.NOM(), c.NOM(), info, "", context.Expander);
    for (TXMLSNUMType c : root.SNUM()) root.ST().ReplaceChannel(c.NOM(), c.NOM(), info, "", context.Expander);
}

}  // namespace pexaro
