#pragma once
// The offer tables of a working object: their file names, which PONUDA_NAZIVI
// puts into the session, their layouts (the customer-order tables' own, but for
// the special data's TEFE_), and what the re-index of each removes and builds.
// Start-up creates and indexes them; the order list's offer routines make and
// delete an offer in them.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "database/document_names.h"
#include "platform/xbase/field.h"

namespace database {

// The twelve names in the roles of a document kind's tables: list, items,
// descriptions and special data with their index and memo files
// (CSP_, CTP_, COP_, CCP_ + code).
using OfferNames = DocumentNames;

// The names for the object code, used as it is. Touches nothing.
OfferNames offer_names(const std::string& code);

// Makes the code's names the session's offer tables (session().offers). True.
bool PONUDA_NAZIVI(const std::string& code);

// Layouts: the customer-order tables' own, the special data without TEFE_.
xbase::Structure offer_list_layout();
xbase::Structure offer_items_layout();
xbase::Structure offer_descriptions_layout();
xbase::Structure offer_special_data_layout();

// The four tables in the order every offer routine takes them.
enum OfferTable : std::size_t { kOfferList, kOfferItems, kOfferDescriptions, kOfferSpecialData };

struct OfferIndexFile {
    std::string file;  // bare name
    std::string key;
};
// A table with the field whose blank value makes a record go before indexing,
// and its index files in the order they are built.
struct OfferTableFiles {
    std::string table;
    const char* removal_field;
    std::vector<OfferIndexFile> indexes;
};
std::array<OfferTableFiles, 4> offer_table_files(const OfferNames& names);

// The removal field of each table: the list and the items lose a blank
// number, the descriptions and the special data a blank identity.
inline constexpr std::array<const char*, 4> kOfferRemovalField = {"BRJ0_", "BRJ0_", "UUID_", "UUID_"};

}  // namespace database
