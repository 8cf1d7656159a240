#pragma once
// The layouts of the production tables: one routine per table, each returning
// a new structure (fields in file order). They take no arguments, read no state
// and cannot fail. Several tables share a layout; a routine that the tables
// share calls the one that holds it.
#include <string>

#include "platform/xbase/field.h"

namespace tables {

// Recipes: list YS_, items YT_, product declarations YS_.._O, descriptions YO_.
xbase::Structure RECEPTURA_SPISAK1();
xbase::Structure RECEPTURA_STAVKE1();
// Only the first and the last of the table's 16 fields are known by name; see
// the family table, which never converts an existing declarations table.
xbase::Structure RECEPTURA_DEKLARACIJA_PROIZVODA1();
xbase::Structure RECEPTURA_OPIS_ARTIKLA1();

// Production orders: list XS_, lines XT_, issuer/receiver XX_, descriptions XO_,
// requisition scratch XT_.._T.
xbase::Structure NALOG_SPISAK1();
xbase::Structure NALOG_STAVKE1();
xbase::Structure NALOG_IZDAJE_PRIMA1();
xbase::Structure NALOG_OPIS_ARTIKLA1();
xbase::Structure NALOG_TREBOVANJE1();

// Requisitions: list TS_, items TT_, descriptions TO_ (never created).
xbase::Structure TREBOVANJE_SPISAK1();
xbase::Structure TREBOVANJE_STAVKE1();
xbase::Structure TREBOVANJE_OPIS_ARTIKLA1();

// Retail sales: list WS_, products sold WT_, descriptions WO_ (never created).
// WS_ and WT_ are written by a sibling program; their fields are taken from the
// goods-issue layouts, which run over the same names and counts.
xbase::Structure PRODAJA_SPISAK1();
xbase::Structure PRODAJA_STAVKE1();
xbase::Structure PRODAJA_OPIS_ARTIKLA1();

// Goods received: list KS_, lines KT_, descriptions KO_ (never created).
xbase::Structure PRIJEMNICA_SPISAK1();
xbase::Structure PRIJEMNICA_STAVKE1();
xbase::Structure PRIJEMNICA_OPIS_ARTIKLA1();

// Goods issued: list FS_, lines FT_, descriptions FO_ (never created).
xbase::Structure IZDATNICA_SPISAK1();
xbase::Structure IZDATNICA_STAVKE1();
xbase::Structure IZDATNICA_OPIS_ARTIKLA1();

// Production lists: the shared reserved and ordered articles 0T_REZ and 0T_POR,
// the lists to reserve 1S_/1T_ and the lists to order 2S_/2T_.
xbase::Structure REZERVACIJE1();
xbase::Structure PORUDZBINE1();
xbase::Structure LISTA_REZERVACIJA_SPISAK1();
xbase::Structure LISTA_REZERVACIJA_STAVKE1();
xbase::Structure LISTA_PORUDZBINA_SPISAK1();
xbase::Structure LISTA_PORUDZBINA_STAVKE1();

// Customer orders: list CS_, items CT_, special data CC_, descriptions CO_.
xbase::Structure NARU_SPISAK1();
xbase::Structure NARU_STAVKE1();
xbase::Structure NARU_IZDAJE_PRIMA1();
xbase::Structure NARU_OPIS_ARTIKLA1();

// An object's stock cards OT_ + object + .DBF, one record per movement of an
// article, kept by the package's stock-accounting programs; the average
// purchase prices read them and the demo firm and the tests lay them out with
// this layout. Index OT_ + object + _S.NTX on kStockCardKey keeps one article's
// cards together in date order.
xbase::Structure stock_card_layout();
inline constexpr const char* kStockCardKey = "ROBS_+DTOS(DAT0_)";
// The bare file names of an object's stock cards and their index.
std::string stock_cards_file(const std::string& object);
std::string stock_cards_index(const std::string& object);

// Bytes of one record of the layout: the field widths plus the deletion flag.
int record_length(const xbase::Structure& layout);

// True when the layout has a memo field (the table then has a .DBT beside it).
bool has_memo_field(const xbase::Structure& layout);

}  // namespace tables
