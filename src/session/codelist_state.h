#pragma once
// Session variables of the article code list of an object's article register
// and of the routines started from it. Session inherits this struct.
#include <string>

namespace session {

// What the open code list window names for the routines it starts: the object
// whose list is shown and the bare file names of its register and stock cards.
// Set when a window opens; valid while it is open.
struct CodeListContext {
    std::string imespiska;      // list name: code + " |  " + name + " " + type
    std::string objekat_sifra;  // object code
    std::string objekat_naziv;  // object name
    std::string objekat_tip;    // object type
    std::string SS_DBF, SS_DBF_S, SS_DBF_N;  // "OS_" + code + ".DBF", "_S.NTX", "_N.NTX"
    std::string TT_DBF, TT_DBF_S;            // "OT_" + code + ".DBF", "_S.NTX"
};

struct CodeListState {
    CodeListContext code_list;
    // The working object's article register (bare file name); empty: "OS_" + MAG + ".DBF".
    std::string S_DBF;
    // The last window's result (an article taken over) and its restart flag
    // (the column set was toggled, the window opens again).
    bool izlaz = false;
    bool RESTARTSIFARNIKA = false;
    // The kind word of the article whose register card was shown last.
    std::string vrstaartikla;
    // The stock-card printout's text file and the row counter of its page.
    std::string TXT_fajl;
    int nRow = 1;
};

}  // namespace session
