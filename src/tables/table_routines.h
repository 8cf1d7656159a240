#pragma once
// The table routines: each creates or converts one production table of the
// working object (file names from the session's MAG at the moment of the call).
// Arguments: file name (absent: the table's own name), message switch (absent:
// on), recreation switch (absent: off); NALOG_TREBOVANJE2 leaves absent
// switches absent, so the requisition scratch is handled without boxes.
// Result true. A table that cannot be created or converted ends the program:
// "OŠTEĆEN JE FAJL <file>;RESTARTUJ PROGRAM" when it is damaged or cannot be
// written, the network-busy message naming the file when another user or
// program holds it. The selected work area is selected again.
//
// Tables whose layout is not fully known (product declarations, the retail-
// sales tables) are created when missing but never converted: an existing one
// keeps every field and memo it has; the recreation switch empties it in its
// own structure.
#include <optional>
#include <string>

#include "tables/families.h"

namespace tables {

using OptFile = std::optional<std::string>;
using OptSwitch = std::optional<bool>;

// While one lives, a table that another user or program holds makes a table
// routine show the network message naming it and return false instead of
// ending the program: the service console and the family windows stay open.
// Start-up and the shared library's upkeep still end the program.
class BusyTableReturns {
public:
    BusyTableReturns();
    ~BusyTableReturns();
    BusyTableReturns(const BusyTableReturns&) = delete;
    BusyTableReturns& operator=(const BusyTableReturns&) = delete;

private:
    bool outer_;  // the setting before this guard
};

// Whether a BusyTableReturns is alive.
bool busy_table_returns();

// The table routine of one table of a family. With the recreation switch a
// shared list loses only the working object's records, and is created anew
// only when no other warehouse has records in it (else it is converted,
// keeping theirs).
bool table_routine(const TableDef& t, OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool RECEPTURA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool RECEPTURA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool RECEPTURA_DEKLARACIJA_PROIZVODA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool RECEPTURA_OPIS_ARTIKLA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool NALOG_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NALOG_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NALOG_IZDAJE_PRIMA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NALOG_OPIS_ARTIKLA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NALOG_TREBOVANJE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool TREBOVANJE_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool TREBOVANJE_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool PRODAJA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool PRODAJA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool PRIJEMNICA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool PRIJEMNICA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool IZDATNICA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool IZDATNICA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool REZERVACIJE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool PORUDZBINE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool LISTA_REZERVACIJA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool LISTA_REZERVACIJA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool LISTA_PORUDZBINA_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool LISTA_PORUDZBINA_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

bool NARU_SPISAK2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NARU_STAVKE2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NARU_IZDAJE_PRIMA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool NARU_OPIS_ARTIKLA2(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});

}  // namespace tables
