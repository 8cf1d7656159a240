#pragma once
// Routines of the order list module that no window, key or menu calls.
#include <string>

#include "orders/order_list.h"

namespace orders {

// Each shows the stop note "nema".
void DUGME_STAMPAJ_DOS_();
void DUGME_STAMPAJ_WIN_();
void DUGME_PREGLEDAJ();
void MENI_2();
void MENI_3();

// The question "Vidi Listu Nedostajućih proizvoda" on reserving the products
// of the order that stock cannot give; on yes the reservation of the list's
// operations runs under the wait box "Obrada podataka". True when it ran.
// Without a reservation operation nothing is asked: the stop note "nema".
bool NEDOSTUPNI_REZERVISI(const ListOperations& operations);

// Leaves the selected work area as it found it.
void PRINT_FR();

// Writes the text as the whole content of broj_ponude in the data folder (in
// the tables' code page); false when the file could not be written.
bool SNIMI_BROJ(const std::string& cBroj);

}  // namespace orders
