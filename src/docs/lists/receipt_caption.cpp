/*
 * Reads, switches and explains the mark in DOBO_ that parts trade goods from own products.
 * PR_CAPTION_PROMENI turns the mark over through switch_goods_or_products, then reads it back to
 * tell the new state, while PR_CAPTION_PROCITAJ only reads it. The session's REFERAT has no effect
 * on the mark: it just chooses between the wording for a calculation and that for a levelling. The
 * explanation is built as separate padded lines and joined only when it is shown.
 */
#include "docs/lists/receipt_caption.h"

#include "docs/base/record_lock.h"
#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

// The run time's plain comparison: the left text begins with the right one.
bool plain_equal(const std::string& left, const std::string& right) { return left.starts_with(right); }

// The kind need only begin with the word, so a longer one such as "KALKULACIJA X" counts too,
// while a shorter "KALK" does not. What does not match gets the levelling texts.
bool calculation() { return plain_equal(session::session().REFERAT, "KALKULACIJA"); }

constexpr std::size_t kLine = 69;

}  // namespace

std::string caption_of(const xbase::WorkArea& list) { return list.str("DOBO_") == "P" ? "Proizvodi" : "Roba -"; }

// The switch has two states but accepts other content: "X" becomes "P", and the next call gives "
// ", so a foreign letter does not come back.
bool switch_goods_or_products(xbase::WorkArea& list) {
    const bool products = list.str("DOBO_") == "P";
    RecordLock lock(list);
    if (!lock.held()) return false;
    list.put("DOBO_", products ? " " : "P");
    // Let go by hand rather than by the destructor, so that an error while the change is written
    // comes out before true is returned.
    lock.release();
    return true;
}

// Takes the kind as an argument instead of reading the session, and tests it by the same
// beginning-of-text rule as calculation().
CaptionHelp caption_help(const std::string& kind) {
    CaptionHelp h;
    if (plain_equal(kind, "KALKULACIJA")) {
        h.title = "Kalkulacija: Roba ili Proizvodi";
        // Both texts have twelve lines with their second blank at index 10, and the padding loop
        // below relies on that index. A line added or removed above it would give the shorter
        // width to the wrong line.
        h.lines = {
            "Kod kalkulacije prijemnice trgovačke robe ili sopstvenih proizvoda",
            "za prodavnicu sopstvenih proizvoda, radi se posebna kalkulacija za",
            "prijem sopstvenih proizvoda i označava se kao kalkulacija proizvoda,",
            "i radi se posebna kalkulacija za prijem dopunske trgovačke robe i",
            "označava se kao kalkulacija za prijem robe.",
            "Kontiranje ove dve kalkulacije je različito pa se ne mogu na istoj",
            "kalkulaciji naći sopstveni proizvodi i nabavljena trgovačka roba.",
            "",
            "Takođe i Nivelacija cene robe i prozvoda je različita pa se mora i",
            "zapisnik o nivelaciji označiti kao dokument: Roba ili Proizvodi",
            "",
            "Postavljanje oznake Roba ili Proizvodi vrši se istoimenim tasterom.",
        };
    } else {
        h.title = "Nivelacija: Roba ili Proizvodi";
        h.lines = {
            "Kod Nivelacije cene zaliha trgovačke robe ili sopstvenih proizvoda",
            "za prodavnicu sopstvenih proizvoda, radi se posebna nivelacija za",
            "cene sopstvenih proizvoda i označava se kao nivelacija proizvoda,",
            "i radi se posebna nivelacija cene zaliha dopunske trgovačke robe i",
            "označava se kao nivelacija cena robe robe.",
            "Kontiranje ove dve nivelacije je različito pa se ne mogu na istoj",
            "nivelaciji naći sopstveni proizvodi i nabavljena trgovačka roba.",
            "",
            "Takođe i Kalkulacija cene robe i prozvoda je različita pa se mora i",
            "kalkulacija - prijemnica označiti kao dokument: Roba ili Proizvodi",
            "",
            "Postavljanje oznake Roba ili Proizvodi vrši se istoimenim tasterom.",
        };
    }
    // Every line is 69 characters wide, but the blank line before the last one is 68.
    for (std::size_t i = 0; i < h.lines.size(); ++i)
        h.lines[i] = text::pad_right(h.lines[i], i == 10 ? kLine - 1 : kLine);
    return h;
}

std::string PR_CAPTION_PROCITAJ() { return caption_of(xbase::current()); }

void PR_CAPTION_PROMENI() {
    xbase::WorkArea& list = xbase::current();
    if (!switch_goods_or_products(list)) return;
    // Read again after the switch, so the box names the new state: a record that held "P" now
    // holds " " and is told as goods.
    const bool products = list.str("DOBO_") == "P";
    if (calculation()) {
        if (products)
            tolmir::C_PORUKA(std::string("Dokument je kalkulacija cene PROIZVODA") + "\r" +
                                 "Kontira se na klasu 9 na konta proizvoda.",
                             "PRIJEMNICA PROIZVODA");
        else
            tolmir::C_PORUKA(std::string("Dokument je kalkulacija cene ROBE") + "\r" +
                                 "Kontira se na klasu 9 kao analitika sa R",
                             "PRIJEMNICA ROBE");
    } else {
        if (products)
            tolmir::C_PORUKA("Dokument je nivelacija cene PROIZVODA", "NIVELACIJA CENE PROIZVODA");
        else
            tolmir::C_PORUKA("Dokument je nivelacija cene ROBE", "NIVELACIJA CENE ROBE");
    }
}

void PR_CAPTION_UPUTSTVO() {
    const CaptionHelp h = caption_help(session::session().REFERAT);
    std::string text;
    for (const std::string& line : h.lines) text += line + ";";
    // Drops the separator after the last line; caption_help fills its lines for every kind, so the
    // text is not empty here.
    text.pop_back();
    tolmir::ALERTBOX(text, {"  OK  "}, h.title);
}

}  // namespace docs
