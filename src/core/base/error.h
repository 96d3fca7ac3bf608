#pragma once

#include <stdexcept>
#include <string>

namespace pexaro {

// The one exception type of the core. Its message is French and complete:
// front ends show what() as it stands, they never compose or translate it.
class EPexaro : public std::runtime_error {
public:
    explicit EPexaro(const std::string& message) : std::runtime_error(message) {}
};

// The French text of an errno value, to end a message such as
// "Impossible d'écrire le fichier "x" : plus de place sur le disque."
std::string SystemErrorText(int code);

}  // namespace pexaro
