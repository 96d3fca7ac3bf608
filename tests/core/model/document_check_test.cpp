#include "core/model/document_check.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::DataFile;

std::vector<std::string> Problems(const std::string& path) {
    TXMLDocument doc;
    doc.LoadFromFile(path);
    std::vector<std::string> out;
    for (const auto& p : CheckDocument(doc, 1, 1)) out.push_back(FormatProblem(p));
    return out;
}

TEST(DocumentCheckTest, ShippedDocumentsAreSound) {
    EXPECT_EQ(Problems(std::string(PEXARO_SOURCE_DIR) + "/resources/Prototype.dcm"), std::vector<std::string>{});
    EXPECT_EQ(Problems(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"), std::vector<std::string>{});
}

TEST(DocumentCheckTest, EveryProblemIsNamedWithItsPlaceAndLine) {
    EXPECT_EQ(Problems(DataFile("incomplete.dcm")),
              (std::vector<std::string>{
                  "EAN n°1 \"A1\" (ligne 11) : Noeud \"NUMERO\" non trouvé",
                  "ST n°1 \"T1\" (ligne 12) : STATUSBAR : 'douze' n'est pas une valeur entière correcte",
                  "ST n°1 \"T1\" > BLOC n°1 \"BLOC - DEBUT\" > FONCTION n°1 (ligne 14) : Noeud \"PASCAL\" non trouvé",
              }));
}

TEST(DocumentCheckTest, ChannelTableIsBuiltWhenTheStructureIsSound) {
    EXPECT_EQ(Problems(DataFile("zero_frequency.dcm")),
              (std::vector<std::string>{
                  "Table des canaux : La fréquence du canal \"Sortie\" (0) doit être strictement positive."}));
}

TEST(DocumentCheckTest, MissingRootChildren) {
    TXMLDocument doc;
    doc.LoadFromBytes("<?xml version=\"1.0\"?>\n<ROOT>\n<EXPERIENCE FEG=\"1\"/>\n</ROOT>\n", "d.dcm");
    std::vector<std::string> out;
    for (const auto& p : CheckDocument(doc, 1, 1)) out.push_back(FormatProblem(p));
    EXPECT_EQ(out, (std::vector<std::string>{
                       "EXPERIENCE (ligne 3) : Noeud \"NOM\" non trouvé",
                       "ROOT (ligne 2) : Noeud \"CTRLEAN\" non trouvé",
                       "ROOT (ligne 2) : Noeud \"CTRLSAN\" non trouvé",
                       "ROOT (ligne 2) : Noeud \"CTRLESNUM\" non trouvé",
                       "ROOT (ligne 2) : Noeud \"FORMATNOMFICHIERSSAVE\" non trouvé",
                   }));
}

}  // namespace
}  // namespace pexaro
