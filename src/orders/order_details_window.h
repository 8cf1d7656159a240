#pragma once
// The special-data window of the order on which the order list stands: seven
// pages (orderer, delivery place, issuer, receiver, header and footer texts,
// notes, the order's document data) over the order's special-data record,
// which the window keeps locked while it is open.
#include <string>

namespace orders {

// The pages' captions, in their order.
inline constexpr const char* kSpecialPages[] = {"NARUČILAC", "ISPORUKA", "IZDAJE", "PRIMA", "TEKST", "BELEŠKE", "DOKUMENT"};

// The message shown when the order's date is left empty on the document page.
inline constexpr const char* kEmptyOrderDate = "Datum dokumenta mora biti upisan.;Dokument bez datuma se ne čuva.";

// Opens the window for the current record of the order list (oSPISAK, which
// must be selected); number and uuid are the order's, as the list's button
// passes them. The special-data table (the session's Spi_dod) is opened shared
// under the alias DP, the order's record found by its identity (or, without
// one, by its trimmed number) or appended, and locked until the window closes.
// False without a window when the table cannot be opened ("Oštećeni podaci "
// and the file), the record cannot be appended or is locked by another
// workstation (the network message naming the file; DP closed again). After
// the window the summary is copied into the list record once more, DP is
// closed and the work area selected at the call is selected again.
bool DODATNI_PODACI_UPIS(const std::string& number, const std::string& uuid);

// An entry point with no work: true.
bool DODATNI_PODACI();

}  // namespace orders
