#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// A name a trial type may take: it becomes a file name and a directory name, so
// it must stay a plain name. Throws EPexaro with the reason otherwise.
void CheckTrialTypeName(const std::string& name);
// Only a plain name can have files: any other (from a hand-edited document) is
// never used to build a path, so nothing outside the experiment is touched.
bool IsPlainTrialTypeName(const std::string& name);

// Two trial types of one name would share one program file: names are compared
// without case, as file names on the rig and ADbasic compare them.
bool SameTrialTypeName(const std::string& a, const std::string& b);
// The position of the first other trial type (not `self`) with that name, or -1.
int OtherTrialTypeNamed(TXMLROOTType root, const std::string& name, int self);
// Throws a French message when another trial type than `self` has that name.
void CheckTrialTypeNameFree(TXMLROOTType root, const std::string& name, int self);
// The names that more than one trial type has, each once, in document order.
std::vector<std::string> DuplicateTrialTypeNames(TXMLROOTType root);

}  // namespace pexaro
