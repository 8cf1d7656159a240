/*
 * Builds the labelled fields of a document form's header and appends them to the caller's dialog.
 * Small helpers make a label, a text field or a date field inside the header panel, and the
 * NASLOV_ functions place them and add tooltips and conditions of entry. The field callbacks look
 * up oSPISAK at every read and write, so they follow whichever record is current there. Other
 * callbacks keep a reference to the DocumentHeader, which therefore has to outlive the dialog.
 */
#include "docs/lists/header_panel.h"

#include <string>

#include "platform/xbase/workarea.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
// Serves both as the label's width and as the distance from label to field: a label at column 170
// has its field at 170 + 50 = 220.
constexpr int kLabelWidth = 50;

constexpr const char* kTipBrj0 =
    "Broj Dokumenta mora biti upisan i upisuje se iz operacije dodavanja novog dokumenta u spisak dokumenata. "
    "Izmena ovog broja nije moguća. Može se samo obrisati a zatim dodati novi drugi broj.";
constexpr const char* kTipDat0 =
    "Datum Dokumenta mora biti upisan i mora biti: jedan od datuma GODINE RADA koju ste zadali kao godinu u kojoj "
    "su dozvoljena knjiženja.";
constexpr const char* kTipBrj1 =
    "Broj dokumenta za vezu, odnosno broj dokumenta na osnovu koga se radi ovaj dokument: Proizvodni plan, "
    "Narudžbenica, Ugovor, Trebovanje, Proizvodni nalog...";
constexpr const char* kTipDat1 = "Datum dokumenta za vezu je datum izdavanja dokumenta za vezu upisan na tom dokumentu";
constexpr const char* kTipVal1 = "Datum Starta Proizvodnje Proizvoda datih po Proizvodnom nalogu ";
constexpr const char* kTipMags = "Šifra i Naziv magacina gotovih proizvoda za koji se radi ovaj dokument.";

// The header panel's window edge: the list record the fields are bound to,
// the one current in oSPISAK when the field is read or written.
xbase::WorkArea* list() { return xbase::area(kList); }

// The helpers take the row before the column, while dialogs::pixels is given the column first, so
// the two swap places on the way.
dialogs::Element label(const DocumentHeader& h, int row, int col, int width, const char* caption) {
    dialogs::Element e = dialogs::text(dialogs::pixels(col, row, width, 0), std::string(caption));
    e.inside(h.oStatic3);
    return e;
}

// The callbacks capture the field name as a bare pointer, so it has to be a string literal or
// otherwise outlive the dialog. With oSPISAK closed the field reads as empty and an entered value
// is dropped.
dialogs::Element text_field(const DocumentHeader& h, int row, int col, const char* field) {
    dialogs::Element e = dialogs::entry(
        dialogs::pixels(col, row, 0, 0),
        [field] {
            const xbase::WorkArea* a = list();
            return a ? a->str(field) : std::string();
        },
        [field](const std::string& v) {
            if (xbase::WorkArea* a = list()) a->put(field, xbase::Value(v));
        });
    e.with_id(field).inside(h.oStatic3);
    return e;
}

dialogs::Element date_field(const DocumentHeader& h, int row, int col, const char* field) {
    dialogs::Element e;
    e.kind = dialogs::Kind::DateField;
    e.place = dialogs::pixels(col, row, 0, 0);
    e.get_date = [field] {
        const xbase::WorkArea* a = list();
        return a ? a->date(field) : xbase::Date{};
    };
    e.set_date = [field](dialogs::Date d) {
        if (xbase::WorkArea* a = list()) a->put(field, xbase::Value(d));
    };
    // The field's name doubles as its element id; header.oPrvi and the focus call in the document
    // date's action rely on that.
    e.with_id(field).inside(h.oStatic3).with_picture(BMP__DATUM());
    // Asked whenever the form decides whether the field may be entered.
    e.enabled_when([&h] { return h.Ukljucen_Naslov; });
    return e;
}

}  // namespace

void NASLOV_DOKUMENTA_BROJ_DOKUMENTA(dialogs::Dialog& GetList, DocumentHeader& header) {
    xbase::SelectionGuard keep;
    // x is a vertical offset: with x = 10 the caption stands at row 10, the number and date at row
    // 30.
    const int x = header.x;
    GetList.add(label(header, x, 0, 0, "Broj i datum Dokumenta, i Broj i datum Dokumenta za vezu:"));
    GetList.add(label(header, x + 20, 0, kLabelWidth, "Broj    ")).with_pointer(header.oCUR).with_tooltip(kTipBrj0);
    GetList.add(text_field(header, x + 20, kLabelWidth, "BRJ0_")).as_read_only().with_tooltip(kTipBrj0);
    GetList.add(label(header, x + 20, 170, kLabelWidth, "Datum   "))
        .with_id("prvi")
        .with_pointer(header.oCUR)
        .with_tooltip(kTipDat0);
    header.oPrvi = "DAT0_";
    GetList.add(date_field(header, x + 20, 170 + kLabelWidth, "DAT0_"))
        .with_popup_title("Datum dokumenta")
        .with_tooltip(kTipDat0)
        .with_action([&header](dialogs::Window& w) {
            w.refresh();
            const xbase::WorkArea* a = list();
            // Only an open list whose date is not ok sends the focus back, and then the check
            // below is skipped; a closed list goes straight on to KONTROLA_DAT1.
            if (a && !a->date("DAT0_").ok()) {
                w.focus(header.oPrvi);
                return;
            }
            KONTROLA_DAT1(&w);
        });
}

void NASLOV_DOKUMENTA_VEZA_DOKUMENTA(dialogs::Dialog& GetList, DocumentHeader& header) {
    xbase::SelectionGuard keep;
    // Rows are fixed offsets from x, so leaving the link out keeps row x + 40 free and does not
    // move the fields at x + 60.
    if (!header.veza) return;
    const int x = header.x;
    GetList.add(label(header, x + 40, 0, kLabelWidth, "Veza    ")).with_pointer(header.oCUR).with_tooltip(kTipBrj1);
    // date_field brings the header switch with it, text_field does not, so the link number has to
    // set its condition itself.
    GetList.add(text_field(header, x + 40, kLabelWidth, "BRJ1_"))
        .with_tooltip(kTipBrj1)
        .enabled_when([&header] { return header.Ukljucen_Naslov; });
    GetList.add(label(header, x + 40, 170, kLabelWidth, "Datum   ")).with_pointer(header.oCUR).with_tooltip(kTipDat1);
    GetList.add(date_field(header, x + 40, 170 + kLabelWidth, "DAT1_"))
        .with_popup_title("Datum veze")
        .with_tooltip(kTipDat1);
}

void NASLOV_DOKUMENTA_PRETHODNI_PDV(dialogs::Dialog& /*GetList*/, DocumentHeader& /*header*/) {}

void NASLOV_DOKUMENTA_DATUM_VALUTE(dialogs::Dialog& GetList, DocumentHeader& header) {
    xbase::SelectionGuard keep;
    std::string number;
    // The number comes from whichever area is selected at this moment, not necessarily oSPISAK.
    // Number 125 makes the tooltip end in "nalogu 125"; without a selected area or a BRJ0_ field
    // it ends after the fixed text.
    if (xbase::selected() > 0 && xbase::area(xbase::selected())) {
        const xbase::WorkArea& here = xbase::current();
        if (here.field_index("BRJ0_") >= 0) number = here.str("BRJ0_");
    }
    const std::string tip = kTipVal1 + number;
    header.prikaz = true;
    const int x = header.x;
    GetList.add(label(header, x + 60, 170, kLabelWidth, "Start   ")).with_pointer(header.oCUR).with_tooltip(tip);
    header.oVAL1 = "VAL1_";
    GetList.add(date_field(header, x + 60, 170 + kLabelWidth, "VAL1_")).with_popup_title("Datum starta").with_tooltip(tip);
}

void NASLOV_DOKUMENTA_SIFRA_OBJEKTA(dialogs::Dialog& GetList, DocumentHeader& header) {
    xbase::SelectionGuard keep;
    // y is the horizontal start: with y = 300 the label stands at column 300, the code at 350 and
    // the name at 400.
    const int x = header.x, y = header.y;
    GetList.add(label(header, x + 60, y, kLabelWidth, "Objekat  ")).with_pointer(header.oCUR).with_tooltip(kTipMags);
    GetList.add(text_field(header, x + 60, y + kLabelWidth, "MAGS_")).as_read_only().with_tooltip(kTipMags);
    GetList.add(text_field(header, x + 60, y + 100, "MAGN_")).as_read_only();
}

dialogs::Picture BMP__DATUM() {
    dialogs::Picture p;
    p.resource = 3355;
    return p;
}

}  // namespace docs
