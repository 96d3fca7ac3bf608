/*
 * Checks that CompleteExecutionOptions gives a document of another version the execution options
 * it lacks, with the values a newly created element gets. It returns one French note per element
 * it completed and leaves a complete document as it was. Each test loads text or a data file into
 * the fixture's document, runs the completion on the root, then reads the options back through the
 * same readers the program uses. A second pass over a completed document returns no notes.
 */
#include "core/execoptions/completion.h"

#include <gtest/gtest.h>

#include "core/base/files.h"
#include "core/execoptions/channel_options.h"
#include "core/execoptions/file_names.h"
#include "core/execoptions/graphs.h"
#include "core/model/document_check.h"
#include "execoptions_fixture.h"

namespace pexaro {
namespace {

using CompletionTest = test::ExecOptionsTest;

// A document of another version: no file-name format, a trial type without its
// display flags, a graph and a curve with only some of their attributes.
const char* const kOlder =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"x\"?>\n<ROOT>\n"
    "  <EXPERIENCE FEG=\"1000\" NBSESSIONS=\"0\" NOM=\"E\"><DUMMYNODEEXPE/></EXPERIENCE>\n"
    "  <CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/><CTRLESNUM FE=\"500\"/>\n"
    "  <ST NOM=\"Ancienne\">\n"
    "    <LISTECANAUXENREG/>\n"
    "    <GRAPHES GENRE=\"Fréquence\" TEMPSVISU=\"256\"><COURBES NOMCANALORDO=\"X\"/></GRAPHES>\n"
    "  </ST>\n"
    "</ROOT>\n";

TEST_F(CompletionTest, MissingOptionsGetTheirDefaults) {
    Load(kOlder);
    const std::vector<std::string> notes = CompleteExecutionOptions(Root());
    // The notes follow the document's order: file-name format, then the trial type's flags, its
    // channels, each graph and each curve. The empty LISTECANAUXENREG counts as one unnamed entry,
    // which is ignored rather than removed.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Format des fichiers de sauvegarde absent : le format par défaut (Nom canal + n°Session + "
                         "n°Essai) est utilisé.",
                         "Séquence type \"Ancienne\" : FULLSCREEN, STATUSBAR absent(s), valeur par défaut utilisée.",
                         "Séquence type \"Ancienne\" : 1 canal(aux) enregistré(s) ou visualisé(s) sans nom (NOMCANAL), "
                         "ignoré(s).",
                         "Séquence type \"Ancienne\", graphe 1 : ECHELLEYAUTO, YMIN, YMAX, ECHELLEXAUTO, XMIN, XMAX "
                         "absent(s), valeur par défaut utilisée.",
                         "Séquence type \"Ancienne\", graphe 1, courbe 1 : NOMCANALABSC, COLOR absent(s), valeur par "
                         "défaut utilisée."}));
    // Completion adds attributes, yet the document is not marked modified by it.
    EXPECT_FALSE(doc_.Modified());
    // Everything the program reads is there now, with the values a new element gets.
    EXPECT_TRUE(CheckDocument(doc_, 1, 1).empty());
    EXPECT_TRUE(ReadFileNameFormat(Root()).IsDefault());
    // The absent format is created with the defaults, the channel-name flag among them at 1.
    EXPECT_EQ(Root().FORMATNOMFICHIERSSAVE().UseNOMCANAL(), 1);
    EXPECT_FALSE(FullScreen(ST(0)));
    EXPECT_TRUE(StatusBar(ST(0)));
    // GENRE and TEMPSVISU, present in the file, are kept; only the missing bounds and scale flags
    // get the defaults: -10 to 10, manual scale.
    const TGraphFields g = ReadGraph(ST(0).GRAPHES().Items(0), TNumberFormat());
    EXPECT_EQ(g.Genre, "Fréquence");
    EXPECT_EQ(g.TempsVisu, "256");
    EXPECT_EQ(g.YMin, "-10");
    EXPECT_EQ(g.XMax, "10");
    EXPECT_FALSE(g.AutoY);
    const TCurveFields c = ReadCurves(ST(0), 0)[0];
    EXPECT_EQ(c.Ordinate, "X");
    // A frequency graph's missing abscissa becomes "fréquence", the only abscissa CurveChoices
    // offers that kind of graph.
    EXPECT_EQ(c.Abscissa, "fréquence");
    // The missing colour becomes 0xFFFFFF, white in the blue-green-red packing.
    EXPECT_EQ(c.Color, 0xFFFFFF);
    // The unnamed entry is still read back as one empty name.
    EXPECT_EQ(RecordedChannels(ST(0)), (std::vector<std::string>{""}));
    // A second pass finds nothing missing.
    EXPECT_TRUE(CompleteExecutionOptions(Root()).empty());
}

TEST_F(CompletionTest, ACompleteDocumentIsLeftByteForByte) {
    LoadFile(test::DataFile("experience.dcm"));
    EXPECT_TRUE(CompleteExecutionOptions(Root()).empty());
    // Nothing is added or rewritten: the saved bytes equal the file's.
    EXPECT_EQ(doc_.SaveToBytes(), ReadFileBytes(test::DataFile("experience.dcm")));
    EXPECT_FALSE(doc_.Modified());
}

TEST_F(CompletionTest, SomeMissingFlagsOfTheFormatAreCompletedAlone) {
    Load(test::MinimalDocument());
    Root().FORMATNOMFICHIERSSAVE().Node().remove_attribute("UseNUMESSAI");
    Root().FORMATNOMFICHIERSSAVE().Node().remove_attribute("UseNOMSESSION");
    // The note names the missing flags in the format's order, not in the order they were removed.
    EXPECT_EQ(CompleteExecutionOptions(Root()),
              (std::vector<std::string>{"Format des fichiers de sauvegarde : UseNOMSESSION, UseNUMESSAI absent(s), "
                                        "valeur par défaut utilisée."}));
    EXPECT_EQ(Root().FORMATNOMFICHIERSSAVE().UseNOMST(), 1);  // present, kept
    // A missing flag takes the default format's value, not the 1 of its neighbours: the default
    // names files by session number, not session name.
    EXPECT_EQ(Root().FORMATNOMFICHIERSSAVE().UseNOMSESSION(), 0);
    EXPECT_EQ(Root().FORMATNOMFICHIERSSAVE().UseNUMESSAI(), 1);
}

}  // namespace
}  // namespace pexaro
