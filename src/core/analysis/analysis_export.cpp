/*
 * Writes a subject's analysis file: little-endian int32 counts and float reals, plus Windows-1252
 * texts each ended by '|'. It lists the channels, sessions, one fixed condition and the trial
 * types, then each planned trial with, for each of its data files, a small header followed by the
 * file's samples copied from disk. Names are ordered and matched with CompareNames, which folds
 * case. WriteAnalysisFile makes every check that can refuse before the file is begun, assigns
 * files to trials through TrialKeyOf and BelongsToTrial, then streams everything through
 * WriteFileAtomic, checking for cancellation and reporting progress per file and per copied chunk.
 */
#include "core/analysis/analysis_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/little_endian.h"
#include "core/inspection/data_folders.h"

namespace pexaro {

const char* const kUnfinishedSessions = "Toutes les sessions de ce Sujet n'ont pas été effectuées !";
const char* const kCreateAnyway = "Créer quand même le fichier pour analyse ?";
const char* const kNoDataFile = "Aucun fichier de sauvegarde de données n'est présent !";
const char* const kAnalysisFileCreated = "Fichier pour analyse créé";

bool SubjectComplete(const TExportSubject& subject) {
    // A subject with no sessions counts as complete.
    for (const TExportSession& session : subject.Sessions)
        if (session.PercentDone != 100) return false;
    return true;
}

std::string AnalysisFilePath(const TExportSnapshot& snapshot, const std::string& subject) {
    // The experiment and subject names are joined with no separator: "Exp" and "S1" give the
    // folder followed by "ExpS1.adw".
    return snapshot.FolderDir(subject) + snapshot.ExperimentName + subject + ".adw";
}

namespace {

// Punctuation, then digits, then letters (case folded), then bytes beyond ASCII.
int Rank(unsigned char c) {
    // The ranges never overlap. Other bytes below 0x80 keep 0x00..0x7F, digits map to
    // 0x130..0x139, letters to 0x261..0x27A, and high bytes to 0x380..0x3FF.
    if (c >= 0x80) return 0x300 + c;
    if (std::isalpha(c)) return 0x200 + std::tolower(c);
    if (std::isdigit(c)) return 0x100 + c;
    return c;
}

}  // namespace

// The first differing rank decides. When one name is a prefix of the other, the shorter comes
// first: "ab" < "abc". "B1" and "b1" compare equal.
int CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = Rank(static_cast<unsigned char>(a[i])) - Rank(static_cast<unsigned char>(b[i]));
        if (d != 0) return d < 0 ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<std::string> SortedNames(std::vector<std::string> names) {
    // The sort is stable, so unique then keeps the first of names equal up to case in input order:
    // {"Eeg", "EEG"} gives {"Eeg"}.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return CompareNames(a, b) == 0; }),
                names.end());
    return names;
}

std::string AnalysisChannelName(const std::string& fileName) {
    if (fileName.size() >= 2) {
        // Scans backward from the second-to-last character for the last 'S' that is not the first
        // character, and keeps what lies before the character preceding it. "EMG_S1_E2.sau" finds
        // 'S' at index 4 and returns "EMG". A name without such an 'S', or shorter than 2, throws.
        for (size_t i = fileName.size() - 1; i-- > 0;) {
            if (fileName[i] != 'S') continue;
            if (i == 0) break;
            return fileName.substr(0, i - 1);
        }
    }
    throw EPexaro("Le nom du fichier \"" + fileName +
                  "\" ne suit pas le format attendu pour l'analyse (canal_Sn°session_En°essai.sau) : aucun nom de "
                  "canal.");
}

bool BelongsToTrial(const std::string& fileName, int session, int trial) {
    // The part from the first occurrence of "_S<s>_E<e>" must be exactly that key once ".sau" is
    // removed. For session 1, trial 2, "EMG_S1_E2.sau" gives "_S1_E2" and matches.
    // "EMG_S1_E20.sau" leaves "_S1_E20" and does not.
    const std::string key = "_S" + IntToStr(session) + "_E" + IntToStr(trial);
    const size_t at = fileName.find(key);
    if (at == std::string::npos) return false;
    std::string part = fileName.substr(at);
    const size_t extension = part.find(".sau");
    if (extension != std::string::npos) part.erase(extension, 4);
    return part == key;
}

namespace {

// The (session, trial) a name ends with, "_S<s>_E<e>.sau" without leading zeros;
// {0, 0} when it ends otherwise. The caller confirms with BelongsToTrial.
std::pair<int, int> TrialKeyOf(const std::string& name) {
    const std::string extension = ".sau";
    if (name.size() < extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return {0, 0};
    size_t end = name.size() - extension.size();
    // Reads the digits just before end, backwards: 1 to 9 digits with no leading zero, preceded by
    // the letter and '_'. Nine digits keep stoi within int. It then moves end before "_<letter>"
    // so the next call reads the field in front.
    auto number = [&](char letter, int& value) {
        size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
        if (begin == end || end - begin > 9 || name[begin] == '0' || begin < 2 || name[begin - 1] != letter ||
            name[begin - 2] != '_')
            return false;
        value = std::stoi(name.substr(begin, end - begin));
        end = begin - 2;
        return true;
    };
    int session = 0;
    int trial = 0;
    // The trial is read first because the fields are parsed from the end: "EMG_S3_E12.sau" gives
    // trial 12, then session 3.
    if (!number('E', trial) || !number('S', session)) return {0, 0};
    return {session, trial};
}

void PutInt(std::string& out, int32_t value) { AppendInt32LE(out, value); }

void PutReal(std::string& out, float value) { AppendFloatLE(out, value); }

void PutText(std::string& out, const std::string& utf8) {
    // Converted to Windows-1252, then terminated by '|'.
    out += FromUtf8(utf8, TCodePage::Windows1252);
    out.push_back('|');
}

int32_t Count(size_t n, const char* what) {
    // Every count is written as int32, so anything above INT32_MAX is refused rather than
    // truncated.
    if (n > static_cast<size_t>(INT32_MAX))
        throw EPexaro(std::string("Trop de ") + what + " pour le fichier pour analyse.");
    return static_cast<int32_t>(n);
}

// 256 KiB.
constexpr size_t kCopyBuffer = size_t{256} << 10;

struct TFdCloser {
    int Fd;
    // Closes on every exit from the scope, including throws from write or CheckCancel.
    ~TFdCloser() {
        if (Fd >= 0) ::close(Fd);
    }
};

// Copies the first `bytes` bytes of the file: whole samples only, so that the
// N announced in front is exactly what follows whatever the file's tail holds.
// Read into a buffer small enough to stay in the processor's cache between the
// read and the write (a mapping would be faster still, but a file cut short
// while mapped kills the program).
void CopySamples(const std::string& path, long long bytes, std::vector<char>& buffer, const TChunkWriter& write,
                 const TJobControl& control) {
    const TFdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0)
        throw EPexaro("Impossible d'ouvrir le fichier de données \"" + path + "\" : " + SystemErrorText(errno) + ".");
    ::posix_fadvise(file.Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    while (bytes > 0) {
        control.CheckCancel();
        const size_t want = static_cast<size_t>(std::min<long long>(bytes, static_cast<long long>(buffer.size())));
        const ssize_t got = ::read(file.Fd, buffer.data(), want);
        // An interrupted read is simply retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw EPexaro("Lecture impossible du fichier de données \"" + path + "\" : " + SystemErrorText(errno) + ".");
        // The file shrank below the size the caller took from stat. Bytes beyond that size are
        // never copied.
        if (got == 0) throw EPexaro("Le fichier de données \"" + path + "\" a raccourci pendant l'exportation.");
        write(buffer.data(), static_cast<size_t>(got));
        bytes -= got;
    }
}

}  // namespace

std::string WriteAnalysisFile(const TExportSnapshot& snapshot, const std::string& subjectName,
                              const TJobControl& control) {
    const TExportSubject* subject = snapshot.Subject(subjectName);
    if (subject == nullptr) throw EPexaro("Le sujet \"" + subjectName + "\" n'existe pas dans le protocole.");
    const std::string folder = snapshot.FolderDir(subjectName);
    // No folder yet is no recording yet: said as such, with where it was looked for.
    if (!DirectoryExists(folder))
        throw EPexaro(std::string(kNoDataFile) + " (le répertoire \"" + folder + "\" n'existe pas)");
    // Data files sorted by CompareNames; names equal apart from case collapse to one.
    const std::vector<std::string> files = SortedNames(ListDataFiles(folder, TListingOrder::ByName));
    if (files.empty()) throw EPexaro(kNoDataFile);

    // Everything that can be refused is checked before the file is begun.
    std::vector<std::string> channelOfFile;
    channelOfFile.reserve(files.size());
    // Every file must yield a channel name, or the whole export is refused.
    for (const std::string& f : files) channelOfFile.push_back(AnalysisChannelName(f));
    const std::vector<std::string> channels = SortedNames(channelOfFile);
    const TInfoCanaux& table = snapshot.Inspection.Channels;
    std::vector<float> frequencies;
    for (const std::string& channel : channels) {
        int row = -1;
        // The first table row whose name matches ignoring case.
        for (int r = 0; r < table.Count() && row < 0; ++r)
            if (CompareNames(table.Name[static_cast<size_t>(r)], channel) == 0) row = r;
        if (row < 0)
            throw EPexaro("Le canal \"" + channel + "\" des fichiers de \"" + subjectName +
                          "\" n'existe pas dans la table des canaux : fichier pour analyse non créé.");
        double divisor = 0.0;
        const std::string& text = table.Divisor[static_cast<size_t>(row)];
        // The divisor must parse and be > 0. The negated test also rejects NaN.
        if (!TryStrToFloat(text, divisor) || !(divisor > 0.0))
            throw EPexaro("Le pas d'échantillonnage \"" + text + "\" du canal \"" + channel +
                          "\" n'est pas un nombre positif : fichier pour analyse non créé.");
        // Sampling frequency = Feg / divisor: Feg 1000 with divisor "4" gives 250.
        frequencies.push_back(static_cast<float>(static_cast<double>(snapshot.Feg) / divisor));
    }
    // A 0-based position in the sorted channel list; the writer stores it plus 1.
    auto channelPosition = [&](const std::string& channel) {
        for (size_t i = 0; i < channels.size(); ++i)
            if (CompareNames(channels[i], channel) == 0) return i;
        return channels.size();  // not reached: every file's channel is listed
    };

    // The pool: each file goes to the trial its name ends with, in sorted order.
    std::map<std::pair<int, int>, std::vector<size_t>> byTrial;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::pair<int, int> key = TrialKeyOf(files[i]);
        // Files whose names do not end with a valid key fail key.first > 0 and go to no trial, so
        // they are not exported.
        if (key.first > 0 && BelongsToTrial(files[i], key.first, key.second)) byTrial[key].push_back(i);
    }
    struct TTrial {
        int Session;
        int TrialType;
        const std::vector<size_t>* Files;
    };
    std::vector<TTrial> trials;
    size_t total = 0;
    // A shared empty list, so that every trial points to a list even when it has no files.
    static const std::vector<size_t> kNone;
    // Trials follow the subject's plan: session s + 1, position e + 1. The trial type is its
    // 1-based position in the snapshot's list, first match. total counts the files to copy, for
    // progress.
    for (size_t s = 0; s < subject->Sessions.size(); ++s) {
        const TExportSession& session = subject->Sessions[s];
        for (size_t e = 0; e < session.TrialTypes.size(); ++e) {
            const std::string& name = session.TrialTypes[e];
            const auto type = std::find(snapshot.TrialTypes.begin(), snapshot.TrialTypes.end(), name);
            if (type == snapshot.TrialTypes.end())
                throw EPexaro("L'essai " + IntToStr(static_cast<long long>(e + 1)) + " de la session \"" +
                              session.Name + "\" du sujet \"" + subjectName + "\" nomme la séquence type \"" + name +
                              "\", qui n'existe pas : fichier pour analyse non créé.");
            const auto found = byTrial.find({static_cast<int>(s + 1), static_cast<int>(e + 1)});
            const std::vector<size_t>* own = found == byTrial.end() ? &kNone : &found->second;
            total += own->size();
            trials.push_back({static_cast<int>(s + 1), static_cast<int>(type - snapshot.TrialTypes.begin()) + 1, own});
        }
    }

    // The name is made of the experiment's and the subject's: a "/" in them would
    // put the file elsewhere than in the subject's folder.
    if ((snapshot.ExperimentName + subjectName).find('/') != std::string::npos)
        throw EPexaro("Le nom de l'expérience \"" + snapshot.ExperimentName + "\" ou du sujet \"" + subjectName +
                      "\" contient \"/\", qui ne peut pas entrer dans le nom du fichier pour analyse.");
    const std::string path = AnalysisFilePath(snapshot, subjectName);
    WriteFileAtomic(path, [&](const TChunkWriter& write) {
        // head gathers header values and is flushed just before each file's samples, so headers
        // and samples interleave in file order.
        std::string head;
        PutInt(head, Count(channels.size(), "canaux"));
        for (const std::string& c : channels) PutText(head, c);
        PutInt(head, Count(subject->Sessions.size(), "sessions"));
        for (const TExportSession& s : subject->Sessions) PutText(head, s.Name);
        // Always one condition, named "Cond_Exp_1"; each trial below also records condition 1.
        PutInt(head, 1);
        PutText(head, "Cond_Exp_1");
        PutInt(head, Count(snapshot.TrialTypes.size(), "séquences types"));
        for (const std::string& t : snapshot.TrialTypes) PutText(head, t);
        PutInt(head, Count(trials.size(), "essais"));
        std::vector<char> buffer(kCopyBuffer);
        size_t done = 0;
        for (const TTrial& trial : trials) {
            PutInt(head, trial.Session);
            PutInt(head, 1);
            PutInt(head, trial.TrialType);
            PutInt(head, Count(trial.Files->size(), "fichiers"));
            for (size_t index : *trial.Files) {
                control.CheckCancel();
                control.Step(done++, total, files[index]);
                const std::string dataPath = folder + files[index];
                struct stat st {};
                if (::stat(dataPath.c_str(), &st) != 0)
                    throw EPexaro("Impossible d'ouvrir le fichier de données \"" + dataPath + "\" : " +
                                  SystemErrorText(errno) + ".");
                // Whole 4-byte samples only: a 1003-byte file gives 250 samples and 1000 copied
                // bytes.
                const long long samples = st.st_size / 4;
                const size_t position = channelPosition(channelOfFile[index]);
                // The channel number is 1-based, followed by its frequency and the sample count.
                PutInt(head, static_cast<int32_t>(position + 1));
                PutReal(head, frequencies[position]);
                PutInt(head, Count(static_cast<size_t>(samples), "échantillons"));
                write(head.data(), head.size());
                head.clear();
                CopySamples(dataPath, samples * 4, buffer, write, control);
            }
        }
        // Flushes what remains: the headers of trailing trials with no files, or all trial headers
        // when no file was copied. The final Step reports completion.
        write(head.data(), head.size());
        control.Step(total, total, std::string());
    });
    return path;
}

}  // namespace pexaro
