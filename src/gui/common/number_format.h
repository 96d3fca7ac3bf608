#pragma once

#include "core/base/convert.h"

namespace pexaro::gui {

// How the user's locale writes numbers, read once from Qt at first use and never
// changed after, so any thread may hold it; pages pass it to core explicitly.
const TNumberFormat& UserNumberFormat();

}  // namespace pexaro::gui
