/*
 * Reads and writes the program settings kept in an INI file, filling absent keys from machine
 * defaults and warning in French about every value it replaces. ReadSettings starts from
 * DefaultSettings, reads each key over its default, writes the full set when the file is new, then
 * sanitises the system and process numbers, follows a moved application directory and calls Derive
 * last, so the derived paths and processor character match the final values. Each Write function
 * opens the file afresh and rewrites only its own keys, so the dialog, the recent files and the
 * window placement are saved independently.
 */
#include "core/settings/settings.h"

#include <unistd.h>

#include <cstdlib>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/base/strings.h"

namespace pexaro {

namespace {

// Section names shared by readers and writers, so a key is always read back from the section it
// was written to.
const char* const kRep = "Repertoires";
const char* const kADBasic = "ADBasic";
const char* const kPexa = "PEXA2";

// An unset variable and an empty one both give the fallback, so setting a variable to "" is the
// same as leaving it unset.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// RepADBasic already ends with '/', so the paths are plain concatenations; an unknown SystemType
// leaves ProcessorChar at its current value.
void Derive(TSettings& s) {
    s.ADbasicPath = s.RepADBasic + "ADbasic";
    s.ADbasicCompilerPath = s.RepADBasic + "ADbasicCompiler";
    if (const TSystemTraits* system = FindSystem(s.SystemType)) s.ProcessorChar = system->ProcessorChar;
}

// Writes every key of both sections; shared by the creation of a new file and by WriteSettings.
void WriteRepertoiresAndADBasic(TIniFile& ini, const TSettings& s) {
    ini.WriteString(kRep, "RepRacine", s.RepRacine);
    ini.WriteString(kRep, "RepTraitements", s.RepTraitements);
    ini.WriteString(kRep, "RepActions", s.RepActions);
    ini.WriteString(kRep, "RepFonctions", s.RepFonctions);
    ini.WriteString(kRep, "RepFichiersInf", s.RepFichiersInf);
    ini.WriteString(kRep, "RepManips", s.RepManips);
    ini.WriteString(kRep, "RepADBasic", s.RepADBasic);
    ini.WriteString(kADBasic, "SystemType", s.SystemType);
    ini.WriteInteger(kADBasic, "NbProcess", s.NbProcess);
    ini.WriteInteger(kADBasic, "NumProcess", s.NumProcess);
    ini.WriteInteger(kADBasic, "LinkAddress", s.LinkAddress);
    ini.WriteInteger(kADBasic, "adBasicVersion", s.adBasicVersion);
}

// Only the keys the configuration dialog edits; placement and recent files are written elsewhere,
// so "Appliquer" never overwrites the window geometry.
void WriteEditedPexa(TIniFile& ini, const TSettings& s) {
    ini.WriteString(kPexa, "LevelAppli", s.LevelAppli);
    ini.WriteString(kPexa, "LevelRecupGene", s.LevelRecupGene);
    ini.WriteString(kPexa, "LevelAfficher", s.LevelAfficher);
    ini.WriteBool(kPexa, "EnregStats", s.EnregStats);
    ini.WriteBool(kPexa, "ShowAlphaBlending", s.ShowAlphaBlending);
    ini.WriteBool(kPexa, "EnReseau", s.EnReseau);
    ini.WriteString(kPexa, "Mode", s.Mode);
    ini.WriteString(kPexa, "IPServeur", s.IPServeur);
    ini.WriteString(kPexa, "Port", s.Port);
}

// With always false and the window maximised, only Maximized is written, so the stored geometry
// survives for restoring the unmaximised size; a new file passes true so every key exists.
void WriteMainPlacement(TIniFile& ini, const TSettings& s, bool always) {
    ini.WriteBool(kPexa, "Maximized", s.Maximized);
    if (!s.Maximized || always) {
        ini.WriteInteger(kPexa, "Top_Position", s.Top_Position);
        ini.WriteInteger(kPexa, "Left_Position", s.Left_Position);
        ini.WriteInteger(kPexa, "width", s.width);
        ini.WriteInteger(kPexa, "height", s.height);
    }
}

// In this file only a newly created settings file gets these keys written.
void WriteExecutePlacement(TIniFile& ini, const TSettings& s) {
    ini.WriteBool(kPexa, "executeFormMaximized", s.executeFormMaximized);
    ini.WriteInteger(kPexa, "executeFormTop_Position", s.executeFormTop_Position);
    ini.WriteInteger(kPexa, "executeFormLeft_Position", s.executeFormLeft_Position);
    ini.WriteInteger(kPexa, "executeFormWidth", s.executeFormWidth);
    ini.WriteInteger(kPexa, "executeFormHeight", s.executeFormHeight);
}

// Only a hand-edited file can hold these; the program must still start sensibly.
void Sanitise(TSettings& s, std::vector<std::string>& warnings) {
    // The unknown name is replaced by the default system's name, so the later Derive finds a
    // processor character for it.
    if (!FindSystem(s.SystemType)) {
        const std::string fallback = DefaultSystem().Name;
        warnings.push_back("Le type de système \"" + s.SystemType + "\" du fichier de configuration n'est pas "
                           "reconnu : le système \"" + fallback + "\" est utilisé.");
        s.SystemType = fallback;
    }
    // Values outside 1 to 9, such as 0 or 12, become 1 with a warning; 1 to 9 also keeps the
    // number in ProcessFileExtension to one digit.
    auto clampProcess = [&warnings](int& value, const char* key) {
        if (value < 1 || value > 9) {
            warnings.push_back(std::string("La valeur ") + IntToStr(value) + " de \"" + key +
                               "\" du fichier de configuration est hors de l'intervalle 1 à 9 : la valeur 1 est utilisée.");
            value = 1;
        }
    };
    clampProcess(s.NbProcess, "NbProcess");
    clampProcess(s.NumProcess, "NumProcess");
}

// An application directory that has moved (a new build tree, another installation)
// leaves the stored one without its template: every setting below the old one is
// taken below the installed one instead, rather than failing at the first New.
void FollowMovedApplication(TSettings& s, const std::string& installed, std::vector<std::string>& warnings) {
    // A copy, because the loop overwrites RepRacine and still needs the old prefix's length.
    // Nothing changes when the stored root is the installed one, still holds the template, or the
    // installed root lacks it as well. Otherwise "/old/Fonctions/Actions/" becomes installed +
    // "Fonctions/Actions/"; RepManips is not in the list, and directories outside the old root
    // stay as they are.
    const std::string old = s.RepRacine;
    if (old == installed || FileExists(old + "Prototype.dcm") || !FileExists(installed + "Prototype.dcm")) return;
    for (std::string* dir : {&s.RepRacine, &s.RepTraitements, &s.RepActions, &s.RepFonctions, &s.RepFichiersInf,
                             &s.RepADBasic})
        if (StartsWith(*dir, old)) *dir = installed + dir->substr(old.size());
    warnings.push_back("Le répertoire racine \"" + old + "\" du fichier de configuration ne contient pas "
                       "\"Prototype.dcm\" : le répertoire de l'installation \"" + installed + "\" est utilisé.");
}

}  // namespace

// With processor character 'X' and NumProcess 3 this gives ".TX3".
std::string TSettings::ProcessFileExtension() const {
    return std::string(".T") + ProcessorChar + IntToStr(NumProcess);
}

// An empty configDir counts as not given. With neither variable set and HOME unset, the directory
// is "./.config/pexaro/".
std::string SettingsFilePath(const std::string& configDir) {
    std::string dir = configDir;
    if (dir.empty()) dir = EnvOr("PEXARO_CONFIG_DIR", "");
    if (dir.empty()) {
        std::string xdg = EnvOr("XDG_CONFIG_HOME", EnvOr("HOME", ".") + "/.config");
        dir = IncludeTrailingSlash(xdg) + "pexaro";
    }
    return IncludeTrailingSlash(dir) + "Pexaro2.ini";
}

// readlink does not terminate the buffer, so its length n builds the string; when it fails or the
// share directory is absent, the current directory is used.
std::string DefaultApplicationDir() {
    std::string env = EnvOr("PEXARO_APP_DIR", "");
    if (!env.empty()) return IncludeTrailingSlash(AbsolutePath(env));
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exeDir = ExtractFileDir(std::string(buf, static_cast<size_t>(n)));
        std::string candidate = AbsolutePath(exeDir + "../share/pexaro");
        if (DirectoryExists(candidate)) return IncludeTrailingSlash(candidate);
    }
    return IncludeTrailingSlash(AbsolutePath("."));
}

TSettingsDefaults MachineDefaults() {
    return TSettingsDefaults{DefaultApplicationDir(), EnvOr("HOME", "/tmp")};
}

// Everything but the experiment directory lies below the application directory; the experiment
// directory goes below the home directory.
TSettings DefaultSettings(const TSettingsDefaults& defaults) {
    TSettings s;
    std::string app = IncludeTrailingSlash(defaults.AppDir);
    s.RepRacine = app;
    s.RepTraitements = app + "Fonctions/Traitements/";
    s.RepActions = app + "Fonctions/Actions/";
    s.RepFonctions = app + "Fonctions/";
    s.RepFichiersInf = app + "Fonctions/Inf/";
    s.RepManips = IncludeTrailingSlash(defaults.HomeDir) + "MANIPS2/";
    s.RepADBasic = app + "ADbasic/";
    Derive(s);
    return s;
}

TSettingsRead ReadSettings(const std::string& iniPath, const TSettingsDefaults& defaults) {
    TSettingsRead result;
    const TSettings d = DefaultSettings(defaults);
    TSettings& s = result.Settings;
    // The file's own parse warnings are kept, each prefixed with the file's path.
    TIniFile ini(iniPath);
    s.FileName = iniPath;
    for (const std::string& w : ini.Warnings())
        result.Warnings.push_back("Fichier de configuration \"" + iniPath + "\", " + w);
    // A value that is no whole number falls back to its default, as the classic
    // reading does, but the user is told.
    auto integer = [&ini, &result](const char* section, const char* key, int def) {
        // Read as text so that an absent or empty value quietly takes the default and only
        // non-numeric text warns: width "80O" gives a warning and 800. value is reset after a
        // failure, whatever TryStrToInt left in it.
        const std::string text = ini.ReadString(section, key, "");
        int value = def;
        if (!text.empty() && !TryStrToInt(text, value)) {
            result.Warnings.push_back("La valeur \"" + text + "\" de \"" + key + "\" du fichier de configuration "
                                      "n'est pas un nombre entier : la valeur " + IntToStr(def) + " est utilisée.");
            value = def;
        }
        return value;
    };

    // The trailing slash is added here, so a hand-edited directory without '/' still keeps the
    // TSettings rule.
    auto dir = [&ini](const char* key, const std::string& def) {
        return IncludeTrailingSlash(ini.ReadString(kRep, key, def));
    };
    s.RepRacine = dir("RepRacine", d.RepRacine);
    s.RepTraitements = dir("RepTraitements", d.RepTraitements);
    s.RepActions = dir("RepActions", d.RepActions);
    s.RepFonctions = dir("RepFonctions", d.RepFonctions);
    s.RepFichiersInf = dir("RepFichiersInf", d.RepFichiersInf);
    s.RepManips = dir("RepManips", d.RepManips);
    s.RepADBasic = dir("RepADBasic", d.RepADBasic);

    s.SystemType = ini.ReadString(kADBasic, "SystemType", d.SystemType);
    s.NbProcess = integer(kADBasic, "NbProcess", d.NbProcess);
    s.NumProcess = integer(kADBasic, "NumProcess", d.NumProcess);
    s.LinkAddress = integer(kADBasic, "LinkAddress", d.LinkAddress);
    s.adBasicVersion = integer(kADBasic, "adBasicVersion", d.adBasicVersion);

    s.LevelAppli = ini.ReadString(kPexa, "LevelAppli", d.LevelAppli);
    s.LevelRecupGene = ini.ReadString(kPexa, "LevelRecupGene", d.LevelRecupGene);
    s.LevelAfficher = ini.ReadString(kPexa, "LevelAfficher", d.LevelAfficher);
    s.EnregStats = ini.ReadBool(kPexa, "EnregStats", d.EnregStats);
    s.ShowAlphaBlending = ini.ReadBool(kPexa, "ShowAlphaBlending", d.ShowAlphaBlending);
    s.Maximized = ini.ReadBool(kPexa, "Maximized", d.Maximized);
    s.Top_Position = integer(kPexa, "Top_Position", d.Top_Position);
    s.Left_Position = integer(kPexa, "Left_Position", d.Left_Position);
    s.width = integer(kPexa, "width", d.width);
    s.height = integer(kPexa, "height", d.height);
    s.executeFormMaximized = ini.ReadBool(kPexa, "executeFormMaximized", d.executeFormMaximized);
    s.executeFormTop_Position = integer(kPexa, "executeFormTop_Position", d.executeFormTop_Position);
    s.executeFormLeft_Position = integer(kPexa, "executeFormLeft_Position", d.executeFormLeft_Position);
    s.executeFormWidth = integer(kPexa, "executeFormWidth", d.executeFormWidth);
    s.executeFormHeight = integer(kPexa, "executeFormHeight", d.executeFormHeight);
    s.EnReseau = ini.ReadBool(kPexa, "EnReseau", d.EnReseau);
    s.Mode = ini.ReadString(kPexa, "Mode", d.Mode);
    s.IPServeur = ini.ReadString(kPexa, "IPServeur", d.IPServeur);
    s.Port = ini.ReadString(kPexa, "Port", d.Port);
    // Absent keys leave empty entries, the list's mark for a free slot.
    for (size_t i = 0; i < s.RecentFiles.size(); ++i)
        s.RecentFiles[i] = ini.ReadString(kPexa, "Fichier" + IntToStr(static_cast<long long>(i + 1)), "");

    // Only a missing file is written; a failed write (such as an unwritable directory) becomes a
    // warning, Created stays false, and the settings in memory are still returned.
    if (!ini.Existed()) {
        WriteRepertoiresAndADBasic(ini, s);
        WriteEditedPexa(ini, s);
        WriteMainPlacement(ini, s, true);
        WriteExecutePlacement(ini, s);
        try {
            ini.UpdateFile();
            result.Created = true;
        } catch (const std::exception& e) {
            result.Warnings.push_back(e.what());
        }
    }
    Sanitise(s, result.Warnings);
    FollowMovedApplication(s, d.RepRacine, result.Warnings);
    // Must follow Sanitise and FollowMovedApplication, which can change SystemType and RepADBasic.
    Derive(s);
    return result;
}

// Keys this does not write, such as placement and recent files, keep what the file holds; unlike
// ReadSettings, a failed UpdateFile reaches the caller.
void WriteSettings(const TSettings& settings) {
    TIniFile ini(settings.FileName);
    WriteRepertoiresAndADBasic(ini, settings);
    WriteEditedPexa(ini, settings);
    ini.UpdateFile();
}

void WriteRecentFiles(const TSettings& settings) {
    TIniFile ini(settings.FileName);
    for (size_t i = 0; i < settings.RecentFiles.size(); ++i)
        ini.WriteString(kPexa, "Fichier" + IntToStr(static_cast<long long>(i + 1)), settings.RecentFiles[i]);
    ini.UpdateFile();
}

void WriteWindowPlacement(const TSettings& settings) {
    TIniFile ini(settings.FileName);
    WriteMainPlacement(ini, settings, false);
    ini.UpdateFile();
}

// Checked first so a listed path keeps its place. Shifting from the end copies each entry before
// it is overwritten: [a,b,c,d,e] plus f gives [f,a,b,c,d].
bool AddRecentFile(std::array<std::string, 5>& recent, const std::string& path) {
    for (const auto& entry : recent)
        if (entry == path) return false;
    for (size_t i = recent.size() - 1; i > 0; --i) recent[i] = recent[i - 1];
    recent[0] = path;
    return true;
}

}  // namespace pexaro
