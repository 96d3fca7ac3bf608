#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

class TInstanceExpander;

// The channel kind a plug-in is told for one row of the channel table.
std::string ChannelSorte(const TInfoCanaux& info, int row);
// The same for the transfer function, which knows no array forms.
std::string TransferSorte(const TInfoCanaux& info, int row);

// Writes the exchange file for a function instance: a copy of the instance, then
// one CANAL per channel it may use. The transfer function is not offered the
// channels its trial type drives from stimuli.
void WriteExchangeFile(const std::string& path, TXMLFONCTIONType instance, const TInfoCanaux& info);

// Reads what the plug-in left in the exchange file into the instance: DUREE,
// FICHIER, GENRE, inputs, outputs and parameters. The whole file is checked
// before the instance is touched; a file that cannot be read throws and leaves
// the instance as it was.
void ReadBackExchangeFile(const std::string& path, TXMLFONCTIONType instance);

// Everything an exchange needs besides the instance.
struct TExchangeContext {
    std::string ExchangeDir;     // where the exchange file is written (see ExchangeDirectory)
    std::string RepActions;      // plug-ins of Actions
    std::string RepTraitements;  // plug-ins of Traitements
    int NbProcess = 1;
    int NumProcess = 1;
    void* ParentWindow = nullptr;  // handed to the plug-in for its dialog
    const TInstanceExpander* Expander = nullptr;
};

// Where the exchange file goes: a directory of the user's, never the function
// library, which is read-only once installed and shared between users:
// $XDG_RUNTIME_DIR/pexaro/<pid>/ when the session has one (two windows of the
// same user each have their own), else the settings directory.
std::string ExchangeDirectory(const std::string& settingsDirectory);

// The plug-in of an instance: RepActions or RepTraitements + FICHIER + suffix.
std::string PluginPath(TXMLFONCTIONType instance, const TExchangeContext& context);

// Configures an Action or Traitement instance with its plug-in: writes the exchange
// file, loads the plug-in, lets its dialog edit the file, reads the result back and
// regenerates the instance's code. Throws EPexaro with the French message when the
// plug-in cannot be loaded or has no entry point; the instance is then unchanged.
// Returns the exchange file's path.
std::string ConfigureFunction(TXMLFONCTIONType instance, const TExchangeContext& context);

}  // namespace pexaro
