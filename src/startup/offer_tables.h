#pragma once
// The offer tables of the working object: creation or conversion at start and
// on the administrator's update, and their re-index.
#include <string>

#include "database/offer_names.h"

namespace startup {

// The names and the layouts (database::PONUDA_NAZIVI; the order list's offer
// routines take them too, so they live below both).
using database::offer_descriptions_layout;
using database::offer_items_layout;
using database::offer_list_layout;
using database::offer_special_data_layout;
using database::PONUDA_NAZIVI;

// Create or convert one offer table (default: the table of object 01). A table
// that cannot be had in its layout shows "OŠTEĆEN JE FAJL <file>;RESTARTUJ
// PROGRAM" and ends the program. The selected work area is kept.
void PONUDE_SPISAK(const std::string& file = {});
void PONUDE_STAVKE(const std::string& file = {});
void PONUDE_STAVKE_OPIS(const std::string& file = {});
void PONUDE_KOIZDAJE_KOPRIMA(const std::string& file = {});

// The start-up step: names the tables from MAG; unless the marker "pro" exists,
// creates each missing table and then each missing index file. True.
bool _5_DATABAZA_PONUDA();

// The administrator's structure update, after its question.
void DBF_STRUCTURE_PONUDA_UPDATE();

// Creates or converts the four tables under the names set and rebuilds their
// indexes, without a question.
void PONUDE_DATABAZA_CREATE_AND_INDEX();

// Clean-up and index of one offer table: false (nothing changed) when the table
// cannot be opened exclusively. The selected work area is kept.
bool PONUDE_SPISAK_NTX(const std::string& table, const std::string& number_index, const std::string& date_index);
bool PONUDE_STAVKE_NTX(const std::string& table, const std::string& number_index, const std::string& link_index);
bool PONUDE_STAVKE_OPIS_NTX(const std::string& table, const std::string& index);
bool PONUDE_KOIZDAJE_KOPRIMA_NTX(const std::string& table, const std::string& index);

// The four clean-ups and indexes on the names set (named from MAG first when
// they are not set yet).
void PONUDE_DATABAZA_INDEKSIRANJE();

}  // namespace startup
