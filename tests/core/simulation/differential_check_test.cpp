// The proof that the two generators agree: a trial type per shipped function, its
// real-time program run on the virtual ADwin and its simulation library fed by the
// same rig, recording the same channels within one converter step. One small case
// runs in the suite; scripts/check-simulation.sh runs them all
// (PEXARO_FULL_DIFFERENTIAL=1).

#include <cstdlib>

#include "core/codegen/expansion.h"
#include "core/model/channel_info.h"
#include "core/settings/settings.h"
#include "core/simulation/differential_check.h"
#include "simulation_fixture.h"

namespace pexaro {
namespace {

using test::TLines;

struct TFunctionCase {
    const char* Function;
    TLines In, Out, Params;
    bool Small;  // also in the suite's own run
};

// Every shipped function but the ICE transfer, which needs an ICE serial port, with
// inputs that give each something to do: E1 a sine of 2 V at 1 Hz, E2 one of 1 V at
// 3 Hz, D1 and D2 square waves at 2 and 3 Hz.
const TFunctionCase kFunctions[] = {
    {"GainOffset", {"E1"}, {"C"}, {"2", "0.5"}, true},
    {"AnIn", {"E2"}, {"C"}, {}, false},
    // The condition holds at every step: the real-time wait never holds an event.
    {"AnalogWait", {"E1"}, {}, {"<", "5"}, false},
    {"Compteur", {"E1"}, {"N"}, {"0.5"}, false},
    {"Constante", {}, {"C"}, {"1.25"}, false},
    {"Derivee", {"E1"}, {"C"}, {}, false},
    {"FinEssai", {}, {}, {"0.2"}, false},
    {"Impulsion", {}, {"C"}, {"0.05", "0.1", "3"}, false},
    {"InitCanal", {}, {"C", "N"}, {"1.5", "2"}, false},
    {"Maximum", {"E1"}, {"C"}, {}, false},
    {"MoyenneGlissante", {"E1"}, {"C"}, {"10"}, false},
    {"PasseBas", {"E1"}, {"C"}, {"0.1"}, false},
    {"Seuil", {"E1"}, {"N"}, {"0.5", "0.1"}, false},
    {"TempsReaction", {"D1", "D2"}, {"C"}, {"1", "1"}, false},
    {"ValeurAbsolue", {"E2"}, {"C"}, {}, false},
};

std::string Instance(const std::string& function, const TLines& in, const TLines& out, const TLines& params) {
    std::string x = "<FONCTION DUREE=\"0\" FICHIER=\"" + function + "\" GENRE=\"" +
                    (function == "Transfert" ? "A" : "T") + "\" TITRE=\"T\">";
    for (const std::string& n : in) x += "<ENTREE NOM=\"" + test::Xml(n) + "\"/>";
    for (const std::string& n : out) x += "<SORTIE NOM=\"" + n + "\"/>";
    for (const std::string& n : params) x += "<PARAM NOM=\"" + test::Xml(n) + "\"/>";
    return x + "<ADBASIC/><PASCAL/></FONCTION>";
}

class DifferentialCheck : public test::SimulationTest {
protected:
    // A document with one trial type per case, each transferring E1 and the
    // function's outputs, expanded from the shipped templates and saved.
    std::string Document(const std::vector<TFunctionCase>& cases) {
        std::string types;
        for (const TFunctionCase& c : cases) {
            TLines recorded = {"E1"};
            recorded.insert(recorded.end(), c.Out.begin(), c.Out.end());
            std::string record;
            for (const std::string& r : recorded) record += "<LISTECANAUXENREG NOMCANAL=\"" + r + "\"/>";
            std::string st = test::SimTrialType(c.Function, Instance(c.Function, c.In, c.Out, c.Params) +
                                                                Instance("Transfert", {}, recorded, {}));
            st.insert(st.size() - 5, record);
            types += st;
        }
        const std::string xml = test::Document(test::Ean("E1", 1) + test::Ean("E2", 2) + test::Enum("D1", 1) +
                                               test::Enum("D2", 2) + test::San("S", 1) +
                                               test::Canint("C", "PUR", "1000") +
                                               test::Canint("N", "PUR", "1000", 1, "Entier") + types);
        TXMLROOTType root = Load(xml);
        const TInfoCanaux info = root.BuildChannelInfo(1, 1);
        ExpandAll(root, info, TExpansionContext{Settings_().RepFichiersInf, "ADWINPRO"});
        WriteFileAtomic(Dir() + "BancVirtuel.ini",
                        "[EntreeAnalogique1]\nSource=Sinus\nFrequence=1\nAmplitude=2\n"
                        "[EntreeAnalogique2]\nSource=Sinus\nFrequence=3\nAmplitude=1\n"
                        "[VoieNumerique1]\nSource=Carre\nFrequence=2\nHaut=1\nBas=0\n"
                        "[VoieNumerique2]\nSource=Carre\nFrequence=3\nHaut=1\nBas=0\n");
        doc_.SaveAs(Dir() + "fonctions.dcm");
        return Dir() + "fonctions.dcm";
    }
    TSettings Settings_() const {
        TSettings s = DefaultSettings(TSettingsDefaults{PEXARO_APP_DIR, Dir()});
        s.RepManips = Dir();
        s.RepFichiersInf = templates_;
        return s;
    }
    void SetUp() override {
        SimulationTest::SetUp();
        templates_ = ShippedTemplates();
    }
    std::string templates_;
    void Check(const std::vector<TFunctionCase>& cases) {
        const std::string document = Document(cases);
        for (size_t k = 0; k < cases.size(); ++k) {
            const TDifferentialReport report =
                CompareSimulationWithProgram(document, static_cast<int>(k), Settings_(), 0.3, nullptr);
            std::string lines;
            for (const std::string& l : DifferentialReportLines(report)) lines += l + "\n";
            EXPECT_TRUE(report.Agree()) << lines;
            if (std::getenv("PEXARO_FULL_DIFFERENTIAL")) std::cout << lines;
        }
    }
};

TEST_F(DifferentialCheck, SmallTrialTypeAgrees) {
    std::vector<TFunctionCase> small;
    for (const TFunctionCase& c : kFunctions)
        if (c.Small) small.push_back(c);
    Check(small);
}

TEST_F(DifferentialCheck, EveryShippedFunctionAgrees) {
    if (!std::getenv("PEXARO_FULL_DIFFERENTIAL")) GTEST_SKIP() << "scripts/check-simulation.sh runs it";
    Check(std::vector<TFunctionCase>(std::begin(kFunctions), std::end(kFunctions)));
}

}  // namespace
}  // namespace pexaro
