#pragma once

#include <string>
#include <vector>

#include "core/analysis/export_snapshot.h"
#include "core/base/job.h"

namespace pexaro {

// The analysis file of a subject ("Fichier pour analyse", .adw): every trial of the
// subject with its session, trial type and data files, read by analysis programs
// outside this system, so its layout is kept to the byte. Little-endian; integers
// signed 32-bit, reals single precision, a text its 8-bit (Windows-1252) characters
// followed by "|":
//   NC, NC channel names; NS, NS session names; NK = 1, "Cond_Exp_1";
//   NT, NT trial type names; NE; NE trial records, session by session:
//   session, condition 1, trial type position, M, then M file records:
//   channel position (in the names above), frequency, N, the file's N samples.

// The messages of the export, as users know them.
extern const char* const kUnfinishedSessions;   // "Toutes les sessions de ce Sujet n'ont pas été effectuées !"
extern const char* const kCreateAnyway;         // "Créer quand même le fichier pour analyse ?"
extern const char* const kNoDataFile;           // "Aucun fichier de sauvegarde de données n'est présent !"
extern const char* const kAnalysisFileCreated;  // "Fichier pour analyse créé"

// Whether every session of the subject is done (a subject without sessions is).
bool SubjectComplete(const TExportSubject& subject);

// experiment directory + subject + "/" + experiment NOM + subject NOM + ".adw".
std::string AnalysisFilePath(const TExportSnapshot& snapshot, const std::string& subject);

// Ascending order of the analysis file: without regard to case, punctuation before
// digits before letters, as the desktop's locale-aware comparison orders names.
int CompareNames(const std::string& a, const std::string& b);
// The names in that order, each once (names equal but for case count as one).
std::vector<std::string> SortedNames(std::vector<std::string> names);

// The channel part of a data file name for the analysis file: what stands before
// the last capital "S" (searched from the next-to-last character) less the
// character in front of it. Throws EPexaro, in French, when there is none.
std::string AnalysisChannelName(const std::string& fileName);

// Whether a data file belongs to trial e of session s: its name ends with
// "_S" + s + "_E" + e + ".sau", that key's first occurrence.
bool BelongsToTrial(const std::string& fileName, int session, int trial);

// Writes the analysis file of the subject whole and atomically: on any failure or a
// cancel the previous file, if any, stays as it was and no partial one is left.
// Throws EPexaro with kNoDataFile when the folder has no data file (followed by the
// reason when the folder itself is missing), and in French
// when a file cannot be read, its channel is unknown, a trial names no trial type,
// or the file cannot be written. The completion question is the caller's. Returns
// the path written.
std::string WriteAnalysisFile(const TExportSnapshot& snapshot, const std::string& subject,
                              const TJobControl& control = TJobControl());

}  // namespace pexaro
