#pragma once

#include <fstream>
#include <ostream>
#include <iterator>
#include <string>

#include <QStringList>

#include "function_dialog.h"
#include "support/temp_dir.h"

// Failures show texts, not UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace pexaro::plugin::test {

// An exchange file as the workstation writes it: an instance with its code
// sections, then every kind of channel it offers, plus two it should not know.
inline const char* const kExchange =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ROOT>\n"
    "\t<FONCTION DUREE=\"250\" FICHIER=\"Seuil\" GENRE=\"A\" TITRE=\"Détection du seuil\">\n"
    "\t\t<ENTREE NOM=\"Position\"/>\n"
    "\t\t<SORTIE NOM=\"Lampe\"/>\n"
    "\t\t<PARAM NOM=\"3\"/>\n"
    "\t\t<PARAM NOM=\"2.5\"/>\n"
    "\t\t<ADBASIC>\n"
    "\t\t\t<INCLUDE TEXT=\"#Include PEXALIB.INC\"/>\n"
    "\t\t\t<CODE TEXT=\"If (%XX_ENTREE1_XX &gt; 2.5) Then\"/>\n"
    "\t\t\t<CODE TEXT=\"EndIf\"/>\n"
    "\t\t</ADBASIC>\n"
    "\t\t<PASCAL>\n"
    "\t\t\t<VAR TEXT=\"Seuil1: Double;\"/>\n"
    "\t\t</PASCAL>\n"
    "\t</FONCTION>\n"
    "\t<CANAL NOM=\"Force\" SORTE=\"EAN\"/>\n"
    "\t<CANAL NOM=\"Position\" SORTE=\"EAN\"/>\n"
    "\t<CANAL NOM=\"Moteur\" SORTE=\"SAN\"/>\n"
    "\t<CANAL NOM=\"Bouton\" SORTE=\"ENUM\"/>\n"
    "\t<CANAL NOM=\"Lampe\" SORTE=\"SNUM\"/>\n"
    "\t<CANAL NOM=\"Compteur\" SORTE=\"CANINT\"/>\n"
    "\t<CANAL NOM=\"Tab\" SORTE=\"CANINT/ArraySize[2]\"/>\n"
    "\t<CANAL NOM=\"Tab[1]\" SORTE=\"CANINT/ArrayElement[1]\"/>\n"
    "\t<CANAL NOM=\"Tab[2]\" SORTE=\"CANINT/ArrayElement[2]\"/>\n"
    "\t<CANAL NOM=\"Port1\" SORTE=\"PSERIE\"/>\n"
    "\t<CANAL NOM=\"Presque\" SORTE=\"EAN2\"/>\n"
    "\t<CANAL NOM=\"Orphelin\"/>\n"
    "</ROOT>\n";

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary directory, and every error the library reports collected instead
// of shown, so that no message box waits for a click.
class PluginTest : public pexaro::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        previous_ = SetErrorReporter([this](QWidget*, const QString& message) { errors_ << message; });
    }
    void TearDown() override {
        SetErrorReporter(previous_);
        TempDirTest::TearDown();
    }

    QStringList errors_;

private:
    TErrorReporter previous_;
};

}  // namespace pexaro::plugin::test
