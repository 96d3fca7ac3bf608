// The virtual rig: its sources read at chosen times, the default rig, and the
// rig file reader with good, wrong and hostile files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/adwin/rig.h"
#include "core/base/error.h"
#include "core/samples/sau_file.h"
#include "support/temp_dir.h"

namespace pexaro::test {
namespace {

using adwin::TRigSource;
using adwin::TVirtualRig;

// One reading of one source: At(Seconds) must come within 1e-9 of Expected.
struct TSourceCase {
    const char* Name;
    TRigSource Source;
    double Seconds;
    double Expected;
};

void PrintTo(const TSourceCase& row, std::ostream* out) { *out << row.Name; }

// The rows also cover the limits. A sine 10^6 s after its start still peaks a quarter period in.
// Duty cycles of 0 and 100 never switch. A ramp or replay that does not repeat holds its last
// value. A negative time reads as time 0.
class RigSourceTest : public ::testing::TestWithParam<TSourceCase> {};

TEST_P(RigSourceTest, GivesTheExpectedValue) {
    const TSourceCase& c = GetParam();
    // The tolerance absorbs the rounding of computed sines, ramps and long times.
    EXPECT_NEAR(c.Source.At(c.Seconds), c.Expected, 1e-9);
}

// Worked values: MakeSine(2, 1.5, 0.5) has a 0.5 s period, so 0.125 s is its crest 0.5 + 1.5 = 2
// and 0.375 s its trough -1. MakeSquare(10, 5, -1, 25) is high for the first 25 % of each 0.1 s,
// so 0.01 s reads 5, 0.03 s reads -1 and 0.101 s is high again. MakeRamp(-5, 5, 2) reads -5 + 10 ×
// 0.5 / 2 = -2.5 at 0.5 s, and also at 4.5 s when it repeats. A replay at 10 per second reads
// sample 1 (value 2) at 0.15 s.
const TSourceCase kSources[] = {
    {"Constant", TRigSource::MakeConstant(2.5), 123.4, 2.5},
    {"SineAtZero", TRigSource::MakeSine(2, 1.5, 0.5), 0, 0.5},
    {"SineAtAQuarterPeriod", TRigSource::MakeSine(2, 1.5, 0.5), 0.125, 2.0},
    {"SineAtThreeQuarters", TRigSource::MakeSine(2, 1.5, 0.5), 0.375, -1.0},
    {"SinePhaseInDegrees", TRigSource::MakeSine(1, 2, 0, 90), 0, 2.0},
    {"SineLongAfterStartKeepsItsPhase", TRigSource::MakeSine(1, 1, 0), 1e6 + 0.25, 1.0},
    {"SquareHighFirst", TRigSource::MakeSquare(10, 5, -1, 25), 0.01, 5},
    {"SquareLowAfterItsDutyCycle", TRigSource::MakeSquare(10, 5, -1, 25), 0.03, -1},
    {"SquareNextPeriod", TRigSource::MakeSquare(10, 5, -1, 25), 0.101, 5},
    {"SquareDutyCycle100IsAlwaysHigh", TRigSource::MakeSquare(10, 5, -1, 100), 0.099, 5},
    {"SquareDutyCycle0IsAlwaysLow", TRigSource::MakeSquare(10, 5, -1, 0), 0, -1},
    {"RampStart", TRigSource::MakeRamp(-5, 5, 2, false), 0, -5},
    {"RampMiddle", TRigSource::MakeRamp(-5, 5, 2, false), 0.5, -2.5},
    {"RampHoldsItsEnd", TRigSource::MakeRamp(-5, 5, 2, false), 7, 5},
    {"RampRepeats", TRigSource::MakeRamp(-5, 5, 2, true), 4.5, -2.5},
    {"ReplayAtItsRate", TRigSource::MakeReplay({1, 2, 3}, 10, true), 0.15, 2},
    {"ReplayLoops", TRigSource::MakeReplay({1, 2, 3}, 10, true), 0.35, 1},
    {"ReplayHoldsItsLastValue", TRigSource::MakeReplay({1, 2, 3}, 10, false), 5, 3},
    {"NegativeTimeIsTheStart", TRigSource::MakeRamp(1, 2, 1, false), -3, 1},
};

// Each row's Name becomes its test name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Sources, RigSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& row) { return std::string(row.param.Name); });

// Two sources with the same seed are read in opposite orders and every value must match. The value
// at a given time therefore depends only on the seed and the time, not on earlier reads.
TEST(RigSource, NoiseIsDeterministicWhateverTheReadingOrder) {
    const TRigSource a = TRigSource::MakeNoise(42, 2, 1, 1000);
    const TRigSource b = TRigSource::MakeNoise(42, 2, 1, 1000);
    std::vector<double> forward, backward;
    for (int i = 0; i < 100; ++i) forward.push_back(a.At(i * 0.001 + 0.0005));
    for (int i = 99; i >= 0; --i) backward.push_back(b.At(i * 0.001 + 0.0005));
    // Over 100 samples at 1000 per second, the values must stay within [-1, 3), average near 1 and
    // span more than 2.
    double lo = 1e9, hi = -1e9, sum = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(forward[static_cast<size_t>(i)], backward[static_cast<size_t>(99 - i)]);
        lo = std::min(lo, forward[static_cast<size_t>(i)]);
        hi = std::max(hi, forward[static_cast<size_t>(i)]);
        sum += forward[static_cast<size_t>(i)];
    }
    EXPECT_GE(lo, -1.0);
    EXPECT_LT(hi, 3.0);
    EXPECT_GT(hi - lo, 2.0);  // it does vary over its range
    EXPECT_NEAR(sum / 100, 1.0, 0.5);
    // Constant within a sample, another seed another sequence.
    EXPECT_EQ(a.At(0.0101), a.At(0.0109));
    EXPECT_NE(a.At(0.0101), TRigSource::MakeNoise(43, 2, 1, 1000).At(0.0101));
}

// Input n is a sine at 0.5 × (n + 1) Hz, for example 1 Hz for input 1 and 1.5 Hz for input 2, so
// no two inputs share a frequency. A quarter period in, each reads 1 V. Digital lines read low,
// counters run at 0, and inputs 0 and 17, outside the bank, read 0.
TEST(VirtualRig, DefaultReadsADistinctSlowSinePerInput) {
    const TVirtualRig rig = TVirtualRig::Default();
    for (int n = 1; n <= TVirtualRig::kAnalogInputs; ++n) {
        const TRigSource& s = rig.AnalogSource(n);
        EXPECT_EQ(s.Kind, TRigSource::TKind::Sine) << n;
        EXPECT_DOUBLE_EQ(s.Frequency, 0.5 * (n + 1)) << n;
        // A quarter period in: the crest of 1 V, within the converters' ±10 V.
        EXPECT_NEAR(rig.AnalogIn(n, 0.25 / s.Frequency), 1.0, 1e-9) << n;
    }
    for (int n = 1; n <= TVirtualRig::kDigitalLines; ++n) EXPECT_FALSE(rig.DigitalIn(n, 0.3)) << n;
    for (int n = 1; n <= TVirtualRig::kCounters; ++n) EXPECT_EQ(rig.CounterRate(n), 0) << n;
    EXPECT_EQ(rig.AnalogIn(0, 1), 0);
    EXPECT_EQ(rig.AnalogIn(17, 1), 0);
}

TEST(VirtualRig, WiredInputsReadTheirOutput) {
    // Input 3, wired to analog output 2, reads whatever that output holds at the time of reading:
    // first 0, then -3.25.
    TVirtualRig rig;
    rig.SetAnalogSource(3, TRigSource::MakeWired(2));
    rig.SetDigitalSource(1, TRigSource::MakeWired(20));
    EXPECT_EQ(rig.AnalogIn(3, 0.5), 0);
    rig.SetAnalogOut(2, -3.25);
    EXPECT_EQ(rig.AnalogIn(3, 0.5), -3.25);
    EXPECT_FALSE(rig.DigitalIn(1, 0));
    rig.SetDigitalOut(20, true);
    EXPECT_TRUE(rig.DigitalIn(1, 0));
    EXPECT_EQ(rig.DigitalOuts(), 1u << 19);
    rig.SetDigitalOuts(0x80000001u);
    EXPECT_TRUE(rig.DigitalOut(1));
    EXPECT_TRUE(rig.DigitalOut(32));
    EXPECT_FALSE(rig.DigitalIn(1, 0));
    rig.SetDigitalOut(20, true);
    // ResetOutputs lowers every digital output and zeroes the analog outputs.
    rig.ResetOutputs();
    EXPECT_FALSE(rig.DigitalIn(1, 0));
    EXPECT_EQ(rig.AnalogOut(2), 0);
    // A wired source must name an existing output, analog 1 to 8 or digital 1 to 32, and the input
    // itself must exist. Otherwise setting the source throws.
    EXPECT_THROW(rig.SetAnalogSource(1, TRigSource::MakeWired(9)), EPexaro);
    EXPECT_THROW(rig.SetDigitalSource(1, TRigSource::MakeWired(33)), EPexaro);
    EXPECT_THROW(rig.SetAnalogSource(17, TRigSource::MakeConstant(1)), EPexaro);
    // Outputs outside the bank are dropped.
    rig.SetAnalogOut(9, 1);
    rig.SetDigitalOut(0, true);
    EXPECT_EQ(rig.AnalogOut(9), 0);
    EXPECT_EQ(rig.DigitalOuts(), 0u);
}

TEST(VirtualRig, DigitalSourcesReadOneFromHalfUp) {
    // A digital source reads true from 0.5 up. The 1 Hz square at 50 % is 1 at 0.25 s and 0 at
    // 0.75 s, and a constant of exactly 0.5 reads true.
    TVirtualRig rig;
    rig.SetDigitalSource(5, TRigSource::MakeSquare(1, 1, 0, 50));
    EXPECT_TRUE(rig.DigitalIn(5, 0.25));
    EXPECT_FALSE(rig.DigitalIn(5, 0.75));
    rig.SetDigitalSource(6, TRigSource::MakeConstant(0.5));
    EXPECT_TRUE(rig.DigitalIn(6, 0));
}

TEST(VirtualRig, DigitsOfTheConverters) {
    // The 16-bit converter spans ±10 V. 0 V is 32768 and each volt is 3276.8 digits, so 1 V gives
    // 36044.8, rounded to 36045. +10 V would give 65536 and is clamped to 65535. -10 V and
    // anything below give 0, and NaN reads as 0 V.
    EXPECT_EQ(adwin::VoltsToDigits16(0), 32768);
    EXPECT_EQ(adwin::VoltsToDigits16(1), 36045);  // 3276.8 rounded up
    EXPECT_EQ(adwin::VoltsToDigits16(-10), 0);
    EXPECT_EQ(adwin::VoltsToDigits16(10), 65535);
    EXPECT_EQ(adwin::VoltsToDigits16(-1e30), 0);
    EXPECT_EQ(adwin::VoltsToDigits16(NAN), 32768);
    EXPECT_DOUBLE_EQ(adwin::Digits16ToVolts(32768), 0);
    EXPECT_DOUBLE_EQ(adwin::Digits16ToVolts(0), -10);
    // Digits above the range are clamped first, so 70000 reads as 65535, about 9.9997 V.
    EXPECT_DOUBLE_EQ(adwin::Digits16ToVolts(70000), (65535 - 32768) / 3276.8);
}

// ---------------------------------------------------------------------------
// The rig file

class RigFileTest : public TempDirTest {
protected:
    // Writes the text unchanged, in binary so line ends are kept, and returns the full path to
    // hand to the reader.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // The message of a refused file, empty when it is read.
    std::string Refusal(const std::string& text) {
        // A file read without throwing gives an empty string, so an empty result means the file
        // was accepted.
        try {
            TVirtualRig::ReadFile(Write("BancVirtuel.ini", text));
        } catch (const EPexaro& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(RigFileTest, ReadsEverySourceKind) {
    WriteSauFile(Path("enregistrement.sau"), std::vector<float>{0.5f, 1.5f, 2.5f});
    std::filesystem::create_directory(Path("autre"));
    // The text file mixes a decimal comma, a blank line and a CRLF line end; its values are 1.25,
    // -2.5 and 3.
    Write("autre/valeurs.txt", "1,25\n\n-2.5\r\n3\n");
    // Section and key names are matched regardless of case, accents or spaces around "=". Values
    // take a decimal point or a comma, and ";" starts a comment.
    const std::string path = Write("BancVirtuel.ini",
                                   "; Banc de test\n"
                                   "[EntreeAnalogique1]\nSource=Constante\nValeur=2,5\n"
                                   "[entreeanalogique2]\nsource = sinus\nFréquence=2\nAmplitude=1,5\nDecalage=0.5\nPhase=90\n"
                                   "[EntreeAnalogique3]\nSource=Carré\nFrequence=10\nHaut=5\nBas=-1\nRapportCyclique=25\n"
                                   "[EntreeAnalogique4]\nSource=Rampe\nDébut=-5\nFin=5\nDurée=2\nRepetition=Oui\n"
                                   "[EntreeAnalogique5]\nSource=Bruit\nGraine=18446744073709551615\nAmplitude=0,1\nCadence=500\n"
                                   "[EntreeAnalogique6]\nSource=Fichier\nFichier=enregistrement.sau\nCadence=10\nApresFin=Maintien\n"
                                   "[EntreeAnalogique7]\nSource=Fichier\nFichier=\"autre/valeurs.txt\"\nCadence=1\n"
                                   "[EntreeAnalogique8]\nSource=Câblée\nSortie=8\n"
                                   "[VoieNumerique3]\nSource=Cablee\nSortie=32\n"
                                   "[VoieNumerique4]\nSource=Constante\nValeur=1\n"
                                   "[Compteur2]\nFrequence=1000\n");
    TVirtualRig rig = TVirtualRig::ReadFile(path);
    EXPECT_EQ(rig.AnalogIn(1, 3), 2.5);
    // Input 2's sine with phase 90 starts at its crest, 0.5 + 1.5 = 2. Input 3's 10 Hz square at
    // 25 % is high until 0.025 s, so 0.05 s reads low. Input 4's repeating 2 s ramp is back at
    // -2.5 by 4.5 s.
    EXPECT_NEAR(rig.AnalogIn(2, 0), 2.0, 1e-9);
    EXPECT_EQ(rig.AnalogIn(3, 0.01), 5);
    EXPECT_EQ(rig.AnalogIn(3, 0.05), -1);
    EXPECT_NEAR(rig.AnalogIn(4, 4.5), -2.5, 1e-9);
    // The largest 64-bit seed is accepted and kept exactly.
    EXPECT_EQ(rig.AnalogSource(5).Seed, 18446744073709551615ULL);
    EXPECT_DOUBLE_EQ(rig.AnalogSource(5).Rate, 500);
    // At ten samples per second, 0.15 s reads sample 1, which is 1.5. ApresFin=Maintien holds the
    // last value, 2.5, long after the end.
    EXPECT_EQ(rig.AnalogIn(6, 0.15), 1.5);
    EXPECT_EQ(rig.AnalogIn(6, 100), 2.5);
    // The blank line is skipped, so 0 s reads 1.25, 1 s reads -2.5, and 3 s wraps back to the
    // first value.
    EXPECT_EQ(rig.AnalogIn(7, 0), 1.25);
    EXPECT_EQ(rig.AnalogIn(7, 1), -2.5);
    EXPECT_EQ(rig.AnalogIn(7, 3), 1.25);  // loops by default
    rig.SetAnalogOut(8, 4);
    EXPECT_EQ(rig.AnalogIn(8, 0), 4);
    rig.SetDigitalOut(32, true);
    EXPECT_TRUE(rig.DigitalIn(3, 0));
    EXPECT_TRUE(rig.DigitalIn(4, 0));
    EXPECT_DOUBLE_EQ(rig.CounterRate(2), 1000);
    // What the file does not describe stays as the default rig has it.
    EXPECT_EQ(rig.AnalogSource(9).Kind, TRigSource::TKind::Sine);
    EXPECT_FALSE(rig.DigitalIn(1, 0));
}

TEST_F(RigFileTest, SerialPortsTakeTheBytesOfTheirFile) {
    // The five bytes include 0x80, 0x00 and 0xff, so the file is taken as raw bytes, not as text.
    Write("tablette.bin", std::string("\x80\x00\xff\x0d\x0a", 5));
    Write("suivi.bin", "AB");
    const std::string path = Write("BancVirtuel.ini",
                                   "[PortSerie1]\nFichier=tablette.bin\n"
                                   "[portsérie2]\nFichier=suivi.bin\nCadence=2\nApresFin=Boucle\n");
    const TVirtualRig rig = TVirtualRig::ReadFile(path);
    const adwin::TSerialStream& one = rig.SerialStream(1);
    ASSERT_TRUE(one.Bytes);
    EXPECT_EQ(one.Bytes->size(), 5u);
    // With no Cadence, bytes arrive at 11520 per second, the rate of a 115200-baud line at ten
    // bits a byte.
    EXPECT_DOUBLE_EQ(one.Rate, 11520);  // a 115200-baud line
    EXPECT_EQ(one.Byte(0), 0x80);
    EXPECT_EQ(one.Byte(2), 0xff);
    // Without a loop the bytes stop at the end of the file.
    EXPECT_EQ(one.ArrivedBy(0), 0u);
    // A full second at 11520 per second would bring far more than five bytes, but without a loop
    // the count stops at the file's 5.
    EXPECT_EQ(one.ArrivedBy(1), 5u);
    const adwin::TSerialStream& two = rig.SerialStream(2);
    // Port 2 loops over "AB" at 2 bytes per second. By 0.4 s that makes 0.8 bytes, so none have
    // arrived. By 2.1 s it makes 4.2, so 4 have. Byte(3) wraps to index 1, which is 'B'.
    EXPECT_EQ(two.ArrivedBy(0.4), 0u);
    EXPECT_EQ(two.ArrivedBy(2.1), 4u);
    EXPECT_EQ(two.Byte(3), 'B');
    // A port the file does not name stays silent.
    EXPECT_FALSE(TVirtualRig::Default().SerialStream(1).Bytes);
    EXPECT_EQ(TVirtualRig::Default().SerialStream(1).ArrivedBy(10), 0u);
    Write("vide.bin", "");
    // A byte file with no content is refused at the line of its Fichier key.
    EXPECT_NE(Refusal("[PortSerie1]\nFichier=vide.bin\n").find("ligne 2 : le fichier \"vide.bin\" ne contient aucun octet"),
              std::string::npos);
}

TEST_F(RigFileTest, ReplayFilesOutsideTheRigDirectoryAreAllowed) {
    // Replay paths are taken relative to the rig file's own directory, so manip/../valeurs.txt
    // reaches the file beside manip. An absolute path is used unchanged.
    std::filesystem::create_directory(Path("manip"));
    Write("valeurs.txt", "7\n");
    const std::string path = Write("manip/BancVirtuel.ini", "[EntreeAnalogique1]\nSource=Fichier\nFichier=../valeurs.txt\nCadence=1\n");
    EXPECT_EQ(TVirtualRig::ReadFile(path).AnalogIn(1, 0), 7);
    const std::string absolute =
        Write("manip/Absolu.ini", "[EntreeAnalogique1]\nSource=Fichier\nFichier=" + Path("valeurs.txt") + "\nCadence=1\n");
    EXPECT_EQ(TVirtualRig::ReadFile(absolute).AnalogIn(1, 0), 7);
}

TEST_F(RigFileTest, AMissingFileIsRefused) {
    // A path that does not exist and a path that names a directory are both refused.
    EXPECT_THROW(TVirtualRig::ReadFile(Path("absent.ini")), EPexaro);
    EXPECT_THROW(TVirtualRig::ReadFile(Dir()), EPexaro);
}

// One refused file and the fragments its message must contain.
struct TRefusalCase {
    const char* Name;
    const char* Text;
    std::vector<const char*> Expected;  // each in the message
};

void PrintTo(const TRefusalCase& row, std::ostream* out) { *out << row.Name; }

class RigFileRefusalTest : public RigFileTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(RigFileRefusalTest, ListsTheProblemWithItsLine) {
    // Besides each expected fragment, every refusal message must contain "Le banc virtuel".
    const std::string message = Refusal(GetParam().Text);
    ASSERT_FALSE(message.empty());
    EXPECT_NE(message.find("Le banc virtuel"), std::string::npos) << message;
    for (const char* part : GetParam().Expected) EXPECT_NE(message.find(part), std::string::npos) << message;
}

// Missing keys are reported at the line of their section's header. Numbers must be finite and
// within range. The last row shows that reading goes on after a problem, so every problem is
// listed with its line.
const TRefusalCase kRefusals[] = {
    {"UnknownSection", "[Entree3]\nSource=Sinus\n", {"ligne 1 : section inconnue [Entree3]"}},
    {"InputOutOfTheBank", "[EntreeAnalogique17]\nSource=Constante\nValeur=1\n",
     {"ligne 1 : l'entrée analogique 17 n'existe pas"}},
    {"LineOutOfTheBank", "[VoieNumerique0]\nSource=Constante\nValeur=1\n", {"ligne 1 : la voie numérique 0 n'existe pas"}},
    {"CounterOutOfTheBank", "[Compteur5]\nFrequence=1\n", {"ligne 1 : le compteur 5 n'existe pas"}},
    {"SectionTwice", "[Compteur1]\nFrequence=1\n[compteur1]\nFrequence=2\n", {"ligne 3 : la section [compteur1] est déjà donnée ligne 1"}},
    {"UnclosedSection", "[Compteur1\nFrequence=1\n", {"ligne 1 : il manque \"]\""}},
    {"KeyOutsideASection", "Source=Sinus\n", {"ligne 1 : la clé \"Source\" est hors de toute section"}},
    {"NotAKey", "[Compteur1]\nFrequence 12\n", {"ligne 2 : \"Frequence 12\" n'est ni une section ni une clé"}},
    {"UnknownKey", "[Compteur1]\nFrequence=1\nCouleur=rouge\n", {"ligne 3 : la clé Couleur est inconnue ou sans effet"}},
    {"KeyOfAnotherSource", "[EntreeAnalogique1]\nSource=Constante\nValeur=1\nFrequence=3\n",
     {"ligne 4 : la clé Frequence est inconnue ou sans effet"}},
    {"KeyTwice", "[Compteur1]\nFrequence=1\nFREQUENCE=2\n", {"ligne 3 : la clé FREQUENCE est déjà donnée ligne 2"}},
    {"UnknownSource", "[EntreeAnalogique1]\nSource=Triangle\n", {"ligne 2 : Source = \"Triangle\""}},
    {"MissingSource", "[EntreeAnalogique1]\nValeur=1\n", {"ligne 1 : [EntreeAnalogique1] : la clé Source manque"}},
    {"MissingKey", "[EntreeAnalogique1]\nSource=Sinus\nFrequence=1\n", {"ligne 1 : [EntreeAnalogique1] : la clé Amplitude manque"}},
    {"NotANumber", "[EntreeAnalogique1]\nSource=Constante\nValeur=deux\n", {"ligne 3 : Valeur = \"deux\" n'est pas un nombre"}},
    {"BothSeparators", "[EntreeAnalogique1]\nSource=Constante\nValeur=1.000,5\n", {"ligne 3 : Valeur = \"1.000,5\""}},
    {"EmptyValue", "[EntreeAnalogique1]\nSource=Constante\nValeur=\n", {"ligne 3 : Valeur = \"\" n'est pas un nombre"}},
    {"NaN", "[EntreeAnalogique1]\nSource=Constante\nValeur=nan\n", {"ligne 3 : Valeur = \"nan\" n'est pas un nombre"}},
    {"HugeNumber", "[EntreeAnalogique1]\nSource=Constante\nValeur=1e400\n", {"ligne 3 : Valeur = \"1e400\""}},
    {"LevelTooLarge", "[EntreeAnalogique1]\nSource=Constante\nValeur=1e7\n", {"ligne 3 : Valeur = 1e7 : la valeur doit être"}},
    {"NegativeAmplitude", "[EntreeAnalogique1]\nSource=Sinus\nFrequence=1\nAmplitude=-1\n", {"ligne 4 : Amplitude = -1"}},
    {"ZeroSquareFrequency", "[EntreeAnalogique1]\nSource=Carre\nFrequence=0\nHaut=1\nBas=0\n",
     {"ligne 3 : Frequence = 0 : la valeur doit être supérieure à 0"}},
    {"DutyCycleAbove100", "[EntreeAnalogique1]\nSource=Carre\nFrequence=1\nHaut=1\nBas=0\nRapportCyclique=150\n",
     {"ligne 6 : RapportCyclique = 150"}},
    {"ZeroRampDuration", "[EntreeAnalogique1]\nSource=Rampe\nDebut=0\nFin=1\nDuree=0\n", {"ligne 5 : Duree = 0"}},
    {"NotYesNo", "[EntreeAnalogique1]\nSource=Rampe\nDebut=0\nFin=1\nDuree=1\nRepetition=peut-être\n",
     {"ligne 6 : Repetition = \"peut-être\" : Oui ou Non attendu"}},
    {"NegativeSeed", "[EntreeAnalogique1]\nSource=Bruit\nGraine=-1\nAmplitude=1\n", {"ligne 3 : Graine = \"-1\""}},
    {"SeedBeyond64Bits", "[EntreeAnalogique1]\nSource=Bruit\nGraine=18446744073709551616\nAmplitude=1\n",
     {"ligne 3 : Graine = \"18446744073709551616\""}},
    {"MissingReplayFile", "[EntreeAnalogique1]\nSource=Fichier\nFichier=absent.sau\nCadence=1000\n",
     {"ligne 3 : le fichier \"absent.sau\" n'existe pas"}},
    {"ReplayFileIsADirectory", "[EntreeAnalogique1]\nSource=Fichier\nFichier=../\nCadence=1000\n",
     {"ligne 3 : le fichier \"../\" n'existe pas ou n'est pas un fichier"}},
    {"EmptyReplayFileName", "[EntreeAnalogique1]\nSource=Fichier\nFichier=\nCadence=1000\n", {"ligne 3 : Fichier : aucun fichier"}},
    {"BadAfterEnd", "[EntreeAnalogique1]\nSource=Fichier\nFichier=x.txt\nCadence=1\nApresFin=Rien\n",
     {"ligne 5 : ApresFin = \"Rien\" : Boucle ou Maintien attendu"}},
    {"WiredToAMissingAnalogOutput", "[EntreeAnalogique1]\nSource=Cablee\nSortie=9\n",
     {"ligne 3 : Sortie = \"9\" : un numéro de sortie analogique de 1 à 8 attendu"}},
    {"WiredToAMissingLine", "[VoieNumerique1]\nSource=Cablee\nSortie=33\n",
     {"ligne 3 : Sortie = \"33\" : un numéro de voie numérique de 1 à 32 attendu"}},
    {"SerialPortOutOfTheBank", "[PortSerie3]\nFichier=x.bin\n", {"ligne 1 : le port série 3 n'existe pas (1 à 2)"}},
    {"SerialPortWithoutFile", "[PortSerie1]\nCadence=100\n", {"ligne 1 : [PortSerie1] : la clé Fichier manque"}},
    {"SerialPortMissingFile", "[PortSerie1]\nFichier=absent.bin\n", {"ligne 2 : le fichier \"absent.bin\" n'existe pas"}},
    {"SerialPortBadRate", "[PortSerie1]\nFichier=x.bin\nCadence=0\n", {"ligne 3 : Cadence = 0"}},
    {"SerialPortBadAfterEnd", "[PortSerie2]\nFichier=x.bin\nApresFin=Maintien\n",
     {"ligne 3 : ApresFin = \"Maintien\" : Boucle ou Arret attendu"}},
    {"SerialPortSourceKey", "[PortSerie2]\nSource=Fichier\nFichier=x.bin\n", {"ligne 2 : la clé Source est inconnue"}},
    {"EveryProblemIsListed",
     "[Inconnue]\nx=1\n[EntreeAnalogique1]\nSource=Sinus\nFrequence=abc\nAmplitude=1\n[Compteur1]\nFrequence=-5\n",
     {"ligne 1 : section inconnue", "ligne 5 : Frequence = \"abc\"", "ligne 8 : Frequence = -5"}},
};

// Each row's Name becomes its test name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Files, RigFileRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(RigFileTest, ProblemsComeInLineOrderAndTheListIsBounded) {
    std::string text = "[EntreeAnalogique1]\nSource=Sinus\n";  // Frequence and Amplitude missing: line 1
    for (int i = 0; i < 80; ++i) text += "Inconnue" + std::to_string(i) + "=1\n";
    const std::string message = Refusal(text);
    EXPECT_LT(message.find("ligne 1 :"), message.find("ligne 3 :")) << message;
    EXPECT_NE(message.find("autres problèmes"), std::string::npos) << message;
}

// The first section is good, yet an unknown source in the second refuses the file as a whole.
TEST_F(RigFileTest, NothingIsHalfApplied) {
    // A good section before a bad one: the whole file is refused.
    EXPECT_FALSE(Refusal("[EntreeAnalogique1]\nSource=Constante\nValeur=1\n[EntreeAnalogique2]\nSource=?\n").empty());
}

// Values inside replay files are checked too. A word in a text file is reported with the rig line
// and its own line, a NaN sample in a .sau file by its number counted from 1, and a file of blank
// lines as holding no value.
TEST_F(RigFileTest, ReplayFilesWithBadValuesAreRefused) {
    Write("texte.txt", "1\nabc\n2\n");
    WriteSauFile(Path("nan.sau"), std::vector<float>{1.0f, NAN});
    Write("vide.txt", "\n\n");
    std::string message = Refusal("[EntreeAnalogique1]\nSource=Fichier\nFichier=texte.txt\nCadence=1\n");
    EXPECT_NE(message.find("ligne 3 : le fichier \"texte.txt\", ligne 2 : \"abc\" n'est pas un nombre"), std::string::npos)
        << message;
    message = Refusal("[EntreeAnalogique1]\nSource=Fichier\nFichier=nan.sau\nCadence=1\n");
    EXPECT_NE(message.find("l'échantillon 2 n'est pas un nombre fini"), std::string::npos) << message;
    message = Refusal("[EntreeAnalogique1]\nSource=Fichier\nFichier=vide.txt\nCadence=1\n");
    EXPECT_NE(message.find("ne contient aucune valeur"), std::string::npos) << message;
}

TEST_F(RigFileTest, HostileFilesAreRefusedWithoutHarm) {
    const std::string longName(300, 'X');
    // The texts are: a 300-character name, a 5000-digit value, an index beyond any integer, empty
    // brackets, and a NUL byte kept by the explicit length. They also include bytes that are not
    // valid UTF-8, infinite and NaN values, and a climb to a directory with a rate of 1e-320. Each
    // must be refused with a message under 20000 characters.
    const std::vector<std::string> texts = {
        "[" + longName + "]\n" + longName + "=" + longName + "\n",
        "[EntreeAnalogique1]\nSource=Constante\nValeur=" + std::string(5000, '9') + "\n",
        "[EntreeAnalogique99999999999999999999]\n",
        "[]\n=\n[\n]\n",
        std::string("[EntreeAnalogique1]\nSource=Constante\nValeur=1\0\n", 46),
        "\xFF\xFE[\x80\x81]\n\xE9=\xE8\n",
        "[EntreeAnalogique1]\nSource=Sinus\nFrequence=1e308\nAmplitude=inf\nPhase=-nan\n",
        "[VoieNumerique1]\nSource=Fichier\nFichier=../../../../../../../../etc\nCadence=1e-320\n",
    };
    for (const std::string& text : texts) {
        const std::string message = Refusal(text);
        EXPECT_FALSE(message.empty()) << text.substr(0, 80);
        EXPECT_LT(message.size(), 20000u);
    }
    // Names are cut in messages.
    EXPECT_EQ(Refusal(texts[0]).find(longName), std::string::npos);
    // A file far too large to be a rig is refused before it is read.
    std::string big(2 << 20, ';');
    // The text is 2 << 20 bytes, which is 2 MiB, of ";". A file of comments like that would
    // otherwise read as the default rig, so this refusal comes from its size alone.
    EXPECT_NE(Refusal(big).find("trop grand"), std::string::npos);
}

TEST_F(RigFileTest, TheHelpPagesSerialPortExampleIsAGoodFile) {
    std::ifstream page(std::string(PEXARO_SOURCE_DIR) + "/resources/Aide/Docs/banc_virtuel.html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // The serial port example is the first <pre> block after the name="ports" anchor. It is taken
    // without its five-character tag.
    const size_t begin = html.find("<pre>", html.find("name=\"ports\""));
    const size_t end = html.find("</pre>", begin);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    Write("polhemus.bin", "0123");
    const TVirtualRig rig = TVirtualRig::ReadFile(Write("BancVirtuel.ini", html.substr(begin + 5, end - begin - 5)));
    EXPECT_TRUE(rig.SerialStream(2).Loop);
    // Looping over the four bytes "0123", Byte(5) wraps to index 1, which is '1'.
    EXPECT_EQ(rig.SerialStream(2).Byte(5), '1');
}

TEST_F(RigFileTest, TheHelpPagesExampleIsAGoodFile) {
    std::ifstream page(std::string(PEXARO_SOURCE_DIR) + "/resources/Aide/Docs/banc_virtuel.html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // The page's first <pre> block is the main example. With no "&" in it, no HTML entity needs
    // decoding before it is read.
    const size_t begin = html.find("<pre>"), end = html.find("</pre>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string example = html.substr(begin + 5, end - begin - 5);
    ASSERT_EQ(example.find('&'), std::string::npos);  // nothing to unescape
    // Manip holds the rig file and Sujet01 the recording, so the relative paths the example uses
    // can be found.
    std::filesystem::create_directory(Path("Manip"));
    std::filesystem::create_directory(Path("Sujet01"));
    WriteSauFile(Path("Sujet01/Session1_Essai3_EMG.sau"), std::vector<float>{0.1f, 0.2f});
    TVirtualRig rig = TVirtualRig::ReadFile(Write("Manip/BancVirtuel.ini", example));
    EXPECT_NEAR(rig.AnalogIn(3, 0.125), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.AnalogIn(4, 10)), 0.2f);
    rig.SetAnalogOut(1, 1.5);
    EXPECT_EQ(rig.AnalogIn(6, 0), 1.5);
    EXPECT_TRUE(rig.DigitalIn(1, 0.05));
    EXPECT_FALSE(rig.DigitalIn(1, 0.15));
    EXPECT_DOUBLE_EQ(rig.CounterRate(1), 500);
}

TEST_F(RigFileTest, AnEmptyFileIsTheDefaultRig) {
    // A comment and blank lines change nothing: input 1 keeps the default 1 Hz sine, at its 1 V
    // crest at 0.25 s.
    const TVirtualRig rig = TVirtualRig::ReadFile(Write("BancVirtuel.ini", "; rien\n\n"));
    EXPECT_NEAR(rig.AnalogIn(1, 0.25), 1.0, 1e-9);
}

}  // namespace
}  // namespace pexaro::test
