#pragma once

#include "core/execoptions/file_names.h"

namespace pexaro::test {

// A naming of recorded files by its four flags, in the order the name's parts come.
inline TFileNameFormat Format(bool trialType, bool sessionName, bool sessionNumber, bool trialNumber) {
    TFileNameFormat f;
    f.TrialTypeName = trialType;
    f.SessionName = sessionName;
    f.SessionNumber = sessionNumber;
    f.TrialNumber = trialNumber;
    return f;
}

}  // namespace pexaro::test
