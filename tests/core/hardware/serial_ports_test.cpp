/*
 * Tests the serial-port editing flow. A TSerialPortForm is switched on or loaded from a PSERIE
 * element, shaped by ApplyDevicePreset and FollowMode, then written back by ApplySerialPort or
 * removed by SwitchSerialPortOff. The document has one analog input and a trial type whose
 * function binds port streams such as PS1_X, so the tests can see which bindings and recorded
 * channels follow a rename, a type change or a deletion. A recording expander placed in the
 * TChannelContext shows whether an edit asked for instances to be regenerated. Every refused form
 * must throw EPexaro with its exact message and leave the saved bytes unchanged.
 */
#include "core/hardware/serial_ports.h"

#include "core/base/error.h"
#include "hardware_fixture.h"

namespace pexaro {
namespace {

using test::Attributes;
using test::Bloc;
using test::Fonction;
using TAttributes = std::map<std::string, std::string>;

// Builds a complete PSERIE element with fixed line settings; only the fields a test varies are
// parameters, given as stored text.
std::string Port(int numero, const std::string& nom, const std::string& systeme, const std::string& mode,
                 const std::string& frequence, const std::string& capteurs) {
    return "<PSERIE TAILLETAMPON=\"1000\" NUMERO=\"" + std::to_string(numero) + "\" NOM=\"" + nom + "\" SYSTEME=\"" +
           systeme + "\" BAUDRATE=\"115200\" NBBITDATA=\"8\" NBBITSTOP=\"1\" PARITE=\"Sans\" "
           "FLUX=\"no handshake (DTR/DSR)\" MODE=\"" + mode + "\" FREQUENCE=\"" + frequence + "\" NBCAPTEURS=\"" +
           capteurs + "\"/>";
}

// A Bird on port 1, nothing on port 2, and a trial type that uses its streams.
std::string PortDocument(const std::string& ports) {
    // The NORMAL block, at index 1, holds the only function. Its inputs mix PS1_X and PS1_TEMPS,
    // PS1_C1_X (which no port edit in these tests changes) and the analog input EAN1. PS1_X is
    // also the only recorded channel.
    const std::string st = "<ST NOM=\"T1\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Bloc("DEBUT", "") +
                           Bloc("NORMAL", "",
                                Fonction("T", "suivi",
                                         "<ENTREE NOM=\"PS1_X\"/><ENTREE NOM=\"PS1_TEMPS\"/><ENTREE NOM=\"PS1_C1_X\"/>"
                                         "<ENTREE NOM=\"EAN1\"/>")) +
                           Bloc("FIN", "") + "<LISTECANAUXENREG NOMCANAL=\"PS1_X\"/></ST>";
    // The trailing 1000 is the FEG that the frequency checks and presets read back.
    return test::MinimalDocument(
        "<EAN FE=\"1000\" GAIN=\"1\" NOM=\"EAN1\" NUMERO=\"1\" UNITE=\"V\" TAILLETAMPON=\"1000\" AMIN=\"-10\" "
        "AMAX=\"10\" UMIN=\"-10\" UMAX=\"10\"/>" + ports + st,
        1000);
}

class SerialPortsTest : public ::testing::Test {
protected:
    // Each load replaces the document and re-attaches the expander, so every case in a loop starts
    // from the same state.
    void Load(const std::string& ports) {
        doc.LoadFromBytes(PortDocument(ports), "d.dcm");
        context.Expander = &expander;
    }
    TXMLROOTType Root() { return doc.Root(); }
    std::vector<std::string> Inputs() {
        std::vector<std::string> out;
        // Bound input names of the single function, in document order; an unbound input shows as
        // "".
        for (TXMLBindingType b : Root().ST().Items(0).BLOC().Items(1).FONCTION().Items(0).ENTREE())
            out.push_back(b.NOM());
        return out;
    }
    std::vector<std::string> Recorded() {
        std::vector<std::string> out;
        for (TXMLListeCanauxEnregVisuType e : Root().ST().Items(0).LISTECANAUXENREG()) out.push_back(e.NOMCANAL());
        return out;
    }
    // The form of a port switched on and given a type, as the user leaves it.
    TSerialPortForm Chosen(int port, const std::string& device) {
        // Switching on names the port first; the preset then sets every control from the type and
        // the document's current FEG.
        TSerialPortForm f;
        SwitchOnForm(f, port);
        ApplyDevicePreset(f, device, Root().EXPERIENCE().FEG());
        return f;
    }

    TXMLDocument doc;
    test::TRecordingExpander expander;
    TChannelContext context;
};

// Which controls a type leaves changeable, and what it shows.
std::string Shown(const TPortControl& c) {
    return c.Text + (c.Enabled ? "" : " (grisé)") + (c.Free ? " (libre)" : "");
}
std::vector<std::string> Shown(const TSerialPortForm& f) {
    return {Shown(f.Rate), Shown(f.DataBits), Shown(f.StopBits), Shown(f.Parity), Shown(f.Flow),
            Shown(f.Mode), Shown(f.Frequency), Shown(f.Sensors)};
}

struct TPresetCase {
    const char* Device;
    std::vector<std::string> Controls;  // rate, data, stop, parity, flow, mode, frequency, sensors
};

// Each form first gets the CAN preset, which disables every line control. A type that then shows
// those controls enabled, such as Polhemus with an enabled "115200", proves the preset resets them
// before setting its own.
TEST(SerialPresetTest, EachTypeResetsThenSetsItsControls) {
    const TPresetCase cases[] = {
        {"Polhemus",
         {"115200", "8", "1", "Sans", "no handshake (DTR/DSR)", "Continu (120,60,40,30 Hz)", "120 (grisé)", "1"}},
        {"ICE",
         {"115200", "8", "1", "Sans", "no handshake (DTR/DSR)", "A la demande (grisé)", "100 (libre)", "1 (grisé)"}},
        {"Bird",
         {"115200", "8", "1", "Sans", "no handshake (DTR/DSR)", "A la demande (grisé)", "100 (grisé) (libre)",
          "1 (grisé)"}},
        {"SummaGrid IV",
         {"19200", "8", "1", "Sans", "no handshake (DTR/DSR)", "A la demande (grisé)", "100 (libre)", "1 (grisé)"}},
        {"BERGERLAHR",
         {"9600", "7", "1", "Paire", "no handshake (DTR/DSR)", "Continu (120,60,40,30 Hz) (grisé)",
          "1500 (grisé) (libre)", "1 (grisé)"}},
        {"CODAmotion",
         {"115200", "8", "1", "Sans", "no handshake (DTR/DSR)", "Continu (grisé)", "1500 (libre)", "1"}},
        {"CODAmotion (CAN)",
         {"1000000 (grisé)", "8 (grisé)", "1 (grisé)", "Sans (grisé)", "no handshake (DTR/DSR) (grisé)",
          "Continu (grisé)", "1500 (libre)", "1 (libre)"}},
    };
    for (const TPresetCase& c : cases) {
        // Every type starts from the reset, whatever the previous one had changed.
        TSerialPortForm f;
        ApplyDevicePreset(f, "CODAmotion (CAN)", 1500);
        ApplyDevicePreset(f, c.Device, 1500);
        EXPECT_EQ(f.Type.Text, c.Device);
        EXPECT_EQ(Shown(f), c.Controls) << c.Device;
    }
}

// The warning depends on the port number: port 1 asks for 15 kHz and port 2 for 10 kHz, while
// Polhemus gets an empty text.
TEST(SerialPresetTest, OnlyTheCanTypeWarnsWithTheFrequencyItsPortNeeds) {
    EXPECT_EQ(DeviceWarning("Polhemus", 1), "");
    EXPECT_EQ(DeviceWarning("CODAmotion (CAN)", 1),
              "Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas de \n\r régler la "
              "fréquence d'échantillonnage globale à 15kHz ou plus.");
    EXPECT_EQ(DeviceWarning("CODAmotion (CAN)", 2),
              "Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas \n\rde régler la "
              "fréquence d'échantillonnage globale à 10kHz ou plus.");
}

// In continuous mode the frequency is taken from the list 120, 60, 40, 30 by sensor count and
// stays disabled, so 3 sensors give 40.
TEST(SerialPresetTest, ContinuousModeFrequencyFollowsTheSensors) {
    TSerialPortForm f;
    ApplyDevicePreset(f, "Polhemus", 1000);
    for (const auto& [sensors, frequency] : std::vector<std::pair<std::string, std::string>>{
             {"1", "120"}, {"2", "60"}, {"3", "40"}, {"4", "30"}}) {
        f.Sensors.Text = sensors;
        FollowMode(f);
        EXPECT_EQ(Shown(f.Frequency), frequency + " (grisé)");
    }
    f.Mode.Text = "A la demande";
    FollowMode(f);
    // Leaving continuous mode frees the frequency and keeps 30, the last continuous value.
    EXPECT_EQ(Shown(f.Frequency), "30 (libre)");
    f.Frequency.Text = "75";
    f.Sensors.Text = "2";
    FollowMode(f);
    // Once the mode is on demand, changing the sensor count no longer overwrites a typed
    // frequency.
    EXPECT_EQ(Shown(f.Frequency), "75 (libre)");
}

TEST_F(SerialPortsTest, SwitchingOnNamesThePortAndWritesNothing) {
    Load("");
    TSerialPortForm f;
    SwitchOnForm(f, 2);
    EXPECT_TRUE(f.Used);
    // The default name is PS followed by the port number, and no PSERIE element exists until the
    // form is applied.
    EXPECT_EQ(f.Nom, "PS2");
    EXPECT_TRUE(Root().PSERIE().Empty());
}

TEST_F(SerialPortsTest, ApplyWritesEveryAttributeAndPolhemusInContinuousModeStoresFrequency40For3Sensors) {
    Load("");
    TSerialPortForm f = Chosen(1, "Polhemus");
    f.Sensors.Text = "3";
    // With 3 sensors in continuous mode, FREQUENCE must be stored as 40, the third entry of the
    // list.
    FollowMode(f);
    ApplySerialPort(Root(), 1, f, context);
    ASSERT_EQ(Root().PSERIE().Count(), 1);
    // Attributes compares the whole attribute map, so an extra or missing attribute fails as well.
    EXPECT_EQ(Attributes(Root().PSERIE().Items(0)),
              (TAttributes{{"TAILLETAMPON", "1000"},
                           {"NUMERO", "1"},
                           {"NOM", "PS1"},
                           {"SYSTEME", "Polhemus"},
                           {"BAUDRATE", "115200"},
                           {"NBBITDATA", "8"},
                           {"NBBITSTOP", "1"},
                           {"PARITE", "Sans"},
                           {"FLUX", "no handshake (DTR/DSR)"},
                           {"MODE", "Continu (120,60,40,30 Hz)"},
                           {"FREQUENCE", "40"},
                           {"NBCAPTEURS", "3"}}));
    // A new port names no stream that was bound before: nothing to follow.
    EXPECT_TRUE(expander.calls.empty());
}

TEST_F(SerialPortsTest, RenamingABirdPortCarriesItsStreamReferences) {
    Load(Port(1, "PS1", "Bird", "A la demande", "100", "1"));
    TSerialPortForm f = LoadSerialPortForm(Root(), 1);
    f.Nom = "TRK";
    ApplySerialPort(Root(), 1, f, context);
    // Only the names that are Bird streams of the port follow the rename. PS1_C1_X and EAN1 are
    // left as they were.
    EXPECT_EQ(Inputs(), (std::vector<std::string>{"TRK_X", "TRK_TEMPS", "PS1_C1_X", "EAN1"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"TRK_X"}));
    ASSERT_EQ(Root().PSERIE().Count(), 1);
    EXPECT_EQ(Root().PSERIE().Items(0).NOM(), "TRK");
    // A rename changes bound names, so the instances that use them are passed to the expander.
    EXPECT_FALSE(expander.calls.empty());
}

TEST_F(SerialPortsTest, ANewTypeDropsTheStreamsItDoesNotHave) {
    Load(Port(1, "PS1", "Bird", "A la demande", "100", "1"));
    TSerialPortForm f = LoadSerialPortForm(Root(), 1);
    // Going from Bird to Polhemus keeps the name PS1 but changes the set of streams the port
    // offers.
    ApplyDevicePreset(f, "Polhemus", 1000);
    ApplySerialPort(Root(), 1, f, context);
    // PS1_TEMPS is a Polhemus stream too; PS1_X is not.
    EXPECT_EQ(Inputs(), (std::vector<std::string>{"", "PS1_TEMPS", "PS1_C1_X", "EAN1"}));
}

TEST_F(SerialPortsTest, ApplyingAnUnusedPortDeletesItWithoutTouchingTheTrialTypes) {
    Load(Port(1, "PS1", "Bird", "A la demande", "100", "1"));
    TSerialPortForm f = LoadSerialPortForm(Root(), 1);
    f.Used = false;
    // Clearing Used removes the element, but unlike SwitchSerialPortOff it leaves the bindings and
    // the expander alone.
    ApplySerialPort(Root(), 1, f, context);
    EXPECT_TRUE(Root().PSERIE().Empty());
    EXPECT_EQ(Inputs(), (std::vector<std::string>{"PS1_X", "PS1_TEMPS", "PS1_C1_X", "EAN1"}));
    EXPECT_TRUE(expander.calls.empty());
}

TEST_F(SerialPortsTest, SwitchingOffUnbindsTheStreamsAndDeletesThePort) {
    Load(Port(1, "PS1", "Bird", "A la demande", "100", "1") + Port(2, "PS2", "ICE", "A la demande", "100", "1"));
    // Switching off empties every binding of the port's streams and drops them from the recorded
    // list, then deletes port 1's element only.
    SwitchSerialPortOff(Root(), 1, context);
    EXPECT_EQ(Inputs(), (std::vector<std::string>{"", "", "PS1_C1_X", "EAN1"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{}));
    ASSERT_EQ(Root().PSERIE().Count(), 1);
    // The element left is port 2, identified by NUMERO.
    EXPECT_EQ(Root().PSERIE().Items(0).NUMERO(), 2);
    // A port without element: nothing to do.
    SwitchSerialPortOff(Root(), 1, context);
    EXPECT_EQ(Root().PSERIE().Count(), 1);
}

TEST_F(SerialPortsTest, LoadingShowsStoredValuesAndRestrictsByType) {
    Load(Port(1, "PS1", "Polhemus", "A la demande", "75", "6") +
         Port(2, "PS2", "Polhemus", "Continu (120,60,40,30 Hz)", "120", "3"));
    const TSerialPortForm one = LoadSerialPortForm(Root(), 1);
    EXPECT_TRUE(one.Used);
    EXPECT_EQ(Shown(one.Frequency), "75 (libre)");
    EXPECT_EQ(Shown(one.Sensors), "6 (libre)");
    // In the continuous mode the frequency is the entry of the sensors' position.
    const TSerialPortForm two = LoadSerialPortForm(Root(), 2);
    // The stored 120 is not shown: in continuous mode the frequency is recomputed from 3 sensors
    // as 40 and disabled.
    EXPECT_EQ(Shown(two.Frequency), "40 (grisé)");
    EXPECT_EQ(Shown(two.Sensors), "3");

    Load(Port(1, "PS1", "CODAmotion (CAN)", "Continu", "1000", "2") + Port(2, "X", "Bird", "A la demande", "100", "1"));
    // Loading keeps the stored line settings (115200, not the CAN preset's 1000000) and applies
    // only the type's enabled and free states.
    EXPECT_EQ(Shown(LoadSerialPortForm(Root(), 1)),
              (std::vector<std::string>{"115200 (grisé)", "8 (grisé)", "1 (grisé)", "Sans (grisé)",
                                        "no handshake (DTR/DSR) (grisé)", "Continu (grisé)", "1000 (libre)", "2"}));
    EXPECT_EQ(Shown(LoadSerialPortForm(Root(), 2)),
              (std::vector<std::string>{"115200", "8", "1", "Sans", "no handshake (DTR/DSR)",
                                        "A la demande (grisé)", "100 (grisé) (libre)", "1 (grisé)"}));
    EXPECT_FALSE(LoadSerialPortForm(Root(), 1).Type.Text.empty());
}

TEST_F(SerialPortsTest, StoredTextsOutsideTheListsLeaveThemWithoutChoice) {
    // Rate, flow and parity texts that are not in their lists load as empty, meaning no choice.
    // The frequency is free text and keeps 250.
    Load("<PSERIE TAILLETAMPON=\"1000\" NOM=\"PS2\" NUMERO=\"2\" SYSTEME=\"ICE\" BAUDRATE=\"9601\" FLUX=\"Aucun\" "
         "FREQUENCE=\"250\" MODE=\"ASCII\" NBBITDATA=\"8\" NBBITSTOP=\"1\" NBCAPTEURS=\"1\" PARITE=\"Aucune\"/>");
    const TSerialPortForm f = LoadSerialPortForm(Root(), 2);
    EXPECT_EQ(f.Rate.Text, "");
    EXPECT_EQ(f.Flow.Text, "");
    EXPECT_EQ(f.Parity.Text, "");
    EXPECT_EQ(f.Frequency.Text, "250");
    // Port 1 has no element here, so its form loads as unused.
    EXPECT_FALSE(LoadSerialPortForm(Root(), 1).Used);
    // Applying it as it is names the first list without choice; nothing changes.
    EXPECT_THROW(
        {
            try {
                // Validation names the first control with no choice, the rate, and throws before
                // writing anything, so FLUX still reads Aucun.
                ApplySerialPort(Root(), 2, f, context);
            } catch (const EPexaro& e) {
                EXPECT_STREQ(e.what(), "Choisissez une valeur de « Vitesse de transfert : » pour le port série 2.");
                throw;
            }
        },
        EPexaro);
    EXPECT_EQ(Root().PSERIE().Items(0).FLUX(), "Aucun");
}

TEST_F(SerialPortsTest, BadEntriesAreRefusedAndTheDocumentStaysAsItWas) {
    const struct {
        const char* Label;
        void (*Edit)(TSerialPortForm&);
        const char* Message;
    } cases[] = {
        {"frequency not an integer", [](TSerialPortForm& f) { f.Frequency.Text = "1O0"; },
         "'1O0' n'est pas une valeur entière correcte"},
        {"empty frequency", [](TSerialPortForm& f) { f.Frequency.Text = ""; },
         "'' n'est pas une valeur entière correcte"},
        {"sensors not an integer", [](TSerialPortForm& f) { f.Sensors.Text = "2.5"; },
         "'2.5' n'est pas une valeur entière correcte"},
        {"frequency above FEG", [](TSerialPortForm& f) { f.Frequency.Text = "5000"; },
         "La fréquence du port série 1 (5000 Hz) doit être comprise entre 1 Hz et la FEG (1000 Hz)."},
        {"frequency 0", [](TSerialPortForm& f) { f.Frequency.Text = "0"; },
         "La fréquence du port série 1 (0 Hz) doit être comprise entre 1 Hz et la FEG (1000 Hz)."},
        {"absurd sensor count", [](TSerialPortForm& f) { f.Sensors.Text = "99999999"; },
         "Le nombre de capteurs du port série 1 (99999999) doit être compris entre 1 et 127."},
        {"no sensor", [](TSerialPortForm& f) { f.Sensors.Text = "0"; },
         "Le nombre de capteurs du port série 1 (0) doit être compris entre 1 et 127."},
        {"no type", [](TSerialPortForm& f) { f.Type.Text = ""; },
         "Choisissez une valeur de « Type : » pour le port série 1."},
        {"empty name", [](TSerialPortForm& f) { f.Nom = ""; },
         "Le nom du port série 1 (\"\") doit commencer par une lettre et ne contenir que des lettres, des chiffres, "
         "\"_\" ou \".\" (32 caractères au plus) : il préfixe les noms de ses canaux."},
        {"name with a blank", [](TSerialPortForm& f) { f.Nom = "PS 1"; },
         "Le nom du port série 1 (\"PS 1\") doit commencer par une lettre et ne contenir que des lettres, des "
         "chiffres, \"_\" ou \".\" (32 caractères au plus) : il préfixe les noms de ses canaux."},
    };
    for (const auto& c : cases) {
        // Each case reloads the same SummaGrid IV port, so one refused edit cannot affect the next
        // case.
        Load(Port(1, "PS1", "SummaGrid IV", "A la demande", "100", "1"));
        const std::string before = doc.SaveToBytes();
        TSerialPortForm f = LoadSerialPortForm(Root(), 1);
        c.Edit(f);
        try {
            ApplySerialPort(Root(), 1, f, context);
            ADD_FAILURE() << c.Label << " : accepté";
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Label;
        }
        EXPECT_EQ(doc.SaveToBytes(), before) << c.Label;
    }
}

TEST_F(SerialPortsTest, TwoPortsMayNotGiveTheSameStreams) {
    Load(Port(1, "PS1", "Bird", "A la demande", "100", "1"));
    TSerialPortForm f = Chosen(2, "SummaGrid IV");
    // "ps1" differs from port 1's "PS1" only in case, yet it is refused as giving the same
    // streams, and no element is added.
    f.Nom = "ps1";
    EXPECT_THROW(ApplySerialPort(Root(), 2, f, context), EPexaro);
    EXPECT_EQ(Root().PSERIE().Count(), 1);
    f.Nom = "TAB";
    // The same form with a distinct name is accepted, which shows that the refusal came from the
    // name alone.
    ApplySerialPort(Root(), 2, f, context);
    EXPECT_EQ(Root().PSERIE().Count(), 2);
}

}  // namespace
}  // namespace pexaro
