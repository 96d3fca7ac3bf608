/*
 * Generates a large protocol for the benchmarks and keeps it on disk. The constructor of
 * TLargeDocumentFile loads the new-document template, lets BuildLargeDocument add channels, trial
 * types, a root session list and subjects through the typed model, then lets Indent rewrite the
 * whitespace, saves the file, records its byte size and element count, and checks the document.
 * Each generated value is derived from the loop counters, so the same shape always gives the same
 * content. The destructor removes the file.
 */
#include "large_document.h"

#include <unistd.h>

#include <filesystem>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/block_texts.h"
#include "core/model/document_check.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

std::string Numbered(const char* prefix, int n) { return prefix + IntToStr(n); }

// The model creates single children only through a list over their tag; an
// instance needs its two code children before anything can read it.
TXMLCodeType AddCode(TXMLFONCTIONType f, const char* tag) {
    return TXMLNodeList<TXMLCodeType>(f.Node(), tag, f.Document()).Add();
}

void AddLine(TXMLLineTypeList lines, const std::string& text) { lines.Add().SetTEXT(text); }

// An instance as the function library leaves it once bound and expanded: a few
// bindings and parameters, and a handful of stored code lines for each target.
void AddFunction(TXMLBLOCType block, const char* fichier, const char* genre, const std::string& in,
                 const std::string& out, int number) {
    TXMLFONCTIONType f = block.FONCTION().Add();
    // Only a kind starting with 'S' gets a duration of 2000; the kind must not be empty, since its
    // first character is read.
    f.SetDUREE(genre[0] == 'S' ? 2000.0 : 0.0);
    f.SetFICHIER(fichier);
    f.SetGENRE(genre);
    f.SetTITRE(std::string(fichier) + " n°" + IntToStr(number));
    f.ENTREE().Add().SetNOM(in);
    f.ENTREE().Add().SetNOM("temps");
    f.SORTIE().Add().SetNOM(out);
    // The first parameter cycles through 0 to 49: instance 1001 gets "1".
    f.PARAM().Add().SetNOM(IntToStr(number % 50));
    f.PARAM().Add().SetNOM("0.25");

    // The instance number goes into every variable name of both code targets, e.g. Seuil_1001.
    const std::string id = IntToStr(number);
    TXMLCodeType adbasic = AddCode(f, "ADBASIC");
    AddLine(adbasic.VAR(), "DIM Seuil_" + id + " AS FLOAT");
    AddLine(adbasic.LOWINIT(), "Seuil_" + id + " = 0.25");
    AddLine(adbasic.CODE(), "IF (DATA_1[" + id + "] > Seuil_" + id + ") THEN");
    // The counter index stays in 1..80: instance 1001 gives 1001 % 80 + 1 = 42.
    AddLine(adbasic.CODE(), "  PAR_" + IntToStr(number % 80 + 1) + " = PAR_" + IntToStr(number % 80 + 1) + " + 1");
    AddLine(adbasic.CODE(), "ENDIF");
    TXMLCodeType pascal = AddCode(f, "PASCAL");
    AddLine(pascal.VAR(), "Seuil_" + id + " : Double;");
    AddLine(pascal.LOWINIT(), "Seuil_" + id + " := 0.25;");
    AddLine(pascal.CODE(), "IF (TAB_DATA[" + id + "] > Seuil_" + id + ") THEN BEGIN");
    AddLine(pascal.CODE(), "  TAB_PARAM[" + IntToStr(number % 80 + 1) + "] := TAB_PARAM[" +
                               IntToStr(number % 80 + 1) + "] + 1;");
    AddLine(pascal.CODE(), "END;");
}

// A control block with all nine attributes in the order the block page writes
// them, its label and code texts following from its kind and parameters.
TXMLBLOCType SetControlBlock(TXMLBLOCType b, const char* genre, const std::string& p1, const std::string& p2,
                             const std::string& p3) {
    // The label and the four code texts come from BlockTextsFor, so they match the kind and the
    // three parameters written below.
    TBlockTexts t;
    BlockTextsFor(genre, p1, p2, p3, t);
    b.SetNOM(t.NOM);
    b.SetADBASICCODE1(t.ADBASICCODE1);
    b.SetADBASICCODE2(t.ADBASICCODE2);
    b.SetDELPHICODE1(t.DELPHICODE1);
    b.SetDELPHICODE2(t.DELPHICODE2);
    b.SetGENRE(genre);
    b.SetPARAM1(p1);
    b.SetPARAM2(p2);
    b.SetPARAM3(p3);
    return b;
}

// Creates perKind analog inputs, analog outputs, digital inputs and digital outputs, twice as many
// internal channels, and two serial ports whatever perKind is.
void AddChannels(TXMLROOTType root, int perKind) {
    for (int i = 1; i <= perKind; ++i) {
        TXMLEANType c = root.EAN().Add();
        c.SetNOM(Numbered("EA", i));
        c.SetFE(1000);
        c.SetUNITE(i % 2 ? "N" : "mV");
        // The gain cycles 2, 4, 8, 1 as i goes 1, 2, 3, 4.
        c.SetGAIN(1 << (i % 4));
        c.SetNUMERO(i);
        c.SetAMIN(-10);
        c.SetAMAX(10);
        c.SetUMIN(-50.5);
        c.SetUMAX(50.5);
    }
    for (int i = 1; i <= perKind; ++i) {
        TXMLSANType c = root.SAN().Add();
        c.SetNOM(Numbered("SA", i));
        c.SetFE(500);
        c.SetNUMERO(i);
    }
    for (int i = 1; i <= perKind; ++i) {
        TXMLENUMType c = root.ENUM().Add();
        c.SetNOM(Numbered("EN", i));
        c.SetNUMERO(i);
    }
    for (int i = 1; i <= perKind; ++i) {
        TXMLSNUMType c = root.SNUM().Add();
        c.SetNOM(Numbered("SN", i));
        // Digital outputs are numbered from 17, after the inputs.
        c.SetNUMERO(16 + i);
    }
    for (int i = 1; i <= 2 * perKind; ++i) {
        TXMLCANINTType c = root.CANINT().Add();
        // Odd internal channels are pure with a rate of 100; even ones are parameters whose rate
        // is their index, e.g. CI4 has rate 4 and integer format.
        const bool pure = i % 2 == 1;
        c.SetNOM(Numbered("CI", i));
        c.SetGENRE(pure ? "PUR" : "PARAMETRE");
        c.SetFENUMPAR(pure ? 100.0 : i);
        c.SetTAILLE(i % 3 == 0 ? 3 : 1);
        c.SetFORMAT(i % 4 == 0 ? "Entier" : "Flottant");
        c.SetPROPAG(pure ? 0 : 1);
        c.SetVALEUR(2.5);
    }
    // The loop bound must not exceed the two entries here, which are indexed with i - 1.
    const char* systems[] = {"Polhemus", "SummaGrid IV"};
    for (int i = 1; i <= 2; ++i) {
        TXMLPSERIEType p = root.PSERIE().Add();
        p.SetNOM(Numbered("PS", i));
        p.SetNUMERO(i);
        p.SetSYSTEME(systems[i - 1]);
        p.SetBAUDRATE(115200);
        p.SetFLUX("Continu");
        p.SetFREQUENCE(120);
        p.SetMODE("Binaire");
        p.SetNBBITDATA(8);
        p.SetNBBITSTOP(1);
        p.SetNBCAPTEURS(2);
        p.SetPARITE("Aucune");
    }
}

void AddTrialType(TXMLSTTypeList list, int n, int channels, int extra) {
    TXMLSTType st = AppendNewTrialType(list);
    st.SetNOM(Numbered("ST_", n));
    st.SetFULLSCREEN(n % 2);
    // The channels are picked from the trial type's number: n = 10 with 8 channels per kind gives
    // EA3, SA3 and CI6, and the flag is always an even, parameter-kind internal channel.
    const std::string in = Numbered("EA", n % channels + 1);
    const std::string out = Numbered("SA", n % channels + 1);
    const std::string flag = Numbered("CI", 2 * (n % channels) + 2);
    // Incremented before each instance, so trial type n numbers its instances from 100n + 1
    // upward.
    int number = 100 * n;

    TXMLBLOCTypeList blocks = st.BLOC();
    // The three blocks of a new trial type are read here as start, normal and end; the handles
    // stay valid across the inserts below.
    TXMLBLOCType debut = blocks.Items(0);
    TXMLBLOCType normal = blocks.Items(1);
    TXMLBLOCType fin = blocks.Items(2);
    AddFunction(debut, "InitCanal", "A", in, out, ++number);

    // User blocks go between the two bound blocks, where the block page puts them.
    TXMLBLOCType loop = SetControlBlock(blocks.Insert(1), "FOR", "i", "1", "10");
    TXMLBLOCType test = SetControlBlock(loop.BLOC().Add(), "IF", in, ">", flag);
    AddFunction(test, "AnIn", "A", in, flag, ++number);
    AddFunction(test, "Moyenne", "T", in, flag, ++number);
    AddFunction(loop, "Transfert", "A", in, out, ++number);

    AddFunction(normal, "Stimuli/Rampe.dat", "S", "temps", out, ++number);
    AddFunction(normal, "AnalogWait", "A", in, flag, ++number);
    // ExtraInstances adds this many averaging instances to the normal block only.
    for (int k = 0; k < extra; ++k) AddFunction(normal, "Moyenne", "T", in, flag, ++number);
    TXMLBLOCType repeat = SetControlBlock(blocks.Insert(3), "DO", flag, "<", "5");
    AddFunction(repeat, "Compteur", "T", flag, flag, ++number);
    AddFunction(fin, "InitCanal", "A", in, out, ++number);

    // Records input, output and flag, and displays the input and flag.
    for (const std::string& name : {in, out, flag}) st.LISTECANAUXENREG().Add().SetNOMCANAL(name);
    for (const std::string& name : {in, flag}) st.LISTECANAUXVISU().Add().SetNOMCANAL(name);
    TXMLListeGraphesType g = st.GRAPHES().Add();
    g.SetGENRE("Y=f(t)");
    g.SetTEMPSVISU(5);
    g.SetECHELLEYAUTO(1);
    g.SetYMIN(-10);
    g.SetYMAX(10);
    g.SetECHELLEXAUTO(0);
    g.SetXMIN(0);
    g.SetXMAX(5);
    for (const std::string& name : {in, flag}) {
        TXMLListeCourbesType c = g.COURBES().Add();
        c.SetNOMCANALORDO(name);
        c.SetNOMCANALABSC("temps");
        // The colour shifts 255 by 0, 8 or 16 bits: n = 1 gives 65280.
        c.SetCOLOR(255 << (8 * (n % 3)));
    }
}

void FillSession(TXMLSESSIONType session, int number, const TLargeDocumentShape& shape, bool done) {
    session.SetNOM(Numbered("Session ", number));
    for (int t = 0; t < shape.TrialsPerSession; ++t) {
        TXMLESSAIType trial = session.ESSAI().Add();
        // The trial type name stays in ST_1..ST_TrialTypes: session 2, trial 0, with 200 types
        // gives 14 % 200 + 1, so ST_15.
        trial.SetNOMST(Numbered("ST_", (number * 7 + t) % shape.TrialTypes + 1));
        // Trials 0, 10, 20 and so on start manually.
        trial.SetMODEDEM(t % 10 == 0 ? "Manuel" : "Automatique");
        trial.SetETAT(done ? "EFFECTUE" : "NON EFFECTUE");
    }
}

// Counts the element nodes below the given node, not the node itself; text and other nodes are
// skipped.
size_t CountElements(pugi::xml_node node) {
    size_t n = 0;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) n += 1 + CountElements(c);
    return n;
}

// Created nodes get no indentation, but the documents users keep are indented
// throughout, and their whitespace nodes are part of what loading costs. Every
// text node of a generated document is whitespace, so all are replaced.
void Indent(pugi::xml_node node, const std::string& depth) {
    for (pugi::xml_node c = node.first_child(), next; c; c = next) {
        // The next sibling is taken before a removal, since the removed node's links can no longer
        // be followed.
        next = c.next_sibling();
        if (c.type() == pugi::node_pcdata) node.remove_child(c);
    }
    // An element without children gets no whitespace.
    if (!node.first_child()) return;
    const std::string inner = depth + "  ";
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Each child is preceded by a newline and one more level of indentation, and the closing
        // whitespace puts the end tag back at the parent's depth: the root's children get a
        // newline and two spaces.
        node.insert_child_before(pugi::node_pcdata, c).set_value(("\n" + inner).c_str());
        Indent(c, inner);
    }
    node.append_child(pugi::node_pcdata).set_value(("\n" + depth).c_str());
}

}  // namespace

// Scale 2 gives 200 trial types, 16 channels per kind and 400 subjects, with 10 sessions of 100
// trials unchanged.
TLargeDocumentShape ShapeForScale(int scale) {
    TLargeDocumentShape s;
    s.TrialTypes *= scale;
    s.ChannelsPerKind *= scale;
    s.Subjects *= scale;
    return s;
}

void BuildLargeDocument(TXMLDocument& document, const TLargeDocumentShape& shape) {
    TXMLROOTType root = document.Root();
    root.EXPERIENCE().SetNOM("Préhension - grande cohorte");
    root.EXPERIENCE().SetNBSESSIONS(shape.SessionsPerSubject);
    AddLine(root.EXPERIENCE().DESCRIPTIF(), "Protocole engendré pour mesurer le modèle de document.");
    AddChannels(root, shape.ChannelsPerKind);
    for (int n = 1; n <= shape.TrialTypes; ++n) AddTrialType(root.ST(), n, shape.ChannelsPerKind, shape.ExtraInstances);
    // The root-level sessions are all marked not done.
    for (int s = 1; s <= shape.SessionsPerSubject; ++s) FillSession(root.SESSION().Add(), s, shape, false);
    for (int j = 1; j <= shape.Subjects; ++j) {
        TXMLSUJETType subject = root.SUJET().Add();
        subject.SetNOM(Numbered("Sujet ", j));
        subject.SetPARAMSFILEPATH(Numbered("Sujets/S", j) + ".ini");
        TXMLATTRIBUTType age = subject.ATTRIBUT().Add();
        age.SetNOM("Age");
        age.SetVALEUR(IntToStr(20 + j % 50));
        TXMLATTRIBUTType hand = subject.ATTRIBUT().Add();
        hand.SetNOM("Latéralité");
        hand.SetVALEUR(j % 9 == 0 ? "Gaucher" : "Droitier");
        for (int s = 1; s <= shape.SessionsPerSubject; ++s)
            FillSession(subject.SESSION().Add(), s, shape, s <= shape.SessionsPerSubject / 2);
    }
}

// Scale 2 gives the tag "x2" in the file name.
TLargeDocumentFile::TLargeDocumentFile(int scale) : TLargeDocumentFile(ShapeForScale(scale), "x" + IntToStr(scale)) {}

TLargeDocumentFile::TLargeDocumentFile(const TLargeDocumentShape& shape, const std::string& tag) {
    TXMLDocument document;
    document.LoadFromBytes(ReadFileBytes(PEXARO_PROTOTYPE_PATH), PEXARO_PROTOTYPE_PATH);
    BuildLargeDocument(document, shape);
    // Indents after everything has been created and before saving, so the file on disk carries the
    // indentation.
    Indent(document.Root().Node(), "");

    // The process id in the name keeps concurrent runs from sharing a file.
    path_ = (std::filesystem::temp_directory_path() / ("pexaro_bench_" + IntToStr(getpid()) + "_" + tag + ".dcm"))
                .string();
    document.SaveAs(path_);
    bytes_ = std::filesystem::file_size(path_);
    // Counted on the in-memory tree, so the whitespace nodes added by Indent are not included.
    elements_ = CountElements(document.Dom());

    // The typed traversal must not stop on a missing attribute: the file holds
    // everything the program reads.
    std::vector<TCheckProblem> problems = CheckDocument(document, 1, 1);
    if (!problems.empty()) throw EPexaro("Document engendré incomplet : " + FormatProblem(problems.front()));
}

TLargeDocumentFile::~TLargeDocumentFile() {
    // Removes only a file whose path was set.
    if (!path_.empty()) DeleteFileIfExists(path_);
}

}  // namespace pexaro
