#include "startup/firm_objects_check.h"

#include <string>

#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace startup {
namespace {

struct RequiredKind {
    const char* kind;
    const char* message;
    const char* title;
};

constexpr RequiredKind kRequired[] = {
    {"M1", "NIJE NAĐEN MAGACIN REPROMATERIJALA (TIP OBJEKTA M1)", "MAGACIN REPROMATERIJALA I SIROVINA M1"},
    {"PJ", "NIJE NAĐEN PROIZVODNI POGON (TIP OBJEKTA PJ)", "PROIZVODNI POGON PJ"},
    {"P1", "NIJE NAĐEN MAGACIN GOTOVIH PROIZVODA (TIP OBJEKTA P1)", "MAGACIN GOTOVIH PROIZVODA P1"},
};

}  // namespace

bool _1_GLAVNA_KONTROLA() {
    if (!tables::data_file_exists("SP_OB.DBF")) {
        tolmir::C__GRESKA(
            "FIRMA NEMA PROIZVODNE OBJEKTE:; ;- MAGACIN REPRO MATERIJALA;- PROIZVODNI POGON;- MAGACIN GOTOVIH PROIZVODA; ;"
            "Iz REGISTRA OBJEKATA ove firme;otvoriti-formirati ove objekte;i ponoviti start ovog programa;",
            "NEMA PROIZVODNIH OBJEKATA");
        return false;
    }
    const auto objects = ventorixo::SYS_ARRAY_SPISKA_OBJEKATA();
    for (const RequiredKind& r : kRequired) {
        bool found = false;
        for (const auto& row : objects) found = found || row[2] == r.kind;
        if (!found) {
            tolmir::C__GRESKA(std::string("S T O P;") + r.message + ";FORMIRAJ GA IZ REGISTRA OBJEKATA I RESTARTUJ PROGRAM;",
                              r.title);
            return false;
        }
    }
    auto& s = session::session();
    s.inif = tolmir::GDE_SAM() + "\\" + "ventorix.ini";
    s.ON_varijanta_proizvoda = tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", s.inif);
    if (text::trim(s.ON_varijanta_proizvoda).empty()) {
        tolmir::INI_WRITE("C", "RECEPTURA", "ON_varijanta_proizvoda", std::string("NE"), s.inif);
        s.ON_varijanta_proizvoda = tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", s.inif);
    }
    return true;
}

}  // namespace startup
