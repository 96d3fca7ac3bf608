/*
 * Builds, once, a tree of element schemas that describes what the program reads from a protocol
 * document, with ROOT at the top. Each element's attributes come from the same field-list macros
 * that the element classes expand, turned here into name and kind pairs. Elements point to their
 * children by address inside one static TSchema, so the tree lives as long as the program.
 */
#include "core/model/schema.h"

#include "core/model/root.h"

namespace pexaro {

namespace {

// F(Int, GAIN) becomes TAttributeSchema{"GAIN", TValueKind::Int}, followed by the comma that lets
// a whole field list sit inside a braced vector.
#define PEXARO_SCHEMA_FIELD(KIND, NAME) TAttributeSchema{#NAME, TValueKind::KIND},

using A = std::vector<TAttributeSchema>;

// Two elements are read under several tags; each tag gets its own entry.
TElementSchema Line(const char* tag) { return {tag, A{PEXARO_LINE_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}}; }
TElementSchema Binding(const char* tag) { return {tag, A{PEXARO_BINDING_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}}; }
TElementSchema Canal(const char* tag) { return {tag, A{PEXARO_CANAL_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}}; }

struct TSchema {
    TElementSchema descriptif = Line("DESCRIPTIF");
    TElementSchema experience{"EXPERIENCE", A{PEXARO_EXPERIENCE_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&descriptif}};
    TElementSchema ctrlean{"CTRLEAN", A{PEXARO_CTRLEAN_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema ctrlsan{"CTRLSAN", A{PEXARO_CTRLSAN_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema ctrlesnum{"CTRLESNUM", A{PEXARO_CTRLESNUM_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema formatnom{"FORMATNOMFICHIERSSAVE", A{PEXARO_FORMATNOM_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};

    TElementSchema ean{"EAN", A{PEXARO_EAN_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema san{"SAN", A{PEXARO_SAN_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema enumIn{"ENUM", A{PEXARO_DIGITAL_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema snum{"SNUM", A{PEXARO_DIGITAL_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema canint{"CANINT", A{PEXARO_CANINT_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema pserie{"PSERIE", A{PEXARO_PSERIE_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};

    TElementSchema lines[8] = {Line("INCLUDE"), Line("IMPORT"), Line("VAR"),    Line("LOWINIT"),
                               Line("CODE"),    Line("FINISH"), Line("FCTSSP"), Line("LIBRARY")};
    // sections is copied into both ADBASIC and PASCAL, so it has to be declared, and therefore
    // initialised, before them.
    std::vector<const TElementSchema*> sections{&lines[0], &lines[1], &lines[2], &lines[3],
                                                &lines[4], &lines[5], &lines[6], &lines[7]};
    TElementSchema adbasic{"ADBASIC", {}, {}, sections};
    TElementSchema pascal{"PASCAL", {}, {}, sections};
    TElementSchema entree = Binding("ENTREE");
    TElementSchema sortie = Binding("SORTIE");
    TElementSchema param = Binding("PARAM");
    // ADBASIC and PASCAL are singles, so a FONCTION that lacks either one is reported.
    TElementSchema fonction{"FONCTION", A{PEXARO_FONCTION_FIELDS(PEXARO_SCHEMA_FIELD)}, {&adbasic, &pascal},
                            {&entree, &sortie, &param}};
    // BLOC lists itself, which lets the check descend through blocks nested to any depth.
    TElementSchema bloc{"BLOC", A{PEXARO_BLOC_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&bloc, &fonction}};

    TElementSchema enreg = Canal("LISTECANAUXENREG");
    TElementSchema visu = Canal("LISTECANAUXVISU");
    TElementSchema courbes{"COURBES", A{PEXARO_COURBES_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema graphes{"GRAPHES", A{PEXARO_GRAPHES_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&courbes}};
    TElementSchema st{"ST", A{PEXARO_ST_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&bloc, &enreg, &visu, &graphes}};

    TElementSchema essai{"ESSAI", A{PEXARO_ESSAI_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema session{"SESSION", A{PEXARO_SESSION_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&essai}};
    TElementSchema attribut{"ATTRIBUT", A{PEXARO_ATTRIBUT_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {}};
    TElementSchema sujet{"SUJET", A{PEXARO_SUJET_FIELDS(PEXARO_SCHEMA_FIELD)}, {}, {&session, &attribut}};

    // ROOT carries no attributes. Its lists are walked in this order, so problems come out grouped
    // in it.
    TElementSchema root{"ROOT",
                        {},
                        {&experience, &ctrlean, &ctrlsan, &ctrlesnum, &formatnom},
                        {&ean, &san, &snum, &enumIn, &canint, &pserie, &st, &session, &sujet}};
};

}  // namespace

const TElementSchema& ProtocolSchema() {
    // This function-local static is built on the first call. The pointers inside it refer to its
    // own members, so only references into it leave this function.
    static const TSchema schema;
    return schema.root;
}

}  // namespace pexaro
