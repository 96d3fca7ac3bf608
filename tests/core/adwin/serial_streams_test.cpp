// Generated programs read their serial peripherals on the virtual ADwin: the rig's
// byte stream of a port goes through the generated reader and decoder into the
// port's data streams, and a stream that is garbage or absent neither faults the
// program nor holds its events.

#include <cstring>

#include "adwin_fixture.h"
#include "core/adwin/hardware_routines.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/xml_document.h"

namespace pexaro {
namespace {

using adbasic::TSystem;

std::string Port(const std::string& nom, const std::string& systeme, const std::string& mode, int frequence,
                 int capteurs) {
    return "<PSERIE TAILLETAMPON=\"1000\" NUMERO=\"1\" NOM=\"" + nom + "\" SYSTEME=\"" + systeme +
           "\" BAUDRATE=\"115200\" NBBITDATA=\"8\" NBBITSTOP=\"1\" PARITE=\"Sans\" FLUX=\"no handshake (DTR/DSR)\" "
           "MODE=\"" + mode + "\" FREQUENCE=\"" + std::to_string(frequence) + "\" NBCAPTEURS=\"" +
           std::to_string(capteurs) + "\"/>";
}

// One port, and an instance that copies two of its streams to FPar_10 and FPar_11
// when they are new, and counts the events in Par_10.
std::string Document(const std::string& port, const std::string& first, const std::string& second) {
    const std::string block = "ADBASICCODE1=\"\" ADBASICCODE2=\"\" DELPHICODE1=\"\" DELPHICODE2=\"\" PARAM1=\"\" "
                              "PARAM2=\"\" PARAM3=\"\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><EXPERIENCE FEG=\"1000\" NBSESSIONS=\"0\" NOM=\"E\">"
           "<DUMMYNODEEXPE/></EXPERIENCE><CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/>"
           "<CTRLESNUM FE=\"1000\"/><FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"1\" UseNOMSESSION=\"1\" "
           "UseNUMSESSION=\"1\" UseNUMESSAI=\"1\"/>" + port +
           "<ST NOM=\"ST\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><BLOC NOM=\"D\" GENRE=\"DEBUT\" " + block +
           "/><BLOC NOM=\"N\" GENRE=\"NORMAL\" " + block +
           "><FONCTION DUREE=\"0\" FICHIER=\"Copie\" GENRE=\"A\" TITRE=\"Copie\"><ADBASIC>"
           "<CODE TEXT=\"IF (Nouveau_" + first + " = 1) THEN FPar_10 = " + first + "\"/>"
           "<CODE TEXT=\"IF (Nouveau_" + second + " = 1) THEN FPar_11 = " + second + "\"/>"
           "<CODE TEXT=\"INC(Par_10)\"/></ADBASIC><PASCAL/></FONCTION></BLOC><BLOC NOM=\"F\" GENRE=\"FIN\" " +
           block + "/></ST></ROOT>\n";
}

// The events of a run: GLOBALDELAY = 10^9/(FEG * 3.3) makes 303030 cycles of the
// Pro II's 300 MHz, an event every 1.0101 ms.
int EventsIn(double seconds) { return static_cast<int>(seconds * 300e6 / 303030); }

// A float as the tracker sends it: IEEE 754 single, least significant byte first.
std::string FloatBytes(float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    return std::string(bytes, 4);
}

class SerialStreamTest : public test::TempDirTest {
protected:
    // Generates the document's program for the Pro II, runs it on a virtual Pro II
    // whose port 1 receives `bytes` (none: a silent port) for `seconds`.
    void Run(const std::string& document, const std::string& bytes, double seconds, bool loop = true) {
        errors.clear();
        TXMLDocument doc;
        doc.LoadFromBytes(document, "d.dcm");
        TGenerationSettings settings;
        settings.SystemType = "ADWINPRO II";
        settings.AdbasicVersion = 5;
        settings.AppDir = std::string(PEXARO_SOURCE_DIR) + "/resources/";
        settings.ExperimentDir = Dir();
        const std::vector<std::string> lines = GenerateProgramLines(doc.Root(), 0, settings, nullptr);

        auto rig = std::make_shared<adwin::TVirtualRig>();
        if (!bytes.empty()) {
            adwin::TSerialStream stream;
            stream.Bytes = std::make_shared<const std::string>(bytes);
            stream.Loop = loop;
            rig->SetSerialStream(1, stream);
        }
        const adbasic::TTarget target{TSystem::ProII, adbasic::TProcessor::T11};
        device = std::make_unique<adwin::TVirtualAdwin>(target, adwin::SystemRoutines(TSystem::ProII, rig));
        device->SetErrorHandler([this](const adwin::TAdwinError& e) { errors += e.Message + "\n"; });
        device->Boot("ADwin11.btl");
        ASSERT_TRUE(device->LoadProcessImage(test::CompileProgram(lines, 1, target), "ST.TB1"))
            << device->LastError().Message;
        ASSERT_TRUE(device->StartProcess(1));
        device->RunFor(seconds);
    }

    std::unique_ptr<adwin::TVirtualAdwin> device;
    std::string errors;
};

// The record set of a Polhemus with two sensors: "0", then per sensor its number
// and six floats (x, y, z and the angles about z, y, x), then CR LF.
std::string PolhemusRecords(const std::vector<std::vector<float>>& sensors) {
    std::string out;
    for (size_t m = 0; m < sensors.size(); ++m) {
        out += '0';
        out += static_cast<char>('1' + m);
        out += ' ';
        for (float v : sensors[m]) out += FloatBytes(v);
    }
    return out + "\r\n";
}

TEST_F(SerialStreamTest, PolhemusRecordsBecomeTheSensorsStreams) {
    const std::string records =
        PolhemusRecords({{1.5f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f}, {-4.5f, 5.25f, 6.0f, 45.0f, -60.0f, 75.5f}});
    Run(Document(Port("TRK", "Polhemus", "Continu (120,60,40,30 Hz)", 60, 2), "TRK_C1_Y", "TRK_C2_THETAZ"),
        records, 0.05);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(device->GetFPar(10), 2.0f);
    // The first angle sent is the one about z.
    EXPECT_EQ(device->GetFPar(11), 45.0f);
    EXPECT_EQ(device->GetPar(10), EventsIn(0.05));
}

TEST_F(SerialStreamTest, GarbageNeverWritesPastTheReceiveBuffer) {
    // No CR LF, ever: the reader starts its buffer again rather than run past it.
    Run(Document(Port("TRK", "Polhemus", "Continu (120,60,40,30 Hz)", 120, 1), "TRK_C1_X", "TRK_C1_Z"),
        std::string(1000, '0'), 0.2);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(device->GetPar(10), EventsIn(0.2));
    // A record set whose sensor number is none of the announced ones is not
    // decoded: sensor 9 would be read far past the buffer.
    Run(Document(Port("TRK", "Polhemus", "Continu (120,60,40,30 Hz)", 120, 1), "TRK_C1_X", "TRK_C1_Z"),
        PolhemusRecords({{1, 2, 3, 4, 5, 6}}).replace(1, 1, "9"), 0.1);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(device->GetPar(10), EventsIn(0.1));
    EXPECT_EQ(device->GetFPar(10), 0.0f);
}

TEST_F(SerialStreamTest, ASilentTrackerAskedOnDemandDoesNotHoldTheEvents) {
    Run(Document(Port("TRK", "Polhemus", "A la demande", 100, 1), "TRK_C1_X", "TRK_C1_Y"), "", 0.1);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(device->GetPar(10), EventsIn(0.1));
    EXPECT_EQ(device->GetFPar(10), 0.0f);
}

// The CODAmotion frame: 00h 80h, then the frame number and x, y, z of each
// marker as 16-bit values, low byte first, in hundredths.
TEST_F(SerialStreamTest, CodaMotionFramesBecomeTheMarkersStreams) {
    std::string frame("\x00\x80", 2);
    for (int16_t v : {int16_t{7}, int16_t{150}, int16_t{-250}, int16_t{1000}, int16_t{-1}, int16_t{2}, int16_t{3}}) {
        frame += static_cast<char>(v & 0xFF);
        frame += static_cast<char>((v >> 8) & 0xFF);
    }
    Run(Document(Port("CODA", "CODAmotion", "Continu", 200, 2), "CODA_C1_Y", "CODA_C2_X"), frame, 0.02, false);
    EXPECT_EQ(errors, "");
    EXPECT_FLOAT_EQ(device->GetFPar(10), -2.5f);
    EXPECT_FLOAT_EQ(device->GetFPar(11), -0.01f);
}

}  // namespace
}  // namespace pexaro
