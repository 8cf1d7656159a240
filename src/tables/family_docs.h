#pragma once
// Each table family's documentation page: a fixed text naming the family's
// routines, files and index keys ("xx" standing for the warehouse code), the
// family title, and up to six layout slots (the family's tables' layouts as
// their layout routines return them now, each with its title; a slot left
// over is empty and titled "*.*"). The page is the same for every warehouse
// and opens no table. The documentation routines hand it to STAMPANJE.
#include <array>
#include <string>

#include "platform/xbase/field.h"
#include "tables/families.h"

namespace tables {

struct FamilyDocumentation {
    std::string text;   // lines each followed by CR LF (UTF-8)
    std::string title;  // the family title above every printed layout
    std::array<xbase::Structure, 6> layouts;
    std::array<std::string, 6> titles;
};

// The family's page.
FamilyDocumentation family_documentation(Family f);

// Writes the family's page with STAMPANJE and shows it.
void _RECEPTURA_DOC();
void _NALOG_DOC();
void _TREBOVANJE_DOC();
void _PRODAJA_DOC();
void _PRIJEMNICA_DOC();
void _IZDATNICA_DOC();
void _LISTE_DOC();
void _NARU_DOC();

}  // namespace tables
