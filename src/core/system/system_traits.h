#pragma once

#include <string>
#include <vector>

namespace pexaro {

// The two families of ADwin systems: the serial and CAN calls of the Pro family
// take a module number as first argument, those of the Gold family do not.
enum class TSystemFamily { Pro, Gold };

// How the digital channels are set to input or output mode, by the generated
// program's LOWINIT and by the calibration process's set-up.
enum class TDigitalSetup {
    TwoBanksOf16,  // "DIGPROG1(1,m1)" and "DIGPROG2(1,m2)"; calibration: Par_10, Par_11 and Par_9
    BanksOf8,      // "P2_DIGPROG(1,m)"; calibration: Par_10 and Par_9
    Fixed,         // "CONF_DIO(1100b)"; calibration: nothing
};

// What one kind of channel adds to a generated program: an optional
// system include line (empty when none) and the channel library file of
// "Fonctions/Inf/" that provides Call_AnIn, Call_AnOut, Call_DigIn or Call_DigOut.
struct TChannelFiles {
    std::string Include;
    std::string Library;
};

// Everything that depends on the target system. One row per
// system type; nothing outside this table compares system names.
struct TSystemTraits {
    std::string Name;          // as stored in the settings ("SystemType") and listed by the dialog
    TSystemFamily Family;
    char ProcessorChar;        // of the process file extension ".T" + char + NumProcess
    std::string DeviceSystem;  // the hardware a device of this type is, as process files name it ("PROII")
    std::string CompilerSwitches;  // ADbasic version other than 4, before the process number
    std::string SystemInclude;     // the program's first include line, empty when none
    std::string CycleNs;           // processor clock cycle in ns, as the GLOBALDELAY line writes it
    bool SingleEndedSetting;       // the analog inputs' "SE_DIFF" line is written
    TChannelFiles AnalogIn, AnalogOut, DigitalIn, DigitalOut;
    TDigitalSetup DigitalSetup;
    int LastDigitalInput;    // the highest digital input number the system accepts
    int FirstDigitalOutput;  // the lowest digital output number, where a new one starts when above 1
    std::string SerialInclude;  // include line every serial port adds, empty when none
    std::string BootFile;       // operating system file, in the vendor's "ADWin" directory
    std::string CalibrationProcess;  // calibration process file before its processor char and number

    // Whether ADbasic version 4, which compiles with kVersion4CompilerSwitches
    // whatever the system, compiles for this one.
    bool CompiledByVersion4() const;
};

// The switches of ADbasic version 4, for every system.
extern const char* const kVersion4CompilerSwitches;

// The five systems, in the order the configuration dialog lists them.
const std::vector<TSystemTraits>& AllSystems();
// Their names in that order.
std::vector<std::string> SystemNames();
// The system of new settings and of a settings file that names none we know.
const TSystemTraits& DefaultSystem();

// The system of that exact name (case and blanks count), or null.
const TSystemTraits* FindSystem(const std::string& name);
// The same, throwing EPexaro with a French message that lists the known names.
const TSystemTraits& SystemTraits(const std::string& name);

// The application directory + calibration process + processor char + process
// number: "…/calibration.t91" for process 1 on "ADWINPRO".
std::string CalibrationProcessPath(const TSystemTraits& system, const std::string& appDir, int numProcess);

}  // namespace pexaro
