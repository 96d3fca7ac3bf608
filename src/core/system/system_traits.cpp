/*
 * Holds a fixed table of five target-system rows, built once on first use, and looks rows up by
 * exact name. AllSystems keeps the table in a function-local static, so the pointers and
 * references FindSystem, SystemTraits and DefaultSystem return stay valid for the rest of the
 * program. CalibrationProcessPath composes a file name from a row's fields.
 */
#include "core/system/system_traits.h"

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

// The ADWINPRO row uses this same text. The other four rows have different switches, so
// CompiledByVersion4 is true for that row alone.
const char* const kVersion4CompilerSwitches = "/SP /P9 /PN";

namespace {

// The push_back order below is the order AllSystems and SystemNames return.
std::vector<TSystemTraits> MakeTable() {
    // Shared include line for three of the four channel kinds of both Pro II rows.
    const std::string pro2 = "#INCLUDE ADwinPro2.inc";
    std::vector<TSystemTraits> t;
    {
        TSystemTraits s;
        s.Name = "ADWINGOLD";
        s.DeviceSystem = "GOLD";
        s.Family = TSystemFamily::Gold;
        s.ProcessorChar = '9';
        s.CompilerSwitches = "/SG /P9 /PN";
        // Empty means no include line is written.
        s.SystemInclude = "";
        s.CycleNs = "25";
        s.SingleEndedSetting = false;
        s.AnalogIn = {"", "CALLANINGold.INC"};
        s.AnalogOut = {"", "CALLANOUTGold.INC"};
        s.DigitalIn = {"", "CALLDIGINGold.INC"};
        s.DigitalOut = {"", "CALLDIGOUTGold.INC"};
        s.DigitalSetup = TDigitalSetup::Fixed;
        s.LastDigitalInput = 16;
        s.FirstDigitalOutput = 17;
        s.SerialInclude = "#INCLUDE ADWGCAN.INC";
        s.BootFile = "ADwin9.btl";
        s.CalibrationProcess = "calibrationGold.t";
        t.push_back(s);
    }
    {
        TSystemTraits s;
        s.Name = "ADWINGOLD II";
        s.DeviceSystem = "GOLDII";
        s.Family = TSystemFamily::Gold;
        s.ProcessorChar = 'B';
        s.CompilerSwitches = "/SGII /P11 /PN";
        s.SystemInclude = "#INCLUDE ADwinGoldII.inc";
        s.CycleNs = "3.3";
        s.SingleEndedSetting = false;
        s.AnalogIn = {"", "CALLANINGold2.INC"};
        s.AnalogOut = {"", "CALLANOUTGold2.INC"};
        s.DigitalIn = {"", "CALLDIGINGold2.INC"};
        s.DigitalOut = {"", "CALLDIGOUTGold2.INC"};
        s.DigitalSetup = TDigitalSetup::Fixed;
        s.LastDigitalInput = 32;
        s.FirstDigitalOutput = 17;
        s.SerialInclude = "";
        s.BootFile = "ADwin11.btl";
        s.CalibrationProcess = "calibrationGold2.t";
        t.push_back(s);
    }
    {
        TSystemTraits s;
        s.Name = "ADWINPRO";
        s.DeviceSystem = "PRO";
        s.Family = TSystemFamily::Pro;
        s.ProcessorChar = '9';
        s.CompilerSwitches = kVersion4CompilerSwitches;
        s.SystemInclude = "#INCLUDE ADWINPRO.INC";
        s.CycleNs = "25";
        s.SingleEndedSetting = true;
        s.AnalogIn = {"#INCLUDE ADWPAD.INC", "CALLANIN.INC"};
        s.AnalogOut = {"#INCLUDE ADWPDA.INC", "CALLANOUT.INC"};
        s.DigitalIn = {"#INCLUDE ADWPDIO.INC", "CALLDIGIN.INC"};
        s.DigitalOut = {"#INCLUDE ADWPDIO.INC", "CALLDIGOUT.INC"};
        s.DigitalSetup = TDigitalSetup::TwoBanksOf16;
        s.LastDigitalInput = 32;
        s.FirstDigitalOutput = 1;
        s.SerialInclude = "#INCLUDE ADWPEXT.INC";
        s.BootFile = "ADwin9.btl";
        s.CalibrationProcess = "calibration.t";
        t.push_back(s);
    }
    {
        TSystemTraits s;
        s.Name = "ADWINPRO II";
        s.DeviceSystem = "PROII";
        s.Family = TSystemFamily::Pro;
        s.ProcessorChar = 'B';
        s.CompilerSwitches = "/SPII /P11 /PN";
        s.SystemInclude = "#INCLUDE ADwinPro1.inc";
        s.CycleNs = "3.3";
        s.SingleEndedSetting = true;
        // Unlike the other three channel kinds, analog input adds no include on Pro II.
        s.AnalogIn = {"", "CALLANINPro2.INC"};
        s.AnalogOut = {pro2, "CALLANOUTPro2.INC"};
        s.DigitalIn = {pro2, "CALLDIGINPro2.INC"};
        s.DigitalOut = {pro2, "CALLDIGOUTPro2.INC"};
        s.DigitalSetup = TDigitalSetup::BanksOf8;
        s.LastDigitalInput = 32;
        s.FirstDigitalOutput = 1;
        s.SerialInclude = "";
        s.BootFile = "ADwin11.btl";
        s.CalibrationProcess = "calibrationPro2.t";
        t.push_back(s);
    }
    {
        // A Pro II with the cards of the ADwin-Pro: the outputs' library files and
        // the digital set-up are the ADwin-Pro's.
        TSystemTraits s;
        // This row shares DeviceSystem, processor char, switches and boot file with "ADWINPRO II".
        // DeviceSystem therefore does not identify a row; only Name does.
        s.Name = "ADWINPRO II Old Cards";
        s.DeviceSystem = "PROII";
        s.Family = TSystemFamily::Pro;
        s.ProcessorChar = 'B';
        s.CompilerSwitches = "/SPII /P11 /PN";
        s.SystemInclude = "#INCLUDE ADwinPro1.inc";
        s.CycleNs = "3.3";
        s.SingleEndedSetting = true;
        s.AnalogIn = {"", "CALLANINPro2OldCards.INC"};
        s.AnalogOut = {pro2, "CALLANOUT.INC"};
        s.DigitalIn = {pro2, "CALLDIGINPro2OldCards.INC"};
        s.DigitalOut = {pro2, "CALLDIGOUT.INC"};
        s.DigitalSetup = TDigitalSetup::TwoBanksOf16;
        s.LastDigitalInput = 32;
        s.FirstDigitalOutput = 1;
        s.SerialInclude = "";
        s.BootFile = "ADwin11.btl";
        s.CalibrationProcess = "calibrationPro2OldCards.t";
        t.push_back(s);
    }
    return t;
}

}  // namespace

// std::string compared with a C string compares contents, not pointers.
bool TSystemTraits::CompiledByVersion4() const { return CompilerSwitches == kVersion4CompilerSwitches; }

const std::vector<TSystemTraits>& AllSystems() {
    // C++ initializes a function-local static once, thread-safely, on the first call.
    static const std::vector<TSystemTraits> table = MakeTable();
    return table;
}

std::vector<std::string> SystemNames() {
    std::vector<std::string> names;
    for (const TSystemTraits& s : AllSystems()) names.push_back(s.Name);
    return names;
}

const TSystemTraits& DefaultSystem() {
    // Found once and cached. The table must keep a row named exactly "ADWINPRO", because the
    // pointer is dereferenced without a check.
    static const TSystemTraits* const pro = FindSystem("ADWINPRO");
    return *pro;
}

// Linear scan with an exact, case-sensitive match; returns the first hit or nullptr.
const TSystemTraits* FindSystem(const std::string& name) {
    for (const TSystemTraits& s : AllSystems())
        if (s.Name == name) return &s;
    return nullptr;
}

const TSystemTraits& SystemTraits(const std::string& name) {
    if (const TSystemTraits* s = FindSystem(name)) return *s;
    const std::vector<std::string> names = SystemNames();
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // Names are joined with ", " and the last with " ou ": the five names give "ADWINGOLD,
        // ADWINGOLD II, ADWINPRO, ADWINPRO II ou ADWINPRO II Old Cards".
        if (i > 0) list += i + 1 == names.size() ? " ou " : ", ";
        list += names[i];
    }
    throw EPexaro("Le système \"" + name + "\" n'est pas reconnu (" + list + ").");
}

std::string CalibrationProcessPath(const TSystemTraits& system, const std::string& appDir, int numProcess) {
    // Plain concatenation with no separator inserted, so appDir must end with one. For example,
    // "/app/", "calibrationGold.t", '9' and process 2 give "/app/calibrationGold.t92".
    return appDir + system.CalibrationProcess + system.ProcessorChar + IntToStr(numProcess);
}

}  // namespace pexaro
