/*
 * Checks the graph and curve edits of a trial type, done on Repos of experience.dcm. AddGraph,
 * EditGraph, DuplicateGraph and DeleteGraph check a TGraphFields and store it as a GRAPHES item,
 * and AddCurve, EditCurve and DeleteCurve manage its COURBES. CurveChoices lists the channels a
 * new or edited curve may use. Refused edits go through ExpectRefused, which checks the exact
 * message and that the document's bytes and Modified flag did not change. A last test checks the
 * packing of colours into one int.
 */
#include "core/execoptions/graphs.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/execoptions/channel_options.h"
#include "execoptions_fixture.h"

namespace pexaro {
namespace {

using Names = std::vector<std::string>;

// Repos of the fixed experiment, showing Force, Position and EMG, without graphs.
class GraphsTest : public test::ExecOptionsTest {
protected:
    void SetUp() override {
        LoadFile(test::DataFile("experience.dcm"));
        st_ = ST(0);
        st_.GRAPHES().Clear();
        // Repos already visualises Force, so after this call all three channels are shown.
        AddVisualised(st_, {"Position", "EMG"});
        // Set after the fixture's own edits, so a test sees only the Modified state its own steps
        // cause.
        doc_.SetModified(false);
    }
    // A graph with every field at its default except the kind.
    TGraphFields Graph(const std::string& genre) {
        TGraphFields f;
        f.Genre = genre;
        return f;
    }
    TXMLSTType st_;
};

TEST_F(GraphsTest, ANewGraphHasTheDialogsDefaultsAndNoCurve) {
    // AddGraph returns the new graph's index; the fields' defaults are the values stored.
    EXPECT_EQ(AddGraph(st_, TGraphFields()), 0);
    TXMLListeGraphesType g = st_.GRAPHES().Items(0);
    EXPECT_EQ(g.GENRE(), "Oscillo");
    EXPECT_DOUBLE_EQ(g.TEMPSVISU(), 1);
    EXPECT_EQ(g.ECHELLEYAUTO(), 0);
    EXPECT_DOUBLE_EQ(g.YMIN(), -10);
    EXPECT_DOUBLE_EQ(g.YMAX(), 10);
    EXPECT_EQ(g.ECHELLEXAUTO(), 0);
    EXPECT_DOUBLE_EQ(g.XMIN(), -10);
    EXPECT_DOUBLE_EQ(g.XMAX(), 10);
    EXPECT_TRUE(g.COURBES().Empty());
    // Whole numbers are read back without a decimal part, whatever the separator.
    EXPECT_EQ(ReadGraph(g, TNumberFormat{','}).YMin, "-10");
}

TEST_F(GraphsTest, NumbersAreReadWithAPointOrAComma) {
    TGraphFields f;
    f.TempsVisu = "2,5";
    f.YMin = "-0.5";
    // Surrounding spaces are ignored, and either separator is accepted.
    f.YMax = " 1,5 ";
    AddGraph(st_, f);
    EXPECT_DOUBLE_EQ(st_.GRAPHES().Items(0).TEMPSVISU(), 2.5);
    EXPECT_DOUBLE_EQ(st_.GRAPHES().Items(0).YMAX(), 1.5);
    // The stored number is shown with the separator of the format passed in.
    EXPECT_EQ(ReadGraph(st_.GRAPHES().Items(0), TNumberFormat{','}).TempsVisu, "2,5");
}

TEST_F(GraphsTest, ARangeWithMinimumNotBelowMaximumIsRefused) {
    TGraphFields f;
    // A minimum equal to the maximum, here the default 10, is refused: the minimum must be
    // strictly below.
    f.YMin = "10";
    ExpectRefused([&] { AddGraph(st_, f); },
                  "Echelle des Ordonnées : le minimum (10) doit être inférieur au maximum (10).");
    f = TGraphFields();
    f.XMin = "5";
    f.XMax = "-5";
    ExpectRefused([&] { AddGraph(st_, f); },
                  "Echelle des Abscisses : le minimum (5) doit être inférieur au maximum (-5).");
    // An automatic scale does not use its bounds: they are kept as they are.
    f.AutoX = true;
    EXPECT_EQ(AddGraph(st_, f), 0);
    EXPECT_DOUBLE_EQ(st_.GRAPHES().Items(0).XMIN(), 5);
    // Editing is checked alike, and leaves the graph whole.
    doc_.SetModified(false);
    f.AutoX = false;
    f.TempsVisu = "3";
    ExpectRefused([&] { EditGraph(st_, 0, f); },
                  "Echelle des Abscisses : le minimum (5) doit être inférieur au maximum (-5).");
    // TEMPSVISU is still 1: the edit is checked in full before anything is written.
    EXPECT_DOUBLE_EQ(st_.GRAPHES().Items(0).TEMPSVISU(), 1);
}

TEST_F(GraphsTest, TextsThatAreNotNumbersAndBadTimesAreRefused) {
    TGraphFields f;
    f.YMax = "1.2.3";
    ExpectRefused([&] { AddGraph(st_, f); }, "Ymax : '1.2.3' n'est pas une valeur en virgule flottante correcte");
    f = TGraphFields();
    f.TempsVisu = "0";
    ExpectRefused([&] { AddGraph(st_, f); }, "Le temps de visualisation (0) doit être strictement positif.");
    // For a frequency graph TEMPSVISU is a number of points, so a fraction is refused there.
    f = Graph("Fréquence");
    f.TempsVisu = "100.5";
    ExpectRefused([&] { AddGraph(st_, f); }, "Le nombre de points (100.5) doit être un nombre entier strictement positif.");
    // "Y=f(t)" is refused for a new graph, though a stored one keeps it.
    ExpectRefused([&] { AddGraph(st_, Graph("Y=f(t)")); },
                  "Le type de graphe \"Y=f(t)\" n'existe pas : choisissez Oscillo, Défilement, Y=f(X) ou Fréquence.");
}

TEST_F(GraphsTest, AGraphOfAnotherVersionKeepsItsKindWhenEdited) {
    LoadFile(test::DataFile("experience.dcm"));
    // Reloading gives back the file's own first graph, of the older kind "Y=f(t)".
    TGraphFields f = ReadGraph(ST(0).GRAPHES().Items(0), TNumberFormat());
    EXPECT_EQ(f.Genre, "Y=f(t)");
    f.TempsVisu = "8";
    EditGraph(ST(0), 0, f);
    EXPECT_EQ(ST(0).GRAPHES().Items(0).GENRE(), "Y=f(t)");
    EXPECT_DOUBLE_EQ(ST(0).GRAPHES().Items(0).TEMPSVISU(), 8);
}

TEST_F(GraphsTest, DuplicatingAGraphWithThreeCurvesGivesAGraphWithoutCurve) {
    AddGraph(st_, Graph("Défilement"));
    AddCurve(st_, 0, {"Force", "temps", 255});
    AddCurve(st_, 0, {"Position", "temps", 32768});
    AddCurve(st_, 0, {"EMG", "temps", 0xFF0000});
    // The copy goes at index 1 with the same kind but no curves; the source keeps all three.
    EXPECT_EQ(DuplicateGraph(st_, 0), 1);
    EXPECT_EQ(st_.GRAPHES().Items(0).COURBES().Count(), 3);
    EXPECT_EQ(st_.GRAPHES().Items(1).GENRE(), "Défilement");
    EXPECT_TRUE(st_.GRAPHES().Items(1).COURBES().Empty());
    DeleteGraph(st_, 0);
    EXPECT_EQ(st_.GRAPHES().Count(), 1);
}

TEST_F(GraphsTest, CurveChoicesLeaveOutChannelsAnyCurveUses) {
    AddGraph(st_, Graph("Oscillo"));
    AddGraph(st_, Graph("Y=f(X)"));
    AddGraph(st_, Graph("Fréquence"));
    // An Oscillo graph has the single fixed abscissa "temps", and its ordinates are the visualised
    // channels.
    TCurveChoices c = CurveChoices(st_, 0);
    EXPECT_EQ(c.Ordinates, (Names{"Force", "Position", "EMG"}));
    EXPECT_EQ(c.Abscissas, (Names{"temps"}));
    EXPECT_TRUE(c.FixedAbscissa);
    EXPECT_EQ(CurveChoices(st_, 2).Abscissas, (Names{"fréquence"}));
    EXPECT_EQ(AddCurve(st_, 0, {"Force", "temps", 255}), 0);
    // Force, used in the first graph, is not offered for the second.
    c = CurveChoices(st_, 1);
    // A Y=f(X) graph takes its abscissas from the same channels as its ordinates, less those
    // already used.
    EXPECT_EQ(c.Ordinates, (Names{"Position", "EMG"}));
    EXPECT_EQ(c.Abscissas, (Names{"Position", "EMG"}));
    EXPECT_FALSE(c.FixedAbscissa);
    EXPECT_EQ(AddCurve(st_, 1, {"Position", "EMG", 0}), 0);
    // Position and EMG are now used by graph 1 and Force by graph 0, so no ordinate remains.
    EXPECT_TRUE(CurveChoices(st_, 2).Ordinates.empty());
    // Editing a curve offers its own channels again.
    EXPECT_EQ(CurveChoices(st_, 1, 0).Ordinates, (Names{"Position", "EMG"}));
}

TEST_F(GraphsTest, EqualOrMissingChannelsAddNothing) {
    AddGraph(st_, Graph("Y=f(X)"));
    doc_.SetModified(false);
    ExpectRefused([&] { AddCurve(st_, 0, {"EMG", "EMG", 0}); }, "Les canaux en abscisse et ordonnée sont identiques !");
    // A missing channel adds nothing, returns -1 and leaves Modified false, where equal channels
    // throw.
    EXPECT_EQ(AddCurve(st_, 0, {"", "EMG", 0}), -1);
    EXPECT_EQ(AddCurve(st_, 0, {"EMG", "", 0}), -1);
    EXPECT_FALSE(doc_.Modified());
    // Moteur is not visualised by Repos, so it cannot be an ordinate.
    ExpectRefused([&] { AddCurve(st_, 0, {"Moteur", "EMG", 0}); },
                  "Le canal \"Moteur\" ne peut pas être mis en ordonnée : il n'est pas visualisé par la séquence "
                  "type, ou une autre courbe l'utilise déjà.");
    AddCurve(st_, 0, {"EMG", "Force", 0});
    doc_.SetModified(false);
    ExpectRefused([&] { EditCurve(st_, 0, 0, {"Force", "Force", 0}); },
                  "Les canaux en abscisse et ordonnée sont identiques !");
    EditCurve(st_, 0, 0, {"EMG", "Force", ColorValue(0, 0, 255)});
    // ColorValue(0, 0, 255) is 0xFF0000, blue being stored in the high byte.
    EXPECT_EQ(st_.GRAPHES().Items(0).COURBES().Items(0).COLOR(), 0xFF0000);
    DeleteCurve(st_, 0, 0);
    EXPECT_TRUE(st_.GRAPHES().Items(0).COURBES().Empty());
}

TEST_F(GraphsTest, ACurveWhoseChannelIsNoLongerShownCanStillChangeColour) {
    AddGraph(st_, Graph("Oscillo"));
    AddCurve(st_, 0, {"EMG", "temps", 0});
    // EMG is no longer among the visualised channels, yet its curve is kept.
    ApplyChannelOptions(Root(), st_, {"EMG"}, std::nullopt, true, false, {});
    // Editing its own curve still lists the three channels, EMG included, so the edit is accepted.
    EXPECT_EQ(CurveChoices(st_, 0, 0).Ordinates, (Names{"Force", "Position", "EMG"}));
    EditCurve(st_, 0, 0, {"EMG", "temps", 0x00FF00});
    EXPECT_EQ(ReadCurves(st_, 0)[0].Color, 0x00FF00);
}

TEST(ColorsTest, StoredValuesAreBlueGreenRed) {
    // Red goes in the low byte, green in the middle one and blue in the next, so the value is r +
    // 256·g + 65536·b; for example, 0, 128, 0 gives 32768.
    EXPECT_EQ(ColorValue(255, 0, 0), 255);        // red
    EXPECT_EQ(ColorValue(0, 128, 0), 32768);      // green
    EXPECT_EQ(ColorValue(255, 255, 255), 0xFFFFFF);
    int r = 0, g = 0, b = 0;
    ColorComponents(32768, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 0);
    // Only the three low bytes are read, so the top byte's FF is dropped.
    ColorComponents(static_cast<int>(0xFF0000FF), r, g, b);  // a system colour's high byte is ignored
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace pexaro
