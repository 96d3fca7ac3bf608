// The serial peripherals' code: what each system changes in it, and the cases
// where two ports share the program. The whole code of each device is in the
// golden files serial_*.txt.

#include "core/codegen/serial_code.h"

#include "codegen_fixture.h"

namespace pexaro {
namespace {

using test::Count;
using test::Find;
using test::FindSequence;
using test::TLines;

// Builds the text of one PSERIE element for test documents; only the port number, name, device,
// mode, frequency, sensor count and baud rate vary, while buffer size 1000, 8 data bits, 1 stop
// bit and no parity stay fixed. The defaults (continuous mode, 100, one sensor, 19200) are what
// most cases below rely on.
std::string Port(int numero, const std::string& nom, const std::string& systeme, const std::string& mode = "Continu",
                 int frequence = 100, int capteurs = 1, int baudrate = 19200) {
    return "<PSERIE TAILLETAMPON=\"1000\" NUMERO=\"" + std::to_string(numero) + "\" NOM=\"" + nom + "\" SYSTEME=\"" +
           systeme + "\" BAUDRATE=\"" + std::to_string(baudrate) +
           "\" NBBITDATA=\"8\" NBBITSTOP=\"1\" PARITE=\"Sans\" FLUX=\"no handshake (DTR/DSR)\" MODE=\"" + mode +
           "\" FREQUENCE=\"" + std::to_string(frequence) + "\" NBCAPTEURS=\"" + std::to_string(capteurs) + "\"/>";
}

// Gives each test a whole generated program as lines, so serial code can be checked in place next
// to the includes and declarations around it.
class SerialCodeTest : public test::CodegenTest {
protected:
    // Puts the ports before one trial type "ST" in a test document and generates trial type 0 with
    // no callback. The feg value is the one the steps are derived from: the default 1000 with a
    // port at 100 gives a step of 10.
    TLines Generate(const std::string& ports, const std::string& system = "ADWINPRO", int version = 4,
                    int feg = 1000) {
        return GenerateProgramLines(Load(test::Document(ports + test::TrialType("ST"), "-10-10V", "SE", feg)), 0,
                                    Settings(system, version), nullptr);
    }
};

// One row per device and system: the program must hold every Present line somewhere and no Absent
// line.
struct TSystemCase {
    const char* Label;
    std::string Ports;
    const char* System;
    int Version;
    TLines Present;  // each line somewhere in the program
    TLines Absent;
};

// Each device once per system family, so a form used on the wrong family shows up as a missing or
// stray line.
TEST_F(SerialCodeTest, EachSystemGetsItsFamilysCallsAndIncludes) {
    // Include prefix shared by the device libraries; the rows add the file name that differs
    // between the Pro and Gold forms.
    const std::string lib = "#INCLUDE /opt/pexaro/Fonctions/Inf/";
    const TSystemCase cases[] = {
        {"ICE, Pro", Port(1, "PS1", "ICE"), "ADWINPRO", 4,
         {"#INCLUDE ADWPEXT.INC", lib + "ConvIEEE754SendICE.INC", "rs_reset(1)", "rs_init(1,1,19200,0,8,0,0)"},
         {}},
        {"ICE, Gold", Port(1, "PS1", "ICE"), "ADWINGOLD", 5,
         {"#INCLUDE ADWGCAN.INC", lib + "ConvIEEE754SendICEGold.INC", "rs_reset()", "rs_init(1,19200,0,8,0,0)"},
         {"#INCLUDE ADWPEXT.INC"}},
        {"ICE, Gold II: the Gold forms, no system include", Port(2, "PS2", "ICE"), "ADWINGOLD II", 5,
         {lib + "ConvIEEE754SendICEGold.INC", "rs_reset()", "rs_init(2,19200,0,8,0,0)"},
         {"#INCLUDE ADWGCAN.INC", "#INCLUDE ADWPEXT.INC"}},
        {"ICE, Pro II: the Pro forms, no system include", Port(1, "PS1", "ICE"), "ADWINPRO II", 5,
         {lib + "ConvIEEE754SendICE.INC", "rs_reset(1)", "rs_init(1,1,19200,0,8,0,0)"},
         {"#INCLUDE ADWPEXT.INC"}},
        {"tablet, Gold", Port(1, "PS1", "SummaGrid IV"), "ADWINGOLD", 5,
         {lib + "SummaGridIV.INC", "rs_init(1,19200,0,8,0,0)", "error=write_fifo(1,27) 'ESC", "  error=read_fifo(1)"},
         {}},
        {"tablet, Pro II Old Cards", Port(1, "PS1", "SummaGrid IV"), "ADWINPRO II Old Cards", 5,
         {lib + "SummaGridIV.INC", "rs_init(1,1,19200,0,8,0,0)", "error=write_fifo(1,1,27) 'ESC"},
         {}},
        {"Bird, Pro", Port(1, "B", "Bird"), "ADWINPRO", 4,
         {lib + "FOB.INC", "rs_init(1,1,19200,0,8,0,0)", "error_FOB_1 = write_fifo(1,1,63)"},
         {}},
        {"Bird, Gold II: opened and stopped in the Gold form", Port(1, "B", "Bird"), "ADWINGOLD II", 5,
         {lib + "FOBGold.INC", "rs_init(1,19200,0,8,0,0)", "error_FOB_1 = write_fifo(1,63)"},
         {}},
        {"Polhemus, Gold", Port(2, "T", "Polhemus", "Continu (120,60,40,30 Hz)", 60, 2), "ADWINGOLD", 5,
         {"rs_init(2,19200,0,8,0,0)", "       octet_courant=read_fifo(2)", "error=write_fifo(2,99)  'c : fin mode continu"},
         {}},
        {"CODAmotion, Gold", Port(1, "C", "CODAmotion"), "ADWINGOLD", 5, {"  C_repSerial = read_fifo(1)"}, {}},
        {"CAN, Pro, version 4", Port(1, "C", "CODAmotion (CAN)"), "ADWINPRO", 4,
         {"INIT_CAN(1,1)", "SET_CAN_REG(1,1,6,0)", "fpar_80 = SET_CAN_BAUDRATE(1,1,1000000)", "EN_RECEIVE(1,1,2,2,0)",
          "IF (READ_MSG(1,1,2) = 2) THEN"},
         {"rs_reset(1)"}},
        {"CAN, Pro, version 5", Port(1, "C", "CODAmotion (CAN)"), "ADWINPRO", 5, {"IF (READ_MSG_CON(1,1,2) = 2) THEN"},
         {}},
        {"CAN, Gold, version 5", Port(2, "C", "CODAmotion (CAN)"), "ADWINGOLD", 5,
         {"INIT_CAN(2)", "SET_CAN_REG(2,7,0)", "fpar_80 = SET_CAN_BAUDRATE(2,1000000)", "EN_RECEIVE(2,2,2,0)",
          "IF (READ_MSG_CON(2,2) = 2) THEN"},
         {}},
        {"CAN, Gold II, version 4", Port(1, "C", "CODAmotion (CAN)"), "ADWINGOLD II", 4,
         {"INIT_CAN(1)", "IF (READ_MSG(1,2) = 2) THEN"},
         {}},
        {"BERGERLAHR: the system include alone", Port(1, "M", "BERGERLAHR"), "ADWINPRO", 4,
         {"#INCLUDE ADWPEXT.INC"},
         {"rs_reset(1)", "DIM M_X AS FLOAT"}},
    };
    // Each row is generated on its own, and its label prefixes every failure so a broken row can
    // be told apart.
    for (const TSystemCase& c : cases) {
        const TLines program = Generate(c.Ports, c.System, c.Version);
        for (const std::string& line : c.Present) EXPECT_GE(Find(program, line), 0) << c.Label << " : " << line;
        for (const std::string& line : c.Absent) EXPECT_EQ(Find(program, line), -1) << c.Label << " : " << line;
    }
}

// Two ports on one Pro module: the module reset and the system include must each appear only once.
TEST_F(SerialCodeTest, TwoPortsResetTheModuleOnceBeforeTheFirst) {
    const TLines p = Generate(Port(1, "PS1", "SummaGrid IV") + Port(2, "PS2", "ICE"));
    EXPECT_EQ(Count(p, "rs_reset(1)"), 1);
    EXPECT_EQ(Count(p, "#INCLUDE ADWPEXT.INC"), 1);
    const int reset = Find(p, "rs_reset(1)");
    // The reset sits right before the first port's set-up comment, so it is done before any port
    // is opened.
    EXPECT_EQ(p[static_cast<size_t>(reset + 1)], "'Init port serie SUMA");
    // The ICE port is opened after the tablet's whole set-up.
    EXPECT_GT(Find(p, "'Init port serie ICE"), Find(p, "acquisition_SUMMA_1 = 1"));
}

// The step is feg divided by the frequency: 1000 / 100 gives 10 for the tablet, and 1200 / 60
// gives 20 for the on-demand Polhemus.
TEST_F(SerialCodeTest, StepIsFegOverFrequency) {
    EXPECT_GE(Find(Generate(Port(1, "PS1", "SummaGrid IV", "A la demande", 100)),
                   "\tacquisition_SUMMA_1 = acquisition_SUMMA_1 + 10"),
              0);
    const TLines onDemand = Generate(Port(1, "T", "Polhemus", "A la demande", 60, 2), "ADWINPRO", 4, 1200);
    EXPECT_GE(Find(onDemand, "        error=write_fifo(1,1,80)'P : mode à la demande"), 0);
    EXPECT_GE(Find(onDemand, "     ACQUISITION_POLHEMUS_PORTSERIE_1=ACQUISITION_POLHEMUS_PORTSERIE_1 + 20'Mode à la demande"),
              0);
    // On demand, neither the continuous start command (67) nor the continuous stop command (99)
    // may be written.
    EXPECT_EQ(Find(onDemand, "error=write_fifo(1,1,67) 'C        : mode continu"), -1);
    EXPECT_EQ(Find(onDemand, "error=write_fifo(1,1,99)  'c : fin mode continu"), -1);
}

// The array holds six values per sensor, so two sensors give 12. The stream variables stop at the
// fourth sensor even when more sensors are announced.
TEST_F(SerialCodeTest, PolhemusDeclaresTheStreamsOfFourSensorsAtMost) {
    const TLines two = Generate(Port(1, "T", "Polhemus", "Continu (120,60,40,30 Hz)", 60, 2));
    EXPECT_GE(Find(two, "DIM coordonnees_fifo[12] as FLOAT"), 0);
    EXPECT_GE(Find(two, "DIM T_C2_THETAZ AS FLOAT"), 0);
    EXPECT_EQ(Find(two, "DIM T_C3_X AS FLOAT"), -1);
    EXPECT_GE(Find(two, "error=write_fifo(1,1,67) 'C        : mode continu"), 0);
    EXPECT_GE(Find(two, "     ACQUISITION_POLHEMUS_PORTSERIE_1=ACQUISITION_POLHEMUS_PORTSERIE_1 + 1'Mode continue"), 0);
    // The angles come about z, y, x.
    EXPECT_GE(FindSequence(two, {"        T_C2_X = coordonnees_fifo[7]", "        T_C2_Y = coordonnees_fifo[8]",
                                 "        T_C2_Z = coordonnees_fifo[9]", "        T_C2_THETAX = coordonnees_fifo[12]",
                                 "        T_C2_THETAY = coordonnees_fifo[11]", "        T_C2_THETAZ = coordonnees_fifo[10]"}),
              0);

    // Six sensors: the loops and the array cover six, the streams four.
    const TLines six = Generate(Port(1, "T", "Polhemus", "Continu (120,60,40,30 Hz)", 60, 6));
    // Six sensors give 6 × 6 = 36 slots and a loop to 6, but streams are declared only up to C4.
    EXPECT_GE(Find(six, "DIM coordonnees_fifo[36] as FLOAT"), 0);
    EXPECT_GE(Find(six, "FOR i=1 TO 6"), 0);
    EXPECT_GE(Find(six, "DIM T_C4_X AS FLOAT"), 0);
    EXPECT_EQ(Find(six, "DIM T_C5_X AS FLOAT"), -1);
}

// The buffer is 27 bytes per sensor plus 2, with 109 as the floor: 1 sensor gives 29, raised to
// 109; 3 gives 83, raised to 109; 4 gives 110; 6 gives 164.
TEST_F(SerialCodeTest, PolhemusReceiveBufferHoldsTheWholeRecordSetAndNeverOverflows) {
    // 27 bytes per sensor and CR LF; the classic 109 bytes as long as they suffice.
    EXPECT_EQ(PolhemusBufferSize(1), 109);
    EXPECT_EQ(PolhemusBufferSize(3), 109);
    EXPECT_EQ(PolhemusBufferSize(4), 110);
    EXPECT_EQ(PolhemusBufferSize(6), 164);
    const TLines four = Generate(Port(1, "T", "Polhemus", "Continu (120,60,40,30 Hz)", 30, 4));
    // The declared receive buffer uses the computed size, and the index wraps back to 1 past that
    // same bound.
    EXPECT_GE(Find(four, "DIM Tampon_ps_1[110] as SHORT"), 0);
    // A byte beyond the buffer starts it again; CR LF is looked for once two bytes are in.
    EXPECT_GE(FindSequence(four, {"          IF (indice_ps_1>110) THEN indice_ps_1=1",
                                  "          Tampon_ps_1[indice_ps_1]=octet_courant", "          inc(indice_ps_1)",
                                  "          IF (indice_ps_1>2) THEN"}),
              0);
    // A sensor number out of the announced ones is not decoded.
    EXPECT_GE(Find(four, "           IF ((num_capteur>=0) and (num_capteur<4)) THEN"), 0);
}

// When a read finds nothing, the loop counter is reset and empty reads are counted. After more
// than 10000 of them the counter is set to 64, so the event is given back rather than waited on
// forever.
TEST_F(SerialCodeTest, OnDemandPolhemusGivesTheEventBackWhenTheTrackerIsSilent) {
    const TLines p = Generate(Port(1, "T", "Polhemus", "A la demande", 60, 1));
    EXPECT_GE(FindSequence(p, {"        ELSE", "   \t\t    compteur_de_boucle=1", "          inc(lectures_vides)",
                               "          IF (lectures_vides>10000) THEN compteur_de_boucle=64", "        ENDIF"}),
              0);
}

// Three markers fill 10 values: marker k has X at 3k − 1 and Z at 3k + 1, so marker 2's X is at 5
// and marker 3's Z is at 10. Each value is divided by 100.0, and the frame is complete when the
// counter reaches 11.
TEST_F(SerialCodeTest, CodaMotionFrameOfThreeMarkers) {
    const TLines p = Generate(Port(1, "C", "CODAmotion", "Continu", 200, 3));
    EXPECT_GE(Find(p, "DIM C_values[10] AS LONG"), 0);
    EXPECT_GE(Find(p, "        IF(C_valuesCounter = 11) THEN"), 0);
    EXPECT_GE(Find(p, "          C_C2_X = C_values[5]/100.0"), 0);
    EXPECT_GE(Find(p, "          C_C3_Z = C_values[10]/100.0"), 0);
}

// Two CAN ports in one program declare frameID only once. Each port keeps its own marker bound, 2
// for CA and 3 for CB, so markers beyond the announced count are not stored.
TEST_F(SerialCodeTest, CanPortsShareFrameIdAndStoreOnlyAnnouncedMarkers) {
    const TLines p = Generate(Port(1, "CA", "CODAmotion (CAN)", "Continu", 200, 2) +
                              Port(2, "CB", "CODAmotion (CAN)", "Continu", 200, 3),
                              "ADWINPRO", 5);
    EXPECT_EQ(Count(p, "DIM frameID AS LONG"), 1);
    EXPECT_GE(Find(p, "  IF ((CA_currentMarkerIndex >= 1) AND (CA_currentMarkerIndex <= 2)) THEN"), 0);
    EXPECT_GE(Find(p, "  IF ((CB_currentMarkerIndex >= 1) AND (CB_currentMarkerIndex <= 3)) THEN"), 0);
    // The closing comment carries the port number, here port 2.
    EXPECT_GE(Find(p, "REM ***FIN acquisition frame CODAmotion (CAN) n°2"), 0);
}

// Shared names are declared once per program, whatever mix of devices uses them.
TEST_F(SerialCodeTest, NamesThePortsShareAreDeclaredOnce) {
    // The tablet and a Polhemus both use "error"; two Polhemus share "i" and one
    // array as large as the larger tracker needs.
    const TLines tablet = Generate(Port(1, "PS1", "SummaGrid IV") + Port(2, "T", "Polhemus", "A la demande", 60, 2));
    // With the tablet present, error is declared once as LONG, and the Polhemus SHORT declaration
    // does not appear at all.
    EXPECT_EQ(Count(tablet, "DIM error AS LONG"), 1);
    EXPECT_EQ(Count(tablet, "DIM error as SHORT"), 0);
    const TLines trackers = Generate(Port(1, "T", "Polhemus", "A la demande", 60, 2) +
                                     Port(2, "U", "Polhemus", "A la demande", 60, 3));
    EXPECT_EQ(Count(trackers, "DIM error as SHORT"), 1);
    EXPECT_EQ(Count(trackers, "DIM i AS INTEGER"), 1);
    // The shared array takes the larger tracker's size: 3 sensors × 6 = 18.
    EXPECT_EQ(Count(trackers, "DIM coordonnees_fifo[18] as FLOAT"), 1);
}

}  // namespace
}  // namespace pexaro
