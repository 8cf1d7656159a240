#pragma once
// Finding a document of the list (oSPISAK) by number or by date, as the
// package's other programs call it from the shared library. Both select
// oSPISAK first, search what was entered (0 or an empty date included: such a
// document is reported missing), leave the list on the document found (with a
// tone), or on the record it stood on when none is, with the searched order
// controlling, and select the caller's work area again.
namespace docs {

// What distinguishes the main program's search from the shared library's.
struct SearchVariant {
    // Select oSPISAK by name first (else the selected area is searched).
    bool select_list = true;
    // An entry of 0 or an empty date moves to the first document of the order
    // instead of being searched.
    bool empty_moves_to_top = false;
    // The missing document is told in the "C__" error box (else the "C_" one).
    bool box_with_lines = false;
    // A tone when the document is found.
    bool tone_on_find = true;
};

void find_by_number(const SearchVariant& v);
void find_by_date(const SearchVariant& v);

// By number (order 1): slova + MAG + "-" + the number in four digits.
void SPISAK_BROJ_TRAZI();
// By date (order 2): the first document of the date.
void SPISAK_DATUM_TRAZI();

}  // namespace docs
