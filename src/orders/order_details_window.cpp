// The special-data window: its frame, its seven pages and their small callbacks.
#include "orders/order_details_window.h"

#include <map>
#include <memory>

#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "orders/item_common.h"
#include "orders/list_alias.h"
#include "orders/order_details.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

using dialogs::grid;

// Id shared by the empty group box of the frame and by the calls that load a page into it; both
// sides must use the same id.
constexpr const char* kPanel = "oPages";
constexpr double kHor = 93;        // width of the pages and the message line
constexpr double kVer = 22;        // height of the pages
constexpr double kLabelCols = 25;  // labels of entry rows: 200 pixels of 8
// Labels start at column 2 and take 25 columns, so entries start at column 27, directly behind
// them.
constexpr double kEntryCol = 2 + kLabelCols;
// Passed to the wrapping in stored_text. The edits' tooltip names the same 120 in words, so the
// two change together.
constexpr std::size_t kMemoLine = 120;  // characters of one line of a text
const std::string kCrLf = "\r\n";

// Grid columns of an entry for a field of that many characters: the entry
// font is wider than a grid column, and the frame takes room too.
double entry_columns(int chars) { return chars * 1.2 + 2; }

// The window's colours. The run time's palette numbers of the layout stand for
// these shades: 0 the window background, 1 blue, 9 dark blue, 10 dark red, 15
// pale grey.
constexpr dialogs::Color kBackground = dialogs::rgb(255, 255, 255);
constexpr dialogs::Color kBlue = dialogs::rgb(0, 0, 128);
constexpr dialogs::Color kDarkBlue = dialogs::rgb(0, 0, 139);
constexpr dialogs::Color kDarkRed = dialogs::rgb(128, 0, 0);
constexpr dialogs::Color kPaleGrey = dialogs::rgb(192, 192, 192);
constexpr dialogs::Color kMarkedBg = dialogs::rgb(230, 230, 180);  // boja
constexpr dialogs::Color kButtonBg = dialogs::rgb(208, 82, 92);    // bojc
constexpr dialogs::Color kMessageFg = dialogs::rgb(100, 30, 50);   // co0

constexpr const char* kDocument = "NARUDŽBENICA";  // dokument
constexpr const char* kListName = "Spisak dokumenata";
constexpr const char* kNoRoomForLink =
    "Link na dokumenta je popunjen;nova oznaka dokumenta ne može da se doda.";

// Filled once before the frame is built; the page builders then only read it, so rebuilding a page
// does not create these fonts again.
struct Fonts {
    dialogs::Font of1, of2, of5, of6, off, identity, buttons, message;
};

// What the window's pages share while it is open.
struct State {
    // Copied from the record, so headings and the title keep this text even if the record's field
    // changes while the window is open.
    std::string number;  // BRJ0_ of the special-data record when the window was built
    std::string uuid;    // its UUID_ then
    Fonts fonts;
    // Counts from 1 to 7. The bars under the tabs compare their own number with it when they
    // choose their colours.
    int page = 1;                                // the page in front
    // The key is the field name, which is also the id of the row's element; that is how the
    // message line gets from the focused element to its text. Emptied and refilled on each page
    // change.
    std::map<std::string, std::string> message;  // message-line text by element id
    // Keyed by field name. While a field has an entry here, the edit shows this text and not the
    // record's. take_texts empties the map, after which the record is the source again.
    std::map<std::string, std::string> texts;    // typed memo texts not yet written
    // Set when the window opens and null before and after that, so a callback must test it before
    // asking for the focus.
    dialogs::Window* window = nullptr;
};

// ---------------------------------------------------------------- memos

// A text as the record keeps it: CR LF line ends, no line longer than the
// edit allows (a longer one goes on in the next line, from its last blank
// within the length when it has one, so that no word is split).
std::string stored_text(const std::string& typed) {
    std::string out;
    std::size_t start = 0;
    // The test is <= so that the empty rest after a final line end still gets its turn. With "a\n"
    // the second pass starts at 2, equal to the size, finds an empty line and stops, which leaves
    // "a\r\n".
    while (start <= typed.size()) {
        std::size_t end = typed.find('\n', start);
        if (end == std::string::npos) end = typed.size();
        std::string line = typed.substr(start, end - start);
        // Text that already has CR LF ends is cut at the LF, so the CR is still on the line.
        // Without this step it would be stored as CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> pieces = text::wrap(line, kMemoLine);
        // Only the pieces after the first get a line end in front. A 250-character line without
        // blanks becomes pieces of 120, 120 and 10 joined by two CR LF pairs. These breaks are
        // ordinary line ends from then on: shown_text cannot tell them from typed ones.
        for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? kCrLf : "") + pieces[i];
        // Leaves before the line end is added, so the last line gets none that was not typed:
        // "a\nb" gives "a\r\nb", with nothing after the b.
        if (end == typed.size()) break;
        out += kCrLf;
        start = end + 1;
    }
    return out;
}

// Turns the stored CR LF ends into the bare LF the edits are given. It undoes the line ends of
// stored_text, but not its wrapping.
std::string shown_text(const std::string& stored) {
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Drops a CR only when an LF follows. A lone CR, also one at the very end of the text,
        // stays as it is.
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
        out += stored[i];
    }
    return out;
}

// The typed texts as the record keeps them, taken out of the state.
SpecialTexts take_texts(State& st) {
    // Converts every pending text and empties the state's map, so each text is handed out once.
    // The caller has to write the result, since no other copy of the typed text remains; a second
    // call in a row returns an empty set.
    SpecialTexts texts;
    for (const auto& [field, typed] : st.texts) texts[field] = stored_text(typed);
    st.texts.clear();
    return texts;
}

// The special-data window's edge: its pages and its save find the window's
// record by its alias on each event.
// Writes the typed texts into the locked record (the edits report every key;
// the memo file takes a text once, when the user moves on).
void write_texts(State& st) {
    xbase::WorkArea* dp = xbase::area(kSpecialAlias);
    // Returns before take_texts is called, so without a record the typed texts stay pending in the
    // state and are not lost.
    if (!dp || dp->eof()) return;
    for (const auto& [field, value] : take_texts(st)) {
        // Compares in stored form. A typed "a\nb" has become "a\r\nb" by now, so text that was
        // only retyped equals the record's and causes no write to the memo file.
        if (dp->str(field) != value) dp->put(field, value);
    }
}

// The save: the texts, the record and the summary in the list record.
void update_totals(State& st) { UPDATETOTALS(take_texts(st)); }

// ---------------------------------------------------------------- elements

using Page = dialogs::Dialog;

// Paints a band three rows high with x as its middle row, then puts the caption and document
// number on it. With x = 3.5 the painted rows are 2.5, 3.5 and 4.5, the same height at which
// pick_buttons places its buttons.
void heading_band(Page& p, State& st, double x, const std::string& caption, const dialogs::Font& font) {
    for (double row : {x - 1, x, x + 1}) {
        p.add(dialogs::text(grid(row, 0, kHor, 1), " ")).with_colors(kBackground, kDarkRed);
    }
    p.add(dialogs::text(grid(x, 2, 0, 1), caption + st.number))
        .with_font(font)
        .with_colors(kBackground, kDarkRed)
        .with_id("heading");
}

// Right part of the given row, from column 93 - 38 = 55. It shows the id copied into the state,
// not a fresh read of the record.
void identity_line(Page& p, const State& st, double row) {
    p.add(dialogs::text(grid(row, kHor - 38, 0, 1), st.uuid)).with_font(dialogs::font("8.Consolas")).with_fg(kPaleGrey);
}

// Adds two alternative pick buttons with the word "ili" between them, over the right side of the
// heading band. Each button also answers to its function key, so the two keys on one page must
// differ and should agree with the key named in the tooltip.
void pick_buttons(Page& p, const State& st, const char* first, int first_key, const char* first_tip,
                  dialogs::Action first_action, const char* second, int second_key, const char* second_tip,
                  dialogs::Action second_action) {
    // The columns follow from these numbers: the first button covers 51 to 69, "ili" stands at 70,
    // and the second covers 73 to 91, just inside the page width of 93. A wider ddd pushes the
    // second button over the edge.
    const double vvv = 2.5, hhh = 55, ddd = 18;
    const auto button = [&](double col, const char* caption, int key, const char* tip, dialogs::Action action) {
        p.add(dialogs::push_button(grid(vvv, col, ddd, 3), caption, std::move(action)))
            .with_font(st.fonts.of2)
            .with_colors(kBackground, kButtonBg)
            .with_tooltip(tip)
            .with_key(dialogs::function_key(key))
            .with_pointer(dialogs::Pointer::Hand);
    };
    button(hhh - 4, first, first_key, first_tip, std::move(first_action));
    p.add(dialogs::text(grid(vvv + 1, hhh - 5 + ddd + 2, 0, 1), "ili"))
        .with_font(st.fonts.of2)
        .with_colors(kBackground, kDarkRed);
    button(hhh + ddd, second, second_key, second_tip, std::move(second_action));
}

// Shared by the rows of the special-data record and those of the list record, so both kinds line
// up. A label gets an id only when the caller passes one.
void label(Page& p, State& st, double row, const std::string& caption, bool marked, const std::string& tip,
           const std::string& id) {
    dialogs::Element& l = p.add(dialogs::text(grid(row, 2, kLabelCols, 1), caption)).with_font(st.fonts.of5).with_tooltip(tip);
    // Unmarked labels keep the default colours; the flag only serves to tint chosen rows.
    if (marked) l.with_colors(kBlue, kMarkedBg);
    if (!id.empty()) l.with_id(id);
}

// An entry row bound to a text field of the special-data record.
dialogs::Element& record_row(Page& p, State& st, double row, const std::string& caption, const char* field,
                             int width, bool marked, const std::string& tip, const std::string& label_id = {}) {
    label(p, st, row, caption, marked, tip, label_id);
    // The callbacks keep the bare field pointer and run long after this function has returned, so
    // field must point to text that lives as long as the window, such as a literal. They look up
    // the work area by alias at each call and hold no pointer to the record.
    dialogs::Element& e = p.add(dialogs::entry(grid(row, kEntryCol, entry_columns(width), 1),
                                               [field] { return field_text(kSpecialAlias, field); },
                                               [field](const std::string& t) { store_field_text(kSpecialAlias, field, t); }))
                              .with_id(field)
                              .with_font(st.fonts.of6)
                              .with_tooltip(tip)
                              .with_width(width);
    // Must use the same key as with_id above, or the message line stays empty while this entry has
    // the focus.
    st.message[field] = tip;
    return e;
}

// Sets only the kind, the place and the two accessors. The callers add the id, font and tooltip,
// because the record's rows and the list's rows treat reading and writing differently.
dialogs::Element date_element(dialogs::Place place, std::function<dialogs::Date()> get,
                              std::function<void(dialogs::Date)> set) {
    dialogs::Element e;
    e.kind = dialogs::Kind::DateField;
    e.place = place;
    e.get_date = std::move(get);
    e.set_date = std::move(set);
    return e;
}

// A date row bound to a date field of the special-data record.
void record_date_row(Page& p, State& st, double row, const std::string& caption, const char* field, bool marked,
                     const std::string& tip) {
    label(p, st, row, caption, marked, tip, {});
    p.add(date_element(
              grid(row, kEntryCol, 12, 1),
              [field]() -> dialogs::Date {
                  const xbase::WorkArea* dp = xbase::area(kSpecialAlias);
                  // Without an open table or a current record the field simply shows no date.
                  return dp && !dp->eof() ? dp->date(field) : dialogs::Date{};
              },
              [field](dialogs::Date d) {
                  xbase::WorkArea* dp = xbase::area(kSpecialAlias);
                  // An invalid or cleared date is stored as the empty date, so these dates can be
                  // erased. The rows of list_date_row differ: there a cleared date is refused.
                  if (dp && !dp->eof()) dp->put(field, d.ok() ? xbase::Value(d) : xbase::Value(xbase::empty_date()));
              }))
        .with_id(field)
        .with_font(st.fonts.of6)
        .with_tooltip(tip)
        .with_popup_title(caption);
    st.message[field] = tip;
}

// One record field per row, below the rows before.
struct RecordRow {
    const char* caption;
    // The row's callbacks keep this pointer after the table of rows is gone, so it has to be a
    // literal or other lasting text.
    const char* field;
    // Used twice: as the entry's character limit and, through entry_columns, for its drawn size. A
    // width of 40 gives 40 * 1.2 + 2 = 50 grid columns.
    int width;
    bool marked;
    const char* tip;
};
// The array's length is deduced, so rows can be added without a count. x is changed in the caller:
// it is raised before each row and ends on the last row written, ready for the caller's next step.
template <std::size_t N>
void record_rows(Page& p, State& st, double& x, const RecordRow (&rows)[N]) {
    for (const RecordRow& r : rows) {
        x += 1;
        record_row(p, st, x, r.caption, r.field, r.width, r.marked, r.tip);
    }
}

// ---------------------------------------------------------------- pages

Page orderer_page(State& st) {
    Page p;
    double x = 3.5;
    heading_band(p, st, x, "KO JE NARUČIO PO DOKUMENTU:  ", st.fonts.of1);
    // The number passed to KUPAC1 and MAGACIN1 is that of the page, here 1; the delivery page
    // passes 2 and the party pages pass their card. A copied page must change it in both actions.
    pick_buttons(
        p, st, "Kupac", 2, "Preuzmi kupca iz Šifarnika kupaca firme [F2]", [](dialogs::Window& w) { KUPAC1(w, 1); },
        "Sopstveni;prodajni objekat", 3, "Preuzmi objekat iz Šifarnika objekata firme [F3]",
        [](dialogs::Window& w) { MAGACIN1(w, 1); });
    x += 3;
    record_row(p, st, x, "NARUČILAC", "KOTREBA_", 15, true,
               "NARUČILAC: Kupac, ili Sopstveni prodajni objekat koji može biti: Magacin sa zalihama gotovih "
               "proizvoda, Magacin veleprodaje, maloprodaja proizvoda",
               "o1");
    identity_line(p, st, x);
    // The array may be local: the callbacks keep only the pointers to the literals, never the
    // array itself. The first entry row is at 6.5, so these eleven end at 17.5 and the two dates
    // take 18.5 and 19.5, inside the page height of 22.
    const RecordRow rows[] = {
        {"Šifra", "OBJ0_", 4, false, "Šifra: šifra kupca ili šifra objekta (magacina-prodaje)"},
        {"PIB", "PIB0_", 12, true, "PIB: Poreski Identifikacioni Broj kupca"},
        {"MBR", "MBR0_", 12, false, "MBR: Matični broj firme kupca ili JMBG fizičkog lica kupca"},
        {"Naziv", "NAZ0_", 40, true, "Naziv: Naziv kupca ili Naziv objekta (magacina-prodaje)"},
        {"Opis", "NAU0_", 40, true, "Opisv: Dodatni Naziv kupca ili Naziv objekta (magacina-prodaje)"},
        {"Mesto", "MES0_", 25, false, "Mesto: Mesto kupca ili Mesto objekta (magacina-prodaje)"},
        {"Adresa", "ADR0_", 25, true, "Adresa: Adresa kupca ili Adresa objekta (magacina-prodaje)"},
        {"Lice", "LIC0_", 25, false, "Lice: Ime kontakt osobe kupca ili ime računopolagača objekta (magacina-prodaje)"},
        {"Telefon", "TEL0_", 25, true, "Telefon: Telefon kupca ili Telefon objekta (magacina-prodaje)"},
        {"Dokument opis", "DOK0_", 25, false,
         "Dokument opis: Naziv dokumenta naručioca kojim se vrši naručuivanje:\r\nProizvodni plan, Ugovor sa "
         "kupcem, Porudžbina kupca, Odluka, ostalo"},
        // The list record takes 12 characters of the number.
        {"Dokument broj", "BRO0_", 12, true, "Dokument broj: Broj dokumenta naručioca kojim se vrši naručivanje"},
    };
    record_rows(p, st, x, rows);
    x += 1;
    record_date_row(p, st, x, "Dokument datum", "DTD0_", false,
                    "Dokument datum: Datum dokumenta naručioca kojim se vrši naručivanje");
    x += 1;
    record_date_row(p, st, x, "Datum isporuke", "DTI0_", true,
                    "Datum isporuke: Zahtevani datum isporuke artikala-proizvoda-usluga naručiocu");
    return p;
}

// Same layout as the orderer page, but bound to the fields whose names carry a 3 and without
// document or date rows, so it ends at row 13.5.
Page delivery_page(State& st) {
    Page p;
    double x = 3.5;
    heading_band(p, st, x, "MESTO ISPORUKE PO DOKUMENTU:  ", st.fonts.of1);
    pick_buttons(
        p, st, "Kupac", 2, "Preuzmi kupca iz Šifarnika kupaca firme [F2]", [](dialogs::Window& w) { KUPAC1(w, 2); },
        "Sopstveni;prodajni objekat", 3, "Preuzmi objekat iz Šifarnika objekata firme [F3]",
        [](dialogs::Window& w) { MAGACIN1(w, 2); });
    x += 3;
    record_row(p, st, x, "MESTO ISPORUKE", "KOUZIMA_", 15, true,
               "MESTO ISPORUKE: Isti ili drugi Kupac, ili Sopstveni prodajni objekat koji može biti: Magacin sa "
               "zalihama gotovih proizvoda, Magacin veleprodaje, maloprodaja proizvoda",
               "o2");
    identity_line(p, st, x);
    const RecordRow rows[] = {
        {"Šifra-Oznaka", "OBJ3_", 4, false, "Šifra-Oznaka: Šifra kupca ili Šifra (Oznaka) objekta (magacina-prodaje)"},
        {"Naziv", "NAZ3_", 40, true, "Naziv: Naziv kupca ili Naziv objekta (magacina-prodaje)"},
        {"Opis", "NAU3_", 40, true, "Opis: Naziv kupca ili Naziv objekta (magacina-prodaje)"},
        {"Mesto", "MES3_", 25, false, "Mesto: Mesto kupca ili Mesto objekta (magacina-prodaje)"},
        {"Adresa", "ADR3_", 25, true, "Adresa: Adresa kupca ili Adresa objekta (magacina-prodaje)"},
        {"Lice", "LIC3_", 25, false, "Lice: Ime kontakt osobe kupca ili ime računopolagača objekta (magacina-prodaje)"},
        {"Telefon", "TEL3_", 25, true, "Telefon: Telefon kupca ili Telefon objekta (magacina-prodaje)"},
    };
    record_rows(p, st, x, rows);
    return p;
}

// The issuer (card 3) and the receiver (card 4) pages, built alike.
Page party_page(State& st, int card) {
    // Anything but 3 is treated as the receiver, so the caller must pass 3 or 4. build_page does
    // so.
    const bool issuer = card == 3;
    const std::string who = issuer ? "nalogodavca" : "nalogoprimca";
    const std::string n = issuer ? "1" : "2";
    // Builds a field name from its stem: "NAZ" becomes "NAZ1_" for the issuer and "NAZ2_" for the
    // receiver. The result is a temporary string, fit for a lookup but not for handing to a row.
    const auto f = [&n](const char* stem) { return std::string(stem) + n + "_"; };
    Page p;
    double x = 3.5;
    heading_band(p, st, x, issuer ? "KO PRAVI I IZDAJE DOKUMENT:  " : "KO PRIMA DOKUMENT:  ", st.fonts.of1);
    // card is captured by value because the actions run after this function has returned.
    pick_buttons(
        p, st, "Odgovorno;Lice", 6, "Preuzmi lice iz šifarnika zaposlenih firme [F6]",
        [card](dialogs::Window& w) { LICE1(w, card); }, "Sopstveni;Objekat", 7,
        "Preuzmi objekat iz Šifarnika objekata firme [F7]", [card](dialogs::Window& w) { MAGACIN1(w, card); });
    x += 3;
    // Field names outlive the page's build: the bound callables keep pointers.
    static const std::map<std::string, const char*> names = {
        {"KOPRAVI_", "KOPRAVI_"}, {"OBJ1_", "OBJ1_"}, {"NAZ1_", "NAZ1_"}, {"MES1_", "MES1_"}, {"ADR1_", "ADR1_"},
        {"LIC1_", "LIC1_"},       {"TEL1_", "TEL1_"}, {"KOPRIMA_", "KOPRIMA_"}, {"OBJ2_", "OBJ2_"},
        {"NAZ2_", "NAZ2_"},       {"MES2_", "MES2_"}, {"ADR2_", "ADR2_"},   {"LIC2_", "LIC2_"}, {"TEL2_", "TEL2_"}};
    // at() throws for a name that is not in the table, so a new field has to be entered there for
    // both cards before a row can use it.
    record_row(p, st, x, issuer ? "NALOGODAVAC" : "NALOGOPRIMAC", names.at(issuer ? "KOPRAVI_" : "KOPRIMA_"), 15,
               true,
               issuer ? "NALOGODAVAC: Vlasnik, Menadžment, Planiranje, Komercijala, ostali"
                      : "NALOGOPRIMAC: Proizvodnja, Proizvodni pogon, Mašina, ostali",
               issuer ? "o3" : "o4");
    identity_line(p, st, x);
    // Differs from RecordRow in two ways: it holds a stem in place of a whole field name, and the
    // tip is an owned string because it is put together with who at run time.
    struct Row {
        const char* caption;
        const char* stem;
        int width;
        bool marked;
        std::string tip;
    };
    const Row rows[] = {
        {"Šifra-Oznaka", "OBJ", 4, false, "Šifra-Oznaka: šifra ili oznaka " + who},
        {"Naziv", "NAZ", 40, true, "Naziv: Naziv ili Opis " + who},
        {"Mesto", "MES", 25, false, "Mesto: Mesto " + who},
        {"Adresa", "ADR", 25, true, "Adresa: Adresa " + who},
        {"Lice", "LIC", 25, false, "Lice: Ime kontakt osobe " + who},
        {"Telefon", "TEL", 25, true, "Telefon: Telefon " + who},
    };
    for (const Row& r : rows) {
        x += 1;
        // The lookup swaps the temporary name for the lasting literal of the same spelling.
        // Passing f(r.stem).c_str() would leave the row's callbacks with a dangling pointer.
        record_row(p, st, x, r.caption, names.at(f(r.stem)), r.width, r.marked, r.tip);
    }
    return p;
}

// Builds a memo edit whose typing goes to the state and not to the record. The text reaches the
// record later, through write_texts or update_totals.
dialogs::Element text_edit(State& st, dialogs::Place place, const char* field, const std::string& tip) {
    // The callbacks keep this plain pointer, so the state has to outlive the page.
    // DODATNI_PODACI_UPIS holds it until after the window has closed.
    State* s = &st;
    dialogs::Element e;
    e.kind = dialogs::Kind::Memo;
    e.place = place;
    e.get_text = [s, field] {
        const auto it = s->texts.find(field);
        // Pending text wins over the record. Otherwise a refresh before the save would put the old
        // text back over what the user has just typed.
        if (it != s->texts.end()) return it->second;
        return shown_text(field_text(kSpecialAlias, field));
    };
    // Kept exactly as typed; line ends and wrapping are dealt with only when take_texts is called.
    e.set_text = [s, field](const std::string& t) { s->texts[field] = t; };
    e.id = field;
    e.tooltip = tip + kCrLf + "Broj slova i znakova u jednom redu teksta može biti najviše 120. Novi red sa Enter";
    e.font = st.fonts.off;
    e.fg = kDarkBlue;
    return e;
}

// Two edits of six rows each: the header text covers 7.5 to 13.5 and the footer text 15 to 21,
// with a caption one row above each. That nearly fills the page height of 22, so making one larger
// means making the other smaller.
Page texts_page(State& st) {
    Page p;
    double x = 3.5;
    heading_band(p, st, x, "HEDER I FOOTER TEKST ZA DOKUMENT:  ", st.fonts.of1);
    x += 4;
    identity_line(p, st, x - 2);
    p.add(dialogs::text(grid(x - 1, 2, 0, 1), "HEDER tekst na dokumentu narudžbenice")).with_font(st.fonts.of5);
    p.add(text_edit(st, grid(x, 2, 89, 6), "NOTE1_",
                    "Početni (heder) tekst na dokumentu, biće štampan na početku štampanog papirnog dokumenta"));
    x += 6;
    x += 1.5;
    p.add(dialogs::text(grid(x - 1, 2, 0, 1), "FOOTER tekst na dokumentu narudžbenice")).with_font(st.fonts.of5);
    p.add(text_edit(st, grid(x, 2, 89, 6), "NOTE2_",
                    "Završni (footer) tekst na dokumentu, biće štampan na kraju štampanog papirnog dokumenta"));
    return p;
}

Page notes_page(State& st) {
    Page p;
    double x = 3.5;
    heading_band(p, st, x, "NOTE - BELEŠKE - UZ DOKUMENT:  ", st.fonts.of1);
    x += 3;
    identity_line(p, st, x - 1);
    // Starts at 6.5 and is 15 rows high, so it ends at 21.5, half a row above the lower edge of
    // the page.
    p.add(text_edit(st, grid(x, 2, 89, 15), "NOTE_",
                    "BELEŠKE: Beleške uz dokument - biće štampane na kraju štampanog papirnog dokumenta"));
    return p;
}

// ---- The document page: fields of the order's list record ----

xbase::WorkArea* list_area() {
    // Gives null both when the list is not open and when it stands past its last record, so
    // callers need a single test before they read.
    xbase::WorkArea* a = xbase::area(kListAlias);
    return a && !a->eof() ? a : nullptr;
}

// Writes into the list record under its lock, taken for this write alone.
void write_list(const std::function<void(xbase::WorkArea&)>& fn) {
    // With no current list record the write is dropped without a message. The network message
    // appears only when a record exists but with_list_record reports failure.
    xbase::WorkArea* list = list_area();
    if (!list) return;
    if (!with_list_record(*list, fn)) tolmir::S_NET(kListName);
}

// Counterpart of record_row for the order's list record. That record is locked only for each
// single write, whereas the special-data record stays locked while the window is open; so the
// setter goes through write_list.
dialogs::Element& list_row(Page& p, State& st, double row, const std::string& caption, const char* field, int width,
                           bool marked, const std::string& tip, bool editable, const std::string& label_id = {}) {
    label(p, st, row, caption, marked, tip, label_id);
    dialogs::Element e = dialogs::entry(grid(row, kEntryCol, entry_columns(width), 1), [field] { return field_text(kListAlias, field); },
                                        [field](const std::string& t) {
                                            // An unchanged text ends here, so merely passing
                                            // through the field takes no lock and cannot raise the
                                            // lock message.
                                            if (t == field_text(kListAlias, field)) return;
                                            write_list([&](xbase::WorkArea&) { store_field_text(kListAlias, field, t); });
                                        });
    e.id = field;
    e.font = st.fonts.of6;
    e.tooltip = tip;
    e.width_chars = width;
    shaped_as_field(e, kListAlias, field);
    // The accessors are the same for both kinds of row; a read-only row still shows the record's
    // current value at each refresh.
    if (!editable) e.as_read_only();
    st.message[field] = tip;
    return p.add(std::move(e));
}

void list_date_row(Page& p, State& st, double row, const std::string& caption, const char* field, bool marked,
                   const std::string& tip, bool editable, const std::string& popup_title = {}) {
    label(p, st, row, caption, marked, tip, {});
    dialogs::Element e = date_element(
        grid(row, kEntryCol, 12, 1),
        [field]() -> dialogs::Date {
            const xbase::WorkArea* list = list_area();
            return list ? list->date(field) : dialogs::Date{};
        },
        [field](dialogs::Date d) {
            const xbase::WorkArea* list = list_area();
            // Nothing to do without a record, for the same date, or when both the new and the
            // recorded date are unset. The last test matters for a record that has no date yet:
            // leaving its empty field must not bring up the error below.
            if (!list || list->date(field) == d || (!d.ok() && !list->date(field).ok())) return;
            // An order without a date is taken for a broken record and dropped
            // by the next re-index of the list.
            if (!d.ok()) {
                tolmir::C__GRESKA(kEmptyOrderDate, "Datum Dokumenta");
                return;
            }
            write_list([&](xbase::WorkArea& a) { a.put(field, d); });
        });
    e.id = field;
    e.font = st.fonts.of6;
    e.tooltip = tip;
    e.read_only = !editable;
    e.popup_title = popup_title;
    // Whatever was refused, the field shows the record's date again.
    e.action = [](dialogs::Window& w) { w.refresh(); };
    st.message[field] = tip;
    p.add(std::move(e));
}

// The button that opens a field's drop-down list.
void drop_down(Page& p, double row, int width, const std::string& id, const std::string& title,
               const std::vector<std::string>& entries, std::function<void(const std::string&)> chosen) {
    // Stands one column behind the entry: for a width of 25 that is 27 + 32 + 1 = 60. The width
    // must therefore be the one given to the entry's row. The entries are captured by reference
    // and read at each click, so the list has to outlive the button.
    p.add(dialogs::push_button(grid(row, kEntryCol + entry_columns(width) + 1, 3, 1), "▼",
                               [title, &entries, chosen](dialogs::Window& w) {
                                   dialogs::Box box;
                                   box.title = title;
                                   const int n = dialogs::ui().ask_menu(box, entries, 0);
                                   // The menu's answer counts from 1, so 1 is the first entry.
                                   // Anything below 1 or above the size is taken as no choice, and
                                   // neither the record nor the screen is touched.
                                   if (n < 1 || n > int(entries.size())) return;
                                   chosen(entries[std::size_t(n - 1)]);
                                   // The callback changes the record, not the entry on the screen;
                                   // this makes the entry read the new value.
                                   w.refresh();
                               }))
        .with_id(id)
        .with_tooltip(title)
        .with_font(dialogs::font("11.Consolas"))
        .with_pointer(dialogs::Pointer::Hand);
}

// Shows the order's list record, not the special-data record. Only the document date, exchange
// rate, links and status can be edited. The others are read-only, and most of their tips name the
// card and field in which the value is to be entered.
Page document_page(State& st) {
    const std::string dokument = kDocument;
    Page p;
    double x = 3.5;
    heading_band(p, st, x, "N A R U D Ž B E N I C A  B R O J :  ", tolmir::FONT_CODEPAGE(14, "Verdana Bold", 238, true));
    const std::string also = kCrLf + "Upisuje se u karticu NARUČILAC u polje: ";
    x += 3;
    list_row(p, st, x, "Broj Dokumenta", "BRJ0_", 12, true,
             "Broj Dokumenta: slovo označava vrstu dokumenta: " + dokument +
                 ", broj posle slova je šifra objekta magacina, a posle crte sledi redni broj dokumenta " + dokument,
             false, "o7");
    identity_line(p, st, x);
    x += 1;
    list_date_row(p, st, x, "Datum Dokumenta", "DAT0_", false, "Datum dokumenta: datum formiranja dokumenta " + dokument,
                  true, "Datum dokumenta");
    x += 1;
    list_row(p, st, x, "Veza Dokumenta", "BRJ1_", 12, true,
             "Veza Dokumenta: Broj Dokumenta na osnovu koga je formiran Dokument " + dokument + also + "[Dokument broj]",
             false);
    x += 1;
    list_date_row(p, st, x, "Datum Veze", "DAT1_", true,
                  "Datum Veze: Datum Dokumenta na osnovu koga je formiran Dokument " + dokument + also +
                      "[Dokument datum]",
                  false);
    x += 1;
    list_date_row(p, st, x, "Datum isporuke", "VAL1_", false,
                  "Datum isporuke: Krajnji Datum do koga Naručilac traži isporuku proizvoda" + also + "[Datum isporuke]",
                  false);
    x += 1;
    list_row(p, st, x, "Naručilac Šifra", "DOBS_", 4, false,
             "Naručilac Šifra: Interna šifra Naručioca" + also + "[Šifra]", false);
    x += 1;
    list_row(p, st, x, "Naručilac Naziv", "DOBN_", 40, true,
             "Naručilac Naziv: Ispravan Naziv Naručioca preuzet iz registra firmi (Privrednih Društava) i stranih "
             "kompanija, ispisan Latin ili Serbian Latin fontom (ćirilica, kineska i arapska slova i slova kojih nema "
             "u Latin i Serbian latin fontu - nisu dozvoljena)" +
                 also + "[Naziv]",
             false);
    const std::string prima = kCrLf + "Upisuje se u karticu PRIMA u polje: ";
    x += 1;
    list_row(p, st, x, "Objekat Šifra", "MAGS_", 2, false,
             "Objekat Šifra: Šifra odnosno broj objekta (magacin, prodavnica, servis, pogon...) čiji je dokument " +
                 dokument + prima + "[Šifra-Oznaka]",
             false);
    x += 1;
    list_row(p, st, x, "Objekat Naziv", "MAGN_", 25, true,
             "Objekat Naziv: Naziv objekta (magacin, prodavnica, servis, pogon...) čiji je dokument " + dokument +
                 prima + "[Naziv]",
             false);
    x += 2;
    list_row(p, st, x, "Devizni kurs", "KURS_", 10, true,
             "Devizni kurs: Iznosi u RSD biće deljeni sa Iznosom upisanim kao Devizni kurs da bi se dobili iznosi u "
             "devizama. Ako se kao Devizni kurs upiše 0.00 ili 1.00 tada se dobijaju iznosi u RSD u dokumentu " +
                 dokument,
             true);
    x += 2;
    list_row(p, st, x, "Link na dokumenta", "STAT_", 25, false,
             "Link na dokumenta: To su sva dokumenta automatski generisana iz dokumenta " + dokument, true);
    // Choosing an entry adds it to the links already in STAT_ and does not replace them.
    // append_link works out the new text first, and the record is written only when something was
    // really appended.
    drop_down(p, x, 25, "aDO", "Link na dokumenta", aDO(), [](const std::string& entry) {
        const xbase::WorkArea* list = list_area();
        if (!list) return;
        const LinkChoice c = append_link(list->str("STAT_"), entry);
        if (c.result == LinkChoice::Result::NoRoom) {
            tolmir::C__GRESKA(kNoRoomForLink, "Link na dokumenta");
            return;
        }
        // Any outcome other than an appended link leaves the record alone, without a message.
        if (c.result != LinkChoice::Result::Appended) return;
        write_list([&](xbase::WorkArea& a) { a.put("STAT_", c.value); });
    });
    x += 1;
    list_row(p, st, x, "Status dokumenta", "ZNAK_", 25, true,
             "Status Dokumenta: " + dokument + kCrLf +
                 "To je oznaka: T-Posao u toku, C-Posao na čekanju, Z-Posao je završen po dokumentu " + dokument,
             true);
    // Unlike the links, the status is a single value: the chosen entry replaces what was there.
    drop_down(p, x, 25, "aJOB", "Status dokumenta", aJOB(), [](const std::string& entry) {
        write_list([&](xbase::WorkArea& a) { a.put("ZNAK_", entry); });
    });
    return p;
}

// Builds the page afresh on each call, so its entries are bound anew and its tips go into the
// state again. 7 has no case of its own; it falls to the default.
Page build_page(State& st, int n) {
    switch (n) {
        case 1: return orderer_page(st);
        case 2: return delivery_page(st);
        case 3:
        case 4: return party_page(st, n);
        case 5: return texts_page(st);
        case 6: return notes_page(st);
        default: return document_page(st);
    }
}

// The element each page gives the focus to when it comes to the front.
const char* page_focus(int n) {
    // In page order, and each name must be the id of an element on that page. Page 7 starts at its
    // second row, DAT0_, because the document number above it is read-only.
    static const char* const first[] = {"KOTREBA_", "KOUZIMA_", "KOPRAVI_", "KOPRIMA_", "NOTE1_", "NOTE_", "DAT0_"};
    // n must be 1 to 7; there is no check, and any other number reads outside the array.
    return first[n - 1];
}

// Moves to page n: pending texts are settled, the page is replaced, then the focus is set and the
// screen refreshed. Going to page 1 or 7 also runs the full save, while the other pages write only
// the memo texts.
void show_page(dialogs::Window& w, State& st, int n) {
    // The pages that save take the texts with them.
    if (n != 1 && n != 7) write_texts(st);
    // Has to come before build_page, which fills the map with the tips of the new page; clearing
    // it afterwards would leave the message line empty.
    st.message.clear();
    // Set before the refresh, because the bars under the tabs read it to decide which of them is
    // coloured.
    st.page = n;
    w.read_into(kPanel, build_page(st, n));
    if (n == 1) {
        w.focus(page_focus(n));
        update_totals(st);
        w.refresh();
    } else if (n == 7) {
        // Saved before the refresh, so that the document page shows the list record as the save
        // has left it and not as it was before.
        update_totals(st);
        w.refresh();
        w.focus(page_focus(n));
    } else {
        w.focus(page_focus(n));
        w.refresh();
    }
}

// Result of opening the special table. area is usable only when ok is true.
struct DpOpened {
    xbase::AreaHandle area;
    bool ok = false;
};

// Turns both ways of failing, an empty result and a thrown error, into ok = false, so the caller
// has one test and no exception of this kind to handle.
DpOpened open_special_table(const std::string& file) {
    DpOpened out;
    try {
        xbase::UseResult r =
            docs::open_document_table(file, kSpecialAlias, xbase::OpenMode::Shared, {session::session().docs.Spi_dodU});
        if (r) {
            out.area = std::move(r.area);
            out.ok = true;
        }
    } catch (const xbase::Error&) {
        // An error may come after the alias has already been taken; closing it here keeps a failed
        // attempt from leaving the table open under that name.
        xbase::close_area(kSpecialAlias);
    }
    return out;
}

}  // namespace

bool DODATNI_PODACI() { return true; }

// Opens the special table, finds or adds the record for this order, locks it and runs the window,
// then saves and closes the table. Returns false, after a message, when the table cannot be opened
// or the record cannot be had or locked. True means that the window was shown and closed,
// whichever button was used.
bool DODATNI_PODACI_UPIS(const std::string& number, const std::string& uuid) {
    // Lives for the whole call, because the steps below change the selected work area.
    xbase::SelectionGuard keep;
    session::session().date_format = "dd.mm.yyyy";
    const session::Session& s = session::session();
    const std::string file = s.docs.Spi_dod;

    DpOpened opened = open_special_table(file);
    if (!opened.ok) {
        tolmir::C__GRESKA("Oštećeni podaci " + file);
        return false;
    }
    xbase::WorkArea& dp = *opened.area;
    const SpecialRecord found = find_special_record(dp, number, uuid);
    // The order of the tests matters: a lock is tried only when there is a record to lock. Both
    // failures close the table before the message, so it is not held open while the user reads it.
    if (found == SpecialRecord::NotAppended || !dp.rlock()) {
        opened.area.close();
        tolmir::S_NET(file);
        return false;
    }
    xbase::select(kSpecialAlias);

    // Shared because the tab callbacks and on_open each hold a copy; the dialog they belong to is
    // built here but calls them later.
    auto st = std::make_shared<State>();
    // Read only now that the record has been found and locked.
    st->number = dp.str("BRJ0_");
    st->uuid = dp.str("UUID_");
    st->fonts.of1 = s.of1;
    st->fonts.of2 = s.of2;
    st->fonts.of5 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    st->fonts.of6 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, false);
    st->fonts.off = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    st->fonts.identity = dialogs::font("8.Consolas");
    st->fonts.buttons = dialogs::font("11.Archivo Narrow Bold");
    st->fonts.message = tolmir::FONT_CODEPAGE(10, "Archivo Narrow", 238, false);
    const dialogs::Font of3 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);

    dialogs::Dialog d;
    d.title = "POSEBNI PODACI ZA DOKUMENT: " + s.REFERAT + "  " + st->number;
    d.font = st->fonts.of5;
    // Left empty here; each page is read into it by its id. The tabs, message line and buttons lie
    // outside it and so survive a page change.
    d.add(dialogs::group_box(grid(0, 0, kHor, kVer), "")).with_id(kPanel);
    // The tabs: one button per page, the page in front marked.
    const double tab_width = kHor / 7;
    // n counts from 1, as the pages do, while the captions count from 0. Each of the seven tabs is
    // 93 / 7, about 13.3 columns wide, so the third starts near column 26.6.
    for (int n = 1; n <= 7; ++n) {
        d.add(dialogs::push_button(grid(0, (n - 1) * tab_width, tab_width, 1.5), kSpecialPages[n - 1],
                                   [st, n](dialogs::Window& w) { show_page(w, *st, n); }))
            .with_id("oTabPage" + std::to_string(n))
            .with_font(of3);
        // A bar under the tab of the page in front.
        d.add(dialogs::text(grid(1.6, (n - 1) * tab_width, tab_width, 0.4), " "))
            .with_id("oTabMark" + std::to_string(n))
            .with_colors_when([st, n]() -> dialogs::CellColors {
                // The same colour for text and background gives a solid bar. The other bars return
                // empty colours and so do not stand out.
                if (st->page == n) return {kDarkRed, kDarkRed};
                return {};
            });
    }
    // A plain pointer is enough for the message line: st stays alive in this function until after
    // the window has closed.
    State* raw = st.get();
    d.add(dialogs::text(grid(kVer + 0.5, 0, kHor, 2),
                        [raw]() -> std::string {
                            // The text may be asked for before on_open has run, when there is no
                            // window to ask for its focus.
                            if (!raw->window) return {};
                            const auto it = raw->message.find(raw->window->focused());
                            // Elements without a message of their own, such as buttons, give an
                            // empty line and not the text of the last field.
                            return it == raw->message.end() ? std::string() : it->second;
                        }))
        .with_id("oMsgBox")
        .with_font(st->fonts.message)
        .with_fg(kMessageFg)
        .with_wrap();
    // Used by both OK and Exit. Neither saves or discards anything itself: the save follows once
    // the window has closed, so Exit keeps the changes too.
    const auto close = [](dialogs::Window& w) { w.close(); };
    d.add(dialogs::push_button(grid(kVer + 3, 0, 9, 3), "OK", close)).with_font(st->fonts.buttons).with_pointer(dialogs::Pointer::Hand);
    d.add(dialogs::push_button(grid(kVer + 3, 9, 9, 3), "Exit", close))
        .with_font(st->fonts.buttons)
        .with_pointer(dialogs::Pointer::Hand);
    // The window's help, on the key the program's other windows give it.
    d.add(dialogs::hot_key(dialogs::function_key(1), [](dialogs::Window&) { HELPA(); }));
    // Loads the first page directly and not through show_page, so opening the window does not yet
    // run a save.
    d.on_open = [st](dialogs::Window& w) {
        st->window = &w;
        w.read_into(kPanel, build_page(*st, 1));
        w.focus(page_focus(1));
        w.refresh();
    };
    dialogs::read(d);
    // The window is gone once read returns; clearing the pointer keeps the callbacks from reaching
    // it.
    st->window = nullptr;

    // Last save, for whatever was typed since the last page change. It must run while the table is
    // still open and the record locked, so it stands before the close.
    update_totals(*st);
    // Selected again because the callbacks that ran in the window may have left another area
    // selected.
    xbase::select(kSpecialAlias);
    opened.area.close();
    // Throws away keys still waiting, so that they do not act on whatever window comes to the
    // front next.
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
