// An INI file from outside, read the three ways the program reads one: the
// settings file, a function's code templates, and every section and key through
// the INI reader itself; then written back after one change and read again.

#include "core/base/error.h"
#include "core/base/ini_file.h"
#include "core/functions/templates.h"
#include "core/settings/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const std::string path = fuzz::WriteScratchFile("Pexaro2.ini", data, size);
    try {
        ReadSettings(path, TSettingsDefaults{fuzz::ScratchDir() + "app/", fuzz::ScratchDir() + "home/"});
    } catch (const EPexaro&) {
    }
    try {
        ReadCodeTemplates(path);
    } catch (const EPexaro&) {
    }
    try {
        TIniFile ini(path);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section)) {
                ini.ReadString(section, key);
                ini.ReadInteger(section, key, 0);
            }
        // A write keeps every other section, key and comment: the file is parsed
        // again by the writer's own reading of it.
        ini.WriteString("ADBasic", "NumProcess", "2");
        ini.UpdateFile();
        TIniFile again(path);
        again.ReadSections();
    } catch (const EPexaro&) {
    }
    return 0;
}
