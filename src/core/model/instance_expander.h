#pragma once

#include "core/model/trial_type.h"

namespace pexaro {

class TInfoCanaux;

// Rebuilds the stored code of a function instance from its library templates.
// The model only knows when code must be regenerated; how is the code
// generator's business, handed in through this interface.
class TInstanceExpander {
public:
    virtual ~TInstanceExpander() = default;
    virtual void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) const = 0;
};

// p0 + 10 p1 + 100 p2 + ...: the 1-based positions, among all element children, of
// the instance in its block, of that block in its parent, and so on up to the
// top-level block. The trial type's own position does not count.
int FunctionNumber(const TXMLNode& instance);

}  // namespace pexaro
