/*
 * Tests BuildChannelInfo, which turns a document's channels into TInfoCanaux, a table of parallel
 * string columns indexed by row. Canint and Port write CANINT and PSERIE elements as XML text.
 * Build loads them into a minimal document and builds the table for a process count and slot. Row
 * joins one row's columns for compact comparison. The tests cover row order and columns, one row
 * per array element, the index base of each process slot, the streams of each serial device, and
 * the French refusals of counts, frequencies and parameter numbers.
 */
#include "core/base/error.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

// Writes every attribute the table reads; the buffer size defaults to 1000 when a test does not
// care.
std::string Canint(const std::string& name, const std::string& genre, const std::string& fenumpar, int size,
                   const std::string& format, int propag, int buffer = 1000) {
    return "<CANINT TAILLETAMPON=\"" + std::to_string(buffer) + "\" NOM=\"" + name + "\" GENRE=\"" + genre +
           "\" FENUMPAR=\"" + fenumpar + "\" TAILLE=\"" + std::to_string(size) + "\" FORMAT=\"" + format +
           "\" VALEUR=\"0\" PROPAG=\"" + std::to_string(propag) + "\"/>";
}

// Only the name, device, sensor count and frequency vary; the other port attributes are fixed.
std::string Port(const std::string& name, const std::string& device, int sensors, const std::string& frequency) {
    return "<PSERIE TAILLETAMPON=\"500\" BAUDRATE=\"9600\" FLUX=\"Aucun\" FREQUENCE=\"" + frequency +
           "\" MODE=\"Continu\" NBBITDATA=\"8\" NBBITSTOP=\"1\" NBCAPTEURS=\"" + std::to_string(sensors) +
           "\" NOM=\"" + name + "\" NUMERO=\"1\" PARITE=\"Aucune\" SYSTEME=\"" + device + "\"/>";
}

// One channel of each hardware kind; SNUM comes before ENUM in the text to show that row order
// follows the kind, not the file.
const std::string kHardware =
    "<EAN TAILLETAMPON=\"2000\" NOM=\"E1\" FE=\"250\" UNITE=\"V\" GAIN=\"1\" NUMERO=\"3\" AMIN=\"0\" AMAX=\"1\" "
    "UMIN=\"0\" UMAX=\"1\"/>"
    "<SAN TAILLETAMPON=\"1000\" NOM=\"S1\" FE=\"333.333333333333\" NUMERO=\"2\"/>"
    "<SNUM TAILLETAMPON=\"1000\" NOM=\"D2\" NUMERO=\"18\"/>"  // listed before ENUM in the file
    "<ENUM TAILLETAMPON=\"1000\" NOM=\"D1\" NUMERO=\"5\"/>";

// The defaults 1 and 1 build the table for the first slot of a single process.
TInfoCanaux Build(const std::string& content, int nbProcess = 1, int numProcess = 1) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(content), "d.dcm");
    return doc.Root().BuildChannelInfo(nbProcess, numProcess);
}

// One row rendered as "Name Index Divisor ValueType Direction InternalKind Propagate IsSerial IsArray ArrayInfo BufferSize".
std::string Row(const TInfoCanaux& t, size_t i) {
    // An empty InternalKind is shown as "-", so every column stays one space-separated word.
    return t.Name[i] + " " + t.Index[i] + " " + t.Divisor[i] + " " + t.ValueType[i] + " " + t.Direction[i] + " " +
           (t.InternalKind[i].empty() ? "-" : t.InternalKind[i]) + " " + t.Propagate[i] + " " + t.IsSerial[i] + " " +
           t.IsArray[i] + " " + t.ArrayInfo[i] + " " + t.BufferSize[i];
}

TEST(ChannelInfoTest, RowsFollowKindOrderWithTheirColumns) {
    const TInfoCanaux t = Build(kHardware + Canint("P", "PARAMETRE", "7", 1, "Flottant", 1) +
                                Canint("Q", "PARAMETRE", "8", 1, "Entier", 0) + Canint("C", "PUR", "100", 1, "Entier", 1));
    // Rows come in kind order EAN, SAN, ENUM, SNUM, then CANINT in file order, with indices from
    // 1. The divisor is the global 1000 Hz over the channel frequency: 250 Hz gives 4, 333.333 Hz
    // gives 3, and the CANINT frequency 100 gives 10. A parameter's FENUMPAR is its number and its
    // divisor is 1.
    const std::vector<std::string> expected = {
        "E1 1 4 float in - 0 0 0 0 2000",  "S1 2 3 float out - 0 0 0 0 1000",
        "D1 3 2 int in - 0 0 0 0 1000",    "D2 4 2 int out - 0 0 0 0 1000",
        "P 5 1 float canint PARAM 1 0 0 0 1000", "Q 6 1 int canint PARAM 0 0 0 0 1000",
        "C 7 10 int canint PUR 0 0 0 0 1000",  // PROPAG only counts for parameters
    };
    ASSERT_EQ(t.Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(t, i), expected[i]);
    // Number lists the hardware NUMERO values in row order; CANINT rows add none.
    EXPECT_EQ(t.Number, (std::vector<std::string>{"3", "2", "5", "18"}));
}

TEST(ChannelInfoTest, InternalArrayGivesARowPerElement) {
    // A size-3 array gives a head row "V", whose array info is 3, then V[1]..V[3] with their own
    // indices; 500 Hz gives divisor 2, and the buffer size 64 is kept on every row.
    const TInfoCanaux t = Build(Canint("V", "PUR", "500", 3, "Flottant", 0, 64));
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(Row(t, 0), "V 1 2 float canint PUR 0 0 1 3 64");
    EXPECT_EQ(Row(t, 1), "V[1] 2 2 float canint PUR 0 0 1 1 64");
    EXPECT_EQ(Row(t, 3), "V[3] 4 2 float canint PUR 0 0 1 3 64");
    EXPECT_TRUE(t.Number.empty());
}

TEST(ChannelInfoTest, IndexBaseComesFromTheProcessSlot) {
    struct TCase {
        int nb, num;
        const char* first;
    };
    // The first index of each table depends on the slot: 1 for 1/1, 41 for 2/2, 53 for 3/3 and 65
    // for 9/9.
    for (const TCase& c : {TCase{1, 1, "1"}, TCase{2, 2, "41"}, TCase{3, 3, "53"}, TCase{9, 9, "65"}}) {
        const TInfoCanaux t = Build(kHardware, c.nb, c.num);
        EXPECT_EQ(t.Index[0], c.first) << c.nb << "/" << c.num;
    }
}

TEST(ChannelInfoTest, SerialDevicesGiveTheirStreams) {
    struct TCase {
        const char* device;
        int sensors;
        std::vector<std::string> names;
    };
    // Polhemus gives six streams per sensor tagged C1, C2 plus one time stream. Bird gives the
    // same six untagged, so names repeat. SummaGrid gives X, Y and three buttons. CODAmotion gives
    // three per sensor plus a frame id. ICE and BERGERLAHR give none.
    const TCase cases[] = {
        {"Polhemus", 2,
         {"PS1_C1_X", "PS1_C1_Y", "PS1_C1_Z", "PS1_C1_THETAX", "PS1_C1_THETAY", "PS1_C1_THETAZ", "PS1_C2_X",
          "PS1_C2_Y", "PS1_C2_Z", "PS1_C2_THETAX", "PS1_C2_THETAY", "PS1_C2_THETAZ", "PS1_TEMPS"}},
        {"Bird", 2,
         {"PS1_X", "PS1_Y", "PS1_Z", "PS1_THETAX", "PS1_THETAY", "PS1_THETAZ", "PS1_X", "PS1_Y", "PS1_Z",
          "PS1_THETAX", "PS1_THETAY", "PS1_THETAZ", "PS1_TEMPS"}},
        {"SummaGrid IV", 1, {"PS1_X", "PS1_Y", "PS1_BOUTON1", "PS1_BOUTON2", "PS1_BOUTON3", "PS1_TEMPS"}},
        {"CODAmotion", 2, {"PS1_C1_X", "PS1_C1_Y", "PS1_C1_Z", "PS1_C2_X", "PS1_C2_Y", "PS1_C2_Z", "PS1_FRAMEID"}},
        {"CODAmotion (CAN)", 1, {"PS1_C1_X", "PS1_C1_Y", "PS1_C1_Z", "PS1_FRAMEID"}},
        {"ICE", 1, {}},
        {"BERGERLAHR", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const TInfoCanaux t = Build(Port("PS1", c.device, c.sensors, "100"));
        EXPECT_EQ(t.Name, c.names);
        for (int i = 0; i < t.Count(); ++i) {
            auto k = static_cast<size_t>(i);
            EXPECT_EQ(t.Direction[k], "in");
            EXPECT_EQ(t.IsSerial[k], "1");
            // Each port runs at 100 Hz, so every stream has divisor 1000 / 100 = 10 and the port's
            // buffer of 500.
            EXPECT_EQ(t.Divisor[k], "10");
            EXPECT_EQ(t.BufferSize[k], "500");
            EXPECT_EQ(t.ValueType[k], t.Name[k].find("BOUTON") != std::string::npos ? "int" : "float");
        }
    }
}

// A hand-edited sensor count would have the table, and the generated code, grow
// without bound.
TEST(ChannelInfoTest, SerialSensorCountsOutsideTheDevicesRangeAreRefused) {
    // The counts cover zero, a negative value, one past the limit and a value near the int
    // maximum.
    for (int sensors : {0, -3, 128, 2000000000}) {
        try {
            Build(Port("TRK", "CODAmotion", sensors, "100"));
            ADD_FAILURE() << sensors;
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), "Le nombre de capteurs du port série \"TRK\" (" + std::to_string(sensors) +
                                                 ") doit être compris entre 1 et 127.");
        }
    }
    // 127 sensors give 3 × 127 coordinates plus the frame id, 382 rows.
    EXPECT_EQ(Build(Port("TRK", "CODAmotion", 127, "100")).Count(), 3 * 127 + 1);
    // A device without streams does not use the count.
    EXPECT_EQ(Build(Port("L", "ICE", 0, "100")).Count(), 0);
}

TEST(ChannelInfoTest, ZeroFrequencyIsReportedWithTheChannelName) {
    try {
        // A SAN at 0 Hz would make the divisor undefined, so the build refuses it and names the
        // channel.
        Build("<SAN TAILLETAMPON=\"1000\" NOM=\"Moteur\" FE=\"0\" NUMERO=\"1\"/>");
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "La fréquence du canal \"Moteur\" manque (0 Hz).");
    }
    // Without digital channels their common frequency is never needed.
    EXPECT_EQ(Build("").Count(), 0);
}

// A parameter's number indexes the process's table: anything but a whole number
// from 1 to 64 is refused with the channel named.
TEST(ChannelInfoTest, ParameterNumbersOutsideTheTableAreRefused) {
    const std::string parameter = "<CANINT TAILLETAMPON=\"1000\" NOM=\"Seuil\" GENRE=\"PARAMETRE\" TAILLE=\"1\" "
                                  "FORMAT=\"Flottant\" VALEUR=\"0\" PROPAG=\"0\" FENUMPAR=\"";
    // "12.0" is accepted as a whole number, while a fraction, zero, a negative number, 65 and 1e40
    // are all refused.
    for (const char* number : {"1", "64", "12.0"}) EXPECT_EQ(Build(parameter + number + "\"/>").Count(), 1) << number;
    for (const char* number : {"0", "65", "2.5", "-3", "1e40"}) {
        try {
            Build(parameter + number + "\"/>");
            ADD_FAILURE() << number;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find("Le numéro du paramètre \"Seuil\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("doit être un entier entre 1 et 64."), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pexaro
