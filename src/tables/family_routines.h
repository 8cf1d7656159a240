#pragma once
// The family routines, for the working object's code in the session's MAG.
//  _DBF_CREATE(file, messages, recreate): runs the table routine of each table
//      whose own .DBF is missing (existing tables are not opened), then the
//      index rebuild when one of the family's index files is missing.
//  _DBF_UPDATE(file, messages, recreate): runs every table routine, then always
//      the index rebuild.
//  _DBF_DELETE(): erases every file of the family (tables, memo and index files,
//      and the never-created description files), passing over files that are
//      missing or in use (those in use are named to a live PassedOver).
//  _INDEKSI_YESNO(): true when at least one index file of the family is missing.
//  _INDEKSI(): each table opened exclusively under its alias (one in use
//      elsewhere is passed over), cleaned, its index files built anew, closed.
//      Any engine error stops the rebuild: the wait box is closed, the family's
//      "NEUSPELO INDEKSIRANJE ..." box is shown and the result is false.
// The three arguments go unchanged to the table routines. The production lists
// have no indexes, so LISTE has no _INDEKSI and _INDEKSI_YESNO. Every routine
// selects the caller's work area again.
#include "tables/families.h"
#include "tables/table_routines.h"

namespace tables {

// How a family routine ended.
enum class FamilyResult {
    Whole,    // every table and index file done
    Partial,  // the index rebuild failed or passed tables over (each named to a live PassedOver)
    Stopped,  // a table was busy (BusyTableReturns): the network message was shown, the rest not run
};

FamilyResult family_create(Family f, OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
FamilyResult family_update(Family f, OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
// False when a file could not be erased: each such file (a table another
// program holds keeps its memo and index files too) is named to a live
// PassedOver. The shared lists lose only MAG's records, and their files go
// only when no other warehouse's records are left.
bool family_delete(Family f);
bool family_indexes_missing(Family f);
bool family_reindex(Family f);
// The same for the tables of another object code (a material warehouse's goods-issue book).
bool family_reindex_for(Family f, const std::string& code);

void RECEPTURA_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void RECEPTURA_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void RECEPTURA_DBF_DELETE();
bool RECEPTURA_INDEKSI_YESNO();
bool RECEPTURA_INDEKSI();

void NALOG_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void NALOG_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void NALOG_DBF_DELETE();
bool NALOG_INDEKSI_YESNO();
bool NALOG_INDEKSI();

void TREBOVANJE_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void TREBOVANJE_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void TREBOVANJE_DBF_DELETE();
bool TREBOVANJE_INDEKSI_YESNO();
bool TREBOVANJE_INDEKSI();

void PRODAJA_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void PRODAJA_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void PRODAJA_DBF_DELETE();
bool PRODAJA_INDEKSI_YESNO();
bool PRODAJA_INDEKSI();

void PRIJEMNICA_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void PRIJEMNICA_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void PRIJEMNICA_DBF_DELETE();
bool PRIJEMNICA_INDEKSI_YESNO();
bool PRIJEMNICA_INDEKSI();

void IZDATNICA_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void IZDATNICA_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void IZDATNICA_DBF_DELETE();
bool IZDATNICA_INDEKSI_YESNO();
bool IZDATNICA_INDEKSI();
// The goods-issue book of a material warehouse (two-digit code): FS_<code>, FT_<code>.
bool IZDATNICA_INDEKSI_MAGACINA(const std::string& warehouse);

// With the recreation switch the shared 0T_REZ.DBF and 0T_POR.DBF lose MAG's
// records (shared_lists.h); the delete erases them only when no other
// warehouse's records are left.
void LISTE_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void LISTE_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void LISTE_DBF_DELETE();

// NARU_DBF_UPDATE({}, true, true) recreates the four customer-order tables
// empty, announcing each, and rebuilds their indexes.
void NARU_DBF_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void NARU_DBF_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
void NARU_DBF_DELETE();
bool NARU_INDEKSI_YESNO();
bool NARU_INDEKSI();

}  // namespace tables
