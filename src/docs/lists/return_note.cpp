/*
 * Turns a document into a return note or back by setting the sign of its amounts and its type
 * mark. POVRACAJ asks the user, then calls convert_return_note until it succeeds, fails or the
 * list record has been refused too often. Each call locks the items table and then the list
 * record, settles any journal left over them, and only then hands its two callbacks to
 * rewrite_document, which journals the old values before writing. Locks are held by guards, so
 * each early return lets them go and boxes are shown without them.
 */
#include "docs/lists/return_note.h"

#include <cmath>

#include "docs/base/key_tones.h"
#include "docs/base/record_lock.h"
#include "docs/lists/list_ops_storno.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

// Compared with the whole kind here, unlike the beginning-of-text test in receipt_caption.cpp.
constexpr const char* kCalculation = "KALKULACIJA";
constexpr const char* kInternalInvoice = "INTERNI RACUN";
constexpr const char* kReturnType = "PO";

// The value with the sign of the choice (a zero stays a plain zero).
double signed_value(double v, ReturnChoice choice) {
    if (v == 0) return 0.0;
    // The sign is set, not flipped as in a storno: 120 and -120 both give -120 for a return note
    // and 120 for a document. Running the same choice twice therefore changes no amount, and items
    // of mixed sign all end on one side.
    return choice == ReturnChoice::ReturnNote ? -std::fabs(v) : std::fabs(v);
}

void place(xbase::WorkArea& a, const char* caption, const char* field, const xbase::Value& v,
           std::vector<std::string>& failures) {
    // A field that cannot take its value is noted and the rewrite goes on; only a thrown error
    // takes the records back.
    if (auto f = tolmir::place_into(a, caption, field, v)) failures.push_back(*f);
}

}  // namespace

// Only a blank starts a new word: "INTERNI RACUN" gives "Interni Racun", but "A-B" gives "A-b".
std::string capitalized_words(const std::string& name) {
    const std::string lowered = text::lower(name);
    std::string out;
    bool word_start = true;
    for (std::size_t i = 0; i < text::length(lowered); ++i) {
        const std::string c = text::mid(lowered, i, 1);
        out += word_start ? text::upper(c) : c;
        word_start = c == " ";
    }
    return out;
}

ReturnNoteResult convert_return_note(xbase::WorkArea& list, xbase::WorkArea& items, ReturnChoice choice,
                                     const std::string& kind) {
    ReturnNoteResult r;
    const std::string number = list.str("BRJ0_");
    const std::uint32_t recno = list.recno();
    // The same order of locks as the storno: the whole items table first, then the list record.
    if (!items.flock()) {
        r.status = ReturnStatus::ItemsBusy;
        return r;
    }
    RecordLock items_lock(items, RecordLock::Taken{});
    list.go_to(recno);
    if (!list.lock_record(recno)) {
        // Leaving here also lets the items table go through items_lock, so others can use it while
        // the caller's box waits; the next try takes both locks afresh.
        r.status = ReturnStatus::ListBusy;
        return r;
    }
    RecordLock list_lock(list, RecordLock::Taken{});
    // What a stop left of a conversion or a storno of these tables is whole or gone first, under both locks.
    bool pending = false;
    r.repaired = settle_storno(items, list, &pending);
    // The unsettled journal still holds older values, and taking it back later could put them over
    // anything written now.
    if (pending) {
        r.status = ReturnStatus::Pending;
        return r;
    }
    const bool to_return = choice == ReturnChoice::ReturnNote;
    DocumentRewrite how;
    how.operation = "return-note";
    how.what = (to_return ? "povratnica " : "dokument iz povratnice ") + text::trim(number);
    // These lists must name each field that the callbacks below write, since the journal saves
    // only what they name. A field left out could not be restored after a stop.
    how.item_fields = {"FLAG_"};
    for (const StornoField& f : storno_fields())
        if (items.field_index(f.field) >= 0) how.item_fields.push_back(f.field);
    how.list_fields = {"OPST_", "ZBIR_"};
    // The callbacks refer to this call's locals, r and choice among them, so how must not be kept
    // beyond it.
    how.row = [&](xbase::WorkArea& a) {
        a.put("FLAG_", to_return ? "<" : " ");
        for (const StornoField& f : storno_fields())
            if (a.field_index(f.field) >= 0) place(a, f.caption, f.field, signed_value(a.num(f.field), choice), r.failures);
        dialogs::ui().beep(tones::kReturnNoteItem, tones::kLength);
    };
    how.list = [&](xbase::WorkArea& l) {
        // The former type is not remembered: turning back writes "R0" for a calculation and "03"
        // for other kinds.
        l.put("OPST_", to_return ? kReturnType : kind == kCalculation ? "R0" : "03");
        place(l, "Zbir dokumenta", "ZBIR_", signed_value(l.num("ZBIR_"), choice), r.failures);
    };
    const std::optional<ops::OrderRef> document = ops::OrderRef::at(list);
    if (!document) {
        // Given as ListBusy so that the caller's loop tries again.
        r.status = ReturnStatus::ListBusy;
        return r;
    }
    if (const auto failed = rewrite_document(items, document_items(items, number), *document, how)) {
        r.status = ReturnStatus::Failed;
        r.error = *failed;
        return r;
    }
    // rewrite_document leaves the list on the document's record, so this is the new total, read
    // while the lock still holds.
    r.total = list.num("ZBIR_");
    items_lock.release();
    list_lock.release();
    return r;
}

// The sign of the total decides the wording, not the user's choice: -350 on a calculation names a
// return to the supplier, while 0 gives the plain document name.
std::string return_note_report(const std::string& kind, const std::string& display_name, const std::string& number,
                               double total) {
    const std::string key = text::trim(number);
    if (total >= 0) return display_name + " " + key;
    if (kind == kCalculation) return "POVRATNICA ARTIKALA DOBAVLJAČU " + key;
    if (kind == kInternalInvoice) return "POVRATNICA ARTIKALA U MAGACIN " + key;
    return "POVRATNICA ARTIKALA OD KUPCA " + key;
}

void POVRACAJ() {
    xbase::SelectionGuard keep;
    xbase::WorkArea& list = xbase::current();
    xbase::WorkArea* items = xbase::area("oRACUNI");
    const session::Session& s = session::session();
    const std::string number = list.str("BRJ0_");
    const std::string display_name = capitalized_words(s.naziv_dokumenta);
    const bool is_return = list.str("OPST_") == kReturnType;
    const std::string question = is_return
                                     ? "Povratnica artikala " + text::trim(number) + " prevodi se u Dokument:"
                                     : display_name + " " + text::trim(number) + " prevodi se u Povratnicu:";
    // is_return shapes only the question and title; both directions are offered either way.
    const int answer = tolmir::ALERTBOX(nullptr, question, {"Povratnica", "Dokument", "Izlaz"}, 121,
                                        is_return ? "POVRATNICA" : "DOKUMENT");
    // The third button, or any other answer, leaves the document alone. Answers 1 and 2 are cast
    // straight to ReturnChoice below, so the order of the buttons must match its values.
    if (answer != 1 && answer != 2) return;
    if (!items) {
        tolmir::C_GRESKA("Nije otvorena tabela oRACUNI", "POVRACAJ");
        return;
    }
    ReturnNoteResult r;
    // Only a ListBusy result comes round again. With a limit of 3, the retry box would follow
    // refusals one and two, and the third would end in the error.
    for (int attempt = 1;; ++attempt) {
        r = convert_return_note(list, *items, ReturnChoice(answer), s.REFERAT);
        // Shown before the status is looked at, because a repair may have taken place even when
        // the conversion then failed.
        ops::show_repair_notes(r.repaired);
        if (r.status == ReturnStatus::ItemsBusy) {
            tolmir::S_NET("ZAUZETO...");
            return;
        }
        if (r.status == ReturnStatus::Failed) {
            tolmir::C_GRESKA("Dokument " + text::trim(number) + " nije promenjen;" + r.error, "POVRATNICA");
            return;
        }
        // The note tells why nothing was changed.
        if (r.status == ReturnStatus::Pending) return;
        if (r.status == ReturnStatus::Done) break;
        if (attempt == kReturnNoteListTries) {
            tolmir::C_GRESKA(kReturnNoteGivenUp, "POVRATNICA");
            return;
        }
        tolmir::S_NET("PONOVI...");
    }
    for (const std::string& f : r.failures) tolmir::C__GRESKA(f);
    tolmir::C_PORUKA(return_note_report(s.REFERAT, display_name, number, r.total), "FORMIRAN DOKUMENT");
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
