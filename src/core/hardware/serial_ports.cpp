/*
 * Loads, edits and writes the PSERIE elements of the two serial ports for the port panel.
 * LoadSerialPortForm turns an element into a TSerialPortForm, and ApplyDevicePreset, FollowMode
 * and SwitchOnForm reshape that form as the user chooses. ApplySerialPort converts and checks
 * every control through Convert and Chosen, and checks the new stream names on the copy TableAfter
 * passes, before WritePort touches the document. After a write or a switch-off, the trial types'
 * references to the old port's streams (name + suffix) are renamed or removed through
 * ReplaceChannel, using a channel table built after the element changed.
 */
#include "core/hardware/serial_ports.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/hardware/channel_rules.h"
#include "core/model/channel_info.h"

namespace pexaro {

// Device names as shown and stored in SYSTEME; LoadSerialPortForm, ApplyDevicePreset,
// DeviceWarning and ReferredSuffixes compare against these exact texts, so renaming an entry needs
// the same change there.
const std::vector<std::string> kSerialDevices = {"Polhemus",     "ICE",        "Bird",
                                                 "SummaGrid IV", "BERGERLAHR", "CODAmotion",
                                                 "CODAmotion (CAN)"};
// Convert turns the chosen rate into an integer, so each entry must parse as one; "1000000" is the
// rate ApplyDevicePreset fixes for "CODAmotion (CAN)".
const std::vector<std::string> kSerialRates = {"115200", "57600", "38400", "19200", "9600",   "4800",
                                               "2400",   "1200",  "600",   "300",   "1000000"};
const std::vector<std::string> kSerialDataBits = {"8", "7", "6", "5"};
const std::vector<std::string> kSerialStopBits = {"1", "1.5", "2"};
const std::vector<std::string> kSerialParities = {"Sans", "Paire", "Impaire"};
const std::vector<std::string> kSerialFlows = {"no handshake (DTR/DSR)", "Hardware handshake (RTS/CTS)",
                                               "software handshake (Xon/Xoff)", "RS485"};
const std::vector<std::string> kSerialModes = {"Continu (120,60,40,30 Hz)", "A la demande", "Continu"};
// Paired by position with kSerialSensorCounts: FrequencyFromSensors maps the n-th sensor count to
// the n-th frequency ("3" gives "40"), so both lists must keep the same length and order.
const std::vector<std::string> kSerialFrequencies = {"120", "60", "40", "30"};
const std::vector<std::string> kSerialSensorCounts = {"1", "2", "3", "4"};
// Must equal the first entry of kSerialModes exactly, since modes are compared by text.
const char* const kContinuousMode = "Continu (120,60,40,30 Hz)";

namespace {

bool Listed(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::string PortLabel(int port) { return "port série " + IntToStr(port); }

void CheckPort(int port) {
    // Ports count from 1, so 0 or anything above kSerialPortCount is refused before the document
    // is read.
    if (port < 1 || port > kSerialPortCount)
        throw EPexaro("Le port série " + IntToStr(port) + " n'existe pas (ports 1 et 2).");
}

// The port's element, or a null one.
TXMLPSERIEType FindPort(TXMLROOTType root, int port) {
    // The first element with that NUMERO is returned, so a second element with the same number is
    // neither loaded nor removed here.
    for (TXMLPSERIEType p : root.PSERIE())
        if (p.NUMERO() == port) return p;
    return TXMLPSERIEType();
}

// The frequency entry at the sensors' position, when there is one.
void FrequencyFromSensors(TSerialPortForm& form) {
    // A sensor text that is no list entry, such as a stored "6", leaves the frequency text as it
    // was.
    const auto at = std::find(kSerialSensorCounts.begin(), kSerialSensorCounts.end(), form.Sensors.Text);
    if (at != kSerialSensorCounts.end()) form.Frequency.Text = kSerialFrequencies[at - kSerialSensorCounts.begin()];
}

// What "Appliquer" writes, every entry converted.
struct TPortValues {
    std::string Nom, Systeme, Parite, Flux, Mode;
    int Baudrate = 0, DataBits = 0, Frequence = 0, Capteurs = 0;
    double StopBits = 0;
};

const std::string& Chosen(const TPortControl& c, const std::vector<std::string>& list, const char* label, int port) {
    // Only an exact list entry passes, so the empty text LoadSerialPortForm leaves for an unknown
    // stored value is refused until the user picks an entry.
    if (!Listed(list, c.Text))
        throw EPexaro(std::string("Choisissez une valeur de « ") + label + " » pour le " + PortLabel(port) + ".");
    return c.Text;
}

// Name first, then the listed choices, then the two free numbers, whose StrToInt may throw its own
// conversion message; every check runs before any write.
TPortValues Convert(const TSerialPortForm& f, int port, int feg) {
    TPortValues v;
    v.Nom = f.Nom;
    // FilterChannelName alters a name with a leading digit, a forbidden character or too many
    // characters, so comparing the result with the original catches each of these, e.g. "1PS" or
    // "PS-1".
    if (v.Nom.empty() || FilterChannelName(v.Nom) != v.Nom)
        throw EPexaro("Le nom du " + PortLabel(port) + " (\"" + v.Nom +
                      "\") doit commencer par une lettre et ne contenir que des lettres, des chiffres, \"_\" ou "
                      "\".\" (" + IntToStr(kMaxChannelNameLength) + " caractères au plus) : il préfixe les noms "
                      "de ses canaux.");
    v.Systeme = Chosen(f.Type, kSerialDevices, "Type :", port);
    v.Baudrate = StrToInt(Chosen(f.Rate, kSerialRates, "Vitesse de transfert :", port));
    v.DataBits = StrToInt(Chosen(f.DataBits, kSerialDataBits, "Nombre de bits de données :", port));
    v.StopBits = StrToFloat(Chosen(f.StopBits, kSerialStopBits, "Nombre de bits de stop :", port));
    v.Parite = Chosen(f.Parity, kSerialParities, "Parité :", port);
    v.Flux = Chosen(f.Flow, kSerialFlows, "Flux :", port);
    v.Mode = Chosen(f.Mode, kSerialModes, "Mode :", port);
    v.Frequence = StrToInt(f.Frequency.Text);
    v.Capteurs = StrToInt(f.Sensors.Text);
    // A step of at least one event: the generated code reads the port every
    // FEG / frequency events.
    if (v.Frequence < 1 || v.Frequence > feg)
        throw EPexaro("La fréquence du " + PortLabel(port) + " (" + IntToStr(v.Frequence) +
                      " Hz) doit être comprise entre 1 Hz et la FEG (" + IntToStr(feg) + " Hz).");
    if (v.Capteurs < 1 || v.Capteurs > kMaxSerialSensors)
        throw EPexaro("Le nombre de capteurs du " + PortLabel(port) + " (" + IntToStr(v.Capteurs) +
                      ") doit être compris entre 1 et " + IntToStr(kMaxSerialSensors) + ".");
    return v;
}

// Deletes the port's element and, with values, appends the new one; gives the
// old element's name and device ("" without element).
void WritePort(TXMLROOTType root, int port, const TPortValues* v, std::string& oldName, std::string& oldDevice,
               int& oldSensors) {
    // The three outputs are left untouched when there is no element, so callers must start them
    // empty; ApplySerialPort relies on oldName staying "" in that case.
    TXMLPSERIEType old = FindPort(root, port);
    if (!old.IsNull()) {
        // An element a hand edit left incomplete is replaced all the same.
        oldName = old.HasAttribute("NOM") ? old.NOM() : std::string();
        oldDevice = old.HasAttribute("SYSTEME") ? old.SYSTEME() : std::string();
        // A missing NBCAPTEURS counts as one sensor, as in SwitchSerialPortOff.
        oldSensors = old.HasAttribute("NBCAPTEURS") ? old.NBCAPTEURS() : 1;
        root.PSERIE().Remove(old);
    }
    // A null v only deletes, which is how an unused port is cleared.
    if (!v) return;
    TXMLPSERIEType p = root.PSERIE().Add();
    p.SetNUMERO(port);
    p.SetNOM(v->Nom);
    p.SetSYSTEME(v->Systeme);
    p.SetBAUDRATE(v->Baudrate);
    p.SetNBBITDATA(v->DataBits);
    p.SetNBBITSTOP(v->StopBits);
    p.SetPARITE(v->Parite);
    p.SetFLUX(v->Flux);
    p.SetMODE(v->Mode);
    p.SetFREQUENCE(v->Frequence);
    p.SetNBCAPTEURS(v->Capteurs);
}

// The stream suffixes a port of that device and sensor count may have been
// referred to by: the sensor-numbered devices at least up to four sensors.
std::vector<std::string> ReferredSuffixes(const std::string& device, int sensors) {
    // Bird is asked for one sensor's suffixes; any other device for at least four, so with 2
    // stored sensors the references to the streams of a third and fourth sensor are reached as
    // well.
    return SerialStreamSuffixes(device, device == "Bird" ? 1 : std::max(sensors, 4));
}

}  // namespace

TSerialPortForm LoadSerialPortForm(TXMLROOTType root, int port) {
    CheckPort(port);
    TSerialPortForm f;
    TXMLPSERIEType p = FindPort(root, port);
    // Without an element the default form is returned: Used false, every control empty, enabled
    // and not free.
    if (p.IsNull()) return f;
    f.Used = true;
    f.Nom = p.NOM();
    const auto listed = [](const std::vector<std::string>& list, const std::string& text) {
        // An unlisted stored text becomes an empty, enabled, non-free entry, so the user has to
        // choose again.
        return TPortControl{Listed(list, text) ? text : std::string(), true, false};
    };
    f.Type = listed(kSerialDevices, p.SYSTEME());
    f.Rate = listed(kSerialRates, IntToStr(p.BAUDRATE()));
    f.DataBits = listed(kSerialDataBits, IntToStr(p.NBBITDATA()));
    f.StopBits = listed(kSerialStopBits, FloatToStr(p.NBBITSTOP()));
    f.Parity = listed(kSerialParities, p.PARITE());
    f.Flow = listed(kSerialFlows, p.FLUX());
    f.Mode = listed(kSerialModes, p.MODE());
    const std::string sensors = IntToStr(p.NBCAPTEURS());
    // The sensor count is shown even when unlisted, and then becomes free so that the panel can
    // display it.
    f.Sensors = TPortControl{sensors, true, !Listed(kSerialSensorCounts, sensors)};
    const std::string frequency = IntToStr(RoundHalfEven(p.FREQUENCE()));
    // In the continuous mode the frequency is locked and replaced by the entry at the sensors'
    // position, so a different stored frequency is overwritten on load whenever the sensor count
    // is listed.
    if (f.Mode.Text == kContinuousMode) {
        f.Frequency = TPortControl{frequency, false, false};
        FrequencyFromSensors(f);
    } else {
        f.Frequency = TPortControl{frequency, true, true};
    }

    // The device overrides apply after the mode: ICE shows "A la demande" whatever was stored, and
    // Bird locks sensors, mode and frequency. The reference stays valid because f.Type is not
    // reassigned below.
    const std::string& device = f.Type.Text;
    if (device == "ICE") {
        f.Mode = TPortControl{"A la demande", false, false};
        f.Frequency.Enabled = true;
        f.Frequency.Free = true;
        f.Sensors.Enabled = false;
    } else if (device == "Bird") {
        f.Sensors.Enabled = f.Mode.Enabled = f.Frequency.Enabled = false;
    } else if (device == "SummaGrid IV") {
        f.Sensors.Enabled = f.Mode.Enabled = false;
    } else if (device == "CODAmotion") {
        f.Mode.Enabled = false;
        f.Frequency.Enabled = f.Sensors.Enabled = true;
    } else if (device == "CODAmotion (CAN)") {
        f.Rate.Enabled = f.Mode.Enabled = f.Flow.Enabled = f.Parity.Enabled = false;
        f.StopBits.Enabled = f.DataBits.Enabled = false;
        f.Frequency.Enabled = f.Sensors.Enabled = true;
    }
    return f;
}

void ApplyDevicePreset(TSerialPortForm& f, const std::string& device, int feg) {
    // Every control is first reset to the same defaults, then the device's branch changes them; a
    // device outside the branches keeps the defaults, with mode, frequency and sensors locked.
    f.Type.Text = device;
    f.Rate = {"115200", true, false};
    f.DataBits = {"8", true, false};
    f.StopBits = {"1", true, false};
    f.Parity = {"Sans", true, false};
    f.Flow = {"no handshake (DTR/DSR)", true, false};
    f.Mode = {kContinuousMode, false, false};
    f.Frequency = {"120", false, false};
    f.Sensors = {"1", false, false};
    // FEG as text, used by BERGERLAHR and both CODAmotion devices, whose frequency follows it.
    const std::string fe = IntToStr(feg);
    if (device == "Polhemus") {
        f.Mode.Enabled = f.Sensors.Enabled = true;
    } else if (device == "ICE") {
        f.Mode.Text = "A la demande";
        f.Frequency = {"100", true, true};
    } else if (device == "Bird") {
        f.Mode.Text = "A la demande";
        f.Frequency = {"100", false, true};
    } else if (device == "SummaGrid IV") {
        f.Rate.Text = "19200";
        f.Mode.Text = "A la demande";
        f.Frequency = {"100", true, true};
    } else if (device == "BERGERLAHR") {
        f.Rate.Text = "9600";
        f.DataBits.Text = "7";
        f.Parity.Text = "Paire";
        f.Frequency = {fe, false, true};
    } else if (device == "CODAmotion") {
        f.Mode.Text = "Continu";
        f.Sensors.Enabled = true;
        f.Frequency = {fe, true, true};
    } else if (device == "CODAmotion (CAN)") {
        f.Mode.Text = "Continu";
        f.Frequency = {fe, true, true};
        f.Sensors = {"1", true, true};
        f.Rate = {"1000000", false, false};
        f.Flow.Enabled = f.Parity.Enabled = f.StopBits.Enabled = f.DataBits.Enabled = false;
    }
}

std::string DeviceWarning(const std::string& device, int port) {
    // Only "CODAmotion (CAN)" warns: port 1 asks for 15 kHz and any other port for 10 kHz.
    if (device != "CODAmotion (CAN)") return "";
    if (port == 1)
        return "Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas de \n\r régler "
               "la fréquence d'échantillonnage globale à 15kHz ou plus.";
    return "Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas \n\rde régler la "
           "fréquence d'échantillonnage globale à 10kHz ou plus.";
}

void FollowMode(TSerialPortForm& f) {
    // Called after a change of mode or sensors; the frequency is locked in the continuous mode and
    // free in every other.
    if (f.Mode.Text == kContinuousMode) {
        f.Frequency.Enabled = f.Frequency.Free = false;
        FrequencyFromSensors(f);
    } else {
        f.Frequency.Enabled = f.Frequency.Free = true;
    }
}

void SwitchOnForm(TSerialPortForm& f, int port) {
    // The other controls are left as they are.
    f.Used = true;
    f.Nom = "PS" + IntToStr(port);
}

void ApplySerialPort(TXMLROOTType root, int port, const TSerialPortForm& form, const TChannelContext& context) {
    CheckPort(port);
    std::string oldName, oldDevice;
    int oldSensors = 0;
    // An unused port is only deleted; no reference in the trial types is touched.
    if (!form.Used) {
        WritePort(root, port, nullptr, oldName, oldDevice, oldSensors);
        return;
    }
    // Conversion comes first so that a refusal leaves the document unchanged.
    const TPortValues v = Convert(form, port, root.EXPERIENCE().FEG());
    // The new port's streams must be names no other channel has.
    const TInfoCanaux after = TableAfter(root, context, [&](TXMLROOTType copy) {
        std::string n, d;
        int s = 0;
        WritePort(copy, port, &v, n, d, s);
    });
    // Each stream of the new device and sensor count, named port name + suffix, must be free in
    // the table of the edited copy.
    for (const std::string& suffix : SerialStreamSuffixes(v.Systeme, v.Capteurs)) CheckNameFree(after, v.Nom + suffix);

    WritePort(root, port, &v, oldName, oldDevice, oldSensors);
    // A port that had no element, or an element without NOM, has no references to follow.
    if (oldName.empty()) return;
    // References to the old port follow the new name; those to a stream the new
    // port no longer has (another device, fewer sensors) are removed rather than
    // left naming a variable no program declares.
    const TInfoCanaux info = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    const std::vector<std::string> kept = SerialStreamSuffixes(v.Systeme, v.Capteurs);
    // The kept suffixes come first, then the old device's suffixes the new port lacks, each once;
    // a kept suffix renames oldName + suffix to the new name + suffix, any other one maps to "",
    // which removes the reference.
    std::vector<std::string> suffixes = kept;
    for (const std::string& suffix : ReferredSuffixes(oldDevice, oldSensors))
        if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) suffixes.push_back(suffix);
    for (const std::string& suffix : suffixes) {
        const bool stays = std::find(kept.begin(), kept.end(), suffix) != kept.end();
        root.ST().ReplaceChannel(oldName + suffix, stays ? v.Nom + suffix : std::string(), info, "",
                                 context.Expander);
    }
}

void SwitchSerialPortOff(TXMLROOTType root, int port, const TChannelContext& context) {
    CheckPort(port);
    TXMLPSERIEType p = FindPort(root, port);
    if (p.IsNull()) return;
    const std::string name = p.NOM(), device = p.SYSTEME();
    // A missing NBCAPTEURS counts as one sensor, as in WritePort.
    const int sensors = p.HasAttribute("NBCAPTEURS") ? p.NBCAPTEURS() : 1;
    // The table is built without the port: a port that lost its frequency can
    // still be switched off.
    root.PSERIE().Remove(p);
    const TInfoCanaux info = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    // Every suffix the old device may have been referred to by is replaced with "", removing those
    // references.
    for (const std::string& suffix : ReferredSuffixes(device, sensors))
        root.ST().ReplaceChannel(name + suffix, "", info, "", context.Expander);
}

}  // namespace pexaro
