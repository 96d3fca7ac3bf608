/*
 * Tests CheckDocument and FormatProblem, which gather the problems of a loaded document into a
 * list. Each problem is formatted as its place (element kind, position n°, name, nested with ">"),
 * the source line, then the message. Problems from building the channel table are prefixed "Table
 * des canaux". Shipped documents must give no problem, and broken ones must give exactly the
 * listed problems, in order.
 */
#include "core/model/document_check.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::DataFile;

// Loads a document from disk, checks it with the arguments 1, 1, and formats each problem for
// direct comparison.
std::vector<std::string> Problems(const std::string& path) {
    TXMLDocument doc;
    doc.LoadFromFile(path);
    std::vector<std::string> out;
    for (const auto& p : CheckDocument(doc, 1, 1)) out.push_back(FormatProblem(p));
    return out;
}

TEST(DocumentCheckTest, ShippedDocumentsAreSound) {
    // PEXARO_SOURCE_DIR points at the source tree, so the documents checked are the real resource
    // and example files.
    EXPECT_EQ(Problems(std::string(PEXARO_SOURCE_DIR) + "/resources/Prototype.dcm"), std::vector<std::string>{});
    EXPECT_EQ(Problems(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"), std::vector<std::string>{});
}

TEST(DocumentCheckTest, EveryProblemIsNamedWithItsPlaceAndLine) {
    // Each expected line names the deepest element at fault and its line, down to a FONCTION
    // inside a block inside a trial type.
    EXPECT_EQ(Problems(DataFile("incomplete.dcm")),
              (std::vector<std::string>{
                  "EAN n°1 \"A1\" (ligne 11) : Noeud \"NUMERO\" non trouvé",
                  "ST n°1 \"T1\" (ligne 12) : STATUSBAR : 'douze' n'est pas une valeur entière correcte",
                  "ST n°1 \"T1\" > BLOC n°1 \"BLOC - DEBUT\" > FONCTION n°1 (ligne 14) : Noeud \"PASCAL\" non trouvé",
              }));
}

TEST(DocumentCheckTest, ChannelTableIsBuiltWhenTheStructureIsSound) {
    // The structure of this file passes, so the channel table is built and its refusal of a 0 Hz
    // channel becomes the only problem.
    EXPECT_EQ(Problems(DataFile("zero_frequency.dcm")),
              (std::vector<std::string>{
                  "Table des canaux : La fréquence du canal \"Sortie\" manque (0 Hz)."}));
}

// What generation would refuse is told by the check too, every case at once.
TEST(DocumentCheckTest, ProgramsThatCannotBeGeneratedAreReported) {
    const std::string st = " FULLSCREEN=\"0\" STATUSBAR=\"1\"/>";
    TXMLDocument doc;
    // The 5000 Hz input exceeds the 1000 Hz FEG, so its integer step 1000 / 5000 rounds to zero.
    // "Essai" and "ESSAI" clash when letter case is ignored, and "a/b" holds a slash.
    doc.LoadFromBytes(test::MinimalDocument("<EAN TAILLETAMPON=\"1000\" NOM=\"Vite\" FE=\"5000\" UNITE=\"V\" "
                                            "GAIN=\"1\" NUMERO=\"1\" AMIN=\"-10\" AMAX=\"10\" UMIN=\"-10\" "
                                            "UMAX=\"10\"/>\n<ST NOM=\"Essai\"" + st + "\n<ST NOM=\"a/b\"" + st +
                                            "\n<ST NOM=\"ESSAI\"" + st),
                      "d.dcm");
    std::vector<std::string> out;
    for (const auto& p : CheckDocument(doc, 1, 1)) out.push_back(FormatProblem(p));
    // Four problems: the zero step, each side of the name clash, and the unusable name, all
    // reported in one pass.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "Table des canaux : Le canal \"Vite\" a un pas d'échantillonnage nul : sa fréquence dépasse la FEG "
                      "(1000 Hz).");
    // Cutting at the first ':' keeps the place prefix, including its trailing space.
    EXPECT_EQ(out[1].substr(0, out[1].find(':')), "ST n°1 \"Essai\" (ligne 4) ");
    EXPECT_NE(out[1].find("déjà pris par la séquence type \"ESSAI\""), std::string::npos) << out[1];
    EXPECT_NE(out[2].find("ST n°2 \"a/b\" (ligne 5) : Le nom de séquence type \"a/b\" ne peut pas être utilisé"),
              std::string::npos)
        << out[2];
    EXPECT_NE(out[3].find("ST n°3 \"ESSAI\" (ligne 6) :"), std::string::npos) << out[3];

    TXMLDocument zero;
    // With a global frequency of 0 Hz only that one problem is reported, with no channel table
    // problem added.
    zero.LoadFromBytes(test::MinimalDocument("", 0), "z.dcm");
    const auto problems = CheckDocument(zero, 1, 1);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Message, "La fréquence d'échantillonnage globale (FEG) vaut 0 Hz : elle doit être d'au moins 1 Hz.");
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
