#include "docs/lists/document_numbering.h"

#include <cmath>
#include <cstdio>

#include "docs/base/numbering_lock.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";

// The kinds whose list records carry the object's name.
bool names_the_object(const std::string& kind) {
    return kind == "PROIZVODNI NALOG" || kind == "PROIZVODNA RECEPTURA" || kind == "RECEPTURA";
}

}  // namespace

NumberingState NumberingState::from_session() {
    const session::Session& s = session::session();
    return {s.slova, s.object.MAG, s.object.MAG_NAZ, s.REFERAT};
}

std::string document_key(const NumberingState& s, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return text::trim(s.slova + s.MAG + "-" + digits);
}

int propose_number(xbase::WorkArea& list, const NumberingState& s) {
    const std::uint32_t was = list.recno();
    int proposal = 0;
    for (long n = long(list.reccount()) + 1; n <= kLastDocumentNumber; ++n) {
        // A cancelled document's number is skipped as well: the add would
        // refuse it, since its record still carries the key.
        if (!list.seek(xbase::Value(document_key(s, int(n))), false)) {
            proposal = int(n);
            break;
        }
    }
    list.go_to(was);
    return proposal;
}

std::string next_free_key(xbase::WorkArea& list, const NumberingState& s) {
    const std::uint32_t was = list.recno();
    std::string key;
    for (long n = long(list.reccount()) + 1; n <= kLastDocumentNumber; ++n) {
        const std::string candidate = document_key(s, int(n));
        if (!number_taken(list, candidate)) {
            key = candidate;
            break;
        }
    }
    list.go_to(was);
    return key;
}

AddOutcome add_document(xbase::WorkArea& list, const NumberingState& s, int number) {
    const std::string key = document_key(s, number);
    list.set_order(1);
    list.go_top();
    // The check and the append under one lock that every adding program
    // takes, so that no other station adds the same number in between.
    NumberingLock lock(list);
    if (!lock.held()) return AddOutcome::Busy;
    if (!claim_number(list, key)) return AddOutcome::Taken;
    if (!list.append_blank()) return AddOutcome::Busy;
    list.put("BRJ0_", key);
    list.put("ZNAK_", " ");
    list.put("MAGS_", s.MAG);
    if (names_the_object(s.REFERAT)) {
        list.put("MAGN_", s.MAG_NAZ);
    } else {
        list.put("MAGN_", "");
        list.put("BRJ1_", "");
    }
    list.put("OPST_", "  ");
    // Written out before the numbering lock goes, so the next taker sees it.
    list.unlock();
    return AddOutcome::Added;
}

int NOVI_BROJ() { return propose_number(xbase::current(), NumberingState::from_session()); }

std::string NOVI___BROJ() {
    xbase::SelectionGuard keep;
    return next_free_key(xbase::current(), NumberingState::from_session());
}

void SPISAK_DODAJ() {
    const int caller = xbase::selected();
    const int proposal = NOVI_BROJ();
    xbase::select(kList);
    const long typed = std::lround(tolmirx::EUPIS(double(proposal), 4, "Broj dokumenta",
                                                  "Upisati novi Broj dokumenta za novi dokument"));
    // 0 is the cancel; a number outside 1..9999 makes no key and is taken as one.
    if (typed <= 0 || typed > kLastDocumentNumber) return;
    const NumberingState s = NumberingState::from_session();
    const std::string key = document_key(s, int(typed));
    // The boxes come after the lock is gone, so no station waits for this user.
    switch (add_document(xbase::current(), s, int(typed))) {
        case AddOutcome::Taken: tolmir::C_GRESKA("Postoji dokument " + key, "STOP"); break;
        case AddOutcome::Busy: tolmir::S_NET("ZAUZETO..."); break;
        case AddOutcome::Added: tolmir::C_PORUKA("Novi dokument " + key, "OTVOREN"); break;
    }
    xbase::select(caller);
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
