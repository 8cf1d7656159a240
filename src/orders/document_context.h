#pragma once
// What the order routines read of the session's document kind, passed to them
// as one value so that their signatures say so.
#include <string>

namespace session {
struct Session;
}

namespace orders {

// The document kind, the working object's type and the file names of the
// items and item descriptions tables with their indexes (items: by number, by
// LINK_; descriptions: by LINK_), as the session holds them, and the working
// object's warehouse (whose finished products the order's items reserve).
struct DocumentContext {
    std::string REFERAT, OTIP;
    std::string Sta_dok, Sta_dokB, Sta_dokL;
    std::string Sta_memo, Sta_memoL;
    std::string MAG;
};

// The session's document context.
DocumentContext document_context(const session::Session& s);

}  // namespace orders
