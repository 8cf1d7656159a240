#pragma once
// The session-wide state that start-up declares and every routine reads.
// "Declared with a value" is an assignment to a member; members keep their
// value for the whole process unless a routine sets them again.
#include <string>

namespace session {

struct Session {
    // Data mode: "LOC" (tables in a shared folder) or "ADS" (database server).
    std::string APLIKACIJA = "LOC";
    // The user running the program, trimmed.
    std::string cUser;

    // Working object (finished-goods warehouse): code, name, object type;
    // XRADI is true once one has been chosen.
    std::string MAG;
    std::string MAG_NAZ;
    std::string OTIP;
    bool XRADI = false;

    // Document kind of the running program and its letter.
    std::string REFERAT;
    std::string slova;

    // Language setting: "ENG-YES" selects the English texts.
    std::string language;

    // Table file names of the current document kind for the working object.
    std::string Spi_dok, Spi_dokB, Spi_dokD;
    std::string Sta_dok, Sta_dokB, Sta_dokL;
    std::string Sta_memo, Sta_memoL, Sta_memoDBT;
    std::string Spi_dod, Spi_dodU, Spi_dodDBT;

    // True when the English texts are to be shown.
    bool english() const { return language == "ENG-YES"; }
};

// The process's one session.
Session& session();

// Puts the session back to its state at process start (tests start clean this way).
void reset_session();

}  // namespace session
