/*
 * Turns one trial type of the document into ADbasic source lines and writes them as a .BAS file in
 * BinSources. A TGenerationRun holds what all trial types of one generation share and is built
 * before any of them is processed. BuildProgram fills a TProgramLists in a fixed order: includes
 * and fixed declarations, LOWINIT and EVENT heads, the parameter table, channel code, serial code,
 * the blocks' code, then the closing lines; it returns the header for the ADbasic version.
 * WriteProgram checks the name, builds the lists and writes the file. GenerateTrialTypes first
 * deletes earlier output through a shell script, then writes each chosen trial type, reporting
 * each failure and going on.
 */
#include "core/codegen/adbasic_generator.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "core/base/strings.h"
#include "core/codegen/block_walk.h"
#include "core/codegen/channel_code.h"
#include "core/codegen/compilation.h"
#include "core/codegen/expansion.h"
#include "core/codegen/program_lists.h"
#include "core/codegen/serial_code.h"
#include "core/codegen/special_code.h"
#include "core/functions/templates.h"
#include "core/model/channel_info.h"
#include "core/model/trial_type_names.h"
#include "core/settings/settings.h"
#include "core/system/system_traits.h"

namespace pexaro {

namespace {

// An empty sink drops the message, so callers may pass no sink at all.
void Message(const TMessageSink& sink, const std::string& text, TMessageStyle style = TMessageStyle::Plain) {
    if (sink) sink({text, style});
}

// Only versions 4 and 5 have a header; any other version gives an empty one. The process number is
// the only value that varies.
std::vector<std::string> Header(int version, int process) {
    const std::string n = IntToStr(process);
    if (version == 4)
        return {std::string(40, '*'),
                "*\t Prozeßnummer = " + n,
                "*\t Delay = 1000",
                "*\t Eventsource = 0",
                "*\t Number of Loops = 0",
                "*\t Priorität = 0",
                "*\t Version = 1",
                "*\t FastStop = 0",
                "*\t AdbasicVersion = 4000001",
                "*\t ATSRAM = 0",
                "*\t OPT_LEVEL = 1",
                "*\t SAVECOMPIL = 0",
                std::string(40, '*')};
    if (version == 5)
        return {"'<ADbasic Header, Headerversion 001.001>",
                "' Process_Number                 = " + n,
                "' Initial_Processdelay           = 1000",
                "' Eventsource                    = Timer",
                "' Control_long_Delays_for_Stop   = No",
                "' Priority                       = High",
                "' Version                        = 1",
                "' ADbasic_Version                = 5.0.2",
                "' Optimize                       = Yes",
                "' Optimize_Level                 = 1",
                "' Info_Last_Save                 = PC  PC\\anonymous",
                "'<Header End>"};
    return {};
}

// What every trial type of one generation shares, built once: the channel table
// does not depend on the trial type.
struct TGenerationRun {
    // Members are initialised in declaration order, so Info must stay declared before Sampling,
    // whose check reads it.
    TGenerationRun(TXMLROOTType root, const TGenerationSettings& settings)
        : Info(root.BuildChannelInfo(settings.NbProcess, settings.NumProcess)),
          Sampling(SamplingStepProblems(root.EXPERIENCE().FEG(), Info)),
          Inputs(root),
          Expansion{settings.TemplateDir, settings.SystemType} {}
    TInfoCanaux Info;
    std::vector<std::string> Sampling;
    TAnalogInputs Inputs;
    TExpansionContext Expansion;
    // Passed to every refresh of this run, so what it holds carries from one trial type to the
    // next.
    TTemplateCache Templates;
    TCheckedCode Checked;  // of the trial type being generated
};

}  // namespace

// The directory names gain a trailing slash, except an empty template directory, which stays empty
// so that BuildProgram skips the refresh.
TGenerationSettings TGenerationSettings::From(const TSettings& s) {
    TGenerationSettings g;
    g.SystemType = s.SystemType;
    g.NbProcess = s.NbProcess;
    g.NumProcess = s.NumProcess;
    g.AdbasicVersion = s.adBasicVersion;
    g.ProcessorChar = s.ProcessorChar;
    g.AppDir = IncludeTrailingSlash(s.RepRacine);
    g.ExperimentDir = IncludeTrailingSlash(s.RepManips);
    g.AdbasicDir = IncludeTrailingSlash(s.RepADBasic);
    g.TemplateDir = s.RepFichiersInf.empty() ? std::string() : IncludeTrailingSlash(s.RepFichiersInf);
    return g;
}

namespace {

// Fills the program's lists for one trial type and returns its header.
std::vector<std::string> BuildProgram(TProgramLists& l, TXMLROOTType root, int trialType,
                                      const TGenerationSettings& settings, const TMessageSink& messages,
                                      TGenerationRun& run) {
    TXMLSTType st = root.ST().Items(trialType);
    // Sampling problems do not depend on the trial type, yet each trial type reports them and
    // stops here, before any line is added to the lists.
    if (!run.Sampling.empty())
        throw EPexaro(Join(run.Sampling, "\n") + "\nLe programme de cette séquence type n'est pas généré.");
    const bool refresh = !settings.TemplateDir.empty();
    // The refresh fills run.Checked, which the walk then reads instead of the stored code; without
    // a template directory the walk gets null and uses the document's code.
    if (refresh) RefreshTrialTypeCode(st, run.Info, run.Expansion, run.Templates, run.Inputs, run.Checked);
    const TInfoCanaux& info = run.Info;
    const TSystemTraits* system = FindSystem(settings.SystemType);
    const std::string n = IntToStr(settings.NumProcess);

    Message(messages, "Traitement de la séquence type : \"" + st.NOM() + "\"", TMessageStyle::TrialType);
    Message(messages, "");

    if (system && !system->SystemInclude.empty()) l.AddInclude(system->SystemInclude);
    l.AddInclude("#INCLUDE " + settings.AppDir + "Fonctions/Inf/PEXALIB.INC");

    // Only the #DEFINE line gets the process number: with NumProcess 3 it reads "#DEFINE temps
    // fpar_3"; the other lines are declared as they stand.
    for (const char* line : {"", "#DEFINE temps fpar_", "", "DIM FEG as INTEGER", "DIM INDEX as INTEGER", ""})
        l.Declare(std::string(line) == "#DEFINE temps fpar_" ? std::string(line) + n : std::string(line));

    // The event period in processor clock cycles; an unknown system is taken for a fast one.
    const std::string cycle = system ? system->CycleNs : "3.3";
    l.LowInit.push_back("LOWINIT :");
    l.LowInit.push_back("FEG = " + IntToStr(root.EXPERIENCE().FEG()));
    // Event period in ns divided by the cycle length in ns: FEG 1000 and cycle 3.3 give 10^9/3300,
    // about 303030 clock cycles between events.
    l.LowInit.push_back("GLOBALDELAY = 10^9/(FEG * " + cycle + ")");
    l.LowInit.push_back("INDEX = 0");
    l.LowInit.push_back("");

    l.Event.push_back("EVENT : ");
    if (!root.PSERIE().Empty()) {
        // IN_TIMER is declared and read at each event only when the document has serial ports.
        l.Declare("DIM IN_TIMER AS LONG");
        l.Event.push_back("IN_TIMER = READ_TIMER()");
    }
    l.Event.push_back("temps = INDEX/FEG");

    // Parameters are read and written at their own number in the table, so the
    // table reaches the highest number used, not only the count of parameters.
    long long parameters = 0, highest = 0;
    for (TXMLCANINTType c : root.CANINT())
        if (c.GENRE() == "PARAMETRE") {
            ++parameters;
            // With parameter numbers 1, 2 and 7, parameters is 3, highest is 7 and the table is
            // declared TAB_PARAM[7].
            highest = std::max(highest, RoundHalfEven(c.FENUMPAR()));
        }
    if (parameters > 0) {
        l.Declare("REM ******** Tableau de parametres");
        l.Declare("#DEFINE TAB_PARAM DATA_200");
        l.Declare("DIM TAB_PARAM[" + IntToStr(std::max(parameters, highest)) + "] AS FLOAT");
        l.Declare("");
    }

    // Channel code is appended before the blocks' code, so its lines come ahead of the blocks'
    // lines in each list.
    EmitChannelCode(l, root, info, run.Inputs,
                    TChannelCodeContext{settings.SystemType, settings.AppDir + "Fonctions/Inf/"});
    const TSerialCodeContext serial{settings.SystemType, settings.AdbasicVersion, settings.AppDir + "Fonctions/Inf/",
                                    root.EXPERIENCE().FEG()};
    for (TXMLPSERIEType port : root.PSERIE()) EmitSerialCode(l, port, serial);

    WalkTrialType(l, st, TWalkContext{run.Inputs, messages, refresh ? &run.Checked : nullptr});

    // Added after the walk, these lines go in front of whatever the channels and FIN blocks
    // already put into Finish.
    l.Finish.prepend({"INC(index)", "", "FINISH :"});
    l.Declare("DIM TERMINER_SEQUENCE_TYPE AS LONG");
    l.Declare("");
    l.LowInit.push_back("TERMINER_SEQUENCE_TYPE = 0");
    l.LowInit.push_back("");
    // These lines end the program once some code sets TERMINER_SEQUENCE_TYPE to 1; LOWINIT starts
    // it at 0.
    for (const char* line : {"IF (TERMINER_SEQUENCE_TYPE=1) THEN", "    END", "ENDIF", ""}) l.Output.push_back(line);

    return Header(settings.AdbasicVersion, settings.NumProcess);
}

std::string WriteProgram(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                         const TMessageSink& messages, TGenerationRun& run) {
    // The name is checked before any list is built or directory made, so a refused name writes
    // nothing; the reason gains a sentence saying the program is not generated.
    try {
        CheckProgramName(root, trialType);
    } catch (const EPexaro& e) {
        throw EPexaro(std::string(e.what()) + " Le programme de cette séquence type n'est pas généré.");
    }
    TProgramLists l(false);
    const std::vector<std::string> header = BuildProgram(l, root, trialType, settings, messages, run);
    ForceDirectories(settings.BinSources());
    // The file is named after the trial type, so two trial types with one name would write the
    // same file; CheckProgramName above refuses that.
    const std::string path = settings.BinSources() + root.ST().Items(trialType).NOM() + ".BAS";
    WriteFileAtomic(path, [&](const TChunkWriter& write) { l.Write(header, write); });
    Message(messages, "");
    return path;
}

}  // namespace

std::vector<std::string> GenerateProgramLines(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                              const TMessageSink& messages, std::vector<TLineOrigin>* origins) {
    // A fresh run for this one trial type, shared with no other call; origins are recorded only
    // when the caller asks for them.
    TGenerationRun run(root, settings);
    TProgramLists l(origins != nullptr);
    const std::vector<std::string> header = BuildProgram(l, root, trialType, settings, messages, run);
    return l.JoinedLines(header, origins);
}

void CheckProgramName(TXMLROOTType root, int trialType) {
    const std::string name = root.ST().Items(trialType).NOM();
    CheckTrialTypeName(name);
    CheckTrialTypeNameFree(root, name, trialType);
}

std::string GenerateTrialTypeProgram(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                     const TMessageSink& messages) {
    TGenerationRun run(root, settings);
    return WriteProgram(root, trialType, settings, messages, run);
}

std::vector<std::string> DeletionScript(TXMLROOTType root, const std::vector<int>& trialTypes,
                                        const TGenerationSettings& settings) {
    // One "rm" for many files: a script of two hundred trial types must not start
    // four hundred programs.
    const size_t kFilesPerLine = 64;
    // Suffix of the compiled process file: ".T", the processor character, then the process number.
    const std::string process = std::string(".T") + settings.ProcessorChar + IntToStr(settings.NumProcess);
    std::vector<std::string> script;
    std::string line;
    size_t files = 0;
    for (int index : trialTypes) {
        const std::string name = root.ST().Items(index).NOM();
        // A name that is refused below must not reach the script either: "../x"
        // would remove a file outside BinSources.
        if (!IsPlainTrialTypeName(name)) continue;
        // A new rm line starts after each flush; each trial type adds two file names, so a line
        // holds 32 trial types and 200 trial types make 7 lines.
        if (files == 0) line = "rm -f --";
        line += " " + ShellQuote(name + ".BAS") + " " + ShellQuote(name + process);
        files += 2;
        if (files >= kFilesPerLine) {
            script.push_back(line);
            files = 0;
        }
    }
    // The last, partly filled line; the error-file line follows even when no name passed the
    // check.
    if (files > 0) script.push_back(line);
    script.push_back("rm -f -- *.ERR");
    return script;
}

std::vector<std::string> GenerateTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes,
                                            const TGenerationSettings& settings, const TMessageSink& messages,
                                            const TJobControl& control) {
    if (trialTypes.empty()) throw EPexaro("Aucune séquence type de sélectionné !");
    const std::string dir = settings.BinSources();
    ForceDirectories(dir);

    // Sources, process files and error files of an earlier run must not outlive this
    // one: an error file found after compiling then always belongs to it.
    WriteTextLines(dir + "deleteBAS.sh", DeletionScript(root, trialTypes, settings), TCodePage::Utf8, TLineEnd::Lf);
    try {
        // A failure to run the script is reported, and generation goes on.
        RunProgram(TProgramRun{"/bin/sh", {"deleteBAS.sh"}, dir, true});
    } catch (const EPexaro&) {
        Message(messages, "Impossible de supprimer les fichiers sources !", TMessageStyle::Error);
    }

    Message(messages, "GENERATION DU CODE ADBASIC", TMessageStyle::Title);
    Message(messages, "");
    // A compiler version that does not match the system is only warned about; generation
    // continues.
    const std::string mismatch = CompilerMismatchWarning(settings.AdbasicVersion, settings.SystemType);
    if (!mismatch.empty()) {
        Message(messages, mismatch, TMessageStyle::Error);
        Message(messages, "");
    }
    std::vector<std::string> written;
    // Built inside a try so that a failure while building the shared state ends the generation
    // with a message and an empty result instead of an exception.
    std::unique_ptr<TGenerationRun> run;
    try {
        run = std::make_unique<TGenerationRun>(root, settings);
    } catch (const EPexaro& e) {
        Message(messages, std::string(e.what()) + " Aucun programme n'est généré.", TMessageStyle::Error);
        Message(messages, "");
        return written;
    }
    for (size_t k = 0; k < trialTypes.size(); ++k) {
        const int index = trialTypes[k];
        // Cancellation is checked only here, between trial types, so it never leaves a file half
        // written.
        control.CheckCancel();
        control.Step(k, trialTypes.size(), "Génération : " + root.ST().Items(index).NOM());
        // A trial type's failure is reported and the loop goes on; only the paths actually written
        // are returned.
        try {
            written.push_back(WriteProgram(root, index, settings, messages, *run));
        } catch (const EPexaro& e) {
            Message(messages, e.what(), TMessageStyle::Error);
            Message(messages, "");
        }
    }
    control.Step(trialTypes.size(), trialTypes.size());
    return written;
}

}  // namespace pexaro
