#pragma once

#include <string>
#include <vector>

namespace pexaro {

class TXMLDocument;

struct TCheckProblem {
    std::string Where;    // e.g. ST n°2 "Essai" > BLOC n°1 "BLOC - DEBUT"
    int Line = 0;         // line of the element in the file, 0 when unknown
    std::string Message;  // French
};

// Reads every attribute and single child that the program reads, converting
// each value to its kind, then builds the channel information table. Reports
// every problem found rather than stopping at the first.
std::vector<TCheckProblem> CheckDocument(TXMLDocument& document, int nbProcess, int numProcess);

std::string FormatProblem(const TCheckProblem& problem);

}  // namespace pexaro
