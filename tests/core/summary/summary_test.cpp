/*
 * RenderSummary takes an experiment document's bytes and the path of an XSL stylesheet and returns
 * HTML. The tests render the demo document and check for its names, decode an ISO-8859-1 document,
 * and expect EPexaro with French messages when something fails.
 */
#include "core/summary/summary.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

// Every test uses the stylesheet shipped in the source tree's resources.
const std::string kXsl = std::string(PEXARO_SOURCE_DIR) + "/resources/Aide/Resume/Pexaro.xsl";

TEST(SummaryTest, DemoIsRenderedWithItsChannelsTrialTypesAndSubjects) {
    const std::string html = RenderSummary(ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm"), kXsl);
    for (const char* expected : {"Démo - Réflexe de préhension", "Entrées analogiques", "Moyennes", "Perturbation",
                                 "Pour i allant de 1 à 10", "Lecture EMG", "Familiarisation", "S02"})
        EXPECT_NE(html.find(expected), std::string::npos) << expected;
}

TEST(SummaryTest, EightBitDocumentsAreReadInTheirEncoding) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ROOT><EXPERIENCE FEG=\"1\" NOM=\"T\xEAte\"/></ROOT>";
    // The byte \xEA is ê in ISO-8859-1, and it must come out as "Tête" in the rendered text.
    EXPECT_NE(RenderSummary(latin1, kXsl).find("Tête"), std::string::npos);
}

TEST(SummaryTest, FailuresAreReportedInFrench) {
    // A root element that is never closed is refused.
    EXPECT_THROW(RenderSummary("<ROOT>", kXsl), EPexaro);
    try {
        RenderSummary("<ROOT/>", "/absent/Pexaro.xsl");
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "La feuille de style du résumé \"/absent/Pexaro.xsl\" ne peut pas être lue.");
    }
}

}  // namespace
}  // namespace pexaro
