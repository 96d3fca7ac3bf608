#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/system/system_traits.h"

namespace pexaro {

// Everything that is not part of an experiment: paths, the target system, priorities,
// window placement and recent documents. Read once at start-up from "Pexaro2.ini".
// Directory settings always end with '/'.
struct TSettings {
    std::string FileName;  // the settings file these were read from and are written to

    // [Repertoires]
    std::string RepRacine;       // application directory: template, help, function library
    std::string RepTraitements;
    std::string RepActions;
    std::string RepFonctions;
    std::string RepFichiersInf;
    // Experiment directory: starts as the stored value, then follows the open
    // document (Open, Save As) and is stored back when the configuration is applied.
    std::string RepManips;
    std::string RepADBasic;

    // [ADBasic]
    std::string SystemType = DefaultSystem().Name;  // a name of the system table (core/system)
    int NbProcess = 1;
    int NumProcess = 1;
    int LinkAddress = 336;
    int adBasicVersion = 4;

    // [PEXA2]
    std::string LevelAppli = "High";
    std::string LevelRecupGene = "TimeCritical";
    std::string LevelAfficher = "Normal";
    bool EnregStats = true;
    bool ShowAlphaBlending = true;
    bool Maximized = true;
    int Top_Position = 0;
    int Left_Position = 0;
    int width = 800;
    int height = 600;
    bool executeFormMaximized = true;
    int executeFormTop_Position = 0;
    int executeFormLeft_Position = 0;
    int executeFormWidth = 800;
    int executeFormHeight = 600;
    bool EnReseau = false;
    std::string Mode = "Client";
    std::string IPServeur = "192.168.1.100";
    std::string Port = "1000";
    std::array<std::string, 5> RecentFiles;  // Fichier1..Fichier5, most recent first; empty = absent

    // Derived when read.
    std::string ADbasicPath;          // RepADBasic + "ADbasic"
    std::string ADbasicCompilerPath;  // RepADBasic + "ADbasicCompiler"
    char ProcessorChar = DefaultSystem().ProcessorChar;  // of SystemType

    // ".T" + processor character + NumProcess: the extension of a compiled process file.
    std::string ProcessFileExtension() const;
};

// Where the defaults come from on this machine.
struct TSettingsDefaults {
    std::string AppDir;   // installed application directory
    std::string HomeDir;  // the user's home directory
};

struct TSettingsRead {
    TSettings Settings;
    bool Created = false;               // the file did not exist and was written with defaults
    std::vector<std::string> Warnings;  // French, to be shown to the user
};

// "Pexaro2.ini" in configDir when given, else in $PEXARO_CONFIG_DIR, else in
// $XDG_CONFIG_HOME/pexaro/, else in ~/.config/pexaro/.
std::string SettingsFilePath(const std::string& configDir = "");
// The application directory next to the running executable (../share/pexaro/),
// or $PEXARO_APP_DIR when set.
std::string DefaultApplicationDir();
TSettingsDefaults MachineDefaults();

// Fills every setting (defaults for absent keys), derives the compiler paths and the
// processor character, and writes the full default set when the file is new.
TSettingsRead ReadSettings(const std::string& iniPath, const TSettingsDefaults& defaults);
TSettings DefaultSettings(const TSettingsDefaults& defaults);

// The configuration dialog's "Appliquer": every key of [Repertoires] and [ADBasic],
// and the edited keys of [PEXA2]; placements and recent files are not touched.
void WriteSettings(const TSettings& settings);
void WriteRecentFiles(const TSettings& settings);
// Only Maximized when the window is maximised; the previous geometry keys stay.
void WriteWindowPlacement(const TSettings& settings);

// The recent-file rule: a path already listed changes nothing (entries never move);
// otherwise it goes first and the sixth drops out. Returns whether the list changed.
bool AddRecentFile(std::array<std::string, 5>& recent, const std::string& path);

}  // namespace pexaro
