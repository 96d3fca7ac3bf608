#pragma once

#include <string>

#include "core/model/root.h"

namespace pexaro {

// "Vue globale de cette Séquence Type...": a one-page HTML outline of a trial
// type, its blocks nested as in the tree, each with its functions' titles and the
// pictures of the block and function kinds (beside the program, in
// <application directory>Aide/Resume/). Nothing reads the page back.

// The page's bytes: Latin-1 as its meta line declares, lines ended by CR alone.
// Names and titles are escaped, so a "<" or "&" in them shows as itself and
// never becomes markup; a character Latin-1 lacks is written as a character
// reference.
std::string OverviewPage(TXMLROOTType root, int trialType, const std::string& appDir);

// Where the page of a trial type goes: experiment directory + name + ".html".
// Throws the French reason for a name that cannot be a file name.
std::string OverviewPath(TXMLROOTType root, int trialType, const std::string& experimentDir);

// Writes the page (replacing any earlier one at once, never leaving half of it)
// and returns its path. Throws EPexaro in French when it cannot be written.
std::string WriteOverview(TXMLROOTType root, int trialType, const std::string& experimentDir,
                          const std::string& appDir);

}  // namespace pexaro
