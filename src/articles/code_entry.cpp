// The article frame of the item dialog and the exit of its code field.
#include <vector>

#include "articles/article_lookup.h"
#include "docs/articles/article_record.h"
#include "maker/tolmir.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace articles {
namespace {

using dialogs::grid;

// The 17 lines of the refusal of a code that another line carries.
std::string duplicate_text(const std::string& code) {
    const std::vector<std::string> lines{
        "S T O P  Š I F R A " + code,
        "U jednom dokumentu: Narudžbenica proizvoda",
        "ne smeju postojati dve iste šifre proizvoda.",
        "Ako narudžbina proizvoda sadrži dva proizvoda",
        "sa istom šifrom proizvoda a različitim šiframa",
        "i nazivima varijante proizvoda, tada se za svaki",
        "od ta dva proizvoda pravi posebna Narudžbenica.",
        " ",
        "S T O P  C O D E " + code,
        "In one document: Product Purchase Order",
        "there must not be two identical product codes.",
        "If a product order contains two products",
        "with the same product code but different codes",
        "and product variant names, then a separate",
        "Purchase Order is created for each of those two",
        "products.",
        " ",
    };
    std::string t;
    // No separator goes before the first line: entries A, B and C give "A;B;C".
    for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? ";" : "") + lines[i];
    return t;
}

using text::join_crlf;

// The routines' edge: the item line selected for them, since the code list and
// PLACE work on the selected area.
xbase::WorkArea* work_item() {
    // Selecting is a lasting side effect: oRADNA stays the selected area for the caller and for
    // what it calls next. Null means it could not be selected.
    if (!xbase::select("oRADNA")) return nullptr;
    return &xbase::current();
}

// The codes of every line but the current one, in record order.
std::vector<std::string> other_codes(xbase::WorkArea& w) {
    std::vector<std::string> codes;
    // The walk moves the record pointer, so the record number is kept here and gone back to at the
    // end. The current line is told apart by that number, so a second line with the same code
    // still counts.
    const std::uint32_t rek = w.recno();
    for (w.go_top(); !w.eof(); w.skip())
        if (w.recno() != rek) codes.push_back(w.str("ROBS_"));
    w.go_to(rek);
    return codes;
}

// Re-entry guard: the code list may take the focus away while the exit runs.
bool g_in_exit = false;

}  // namespace

// Copies the line's code and name into the session and builds the frame on them. The fields read
// the session, so the exit routine changes those variables and refreshes. Without an item line,
// blanks of the field widths, 5 and 25, stand in.
void ARTIKAL3_UPIS_SIFRE_ARTIKLA(dialogs::Dialog& GetList, bool edit_lock) {
    auto& s = session::session();
    xbase::WorkArea* w = work_item();
    const std::string code = w ? w->str("ROBS_") : std::string(5, ' ');
    s.yROBS = code;
    s.yROBN = w ? w->str("ROBN_") : std::string(25, ' ');
    s.upissifre = false;

    const dialogs::Font of4 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    // x is the row and y the column of the frame's corner, and the places below are counted from
    // it: grid(x + 2, y + 16, ...) is row 2, column 16.
    const double x = 0, y = 0;
    const auto read_only_colors = [](dialogs::Element& e) {
        e.with_colors(dialogs::palette(10), dialogs::palette(0));
    };

    GetList.add(dialogs::group_box(grid(x, y, 80, 4), "Artikal").with_id(kArticleFrameId).with_font(of4));

    GetList.add(dialogs::text(grid(x + 1, y + 16, 0, 0), "NAZIV").with_font(of4));
    GetList.add(dialogs::push_button(grid(x + 2, y + 12.9, 2.4, 1), "?", [](dialogs::Window&) {
                    HELP_("naziv");
                    HELP_("opis");
                })
                    .with_id("help_naziv")
                    .with_font(of4)
                    .with_pointer(dialogs::Pointer::Hand));
    {
        dialogs::Element& e = GetList.add(
            dialogs::entry(grid(x + 2, y + 16, 0, 0), [] { return session::session().yROBN; }, {}).with_id(kNameFieldId));
        e.with_font(of4).with_width(25).as_read_only();
        read_only_colors(e);
    }

    if (!s.xx_declared) s.xx_DOBK = std::string(25, ' ');
    GetList.add(dialogs::text(grid(x + 1, y + 49, 0, 0), "KATALOŠKI BROJ").with_font(of4));
    GetList.add(dialogs::push_button(grid(x + 2, y + 46, 2.4, 1), "?", [](dialogs::Window&) { HELP_("opis"); })
                    .with_id("help_opis")
                    .with_font(of4)
                    .with_pointer(dialogs::Pointer::Hand));
    {
        dialogs::Element& e =
            GetList.add(dialogs::entry(grid(x + 2, y + 49, 0, 0), [] { return session::session().xx_DOBK; }, {})
                            .with_id(kCatalogueFieldId));
        e.with_font(of4).with_width(25).as_read_only();
        read_only_colors(e);
    }

    GetList.add(dialogs::text(grid(x + 1, y + 3, 0, 0), "ŠIFRA").with_font(of4));
    GetList.add(dialogs::push_button(grid(x + 2, y + 0, 2.4, 1), "?", [](dialogs::Window&) { HELP_("sifra"); })
                    .with_id("help_sifra")
                    .with_font(of4)
                    .with_pointer(dialogs::Pointer::Hand));

    // Only a line without a code starts with the field open; a line that has one keeps it locked
    // until OPEN_CODE_FIELD sets the flag.
    s.upissifre = text::is_blank(code);
    // The setter puts the typed text into yROBS, where the exit action picks it up. edit_lock is
    // captured by value because the condition outlives this call; when it is true the field stays
    // closed even with upissifre set.
    GetList.add(dialogs::entry(
                    grid(x + 2, y + 3, 0, 0), [] { return session::session().yROBS; },
                    [](const std::string& v) { session::session().yROBS = v; })
                    .with_id(kCodeFieldId)
                    .with_font(of4)
                    .with_mask("XXXXX")
                    .enabled_when([edit_lock] { return session::session().upissifre && !edit_lock; })
                    .with_action([](dialogs::Window& win) { IZLAZ_SIFRE_ARTIKLA(win); }));
}

// The flag goes first because the field's enabled condition reads it. Focus is asked for once more
// after the refresh, so the request also stands once the field has been redrawn.
void OPEN_CODE_FIELD(dialogs::Window& window) {
    session::session().upissifre = true;
    window.focus(kCodeFieldId);
    window.refresh();
    window.focus(kCodeFieldId);
}

void ULAZ_SIFRE_ARTIKLA() {}

// Turns the typed text into an article on the line. The code list is called with the text, then
// the line's ROBS_ is read back, since that is the outcome. The first two document kinds below
// refuse a code another line carries; the next two take duplicates.
void IZLAZ_SIFRE_ARTIKLA(dialogs::Window& window) {
    if (g_in_exit) return;
    g_in_exit = true;
    // The destructor clears the guard on every way out, early returns and exceptions included; a
    // guard left set would make each later exit return at once.
    struct Reset {
        ~Reset() { g_in_exit = false; }
    } reset;

    auto& s = session::session();
    const std::string typed = s.yROBS;
    xbase::WorkArea* w = work_item();
    if (!w || w->eof()) return;
    const std::vector<std::string> codes = other_codes(*w);

    if (s.REFERAT == "PROIZVODNI NALOG" || s.REFERAT == "NARUDZBENICA KUPCA") {
        // What the line and the article variables held, given back when the
        // new code is refused, so that no line keeps a refused article's data.
        const std::vector<xbase::Value> before = w->scatter();
        // Copies just the ArticleVariables part of the session, so giving it back leaves the
        // fields outside that part as they are.
        const session::ArticleVariables article_before = s;
        ARTIKAL7_AKTIVIRAJ_SIFARNIK_ARTIKALA(typed);
        w = work_item();
        const std::string robsrobs = w->str("ROBS_");
        const std::string wanted = text::trim(robsrobs);
        // With other lines holding 00012 and 00040, a line that comes back with 00012 is refused
        // at the first match, and one with 00015 gets through the loop.
        for (const std::string& c : codes) {
            if (c != wanted) continue;
            // The line is left without a code and the field locked: the
            // change-code button opens it for the next code, and the line
            // cannot be left until it has one.
            w->gather(before);
            static_cast<session::ArticleVariables&>(s) = article_before;
            // This has to follow the gather, which brings the old code back along with the other
            // fields. The name and the rest stay as they were before the entry.
            w->put("ROBS_", std::string(5, ' '));
            s.yROBS = w->str("ROBS_");
            s.yROBN = w->str("ROBN_");
            s.upissifre = false;
            window.refresh();
            if (s.oBrowse1) s.oBrowse1();
            tolmir::C__GRESKA(duplicate_text(robsrobs), "GREŠKA - ERROR", 0, "G3");
            // The steps at the end must be skipped: they would find the blank code and open the
            // field that was just locked.
            return;
        }
        ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA();
    } else if (s.REFERAT == "PROIZVODNA RECEPTURA" || s.REFERAT == "PROIZVODNO TREBOVANJE") {
        // The first character alone decides: 12 and 12A both go to normalize_article_code, while
        // an empty text or one starting with a letter or a blank puts five blanks on the line.
        const bool number = !typed.empty() && typed[0] >= '0' && typed[0] <= '9';
        // Text that is no number keeps no code ("00000" is no article) until the code
        // list gives one.
        w->put("ROBS_", number ? docs::normalize_article_code(typed) : std::string(5, ' '));
        ARTIKAL7_AKTIVIRAJ_SIFARNIK_ARTIKALA(typed);
        ARTIKAL0_UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO();
    } else {
        tolmir::STOP("Programer", 1);
    }

    // Common ending, reached for an unknown document kind too. The field is locked and yROBS taken
    // from the line before the redraw, so the screen shows the code found, not the text typed.
    w = work_item();
    s.upissifre = false;
    s.yROBS = w->str("ROBS_");
    window.refresh();
    // Still no code: open again (enabled before it can take the focus).
    if (text::is_blank(s.yROBS)) OPEN_CODE_FIELD(window);
}

// Shows the text of an exactly matching key; another key shows nothing. One text goes out per
// call, which lets the name's button show naziv and then opis.
void HELP_(const std::string& key) {
    if (key == "sifra") {
        tolmir::C_PROCITAJ(
            join_crlf({"Upis ŠIFRE artikla [Šifra]",
                       " ",
                       "Pritiskom na [Esc] jednom ili dva puta na praznom polju šifre,",
                       "bez upisa šifre, završava se rad.",
                       " ",
                       "Upisom broja od 1 do 99999 automatski se iz šifarnika preuzima",
                       "artikal sa tim brojem, ako postoji, sa svim svojim podacima u dokument.",
                       " ",
                       "Upisom prvih slova naziva, ili praznim poljem, i pritiskom na [Enter]",
                       "otvara se spisak artikala poređan po abecednom redu naziva, iz koga se",
                       "izabrani artikal preuzima u dokument pritiskom na [Enter]."}),
            "ŠIFRA");
    } else if (key == "naziv") {
        tolmir::C_PROCITAJ(
            join_crlf({"Upis NAZIVA artikla [Naziv]",
                       " ",
                       "Naziv artikla upisuje se u registru artikala, na registar kartici artikla.",
                       "U ovu stavku preuzima se sa kartice artikla svaki put kada se upiše",
                       "šifra artikla i pritisne [Enter].",
                       " ",
                       "Naziv se u dokumentu štampa tačno onako kako je napisan."}),
            "NAZIV");
    } else if (key == "opis") {
        tolmir::C_PROCITAJ(
            join_crlf({"Upis OPISA artikla [Opis]",
                       " ",
                       "Opis artikla, jer je dugačak, može bliže da odredi artikal dodatnim podacima.",
                       "Bilo da je preuzet iz šifarnika ili ručno upisan u stavku, može se",
                       "ispraviti kucanjem.",
                       " ",
                       "Izmene opisa vrše se u registru artikala i važe za artikal u svim",
                       "objektima firme. Postojeći opis može se izmeniti i iz stavke dugmetom",
                       "[Opis artikla], ali se tada mora ponovo preuzeti u stavku ponovnim",
                       "upisom šifre artikla.",
                       " ",
                       "Opis artikla ili usluge štampa se u dokumentu tačno onako kako je napisan."}),
            "OPIS");
    }
}

}  // namespace articles
