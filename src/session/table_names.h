#pragma once
// The file names of a document kind's four tables for one working object; the
// session holds the current kind's and the offers' set, the database folder
// fills them.
#include <string>

namespace session {

// The twelve names, bare file names without a folder.
struct DocumentNames {
    std::string Spi_dok, Spi_dokB, Spi_dokD;        // list, its number and date indexes
    std::string Sta_dok, Sta_dokB, Sta_dokL;        // items, number and item-identity indexes
    std::string Sta_memo, Sta_memoL, Sta_memoDBT;   // descriptions, LINK_ index, memo file
    std::string Spi_dod, Spi_dodU, Spi_dodDBT;      // special data, UUID_ index, memo file
    friend bool operator==(const DocumentNames&, const DocumentNames&) = default;
};

}  // namespace session
