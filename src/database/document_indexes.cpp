/*
 * Creates the requisition-items table and passes index rebuilding on to the tables routines, by
 * document family; a table that cannot be created ends the program.
 */
#include "database/document_indexes.h"

#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/family_routines.h"
#include "tables/layouts.h"
#include "tables/structure_engine.h"

namespace database {

void DBF2___TREBOVANJE(const std::optional<std::string>& file) {
    const xbase::SelectionGuard keep;
    // Without a name it is built from the working object: MAG 01 gives XT_01_T.DBF.
    const std::string name = file ? *file : "XT_" + session::session().object.MAG + "_T.DBF";
    if (!tables::DBF_CREATE_UPDATE(name, tables::TREBOVANJE_STAVKE1(), "DBFNTX", false, true))
        tables::boxes::damaged_and_quit(name);
}

void DB_TREBOVANJE_INDEKSI() { tables::TREBOVANJE_INDEKSI(); }

void DB_REFERATI_INDEKSI(const std::string& letter) {
    if (letter == "F")
        tables::IZDATNICA_INDEKSI();
    else if (letter == "K")
        tables::PRIJEMNICA_INDEKSI();
}

}  // namespace database
