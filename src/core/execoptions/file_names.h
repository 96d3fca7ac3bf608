#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// The naming of recorded data files (FORMATNOMFICHIERSSAVE): which parts follow
// the channel name, in this order: "_" + trial type name, "_" + session name,
// "_S" + session number, "_E" + trial number, then ".sau". The channel name is
// always the first part (UseNOMCANAL is always 1). Both directions live here, the
// name a run gives a file and the parts a reader finds in a name, so that the
// writer of the names and the readers of recorded files cannot disagree.
struct TFileNameFormat {
    bool TrialTypeName = false;  // UseNOMST
    bool SessionName = false;    // UseNOMSESSION
    bool SessionNumber = true;   // UseNUMSESSION
    bool TrialNumber = true;     // UseNUMESSAI

    // "Par défaut (Nom canal + n°Session + n°Essai)": what the analysis export expects.
    static TFileNameFormat Default() { return TFileNameFormat(); }
    bool IsDefault() const { return *this == Default(); }
    // The number of parts after the channel name (N of the recorded data file), each
    // of which begins with "_".
    int PartsAfterChannel() const;

    bool operator==(const TFileNameFormat& o) const {
        return TrialTypeName == o.TrialTypeName && SessionName == o.SessionName && SessionNumber == o.SessionNumber &&
               TrialNumber == o.TrialNumber;
    }
    bool operator!=(const TFileNameFormat& o) const { return !(*this == o); }
};

// The file extension of recorded data files.
extern const char* const kDataFileExtension;  // ".sau"

// What a data file's name says. Parts the format leaves out stay empty (0).
struct TDataFileParts {
    std::string Channel;
    std::string TrialType;
    std::string Session;
    int SessionNumber = 0;  // 1-based position of the session in the subject's list
    int TrialNumber = 0;    // 1-based position of the trial in its session

    bool operator==(const TDataFileParts& o) const {
        return Channel == o.Channel && TrialType == o.TrialType && Session == o.Session &&
               SessionNumber == o.SessionNumber && TrialNumber == o.TrialNumber;
    }
};

// Parts to name: e.g. channel "EMG1", session 1, trial 1 with the default format
// gives "EMG1_S1_E1.sau".
std::string DataFileName(const TFileNameFormat& format, const TDataFileParts& parts);

// The names a reader can check the parts of a file name against: the channels of
// the channel information table, the trial types, the sessions. An empty list
// checks nothing.
struct TKnownNames {
    std::vector<std::string> Channels;
    std::vector<std::string> TrialTypes;
    std::vector<std::string> Sessions;
};

// Name to parts. The name is the whole file name, ".sau" included (any case).
// Without known names the rule of the recorded data file applies: with N parts
// after the channel, the channel is what stands before the N-th "_" counted from
// the end, so channel names may contain "_" (trial type and session names then
// must not). With known names, among the ways of cutting the name the first whose
// channel, trial type and session are known wins, the longest channel first, then
// the longest trial type: trial type and session names may contain "_" too.
// Nothing when the name cannot be cut so: not ".sau", fewer "_" than parts, a
// number that is not one ("_S" or "_E" followed by anything but a number from 1),
// an empty channel, or no cut that the known names accept.
std::optional<TDataFileParts> ParseDataFileName(const std::string& fileName, const TFileNameFormat& format,
                                                const TKnownNames* known = nullptr);

// The format stored in the document. Read leniently, as the page shows it and a
// run uses it: a document that sets both session parts (they exclude each other)
// is taken as the session number alone, and the channel name is always a part.
TFileNameFormat ReadFileNameFormat(TXMLROOTType root);
// When the document sets both session parts, the French note that says the session
// number alone is used; else empty.
std::string StoredFormatNote(TXMLROOTType root);
// Writes all five flags. Refuses, with a French message and nothing written, a
// format with both the session name and the session number.
void WriteFileNameFormat(TXMLROOTType root, const TFileNameFormat& format);
// Throws the French refusal of a format with both session parts.
void CheckFileNameFormat(const TFileNameFormat& format);

// The example of the format panel: the name given to the first channel of the
// channel information table in the first trial of the first session of the plan
// for the first trial type ("S1", "E1"). A trial type or session name part whose
// source does not exist is left out; without any channel, "NomDuCanal" stands for it.
std::string FileNameExample(TXMLROOTType root, const TFileNameFormat& format);

// What may overwrite recorded files under this format, in French, or empty:
// without the trial number the trials of a session share their names, without a
// session part the sessions of a subject do.
std::string FileNameCollisionWarning(const TFileNameFormat& format);

// "Par défaut (Nom canal + n°Session + n°Essai)" or "Personnalisé (...)" with the parts.
std::string DescribeFileNameFormat(const TFileNameFormat& format);

}  // namespace pexaro
