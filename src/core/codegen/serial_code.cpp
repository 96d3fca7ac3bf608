/*
 * Generates the program text that opens one serial or CAN port, configures the device behind it
 * and reads it at each event. EmitSerialCode looks up the system's family, packs the lists, the
 * port element and the port's names into a TPort, and hands it to one emitter chosen by the port's
 * SYSTEME text. Each emitter appends to the shared TProgramLists: library includes, declarations,
 * LOWINIT lines, EVENT lines, FINISH lines and, for Polhemus, two subroutines. Several ports are
 * emitted in turn into the same lists, so lines any port may repeat (the module reset, library
 * includes, shared variables, the Polhemus coordinate array) are added only if the lists do not
 * hold them yet. Reset is called before a port's rs_init line, so the single reset line precedes
 * every serial init that follows it.
 */
#include "core/codegen/serial_code.h"

#include <algorithm>
#include <string_view>

#include "core/base/convert.h"
#include "core/system/system_traits.h"

namespace pexaro {

namespace {

// Stream suffixes in a fixed order, positions then angles; the Polhemus remapping below indexes
// into this order, so it must not be reordered.
const char* const kSixAxes[] = {"_X", "_Y", "_Z", "_THETAX", "_THETAY", "_THETAZ"};
const char* const kThreeAxes[] = {"_X", "_Y", "_Z"};
// Appended after a stream name to set its _TEMPS variable: the generated expression adds the timer
// difference since IN_TIMER, scaled by 25*10^(-9), to temps.
const char* const kTimeStamp = " = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)";

// Empty reads the on-demand Polhemus reader waits for an answer within one
// event (about 10 ms on the hardware) before it gives the event back.
const char* const kPolhemusPatience = "10000";

// A REM banner line, for example Stars(3) gives "REM ***"; callers pass fixed positive counts.
std::string Stars(int m) { return "REM " + std::string(static_cast<size_t>(m), '*'); }

// Finds `line` as a whole line only, by matching it with its CR LF either at the very start of the
// text or right after another CR LF, so "rs_reset(1)" is not found inside a longer line that
// merely ends with it; this relies on Text() ending every line with "\r\n".
bool HasLine(const TLineList& list, std::string_view line) {
    const std::string_view text = list.Text();
    const std::string whole = std::string(line) + "\r\n";
    if (text.substr(0, whole.size()) == whole) return true;
    return text.find("\r\n" + whole) != std::string_view::npos;
}

// Maps the parity label to the rs_init code; the comparison is exact, and any other label gives an
// empty string, which leaves that rs_init argument empty.
std::string ParityCode(const std::string& parity) {
    if (parity == "Sans") return "0";
    if (parity == "Paire") return "1";
    if (parity == "Impaire") return "2";
    return "";
}

// Exact comparisons: 1, 1.5 and 2 are exact in binary, so a stored value of 1.5 matches; any other
// value gives an empty argument.
std::string StopBitCode(double stopBits) {
    if (stopBits == 1) return "0";
    if (stopBits == 1.5) return "1";
    if (stopBits == 2) return "2";
    return "";
}

// The labels must match character for character, including case; anything else gives an empty
// argument.
std::string HandshakeCode(const std::string& flow) {
    if (flow == "no handshake (DTR/DSR)") return "0";
    if (flow == "Hardware handshake (RTS/CTS)") return "1";
    if (flow == "software handshake (Xon/Xoff)") return "2";
    if (flow == "RS485") return "3";
    return "";
}

// What every branch shares: the port's names, its family's call forms and the
// lists it writes to.
struct TPort {
    // TPort holds references to the lists and context, so it must not outlive the EmitSerialCode
    // call that built it.
    TProgramLists& L;
    TXMLPSERIEType Element;
    const TSerialCodeContext& Context;
    bool Gold;
    // As filled in by EmitSerialCode: N is the port's NOM, used to name the streams; n is the port
    // NUMERO as text, used to name per-port variables and in every call; K is the sensor count as
    // text, and Sensors the same count as a number.
    std::string N, n, K;
    int Sensors;

    // "(1," + n on the Pro family, "(" + n on the Gold family: the serial and CAN
    // calls of the Pro family name the module first.
    std::string Open() const { return Gold ? "(" + n : "(1," + n; }

    // For example, on the Pro family with port 2 at 9600 baud, "Sans", 8 data bits, 1 stop bit and
    // "no handshake (DTR/DSR)", this gives "rs_init(1,2,9600,0,8,0,0)".
    std::string InitLine() const {
        return "rs_init" + Open() + "," + IntToStr(Element.BAUDRATE()) + "," + ParityCode(Element.PARITE()) + "," +
               IntToStr(Element.NBBITDATA()) + "," + StopBitCode(Element.NBBITSTOP()) + "," +
               HandshakeCode(Element.FLUX()) + ")";
    }

    // The serial module is reset once, before the first port is opened.
    void Reset() const {
        const char* line = Gold ? "rs_reset()" : "rs_reset(1)";
        // Only the first port adds the reset; since every serial emitter calls Reset before
        // pushing its own rs_init line, the reset comes before all of them in LOWINIT.
        if (!HasLine(L.LowInit, line)) L.LowInit.push_back(line);
    }

    // Adds the include of `file` from the library directory, followed by a blank line; when the
    // include line is already present both lines are skipped, so two ports of one device type
    // include the file once.
    void Library(const char* file) const {
        const std::string line = "#INCLUDE " + Context.LibraryDir + file;
        if (HasLine(L.Library, line)) return;
        L.Library.push_back(line);
        L.Library.push_back("");
    }

    // Names the ports share: a second port does not declare them again.
    void DeclareShared(const std::string& name, const std::string& line) const {
        // The first device to declare the name fixes its type; a later port finds it under any of
        // these three types and declares nothing, even if it would have chosen another type.
        for (const char* type : {" AS LONG", " AS SHORT", " AS INTEGER"})
            if (L.HasDeclaration("DIM " + name + type)) return;
        L.Declare(line);
    }

    // The events between two acquisitions.
    std::string Step() const {
        // Rounds Feg/frequency half to even, with a floor of 1: at Feg 1000, 60 Hz gives 16.67, so
        // 17 events; 400 Hz gives 2.5, so 2; 5000 Hz gives 0.2, so 0, raised to 1. The test below
        // also sends NaN, zero and negative frequencies to "1".
        const double frequency = Element.FREQUENCE();
        if (!(frequency > 0)) return "1";  // the channel table refuses such a port first
        return IntToStr(std::max(1LL, RoundHalfEven(Context.Feg / frequency)));
    }
};

// The ICE port only gets its conversion library and an opened port here; the periodic sending for
// an ICE port is emitted by AddIceTransferCode.
void Ice(const TPort& p) {
    p.Library(p.Gold ? "ConvIEEE754SendICEGold.INC" : "ConvIEEE754SendICE.INC");
    p.Reset();
    p.L.LowInit.push_back("'Init port serie ICE");
    p.L.LowInit.push_back(p.InitLine());
}

// Configures the tablet once in LOWINIT by writing escape sequences byte by byte, then drains its
// FIFO and zeroes the streams; at each acquisition event it calls Call_ReadSUMMA and, when that
// returns 255, sets the position, the three button streams and their flags.
void SummaGrid(const TPort& p) {
    TProgramLists& l = p.L;
    const std::string& N = p.N;
    const std::string& n = p.n;
    // The five streams that get both a value variable and a Nouveau_ flag; _TEMPS is handled
    // separately because it has no flag.
    const char* const streams[] = {"_X", "_Y", "_BOUTON1", "_BOUTON2", "_BOUTON3"};
    p.Library("SummaGridIV.INC");
    p.Reset();
    l.LowInit.push_back("'Init port serie SUMA");
    l.LowInit.push_back(p.InitLine());

    // Named after the port number, so two tablets on different ports keep separate switch states.
    l.Declare("DIM SUMMA_SWITCHES_", n, " AS LONG");
    p.DeclareShared("error", "DIM error AS LONG");
    for (const char* s : streams) l.Declare("DIM ", N, s, " AS FLOAT");
    for (const char* s : streams) l.Declare("DIM Nouveau_", N, s, " AS LONG");
    l.Declare("DIM ", N, "_TEMPS AS FLOAT");
    l.Declare("DIM acquisition_SUMMA_", n, " AS FLOAT");

    // Every W call writes one byte: on the Pro family at port 3, W(",27) 'ESC") adds
    // "error=write_fifo(1,3,27) 'ESC".
    const std::string w = "error=write_fifo" + p.Open();
    const auto W = [&](const char* tail) { l.LowInit.Add(w, tail); };
    l.LowInit.push_back("'Initialisation de la Tablette");
    l.LowInit.push_back("'Mode binaire : <ESC>MB");
    W(",27) 'ESC");
    W(",77) 'M");
    W(",66) 'B");
    for (const char* line : {"'Résolution : <ESC>Cn", "'       n       |     resolution", "'-------------------------------- ",
                             "' 1 (ASCII 49)  |   100 lignes/cm **", "' 3 (ASCII 50)  |   400 lignes/cm",
                             "' B (ASCII 66)  |   800 lignes/cm"})
        l.LowInit.push_back(line);
    W(",27)   'ESC");
    W(",67)   'C");
    // 48+k sends the ASCII digit k; here 1, the row marked ** in the table pushed above.
    W(",48+1) 'n");
    for (const char* line : {"'Relocate origin : <ESC>Fn", "'       n       |     origine", "'-------------------------------- ",
                             "' 0 (ASCII 48)  |   bas/gauche**", "' 1 (ASCII 49)  |   à definir", "' 2 (ASCII 50)  |   centre",
                             "' 3 (ASCII 51)  |   haut/gauche", "' 4 (ASCII 52)  |   bas/droite", "' 5 (ASCII 53)  |   haut/droite"})
        l.LowInit.push_back(line);
    W(",27)   'ESC");
    W(",70)   'F");
    W(",48+0) 'n");
    l.LowInit.push_back("'Always transmit : <ESC>W1");
    W(",27) 'ESC");
    W(",87) 'W");
    W(",49) '1");
    l.LowInit.push_back("'Report mode : <ESC>M3");
    W(",27) 'ESC");
    W(",77) 'M");
    W(",51) '3");
    l.LowInit.push_back("'Vide la FIFO");
    // Reads until read_fifo returns -1, so bytes left in the FIFO before the configuration do not
    // reach the first acquisition.
    l.LowInit.push_back("do");
    l.LowInit.Add("  error=read_fifo", p.Open(), ")");
    l.LowInit.push_back("until (error = -1)");
    for (const char* s : {"_X", "_Y", "_BOUTON1", "_BOUTON2", "_BOUTON3", "_TEMPS"}) l.LowInit.Add(N, s, " =0");
    l.LowInit.Add("acquisition_SUMMA_", n, " = 1");

    // All flags are cleared at the start of every event, so a flag is 1 only on the event in which
    // a record was read.
    for (const char* s : streams) l.Event.Add("Nouveau_", N, s, " = 0");
    l.Event.Add("IF (index=acquisition_SUMMA_", n, ") THEN");
    // Only a return of 255 updates the buttons and flags; otherwise the streams keep their last
    // values and the flags stay 0.
    l.Event.Add("\tIF (Call_ReadSUMMA(", N, "_X,", N, "_Y,SUMMA_SWITCHES_", n, ",", n, ") = 255) then");
    for (const char* b : {"1", "2", "3"}) l.Event.Add("\t\t", N, "_BOUTON", b, " = 0");
    // Each button is set only when the switch code equals its number, so at most one button is 1
    // per record.
    for (const char* b : {"1", "2", "3"})
        l.Event.Add("\t\tif (SUMMA_SWITCHES_", n, " = ", b, ") then ", N, "_BOUTON", b, " = 1");
    l.Event.Add("\t\tNouveau_", N, "_X = 1");
    for (const char* s : {"_Y", "_BOUTON1", "_BOUTON2", "_BOUTON3"}) l.Event.Add("  \tNouveau_", N, s, " = 1");
    l.Event.push_back("\tENDIF");
    // The counter moves on whether or not the read succeeded, so reads stay at a fixed spacing of
    // Step() events.
    l.Event.Add("\tacquisition_SUMMA_", n, " = acquisition_SUMMA_", n, " + ", p.Step());
    l.Event.push_back("ENDIF");
    // Outside the IF: the timestamp is refreshed on every event, not just on acquisition events.
    l.Event.Add(N, "_TEMPS", kTimeStamp);
}

// Emits SUB Call_Lecture_fifo_n, which reads up to 64 bytes per pass into Tampon_ps_n at
// indice_ps_n and sets fin_trame_n to 1 as soon as the last two stored bytes are 13 then 10. In
// continuous mode an empty FIFO ends the call at once. In on-demand mode an empty read restarts
// the loop so that it keeps waiting, until kPolhemusPatience empty reads have been counted.
void PolhemusReader(const TPort& p, bool continuous, const std::string& size) {
    TLineList& s = p.L.Subroutines;
    const std::string& n = p.n;
    const std::string buffer = "Tampon_ps_" + n, index = "indice_ps_" + n;
    s.push_back(Stars(38));
    s.push_back("REM ******** DEBUT Sous prog pour polhemus");
    s.Add("SUB Call_Lecture_fifo_", n, "()");
    s.push_back("");
    s.push_back("DIM compteur_de_boucle as INTEGER");
    s.push_back("DIM octet_courant as SHORT");
    s.push_back("DIM etat_fifo as SHORT");
    // Only the on-demand branch counts empty reads, so only it declares and zeroes the counter.
    if (!continuous) s.push_back("DIM lectures_vides as LONG");
    s.push_back("");
    for (const char* line : {"'DIM register_ps as INTEGER", "'register_ps=(XX_PARAM1_XX-1)*8+5",
                             "'etat_fifo=get_rs(XX_PARAM1_XX,register_ps) and 1", "'IF (etat_fifo<>0) THEN"})
        s.push_back(line);
    s.push_back("");
    if (!continuous) s.push_back("   lectures_vides=0");
    s.push_back("   FOR compteur_de_boucle=1 to 64");
    s.Add("       octet_courant=read_fifo", p.Open(), ")");
    s.push_back("\t\t    IF (octet_courant<>-1) THEN");
    // A record set longer than the buffer (a lost CR LF, a tracker with more
    // sensors than announced) starts again at the front rather than writing past it.
    s.Add("          IF (", index, ">", size, ") THEN ", index, "=1");
    s.Add("          ", buffer, "[", index, "]=octet_courant");
    s.Add("          inc(", index, ")");
    // The end test needs two stored bytes: after the third byte is stored the index is 4, and it
    // checks cells 3 (for 10) and 2 (for 13).
    s.Add("          IF (", index, ">2) THEN");
    s.Add("          IF ((", buffer, "[", index, "-1]=10) and (", buffer, "[", index, "-2]=13)) then");
    s.Add("             fin_trame_", n, "=1");
    // Setting the loop variable to 64 makes NEXT end the loop after this pass, so the record is
    // handed to the decoder before bytes of the next one are read.
    s.push_back("    \t  \t   compteur_de_boucle=64");
    s.push_back("   \t\t    ENDIF");
    s.push_back("          ENDIF");
    s.push_back("        ELSE");
    if (continuous) {
        s.push_back("   \t\t    compteur_de_boucle=64");
    } else {
        // Restarting at 1 means empty reads do not use up the 64 passes; only the patience count
        // below can end the wait.
        s.push_back("   \t\t    compteur_de_boucle=1");
        // A tracker that does not answer must not hold the event for ever.
        s.push_back("          inc(lectures_vides)");
        s.Add("          IF (lectures_vides>", kPolhemusPatience, ") THEN compteur_de_boucle=64");
    }
    s.push_back("        ENDIF");
    s.push_back("   NEXT compteur_de_boucle");
    s.push_back("'ENDIF");
    s.push_back("ENDSUB");
}

// Emits SUB Call_Calcul_x_y_z_ro_teta_phi_portserie_n, which first clears fin_trame_n and rewinds
// indice_ps_n for the next record set, then decodes the buffer only when its first byte is 48
// (ASCII '0'). Each of the K records is 27 bytes long; its sensor byte selects the slot, and six
// 4-byte little-endian IEEE 754 single floats are written to
// coordonnees_fifo[6*sensor+1..6*sensor+6].
void PolhemusDecoder(const TPort& p) {
    TLineList& s = p.L.Subroutines;
    const std::string& n = p.n;
    const std::string buffer = "Tampon_ps_" + n;
    const std::string cell = "coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]";
    s.Add("SUB Call_Calcul_x_y_z_ro_teta_phi_portserie_", n, "()");
    s.push_back("DIM compteur_de_boucle_1,compteur_de_boucle_2 as INTEGER");
    s.push_back("DIM frac_calcul as INTEGER");
    s.push_back("DIM Dummy_calcul as INTEGER");
    s.push_back("DIM exposant_calcul,by0,by1,by2,by3,signe_calcul as INTEGER");
    s.push_back("DIM num_capteur AS SHORT");
    s.Add("    fin_trame_", n, "=0");
    s.Add("    indice_ps_", n, "=1");
    s.Add("    IF (", buffer, "[1]=48) THEN");
    s.Add("       FOR compteur_de_boucle_1=1 TO ", p.K);
    // The sensor byte is an ASCII digit counted from 1: byte 50 ('2') gives num_capteur 1.
    s.Add("           num_capteur = ", buffer, "[2+27*(compteur_de_boucle_1-1)] - 1 - 48");
    // The sensor number is a received byte: one that names no announced sensor
    // would read and write past both arrays.
    s.Add("           IF ((num_capteur>=0) and (num_capteur<", p.K, ")) THEN");
    s.push_back("           FOR compteur_de_boucle_2=0 to 5");
    for (int j = 0; j < 4; ++j)
        s.Add("               by", IntToStr(j), "=", buffer, "[27*num_capteur+", IntToStr(4 + j),
              "+4*compteur_de_boucle_2]");
    // Rebuilds the float by hand: frac is the 23 mantissa bits (by0, by1 and the low 7 bits of
    // by2), the exponent is the top bit of by2 plus twice the low 7 bits of by3, and the sign is
    // the top bit of by3.
    s.push_back("               frac_calcul=by0+256*by1+ (by2 and 127)*65536");
    s.push_back("               exposant_calcul=(by2 and 128)/128 + (by3 and 127)*2");
    s.Add("               ", cell, "=2^(exposant_calcul-127)*(frac_calcul/2^23+1)");
    s.push_back("               signe_calcul=(-1)^((by3 and 128)/128)");
    s.Add("               ", cell, "=", cell, "*signe_calcul");
    s.push_back("           NEXT compteur_de_boucle_2");
    s.push_back("           ENDIF");
    s.push_back("        NEXT compteur_de_boucle_1");
    s.push_back("    ENDIF");
    s.push_back("ENDSUB");
    s.push_back("REM ******** FIN Sous prog pour polhemus");
    s.push_back(Stars(36));
    s.push_back("");
}

// Every Polhemus decoder writes into coordonnees_fifo and its streams are copied
// out at once: one array, as large as the largest tracker needs, serves them all.
int SharedPolhemusSensors(const TXMLPSERIEType& port) {
    // Starts at 1 and scans every PSERIE sibling of this port, this port included: trackers with 2
    // and 4 sensors give 4, so the array has 24 cells.
    int most = 1;
    for (pugi::xml_node n : port.Node().parent().children("PSERIE")) {
        const TXMLPSERIEType other(n, port.Document());
        if (other.SYSTEME() == "Polhemus") most = std::max(most, other.NBCAPTEURS());
    }
    return most;
}

void Polhemus(const TPort& p) {
    TProgramLists& l = p.L;
    const std::string& N = p.N;
    const std::string& n = p.n;
    // Only this exact label selects continuous mode; any other MODE text gives on-demand
    // acquisition.
    const bool continuous = p.Element.MODE() == "Continu (120,60,40,30 Hz)";
    // At most four sensors get stream variables; the decoder still decodes all K records into
    // coordonnees_fifo.
    const int streamed = std::min(p.Sensors, 4);
    // 4 sensors give max(109, 110) = 110 cells; 2 sensors give 56, raised to 109.
    const std::string size = IntToStr(PolhemusBufferSize(p.Sensors));
    const std::string w = "error=write_fifo" + p.Open();

    p.Reset();
    l.LowInit.push_back("'Init port serie POLHEMUS");
    l.LowInit.push_back(p.InitLine());

    l.Declare(Stars(45));
    l.Declare("REM ******** DEBUT déclaration variables Polhemus");
    l.Declare("DIM Tampon_ps_", n, "[", size, "] as SHORT");
    l.Declare("DIM fin_trame_", n, " as SHORT");
    l.Declare("DIM indice_ps_", n, " as SHORT");
    // Every Polhemus port computes the same maximum, so each builds the identical line, and the
    // check below keeps a single declaration.
    const std::string shared = "DIM coordonnees_fifo[" + IntToStr(6LL * SharedPolhemusSensors(p.Element)) + "] as FLOAT";
    if (!l.HasDeclaration(shared)) l.Declare(shared);
    p.DeclareShared("error", "DIM error as SHORT");
    p.DeclareShared("i", "DIM i AS INTEGER");
    l.Declare("DIM ", N, "_TEMPS AS FLOAT");
    for (int k = 1; k <= streamed; ++k) {
        const std::string c = N + "_C" + IntToStr(k);
        for (const char* a : kSixAxes) l.Declare("DIM ", c, a, " AS FLOAT");
        for (const char* a : kSixAxes) l.Declare("DIM Nouveau_", c, a, " AS SHORT");
    }
    l.Declare("DIM ACQUISITION_POLHEMUS_PORTSERIE_", n, " AS SHORT");
    l.Declare("REM ******** FIN déclaration variables Polhemus");
    l.Declare(Stars(43));

    TLineList& i = l.LowInit;
    i.Add("indice_ps_", n, " = 1");
    i.Add("fin_trame_", n, " = 0");
    for (const char* line : {"'Envoie au polhemus des commandes :", "'O1,2,4", "'O2,2,4", "'O3,2,4", "'O4,2,4,1", "error=0"})
        i.push_back(line);
    // The generated loop sends "Oi,2,4" CR to each sensor i, adding ",1" before the CR on the last
    // one; 48+i is the ASCII digit i.
    i.Add("FOR i=1 TO ", p.K);
    i.Add("    ", w, ",79)\t'O\t: commande de config.");
    i.Add("    ", w, ",48+i)'Oi\t: capteur n°i");
    i.Add("    ", w, ",44)\t'Oi,");
    i.Add("    ", w, ",50)\t'Oi,2\t: positions x,y,z");
    i.Add("    ", w, ",44)\t'Oi,2,");
    i.Add("    ", w, ",52)\t'Oi,2,4\t: angles selon z,y,x");
    i.Add("\t IF (i=", p.K, ") THEN");
    i.Add("       ", w, ",44)\t'On,2,4,");
    i.Add("       ", w, ",49)\t'On,2,4,1 : CR+LF");
    i.push_back("    ENDIF");
    i.Add("    ", w, ",13)\t'On,2,4(,1)<>");
    i.push_back("NEXT i");
    for (const char* line : {"'Envoie au polhemus des commandes :", "'u", "'f", "'C"}) i.push_back(line);
    i.Add(w, ",117)  'u        : unité métrique");
    i.Add(w, ",102)  'f        : binaire");
    // The 'C' command is sent only in continuous mode; on-demand mode instead sends 'P' at each
    // acquisition event.
    if (continuous) i.Add(w, ",67) 'C        : mode continu");
    // A nonzero error left by the writes makes the init set error to 1 and exit.
    for (const char* line : {"IF (error<>0) THEN", "   error=1", "   exit", "ENDIF"}) i.push_back(line);
    for (int k = 1; k <= streamed; ++k)
        for (const char* a : kSixAxes) i.Add(N, "_C", IntToStr(k), a, " = 0");
    i.Add("ACQUISITION_POLHEMUS_PORTSERIE_", n, "=1");

    TLineList& e = l.Event;
    const std::string counter = "ACQUISITION_POLHEMUS_PORTSERIE_" + n;
    e.push_back(Stars(29));
    e.push_back("REM ***DEBUT acquisition polhemus");
    e.Add("IF (INDEX=", counter, ") THEN");
    if (!continuous) e.Add("        ", w, ",80)'P : mode à la demande");
    e.Add("     Call_lecture_fifo_", n, "()");
    // The flags are cleared only on acquisition events, so between two acquisitions they keep
    // their last value.
    for (int k = 1; k <= streamed; ++k)
        for (const char* a : kSixAxes) e.Add("     Nouveau_", N, "_C", IntToStr(k), a, " = 0");
    e.Add("     IF (fin_trame_", n, "=1) THEN");
    e.Add("        Call_Calcul_x_y_z_ro_teta_phi_portserie_", n, "()");
    // The angles come about z, y, x: the streams about x, y, z take them backwards.
    const int source[] = {1, 2, 3, 6, 5, 4};
    for (int k = 1; k <= streamed; ++k) {
        const int b = 6 * (k - 1);
        for (int a = 0; a < 6; ++a)
            e.Add("        ", N, "_C", IntToStr(k), kSixAxes[a], " = coordonnees_fifo[", IntToStr(b + source[a]), "]");
        for (const char* a : kSixAxes) e.Add("        Nouveau_", N, "_C", IntToStr(k), a, " = 1");
    }
    e.Add("        '", N, "_TEMPS", kTimeStamp);
    e.push_back("     ENDIF");
    e.Add("     ", N, "_TEMPS", kTimeStamp);
    // In continuous mode the reader runs at every event so no byte waits; on-demand mode asks for
    // a record every Step() events.
    if (continuous)
        e.Add("     ", counter, "=", counter, " + 1'Mode continue");
    else
        e.Add("     ", counter, "=", counter, " + ", p.Step(), "'Mode à la demande");
    e.push_back("ENDIF");
    e.push_back("REM ***FIN acquisition polhemus");
    e.push_back(Stars(27));

    // Continuous mode is stopped by sending 'c' at FINISH.
    if (continuous) l.Finish.Add(w, ",99)  'c : fin mode continu");

    // Both subroutines are named after the port number, so each Polhemus port gets its own pair.
    PolhemusReader(p, continuous, size);
    PolhemusDecoder(p);
}

// Declares six float streams with their flags, opens the port and calls InitFOB in LOWINIT; at
// each acquisition event it calls ReadFOB and raises the flags when it returns 255; FINISH writes
// one byte to end communication.
void Bird(const TPort& p) {
    TProgramLists& l = p.L;
    const std::string& N = p.N;
    const std::string& n = p.n;
    std::string a;
    // The argument list passed to both InitFOB and ReadFOB: with N "FOB1" and n "2" it is
    // "FOB1_X,FOB1_Y,FOB1_Z,FOB1_THETAX,FOB1_THETAY,FOB1_THETAZ,2".
    for (const char* axis : kSixAxes) a += N + axis + ",";
    a += n;
    const std::string counter = "ACQUISITION_FOB_PORTSERIE_" + n;

    l.Declare(Stars(43));
    l.Declare("REM ******** DEBUT déclaration variables Bird");
    for (const char* axis : kSixAxes) l.Declare("DIM ", N, axis, " AS FLOAT");
    l.Declare("DIM ", N, "_TEMPS AS FLOAT");
    for (const char* axis : kSixAxes) l.Declare("DIM Nouveau_", N, axis, " AS SHORT");
    l.Declare("DIM ", counter, " AS SHORT");
    l.Declare("DIM error_FOB_", n, " AS INTEGER");
    l.Declare("REM ******** FIN déclaration variables Bird");
    l.Declare(Stars(43));

    p.Library(p.Gold ? "FOBGold.INC" : "FOB.INC");

    p.Reset();
    l.LowInit.push_back("'Init port serie pour BIRD");
    l.LowInit.push_back(p.InitLine());
    l.LowInit.push_back("'Initialisation du FOB");
    l.LowInit.Add("InitFOB(", a, ")");
    l.LowInit.Add(counter, "=1");

    l.Event.push_back(Stars(29));
    l.Event.push_back("REM ***DEBUT acquisition Bird");
    for (const char* axis : kSixAxes) l.Event.Add("Nouveau_", N, axis, " = 0");
    l.Event.Add("IF (INDEX=", counter, ") THEN");
    l.Event.Add("  IF (ReadFOB(", a, ") = 255) THEN");
    for (const char* axis : kSixAxes) l.Event.Add("     Nouveau_", N, axis, " = 1");
    l.Event.push_back("  ENDIF");
    // The spacing is the expression FEG/100, evaluated by the generated program, not Step().
    l.Event.Add("  ", counter, " = ", counter, " + FEG/100");
    l.Event.push_back("ENDIF");
    l.Event.Add(N, "_TEMPS", kTimeStamp);
    l.Event.push_back(Stars(27));
    l.Event.push_back("REM ***FIN acquisition Bird");

    l.Finish.push_back("'Arrêt de la communication");
    l.Finish.Add("error_FOB_", n, " = write_fifo", p.Open(), ",63)");
}

// The markers' streams with their flags, then the frame number: the same for
// both CODAmotion units.
void DeclareMarkers(const TPort& p) {
    // Streams _C1 to _CK with X, Y, Z each; the flags are LONG here, unlike the SHORT flags of
    // Polhemus and Bird.
    for (int k = 1; k <= p.Sensors; ++k) {
        const std::string c = p.N + "_C" + IntToStr(k);
        for (const char* a : kThreeAxes) p.L.Declare("DIM ", c, a, " AS FLOAT");
        for (const char* a : kThreeAxes) p.L.Declare("DIM Nouveau_", c, a, " AS LONG");
    }
    p.L.Declare("DIM ", p.N, "_FRAMEID AS FLOAT");
}

// Reads every byte waiting at each event. Until a frame start is found, it keeps the last two
// bytes and starts a frame when 00h is followed by 80h; afterwards each pair of bytes, low byte
// first, forms a signed 16-bit value. A frame holds 3*Sensors+1 values: the frame number, then X,
// Y, Z per marker, scaled by 1/100. The counters are global, so a frame may be split across
// events.
void CodaMotion(const TPort& p) {
    TProgramLists& l = p.L;
    const std::string& N = p.N;
    const std::string read = "  " + N + "_repSerial = read_fifo" + p.Open() + ")";

    p.Reset();
    l.LowInit.push_back("'Init port serie CODAMOTION");
    l.LowInit.push_back(p.InitLine());
    l.LowInit.push_back("'Vidage tampons serie CODAmotion et inits");
    l.LowInit.push_back("DO");
    l.LowInit.push_back(read);
    l.LowInit.Add("UNTIL (", N, "_repSerial = -1)");
    l.LowInit.Add(N, "_frameStartFound = 0");
    l.LowInit.Add(N, "_byteCounter = 1");
    l.LowInit.Add(N, "_valuesCounter = 1");

    l.Declare(Stars(47));
    l.Declare("REM ******** DEBUT déclaration variables CODAmotion");
    // One frame number plus three coordinates per marker: 2 markers give 7 cells.
    l.Declare("DIM ", N, "_values[", IntToStr(3LL * p.Sensors + 1), "] AS LONG");
    l.Declare("DIM ", N, "_repSerial AS LONG");
    DeclareMarkers(p);
    l.Declare("DIM ", N, "_frameStartFound AS LONG");
    l.Declare("DIM ", N, "_dataSerial[2] AS LONG");
    l.Declare("DIM ", N, "_byteCounter AS LONG");
    l.Declare("DIM ", N, "_valuesCounter AS LONG");
    l.Declare("DIM ", N, "_signBit AS LONG");
    l.Declare("DIM ", N, "_frameSynchroCode[2] AS LONG");
    l.Declare("REM ******** FIN déclaration variables CODAmotion");
    l.Declare(Stars(45));

    TLineList& e = l.Event;
    const std::string value = N + "_values[" + N + "_valuesCounter]";
    e.push_back(Stars(37));
    e.push_back("REM ***DEBUT acquisition frame CODAmotion");
    e.push_back("DO");
    e.push_back(read);
    e.Add("  IF(", N, "_repSerial > -1) THEN");
    e.Add("    IF(", N, "_frameStartFound = 1) THEN");
    e.Add("      ", N, "_dataSerial[", N, "_byteCounter] = ", N, "_repSerial");
    e.Add("      INC(", N, "_byteCounter)");
    e.Add("      IF(", N, "_byteCounter = 3) THEN");
    e.Add("        ", N, "_byteCounter = 1");
    // The sign bit is taken off before the value is built and 32768 subtracted after, so high FFh,
    // low FEh gives 127*256+254-32768 = -2.
    e.Add("        ", N, "_signBit =  ", N, "_dataSerial[2] AND 10000000b");
    e.Add("        ", N, "_dataSerial[2] = ", N, "_dataSerial[2] AND 01111111b");
    e.Add("        ", value, " = shift_left(", N, "_dataSerial[2],8) + ", N, "_dataSerial[1]");
    e.Add("        IF(", N, "_signBit>0) THEN");
    e.Add("          ", value, " = ", value, " - 32768");
    e.push_back("        ENDIF");
    e.Add("        INC(", N, "_valuesCounter)");
    // The counter reaches 3*Sensors+2 just after the last value is stored (8 for 2 markers); the
    // frame is then copied out and the search for the next start begins.
    e.Add("        IF(", N, "_valuesCounter = ", IntToStr(3LL * p.Sensors + 2), ") THEN");
    e.Add("          ", N, "_frameStartFound = 0");
    e.Add("          ", N, "_valuesCounter = 1");
    e.Add("          ", N, "_frameID = ", N, "_values[1]");
    for (int k = 1; k <= p.Sensors; ++k) {
        const std::string c = N + "_C" + IntToStr(k);
        for (int a = 0; a < 3; ++a)
            e.Add("          ", c, kThreeAxes[a], " = ", N, "_values[", IntToStr(3LL * k - 1 + a), "]/100.0");
        for (const char* a : kThreeAxes) e.Add("          Nouveau_", c, a, " = 1");
    }
    e.push_back("        ENDIF");
    e.push_back("      ENDIF");
    e.push_back("    ELSE");
    // A two-byte shift register: cell 2 holds the previous byte and cell 1 the current one.
    e.Add("      ", N, "_frameSynchroCode[2] = ", N, "_frameSynchroCode[1]");
    e.Add("      ", N, "_frameSynchroCode[1] = ", N, "_repSerial");
    e.Add("      IF(", N, "_frameSynchroCode[1] = 80h) THEN");
    e.Add("        IF(", N, "_frameSynchroCode[2] = 00h) THEN");
    e.Add("          ", N, "_frameStartFound = 1");
    e.push_back("        ENDIF");
    e.push_back("      ENDIF");
    e.push_back("    ENDIF");
    e.push_back("  ENDIF");
    // Ends only when read_fifo returns -1, so each event empties the FIFO.
    e.Add("UNTIL (", N, "_repSerial = -1)");
    e.push_back("REM ***FIN acquisition frame CODAmotion");
    e.push_back(Stars(35));
}

// Each CAN message carries one marker: its index in the low 7 bits of byte 2, its visibility in
// the top bit, the frame number in byte 1 and X, Y, Z as signed 16-bit values, high byte first, in
// bytes 3 to 8. After each message every marker's stream is copied and flagged, including markers
// not in that message.
void CodaMotionCan(const TPort& p) {
    TProgramLists& l = p.L;
    const std::string& N = p.N;
    const std::string& n = p.n;
    const std::string marker = N + "_currentMarkerIndex";

    // frameID is a work variable shared by all CAN units, so only the first declares it.
    if (!l.HasDeclaration("DIM frameID AS LONG")) l.Declare("DIM frameID AS LONG");
    l.Declare(Stars(47));
    l.Declare("REM ******** DEBUT déclaration variables CODAmotion (CAN) n°", n);
    for (const char* a : {"_xValue", "_yValue", "_zValue", "_visibility"}) l.Declare("DIM ", N, a, "[", p.K, "] AS LONG");
    l.Declare("DIM ", marker, " AS LONG");
    DeclareMarkers(p);
    l.Declare("REM ******** FIN déclaration variables CODAmotion (CAN) n°", n);
    l.Declare(Stars(45));

    const std::string o = p.Open();
    l.LowInit.Add("INIT_CAN", o, ")");
    l.LowInit.Add("SET_CAN_REG", o, ",6,0)");
    l.LowInit.Add("SET_CAN_REG", o, ",7,0)");
    l.LowInit.Add("fpar_80 = SET_CAN_BAUDRATE", o, ",1000000)");
    l.LowInit.push_back("'Reception de message ID 2 dans message objet 2, ID normal (pas étendu)");
    // Receives message ID 2 into message object 2; the event test below reads that same object.
    l.LowInit.Add("EN_RECEIVE", o, ",2,2,0)");
    for (int k = 1; k <= p.Sensors; ++k)
        for (const char* a : kThreeAxes) l.LowInit.Add(N, "_C", IntToStr(k), a, " = 0");
    l.LowInit.Add(N, "_FRAMEID = 0");

    TLineList& e = l.Event;
    e.push_back(Stars(37));
    e.push_back("REM ***DEBUT acquisition frame CODAmotion (CAN) n°" + n);
    // The read call name depends on the AdbasicVersion in the context: above 4 it is READ_MSG_CON.
    e.Add("IF (", p.Context.AdbasicVersion > 4 ? "READ_MSG_CON" : "READ_MSG", o, ",2) = 2) THEN");
    e.push_back("  'Get current Marker Index");
    e.Add("  ", marker, " = CAN_MSG[2] AND 07Fh");
    e.push_back("  'Get Frame ID");
    e.push_back("  frameID = CAN_MSG[1]");
    e.push_back("  IF(shift_right(CAN_MSG[1],7) = 1) THEN");
    // Sign-extends the byte: a frame byte FEh becomes 0FFFFFFFEh, that is -2.
    e.push_back("  frameID = frameID OR 0FFFFFF00h");
    e.push_back("  ENDIF");
    e.Add("  ", N, "_frameID = frameID");
    // The marker index is a received byte: an index beyond the announced markers
    // would write past the arrays.
    e.Add("  IF ((", marker, " >= 1) AND (", marker, " <= ", p.K, ")) THEN");
    e.push_back("  'Get marker visibility ");
    e.Add("  ", N, "_visibility[", marker, "] = shift_right(CAN_MSG[2],7)");
    // Bytes of each axis, high first: x from 3 and 4, y from 5 and 6, z from 7 and 8.
    const struct {
        const char* Axis;
        const char* High;
        const char* Low;
    } axes[] = {{"x", "3", "4"}, {"y", "5", "6"}, {"z", "7", "8"}};
    for (const auto& x : axes) {
        const std::string v = N + "_" + x.Axis + "Value[" + marker + "]";
        e.Add("  'Get Marker ", x.Axis, " value");
        e.Add("  ", v, " = CAN_MSG[", x.High, "]*256 + CAN_MSG[", x.Low, "]");
        e.Add("  IF(shift_right(CAN_MSG[", x.High, "],7) = 1) THEN");
        // Sign-extends to 32 bits: high FFh, low 38h gives 65336, then -200, so the stream reads
        // -2.0 after the division by 100.
        e.Add("    ", v, " = ", v, " OR 0FFFF0000h");
        e.push_back("  ENDIF");
    }
    e.push_back("  ENDIF");
    for (int k = 1; k <= p.Sensors; ++k) {
        const std::string c = N + "_C" + IntToStr(k), ks = IntToStr(k);
        e.Add("  ", c, "_X = ", N, "_xValue[", ks, "]/100.0");
        e.Add("  ", c, "_Y = ", N, "_yValue[", ks, "]/100.0");
        e.Add("  ", c, "_Z = ", N, "_zValue[", ks, "]/100.0");
        for (const char* a : kThreeAxes) e.Add("  Nouveau_", c, a, " = 1");
    }
    e.push_back("ENDIF");
    e.push_back("REM ***FIN acquisition frame CODAmotion (CAN) n°" + n);
    e.push_back(Stars(35));
}

}  // namespace

// 3 sensors give 83, raised to 109; 4 give 110.
int PolhemusBufferSize(int sensors) { return std::max(109, 27 * sensors + 2); }

// When the system type is not found, no include is added and the port is treated as Pro family,
// with the module number in each call.
void EmitSerialCode(TProgramLists& lists, TXMLPSERIEType port, const TSerialCodeContext& context) {
    const TSystemTraits* system = FindSystem(context.SystemType);
    if (system && !system->SerialInclude.empty()) lists.AddInclude(system->SerialInclude);
    const int sensors = port.NBCAPTEURS();
    const TPort p{lists,
                  port,
                  context,
                  system && system->Family == TSystemFamily::Gold,
                  port.NOM(),
                  IntToStr(port.NUMERO()),
                  IntToStr(sensors),
                  sensors};
    // The label must match exactly; any other device gets no code beyond the system include.
    const std::string device = port.SYSTEME();
    if (device == "ICE")
        Ice(p);
    else if (device == "SummaGrid IV")
        SummaGrid(p);
    else if (device == "Polhemus")
        Polhemus(p);
    else if (device == "Bird")
        Bird(p);
    else if (device == "CODAmotion")
        CodaMotion(p);
    else if (device == "CODAmotion (CAN)")
        CodaMotionCan(p);
}

}  // namespace pexaro
