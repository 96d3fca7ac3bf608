/*
 * Tests how a subject's parameter file is found, read, written and imported. Each test loads a
 * document whose temporary directory is also the experiment directory. It writes files there with
 * Write and calls the module with Root(), Subject(0) and Dir(). Reading goes through
 * ShowParameterFile, whose view carries Shown, Table and Messages; tables are compared through
 * Cells and messages by substring, in order. Writes and imports that are refused are checked to
 * leave S01.prm byte for byte as it was, and to create no file elsewhere.
 */
#include "core/organisation/parameter_file.h"

#include "core/base/error.h"
#include "organisation_fixture.h"

namespace pexaro {
namespace {

using test::Parameter;

// Flattens a table into one comparable string: each header cell is followed by "|", then each row
// starts with "/" and each of its cells is followed by "|". For example, header {Seuil} with the
// one row {1} gives "Seuil|/1|", and an empty header with no rows gives "".
std::string Cells(const TParameterTable& table) {
    std::string out;
    for (const auto& c : table.Header) out += c + "|";
    for (const auto& row : table.Rows) {
        out += "/";
        for (const auto& c : row) out += c + "|";
    }
    return out;
}

class ParameterFileTest : public test::OrganisationTest {
protected:
    // Two parameter channels around a pure internal channel; subject S01's file is S01.prm.
    void LoadParameters() {
        // Only the GENRE="PARAMETRE" channels are parameters. "Compteur" is GENRE="PUR", so it
        // serves below as a channel that exists but is no parameter. test::Subject leaves
        // PARAMSFILEPATH at the relative "S01.prm", which is resolved against Dir().
        Load(Parameter("Seuil", "Flottant", 5) +
             "<CANINT TAILLETAMPON=\"1000\" NOM=\"Compteur\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"1\" "
             "FORMAT=\"Entier\" VALEUR=\"0\" PROPAG=\"0\"/>" +
             Parameter("NumEssai", "Entier", 6) + test::Subject("S01"));
    }
    // Reads the first subject's parameter file, resolving a relative path against the fixture
    // directory.
    TParameterView Show() { return ShowParameterFile(Root(), Subject(0), Dir()); }
};

// The columns follow the parameter channels in document order and skip Compteur between them. A
// new table is just that header, with no rows.
TEST_F(ParameterFileTest, TheParameterChannelsAreTheColumns) {
    LoadParameters();
    EXPECT_EQ(ParameterChannelNames(Root()), (std::vector<std::string>{"Seuil", "NumEssai"}));
    EXPECT_EQ(Cells(NewParameterTable(Root())), "Seuil|NumEssai|");
}

TEST_F(ParameterFileTest, WhatTheGridShows) {
    struct TCase {
        const char* what;
        const char* file;  // nullptr: no file
        bool shown;
        const char* cells;
        std::vector<std::string> messages;
    };
    // The cells keep the text as written, such as "3,5" with its decimal comma. Blank lines and a
    // trailing ";" add no row or column. A column that is no parameter, a duplicate column or a
    // bad value still shows the grid but adds one message each.
    const TCase cases[] = {
        {"no file", nullptr, false, "", {}},
        {"empty file: the parameters as header", "", true, "Seuil|NumEssai|", {}},
        {"lines at CR LF, last one without", "Seuil;NumEssai\r\n2.5;1\r\n3,5;2", true,
         "Seuil|NumEssai|/2.5|1|/3,5|2|", {}},
        {"LF and a trailing ';' on a line", "Seuil;NumEssai;\n2.5;1;\n\n", true, "Seuil|NumEssai|/2.5|1|", {}},
        {"byte order mark", "\xEF\xBB\xBFSeuil\r\n1\r\n", true, "Seuil|/1|", {}},
        {"a column that is no parameter", "Seuil;Compteur\r\n1;2\r\n", true, "Seuil|Compteur|/1|2|",
         {"Le canal Compteur n'existe pas ou n'est pas un paramètre"}},
        {"missing and extra values", "Seuil;NumEssai\r\n1\r\n1;2;3\r\n", true, "Seuil|NumEssai|/1|/1|2|3|",
         {"Ligne 2 : 1 valeur manque (2 colonnes).", "Ligne 3 : 1 valeur de trop (2 colonnes)."}},
        {"not numbers", "Seuil;NumEssai\r\nbas;2.5\r\n", true, "Seuil|NumEssai|/bas|2.5|",
         {"Ligne 2, colonne Seuil : \"bas\" n'est pas un nombre.",
          "Ligne 2, colonne NumEssai : \"2.5\" n'est pas un nombre entier."}},
        {"a column twice", "Seuil;Seuil\r\n1;2\r\n", true, "Seuil|Seuil|/1|2|",
         {"La colonne Seuil est donnée deux fois."}},
        {"Windows-1252", "Seuil;Pr\xE9sence\r\n1;2\r\n", true, "Seuil|Présence|/1|2|",
         {"Le fichier de paramètres \"" /* path */, "Le canal Présence n'existe pas ou n'est pas un paramètre"}},
        {"UTF-16", "S\0e\0u\0i\0l\0", false, "", {"n'est pas un fichier texte lisible (UTF-16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadParameters();
        // Removes the previous case's file, so that the "no file" case really finds none and every
        // other case reads only its own bytes.
        DeleteFileIfExists(Path("S01.prm"));
        if (c.file) {
            // The UTF-16 case holds NUL bytes: its length is that of its literal.
            const std::string bytes = std::string(c.what) == "UTF-16" ? std::string(c.file, 10) : std::string(c.file);
            Write("S01.prm", bytes);
        }
        const TParameterView view = Show();
        EXPECT_EQ(view.Shown, c.shown);
        // A hidden view, from a missing or unreadable file, has no table worth comparing.
        if (c.shown) {
            EXPECT_EQ(Cells(view.Table), c.cells);
        }
        // The count is asserted first, so the loop below never indexes past the view's messages.
        ASSERT_EQ(view.Messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_NE(view.Messages[i].find(c.messages[i]), std::string::npos) << view.Messages[i];
    }
}

TEST_F(ParameterFileTest, HiddenWithoutParameterChannels) {
    // The subject has no parameter channel at all, so the grid stays hidden even though the file
    // exists and has a readable header.
    Load(test::Subject("S01"));
    Write("S01.prm", "Seuil\r\n1\r\n");
    EXPECT_FALSE(Show().Shown);
}

TEST_F(ParameterFileTest, WrittenFilesReadBackTheSame) {
    LoadParameters();
    // The "-3,25" cell checks that a decimal comma and a sign survive the round trip unchanged.
    const TParameterTable table{{"Seuil", "NumEssai"}, {{"2.5", "1"}, {"-3,25", "2"}}};
    WriteParameterFile(Root(), Subject(0), table, Dir());
    // Cells are joined by ";" and every line, the last included, ends with CR LF.
    EXPECT_EQ(ReadFileBytes(Path("S01.prm")), "Seuil;NumEssai\r\n2.5;1\r\n-3,25;2\r\n");
    const TParameterView view = Show();
    EXPECT_TRUE(view.Messages.empty());
    EXPECT_EQ(Cells(view.Table), Cells(table));
}

// A table that does not fit is refused with every problem, and the file stays.
TEST_F(ParameterFileTest, RefusedWritesLeaveTheFileAsItWas) {
    struct TCase {
        const char* what;
        TParameterTable table;
        std::string paramsPath;
        const char* message;
    };
    const TCase cases[] = {
        {"no column", {{}, {}}, "S01.prm", "aucune colonne"},
        {"missing value", {{"Seuil", "NumEssai"}, {{"1"}}}, "S01.prm", "1 valeur manque"},
        {"extra value", {{"Seuil"}, {{"1", "2"}}}, "S01.prm", "1 valeur de trop"},
        {"not a number", {{"Seuil"}, {{"1;2"}}}, "S01.prm", "\"1;2\" n'est pas un nombre"},
        {"not a parameter", {{"Compteur"}, {{"1"}}}, "S01.prm", "Le canal Compteur n'existe pas"},
        {"outside the experiment", {{"Seuil"}, {{"1"}}}, "../ailleurs.prm", "n'est pas un fichier .prm du répertoire"},
        {"not a .prm file", {{"Seuil"}, {{"1"}}}, "S01.txt", "n'est pas un fichier .prm du répertoire"},
    };
    // Each case restores S01.prm to known bytes and repoints PARAMSFILEPATH before the call. The
    // checks after it show that the file is untouched and that neither the outside path nor the
    // .txt path was created.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadParameters();
        Write("S01.prm", "Seuil\r\n9\r\n");
        Subject(0).SetPARAMSFILEPATH(c.paramsPath);
        try {
            WriteParameterFile(Root(), Subject(0), c.table, Dir());
            ADD_FAILURE() << "written";
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFileBytes(Path("S01.prm")), "Seuil\r\n9\r\n");
        EXPECT_FALSE(FileExists(Path("../ailleurs.prm")));
        EXPECT_FALSE(FileExists(Path("S01.txt")));
    }
    // An empty experiment directory is refused even for a table that fits, here the header-only
    // new table.
    LoadParameters();
    EXPECT_THROW(WriteParameterFile(Root(), Subject(0), NewParameterTable(Root()), ""), EPexaro);
}

TEST_F(ParameterFileTest, ImportingAFileCopiesItOnlyWhenItFits) {
    LoadParameters();
    Write("S01.prm", "Seuil\r\n9\r\n");
    Write("bon.txt", "NumEssai;Seuil\n3;0.5\n");
    Write("latin1.txt", "Seuil\n1\n\xE9\n");
    Write("mauvais.txt", "Seuil;NumEssai\n1\n");

    // A file that is not UTF-8, a file with a missing value and an absent file are each refused,
    // and S01.prm keeps its bytes.
    for (const char* bad : {"latin1.txt", "mauvais.txt", "absent.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ImportParameterFile(Root(), Subject(0), Path(bad), Dir()), EPexaro);
        EXPECT_EQ(ReadFileBytes(Path("S01.prm")), "Seuil\r\n9\r\n");
    }
    ImportParameterFile(Root(), Subject(0), Path("bon.txt"), Dir());
    // The accepted file is copied with its own column order, but its LF line ends become CR LF.
    EXPECT_EQ(ReadFileBytes(Path("S01.prm")), "NumEssai;Seuil\r\n3;0.5\r\n");
}

}  // namespace
}  // namespace pexaro
