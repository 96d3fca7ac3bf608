#pragma once

// The exchange file as a plug-in sees it: the function instance the workstation
// hands over (its bindings, parameters and duration) and the channels it may use.
// Reading and writing need no window, so that a plug-in's behaviour can be checked
// without one.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace pexaro::plugin {

// A problem with the exchange file, with its French message (UTF-8).
class EExchange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One CANAL: a channel name and its kind as the exchange file writes it.
struct TChannel {
    std::string Name;
    std::string Kind;
};

struct TExchange {
    std::string File;      // FICHIER
    std::string Genre;     // GENRE
    std::string Title;     // TITRE: the host edits it; shown, never changed here
    std::string Duration;  // DUREE as written (a real with a point)
    std::vector<std::string> Inputs;      // NOM of each ENTREE, in order
    std::vector<std::string> Outputs;     // NOM of each SORTIE
    std::vector<std::string> Parameters;  // NOM of each PARAM
    std::vector<TChannel> Channels;       // the CANAL elements, in order

    // The document as it was read. The host reads back only part of the function,
    // but a plug-in must not lose what it does not edit (the code sections, the
    // title, attributes it does not know), so writing starts from this copy.
    std::shared_ptr<const pugi::xml_document> Source;
};

// Reads the exchange file. Throws EExchange when the file is missing, is not
// well-formed XML, or has no ROOT with a FONCTION. Missing attributes read empty.
TExchange ReadExchange(const std::string& path);

// Writes the exchange file, replacing it atomically (a temporary file in the same
// directory, then a rename), UTF-8 and tab-indented.
// From the exchange: FICHIER, DUREE ("0" when empty), GENRE and TITRE (when not
// empty or already present), and the ENTREE, SORTIE and PARAM lists, each replacing
// the whole list where it stood. Everything else comes from Source unchanged,
// including the CANAL elements; Channels are written only when there is no Source.
// Throws EExchange when the file cannot be written.
void WriteExchange(const std::string& path, const TExchange& exchange);

// Numbers as the exchange file holds them: integers in decimal, reals with a point.
// Reading accepts surrounding blanks and, for reals, a point or a comma, since
// values typed on French systems carry a comma.
std::optional<int> ParseInteger(const std::string& text);
std::optional<double> ParseReal(const std::string& text);
// Shortest form that reads back the same to 15 significant digits, with a point.
std::string FormatReal(double value);

}  // namespace pexaro::plugin
