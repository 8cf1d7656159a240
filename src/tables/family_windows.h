#pragma once
// The table-family maintenance windows: one per family, a documentation
// button and create, update, delete and index buttons over the family's
// tables of the warehouse in MAG, and Exit (Esc). Each operation explains
// itself in a Yes/No box; update, delete and index ask the deletion
// permission and the confirmation code first. No: "OPERATION CANCELED" and
// nothing changed. A table another program holds: the network message before
// anything is changed. "OPERATION IS DONE" only when the family routine did
// its work whole; what it had to leave is named in a box instead.
#include <string>

#include "platform/dialogs/dialog.h"
#include "tables/families.h"
#include "tables/service_boxes.h"

namespace tables {

// One family's operation as its button runs it; true when the family routine ran.
bool run_family_operation(Family f, boxes::FamilyOperation op);

// The window of the family, as its routine reads it.
dialogs::Dialog family_dialog(Family f);
// Opens the family's window and returns when it is closed.
void family_window(Family f);

void C___RECEPTURA();
void C___NALOG();
void C___TREBOVANJE();
void C___PRODAJA();
void C___PRIJEMNICA();
void C___IZDATNICA();
void C___LISTE();
void C___NARUDZBENICA();

// The button routines (true when the family routine ran).
bool _RECEPTURA_DBF_CREATE();
bool _RECEPTURA_DBF_UPDATE();
bool _RECEPTURA_DBF_DELETE();
bool _RECEPTURA_INDEKSI();
bool _NALOG_DBF_CREATE();
bool _NALOG_DBF_UPDATE();
bool _NALOG_DBF_DELETE();
bool _NALOG_INDEKSI();
bool _TREBOVANJE_DBF_CREATE();
bool _TREBOVANJE_DBF_UPDATE();
bool _TREBOVANJE_DBF_DELETE();
bool _TREBOVANJE_INDEKSI();
bool _PRODAJA_DBF_CREATE();
bool _PRODAJA_DBF_UPDATE();
bool _PRODAJA_DBF_DELETE();
bool _PRODAJA_INDEKSI();
bool _PRIJEMNICA_DBF_CREATE();
bool _PRIJEMNICA_DBF_UPDATE();
bool _PRIJEMNICA_DBF_DELETE();
bool _PRIJEMNICA_INDEKSI();
bool _IZDATNICA_DBF_CREATE();
bool _IZDATNICA_DBF_UPDATE();
bool _IZDATNICA_DBF_DELETE();
bool _IZDATNICA_INDEKSI();
bool _LISTE_DBF_CREATE();
bool _LISTE_DBF_UPDATE();
bool _LISTE_DBF_DELETE();
bool _NARU_DBF_CREATE();
bool _NARU_DBF_UPDATE();
bool _NARU_DBF_DELETE();
bool _NARU_INDEKSI();

}  // namespace tables
