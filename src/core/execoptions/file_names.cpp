/*
 * Converts between the parts of a recorded data file and its name, and reads, writes and describes
 * the naming format stored in FORMATNOMFICHIERSSAVE. DataFileName appends the enabled parts after
 * the channel; ParseDataFileName undoes it by taking the number parts off the end, then cutting
 * the rest at "_" positions, either by a fixed count from the end or by trying cuts against known
 * names. ReadFileNameFormat falls back to the default for each missing flag and resolves the
 * session conflict that CheckFileNameFormat refuses on writing. The remaining functions build the
 * format panel's example, warning and description from a format.
 */
#include "core/execoptions/file_names.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

const char* const kDataFileExtension = ".sau";

// Counts the enabled flags; the default format gives 2 (session number and trial number).
int TFileNameFormat::PartsAfterChannel() const {
    return static_cast<int>(TrialTypeName) + static_cast<int>(SessionName) + static_cast<int>(SessionNumber) +
           static_cast<int>(TrialNumber);
}

// With TrialTypeName and TrialNumber on, channel "EMG1", trial type "A" and trial 3 give
// "EMG1_A_E3.sau"; the parts are joined as given, without any check of their content.
std::string DataFileName(const TFileNameFormat& format, const TDataFileParts& parts) {
    std::string name = parts.Channel;
    if (format.TrialTypeName) name += "_" + parts.TrialType;
    if (format.SessionName) name += "_" + parts.Session;
    if (format.SessionNumber) name += "_S" + IntToStr(parts.SessionNumber);
    if (format.TrialNumber) name += "_E" + IntToStr(parts.TrialNumber);
    return name + kDataFileExtension;
}

namespace {

// "S12" with letter 'S' gives 12; a number is written without sign, from 1.
bool ReadNumberPart(const std::string& token, char letter, int& value) {
    // At most 10 characters means the letter and up to 9 digits, so stoll cannot overflow; "S",
    // "S0" and "S-1" fail, while "S007" gives 7.
    if (token.size() < 2 || token.size() > 10 || token[0] != letter) return false;
    for (size_t i = 1; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9') return false;
    const long long n = std::stoll(token.substr(1));
    if (n < 1 || n > 2147483647LL) return false;
    value = static_cast<int>(n);
    return true;
}

// Takes the last "_"-part off `stem` as a number part.
bool TakeNumber(std::string& stem, char letter, int& value) {
    // Only the text after the last "_" is tried; a stem without "_" fails. On failure the stem is
    // left unchanged.
    const size_t cut = stem.rfind('_');
    if (cut == std::string::npos || !ReadNumberPart(stem.substr(cut + 1), letter, value)) return false;
    stem.erase(cut);
    return true;
}

// A null pointer or an empty list accepts any name, which is how an absent or partly filled
// TKnownNames checks nothing.
bool Known(const std::vector<std::string>* names, const std::string& name) {
    return names == nullptr || names->empty() || std::find(names->begin(), names->end(), name) != names->end();
}

}  // namespace

std::optional<TDataFileParts> ParseDataFileName(const std::string& fileName, const TFileNameFormat& format,
                                                const TKnownNames* known) {
    const std::string extension = kDataFileExtension;
    // The extension is compared without regard to ASCII case; a name that is only ".sau" is
    // refused because it leaves no stem.
    if (fileName.size() <= extension.size() ||
        !SameTextAscii(fileName.substr(fileName.size() - extension.size()), extension))
        return std::nullopt;
    std::string stem = fileName.substr(0, fileName.size() - extension.size());

    TDataFileParts parts;
    // The number parts are last and hold no "_": they come off the end first.
    if (format.TrialNumber && !TakeNumber(stem, 'E', parts.TrialNumber)) return std::nullopt;
    if (format.SessionNumber && !TakeNumber(stem, 'S', parts.SessionNumber)) return std::nullopt;

    // What is left is the channel, then the text parts, each after a "_".
    std::vector<size_t> cuts;
    // The positions of every "_" still in the stem, in increasing order.
    for (size_t i = 0; i < stem.size(); ++i)
        if (stem[i] == '_') cuts.push_back(i);
    const std::vector<std::string>* channels = known ? &known->Channels : nullptr;
    const std::vector<std::string>* trialTypes = known ? &known->TrialTypes : nullptr;
    const std::vector<std::string>* sessions = known ? &known->Sessions : nullptr;
    // The channel is the stem up to channelEnd; an end of 0 would leave an empty channel, so it is
    // refused.
    auto accept = [&](size_t channelEnd) { return channelEnd > 0 && Known(channels, stem.substr(0, channelEnd)); };

    const int textParts = static_cast<int>(format.TrialTypeName) + static_cast<int>(format.SessionName);
    // channelEnd is the "_" that ends the channel; sessionCut is used only with two text parts and
    // is the "_" between trial type and session.
    auto take = [&](size_t channelEnd, size_t sessionCut) {
        parts.Channel = stem.substr(0, channelEnd);
        if (textParts == 1) {
            (format.TrialTypeName ? parts.TrialType : parts.Session) = stem.substr(channelEnd + 1);
        } else if (textParts == 2) {
            parts.TrialType = stem.substr(channelEnd + 1, sessionCut - channelEnd - 1);
            parts.Session = stem.substr(sessionCut + 1);
        }
        return parts;
    };
    if (textParts == 0) {
        if (!accept(stem.size())) return std::nullopt;
        return take(stem.size(), 0);
    }
    // Each text part needs its own "_" before it, so fewer cuts than text parts cannot be split.
    if (cuts.size() < static_cast<size_t>(textParts)) return std::nullopt;
    // Without known names, the rule of the recorded data file: the text parts hold
    // no "_", the channel ends at the textParts-th "_" from the end.
    if (known == nullptr) {
        // E.g. with one text part, stem "EMG_L_Rest" has cuts at 3 and 5; channelEnd is 5, giving
        // channel "EMG_L" and trial type "Rest".
        const size_t channelEnd = cuts[cuts.size() - static_cast<size_t>(textParts)];
        if (!accept(channelEnd)) return std::nullopt;
        // With two text parts the last "_" separates trial type from session; with one it is
        // passed but not used.
        return take(channelEnd, cuts.back());
    }
    // With known names every cut is tried, the longest channel first, then the
    // longest trial type.
    for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
        const size_t channelEnd = *c;
        if (!accept(channelEnd)) continue;
        if (textParts == 1) {
            if (Known(format.TrialTypeName ? trialTypes : sessions, stem.substr(channelEnd + 1)))
                return take(channelEnd, 0);
            continue;
        }
        // s starts at the last cut and stops before the channel's cut, so the first pair tried has
        // the longest trial type; when c is the last cut there is no room for a session and
        // nothing is tried.
        for (auto s = cuts.rbegin(); s != c; ++s) {
            const size_t sessionCut = *s;
            if (Known(trialTypes, stem.substr(channelEnd + 1, sessionCut - channelEnd - 1)) &&
                Known(sessions, stem.substr(sessionCut + 1)))
                return take(channelEnd, sessionCut);
        }
    }
    return std::nullopt;
}

namespace {

// A missing attribute gives the fallback; any stored value other than 0 counts as on.
bool FlagOr(TXMLFORMATNOMFICHIERSSAVEType f, const char* name, bool fallback, int (TXMLFORMATNOMFICHIERSSAVEType::*get)() const) {
    if (!f.HasAttribute(name)) return fallback;
    return (f.*get)() != 0;
}

}  // namespace

TFileNameFormat ReadFileNameFormat(TXMLROOTType root) {
    TFileNameFormat format;
    // Without the element the members' defaults, which are the default format, are returned.
    if (!root.Node().child("FORMATNOMFICHIERSSAVE")) return format;
    TXMLFORMATNOMFICHIERSSAVEType f = root.FORMATNOMFICHIERSSAVE();
    const TFileNameFormat d = TFileNameFormat::Default();
    using T = TXMLFORMATNOMFICHIERSSAVEType;
    format.TrialTypeName = FlagOr(f, "UseNOMST", d.TrialTypeName, &T::UseNOMST);
    format.SessionName = FlagOr(f, "UseNOMSESSION", d.SessionName, &T::UseNOMSESSION);
    format.SessionNumber = FlagOr(f, "UseNUMSESSION", d.SessionNumber, &T::UseNUMSESSION);
    format.TrialNumber = FlagOr(f, "UseNUMESSAI", d.TrialNumber, &T::UseNUMESSAI);
    // Both session parts: the session number alone, as the page shows it.
    if (format.SessionName && format.SessionNumber) format.SessionName = false;
    return format;
}

std::string StoredFormatNote(TXMLROOTType root) {
    if (!root.Node().child("FORMATNOMFICHIERSSAVE")) return "";
    TXMLFORMATNOMFICHIERSSAVEType f = root.FORMATNOMFICHIERSSAVE();
    using T = TXMLFORMATNOMFICHIERSSAVEType;
    // Here a missing flag counts as off, so the note appears only when both attributes are present
    // and nonzero.
    if (!FlagOr(f, "UseNOMSESSION", false, &T::UseNOMSESSION) || !FlagOr(f, "UseNUMSESSION", false, &T::UseNUMSESSION))
        return "";
    return "Le document demande à la fois le nom et le numéro de la session, qui s'excluent : le numéro de la session "
           "est utilisé.";
}

void CheckFileNameFormat(const TFileNameFormat& format) {
    if (format.SessionName && format.SessionNumber)
        throw EPexaro("Le nom de la session et le numéro de la session s'excluent : un nom de fichier de sauvegarde "
                      "comporte l'un ou l'autre, pas les deux.");
}

void WriteFileNameFormat(TXMLROOTType root, const TFileNameFormat& format) {
    // Checked before the element is created, so a refused format leaves the document untouched.
    CheckFileNameFormat(format);
    pugi::xml_node node = root.Node().child("FORMATNOMFICHIERSSAVE");
    if (!node) {
        node = root.Node().append_child("FORMATNOMFICHIERSSAVE");
        // Creating the element is a change of its own, so the document is marked here before the
        // flags are set.
        MarkModified(root.Document());
    }
    TXMLFORMATNOMFICHIERSSAVEType f(node, root.Document());
    // Always 1 whatever the format, since the channel is always the first part of a name.
    f.SetUseNOMCANAL(1);
    f.SetUseNOMST(format.TrialTypeName ? 1 : 0);
    f.SetUseNOMSESSION(format.SessionName ? 1 : 0);
    f.SetUseNUMSESSION(format.SessionNumber ? 1 : 0);
    f.SetUseNUMESSAI(format.TrialNumber ? 1 : 0);
}

std::string FileNameExample(TXMLROOTType root, const TFileNameFormat& format) {
    TDataFileParts parts;
    parts.SessionNumber = 1;
    parts.TrialNumber = 1;
    TFileNameFormat shown = format;
    try {
        // Only the order of the names matters here, not the process slot.
        const TInfoCanaux info = root.BuildChannelInfo(1, 1);
        // The first name of the table's order is used as the example channel.
        if (info.Count() > 0) parts.Channel = info.Name[0];
    } catch (const EPexaro&) {
        // A table that cannot be built (a channel without frequency) has no first channel.
    }
    // The channel name is always a part: without any channel the example shows
    // where it goes rather than a name that begins with "_".
    if (parts.Channel.empty()) parts.Channel = "NomDuCanal";
    // A missing trial type or session only drops the part from the local copy; the caller's format
    // is unchanged.
    if (root.ST().Empty())
        shown.TrialTypeName = false;
    else
        parts.TrialType = root.ST().Items(0).NOM();
    if (root.SESSION().Empty())
        shown.SessionName = false;
    else
        parts.Session = root.SESSION().Items(0).NOM();
    // E.g. with no channel, trial type or session and the default format this gives
    // "NomDuCanal_S1_E1.sau".
    return DataFileName(shown, parts);
}

std::string FileNameCollisionWarning(const TFileNameFormat& format) {
    // The trial number is checked first, so a format lacking both it and any session part gets
    // only this warning.
    if (!format.TrialNumber)
        return "Attention : sans le numéro de l'essai, les essais d'une même session donnent les mêmes noms de "
               "fichiers, et chaque essai écrase les données du précédent.";
    if (!format.SessionName && !format.SessionNumber)
        return "Attention : sans la session, les essais de même numéro de deux sessions donnent les mêmes noms de "
               "fichiers, et une session écrase les données de la précédente.";
    return "";
}

std::string DescribeFileNameFormat(const TFileNameFormat& format) {
    // Compared on all four flags; any difference gives the custom text, which always begins with
    // "Nom canal".
    if (format.IsDefault()) return "Par défaut (Nom canal + n°Session + n°Essai)";
    std::string parts = "Nom canal";
    if (format.TrialTypeName) parts += " + Nom séquence type";
    if (format.SessionName) parts += " + Nom session";
    if (format.SessionNumber) parts += " + n°Session";
    if (format.TrialNumber) parts += " + n°Essai";
    return "Personnalisé (" + parts + ")";
}

}  // namespace pexaro
