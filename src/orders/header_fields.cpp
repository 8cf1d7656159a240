#include "orders/header_fields.h"

#include <cctype>
#include <string>

#include "maker/kostran.h"
#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "orders/item_common.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {

namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kRegisterAlias = "oREGISTAR";

// The header fields' window edge: the list record they are bound to, the one
// current in oSPISAK when a field is read or written.
xbase::WorkArea* list() { return xbase::area(kList); }

std::string list_text(const char* field) {
    const xbase::WorkArea* a = list();
    return a ? a->str(field) : std::string();
}

xbase::Date list_date(const char* field) {
    const xbase::WorkArea* a = list();
    return a ? a->date(field) : xbase::Date{};
}

void put_list(const char* field, const xbase::Value& v) {
    if (xbase::WorkArea* a = list()) a->put(field, v);
}

int field_width(const xbase::WorkArea& a, const char* field) {
    const int i = a.field_index(field);
    return i < 0 ? 0 : a.structure()[std::size_t(i)].length;
}

dialogs::Element label(int row, int col, int width, const char* caption, const HeaderForm& form) {
    dialogs::Element e = dialogs::text(dialogs::pixels(col, row, width, 0), std::string(caption));
    e.inside(form.oStatic3);
    return e;
}

// An entry on a text field of the list record.
dialogs::Element text_entry(int row, int col, const char* field, const HeaderForm& form) {
    dialogs::Element e = dialogs::entry(
        dialogs::pixels(col, row, 0, 0), [field] { return list_text(field); },
        [field](const std::string& v) { put_list(field, xbase::Value(v)); });
    e.with_id(field).inside(form.oStatic3);
    return e;
}

// A date field of the list record with its calendar pop-up.
dialogs::Element date_entry(int row, int col, const char* field, const HeaderForm& form) {
    dialogs::Element e;
    e.kind = dialogs::Kind::DateField;
    e.place = dialogs::pixels(col, row, 0, 0);
    e.get_date = [field] { return list_date(field); };
    e.set_date = [field](dialogs::Date d) { put_list(field, xbase::Value(d)); };
    e.with_id(field).inside(form.oStatic3).enabled_when([&form] { return form.Ukljucen_Naslov; });
    return e;
}

struct RegisterCheck {
    const char* source;      // field holding the code
    const char* name;        // field receiving the register's name
    const char* extra;       // field receiving KUDO_, or nullptr
    const char* kind;        // code list kind
    const char* busy;        // network-busy label
    const char* not_found;   // message before the code
};

// Four digits with leading zeros from the code's leading digits.
std::string four_digits(const std::string& code) {
    long value = 0;
    for (char c : code) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        if (value > 9999) value %= 10000;  // a four-character field holds no more
    }
    return text::pad_left(std::to_string(value), 4, '0');
}

void register_check(const RegisterCheck& c) {
    if (!list()) return;
    xbase::SelectionGuard keep;
    std::string code = list_text(c.source);
    const bool kup = std::string(c.kind) == "K";
    if (!code.empty() && std::isdigit(static_cast<unsigned char>(code[0]))) {
        code = four_digits(code);
    } else {
        if (kup) kostran::KUP_CFG_UPISI(code, "");
        else kostran::DOB_CFG_UPISI(code, "");
        kostran::KD_SIFARNIK(c.kind);
        code = kup ? kostran::KUP_CFG_CITAJ() : kostran::DOB_CFG_CITAJ();
    }

    bool found = false;
    std::string reg_code, reg_name, reg_extra;
    if (const auto table = kostran::register_file(c.kind)) {
        xbase::close_area(kRegisterAlias);
        const auto r = xbase::use(*table, kRegisterAlias, {xbase::OpenMode::Shared, true, {}});
        if (!r) {
            // A busy register must not cost the user what was entered.
            tolmir::S_NET(c.busy);
            return;
        }
        xbase::WorkArea& a = *r.area;
        // A blank code names no partner (a prefix seek would take the first one).
        const std::string key = text::trim_right(code);
        try {
            const auto index = os::find_file(os::join(os::data_folder(), kup ? "KUP_S.NTX" : "DOB_S.NTX"));
            if (!key.empty()) {
                if (index) {
                    a.add_indexes({*index});
                    found = a.seek(xbase::Value(key), false);
                } else {
                    found = a.locate([&](xbase::WorkArea& w) { return text::trim(w.str("KUDS_")) == text::trim(key); });
                }
            }
            if (found) {
                reg_code = a.str("KUDS_");
                reg_name = a.str("KUDN_");
                if (c.extra) reg_extra = a.str("KUDO_");
            }
        } catch (const xbase::Error&) {
            found = false;  // a damaged register or index finds no partner
        }
    }
    if (!found) {
        put_list(c.source, xbase::Value(""));
        put_list(c.name, xbase::Value(""));
        if (c.extra) put_list(c.extra, xbase::Value(""));
        tolmir::C_GRESKA(std::string(c.not_found) + code);
        return;
    }
    put_list(c.source, xbase::Value(reg_code));
    put_list(c.name, xbase::Value(reg_name));
    if (c.extra) put_list(c.extra, xbase::Value(reg_extra));
}

void refresh(dialogs::Window* w) {
    if (w) w->refresh();
}

}  // namespace

void NASLOV_DOKUMENTA_BROJ_DOKUMENTA(dialogs::Dialog& GetList, int x, HeaderForm& form) {
    xbase::SelectionGuard keep;
    GetList.add(label(x, 0, 0, "Broj i datum Dokumenta, i Broj i datum Dokumenta za vezu:", form));
    const std::string number_tip =
        "Broj Dokumenta mora biti upisan i upisuje se iz operacije dodavanja novog dokumenta u spisak dokumenata. "
        "Izmena ovog broja nije moguća. Može se samo obrisati a zatim dodati novi drugi broj.";
    GetList.add(label(x + 20, 0, 50, "Broj    ", form)).with_pointer(form.oCUR).with_tooltip(number_tip);
    GetList.add(text_entry(x + 20, 50, "BRJ0_", form)).as_read_only().with_tooltip(number_tip);

    const std::string date_tip = "Datum dokumenta - kad se polje napusti, prazni datumi veze i roka dobijaju ovaj datum";
    GetList.add(label(x + 20, 170, 50, "Datum   ", form)).with_pointer(form.oCUR).with_tooltip(date_tip);
    form.oPrvi = "DAT0_";
    GetList.add(date_entry(x + 20, 220, "DAT0_", form))
        .with_popup_title("Datum dokumenta")
        .with_tooltip(date_tip)
        .with_action([&form](dialogs::Window& w) {
            w.refresh();
            if (empty_date(list_date("DAT0_"))) {
                w.focus(form.oPrvi);
                return;
            }
            KONTROLA_DAT1(&w);
        });
}

void NASLOV_DOKUMENTA_VEZA_DOKUMENTA(dialogs::Dialog& GetList, int x, HeaderForm& form) {
    xbase::SelectionGuard keep;
    if (!form.veza) return;
    const std::string link_tip =
        "Broj dokumenta za vezu, odnosno broj dokumenta na osnovu koga se radi ovaj dokument: Proizvodni plan, "
        "Narudžbenica, Ugovor, Trebovanje, Proizvodni nalog...";
    GetList.add(label(x + 40, 0, 50, "Veza    ", form)).with_pointer(form.oCUR).with_tooltip(link_tip);
    GetList.add(text_entry(x + 40, 50, "BRJ1_", form))
        .with_tooltip(link_tip)
        .enabled_when([&form] { return form.Ukljucen_Naslov; });
    const std::string date_tip = "Datum dokumenta za vezu je datum izdavanja dokumenta za vezu upisan na tom dokumentu";
    GetList.add(label(x + 40, 170, 50, "Datum   ", form)).with_pointer(form.oCUR).with_tooltip(date_tip);
    GetList.add(date_entry(x + 40, 220, "DAT1_", form)).with_popup_title("Datum veze").with_tooltip(date_tip);
}

void NASLOV_DOKUMENTA_PRETHODNI_PDV(dialogs::Dialog& /*GetList*/, int /*x*/, HeaderForm& /*form*/) {}

void NASLOV_DOKUMENTA_DATUM_VALUTE(dialogs::Dialog& GetList, int x, HeaderForm& form) {
    xbase::SelectionGuard keep;
    std::string number;
    if (xbase::selected() > 0 && xbase::area(xbase::selected())) {
        const xbase::WorkArea& here = xbase::current();
        if (here.field_index("BRJ0_") >= 0) number = here.str("BRJ0_");
    }
    const std::string tip = "Rok isporuke proizvoda zahtevan od strane kupca po narudžbenici " + number;
    GetList.add(label(x + 60, 170, 50, "Rok     ", form)).with_pointer(form.aCUR).with_tooltip(tip);
    GetList.add(date_entry(x + 60, 220, "VAL1_", form)).with_popup_title("Rok do datuma").with_tooltip(tip);
}

dialogs::Picture BMP__DATUM() {
    dialogs::Picture p;
    p.resource = 3355;
    return p;
}

void KONTROLA_DAT1(dialogs::Window* GetList) {
    {
        xbase::SelectionGuard keep;
        if (list()) {
            if (empty_date(list_date("DAT0_"))) put_list("DAT0_", xbase::Value(today()));
            if (empty_date(list_date("DAT1_"))) put_list("DAT1_", xbase::Value(list_date("DAT0_")));
            if (empty_date(list_date("VAL1_"))) put_list("VAL1_", xbase::Value(list_date("DAT1_")));
        }
    }
    refresh(GetList);
    dialogs::ui().drop_typeahead();
}

std::string NASLOV_NASLOVA() {
    const std::string& k = session::session().REFERAT;
    if (k == "PROIZVODNI NALOG") return "Proizvodni pogon (Isporučioc), i Magacin Gotovih proizvoda (Primaoc)";
    if (k == "PROIZVODNO TREBOVANJE") return "Šifra i naziv Gotovog Proizvoda, i Magacin Gotovih proizvoda (Primaoc)";
    if (k == "PROIZVODNA RECEPTURA") return "Šifra i naziv Gotovog Proizvoda, i Magacin Gotovih proizvoda (Primaoc):";
    if (k == "NARUDZBENICA KUPCA") return "Šifra i naziv kupca (naručioca), i šifra i naziv objekta (isporučioca)";
    return "Šifra i naziv";
}

void NASLOV_DOKUMENTA_SIFRA_PARTNERA1(dialogs::Dialog& GetList, int x, int y, HeaderForm& form) {
    xbase::SelectionGuard keep;
    GetList.add(label(x, y, 0, "", form)).caption = [] { return NASLOV_NASLOVA(); };
    GetList.add(label(x + 20, y, 50, "Šifra    ", form))
        .with_pointer(form.oCUR)
        .with_tooltip("Šifra kupca - Naručioca upisuje se kao broj od 0001-9999, ili se umesto šifre upiše prazno i "
                      "pritisne se taster Enter, da se otvori spisak-šifarnik kupaca");
    GetList.add(text_entry(x + 20, y + 60, "DOBS_", form))
        .with_mask(form.duzina_DOBS)
        .enabled_when([&form] { return form.Ukljucen_Naslov; })
        .with_action([&form](dialogs::Window& w) {
            KONTROLA_DOBSIFRE(form.duzina_DOBS);
            SIFRA_00000();
            KONTROLA_IOB_TOB(form.duzina_DOBS);
            w.refresh();
        });
    GetList.add(label(x + 40, y, 50, "Naziv    ", form)).with_pointer(form.oCUR).with_tooltip("Naziv kupca Naručioca ");
    GetList.add(text_entry(x + 40, y + 60, "DOBN_", form)).as_read_only();
}

void NASLOV_DOKUMENTA_SIFRA_OBJEKTA1(dialogs::Dialog& GetList, int x, int y, HeaderForm& form) {
    xbase::SelectionGuard keep;
    const std::string tip = "Šifra i Naziv magacina gotovih proizvoda za koji se radi ovaj dokument.";
    GetList.add(label(x + 60, y, 50, "Objekat  ", form)).with_pointer(form.oCUR).with_tooltip(tip);
    GetList.add(text_entry(x + 60, y + 50, "MAGS_", form)).as_read_only().with_tooltip(tip);
    GetList.add(text_entry(x + 60, y + 100, "MAGN_", form)).as_read_only();
}

void KONTROLA_DOBSIFRE(const std::string& picture) {
    xbase::SelectionGuard keep;
    if (picture == "XXXX") KONTROLA_DOBS_KUP();
    else if (picture == "XX") KONTROLA_OBJS();
}

void SIFRA_00000() {
    xbase::WorkArea* a = list();
    if (!a || !text::trim(a->str("DOBS_")).empty()) return;
    a->put("DOBS_", xbase::Value(text::left("00000", std::size_t(field_width(*a, "DOBS_")))));
}

void KONTROLA_IOB_TOB(const std::string& picture) {
    if (picture == "XX" && list()) {
        const auto& s = session::session();
        if (ventorixo::IOB_TOB(s.object.MAG, text::trim(list_text("DOBS_")), "PJ").empty()) {
            put_list("DOBS_", xbase::Value(""));
            put_list("DOBN_", xbase::Value(""));
        }
    }
    dialogs::ui().drop_typeahead();
}

void KONTROLA_DOBS_KUP() {
    register_check({"DOBS_", "DOBN_", "DOBO_", "K", "SPISAK KUPACA", "Nema kupca sa šifrom "});
}

void KONTROLA_DOBS_KUP_ISPORUKA() {
    register_check({"DOBI_", "DOBM_", nullptr, "K", "SPISAK KUPACA", "Nema kupca sa šifrom "});
}

void KONTROLA_DOBS_DOB() {
    register_check({"DOBS_", "DOBN_", nullptr, "D", "SPISAK DOBAVLJAČA", "Nema dobavljača sa šifrom "});
}

void KONTROLA_OBJS() {
    if (!list()) return;
    xbase::SelectionGuard keep;
    std::string code = text::left(list_text("DOBS_"), 2);
    if (code.empty() || !std::isdigit(static_cast<unsigned char>(code[0]))) {
        ventorixo::ADS__LISTBOX_TOB(session::session().object.OTIP);
        code = text::left(text::trim(os::read_file(ventorixo::OBJEKATTCFG()).value_or("")), 2);
    }
    std::string name = "*", type = "*";
    if (const auto table = os::find_file(os::join(os::data_folder(), "SP_OB.DBF"))) {
        xbase::close_area(kRegisterAlias);
        auto r = xbase::use(*table, kRegisterAlias, {xbase::OpenMode::Shared, true, {}});
        if (!r) {
            tolmir::C_GRESKA("Spisak objekata", "Zauzet u mreži");
            return;
        }
        bool found = false;
        {
            const xbase::AreaHandle closes_here = std::move(r.area);
            const std::string wanted = text::trim_right(code);
            try {
                closes_here->go_top();
                found = closes_here->locate([&](xbase::WorkArea& w) { return text::trim_right(w.str("SIFRA_")) == wanted; });
                if (found) {
                    name = closes_here->str("NAZIV1_");
                    type = text::trim_right(closes_here->str("OZNAK_"));
                }
            } catch (const xbase::Error&) {
                found = false;
            }
        }
        if (!found) {
            tolmir::C_GRESKA("Ne postoji objekat " + code, "STOP");
            return;
        }
    }
    if (code.empty() || code[0] == '*' || text::trim(code).empty() || text::length(code) < 2) return;
    put_list("DOBS_", xbase::Value(code));
    put_list("DOBN_", xbase::Value(text::pad_right(text::left(name, 37), 37) + " " + type));
}

}  // namespace orders
