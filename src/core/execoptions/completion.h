#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// A document written by another version may lack some of the execution options
// (the whole FORMATNOMFICHIERSSAVE element, a trial type's FULLSCREEN or
// STATUSBAR, an attribute of a graph, a curve or a listed channel). Each missing
// one is written with its default, as a new element gets it: the default format
// (Nom canal + n°Session + n°Essai); FULLSCREEN 0 and STATUSBAR 1; a graph
// "Oscillo", 1, no automatic scale, -10 to 10 on both axes; a curve with no
// ordinate, the graph's fixed abscissa ("temps", "fréquence"; none for "Y=f(X)")
// and white; a listed channel with no name (shown nowhere). Values present stay
// as they are. The document's modified mark is left as it was: the defaults are
// what any version reads for them, and they are written with the next save.
// Returns one French line per element completed, empty for a complete document.
std::vector<std::string> CompleteExecutionOptions(TXMLROOTType root);

}  // namespace pexaro
