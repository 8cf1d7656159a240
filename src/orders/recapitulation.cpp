// The recapitulation texts of order items.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "orders/list_operations.h"
#include "orders/recapitulation.h"
#include "platform/text/codepage.h"
#include "platform/text/lines.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kViewerTitle = "REKAPITILACIJA PO NARUDŽBENICI ";

double round2(double v) { return std::round(v * 100.0) / 100.0; }

std::string now_hhmm() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
    return buf;
}

// Writes the text to the file in the printouts' code page; false when it cannot.
bool write_cp1250(const std::string& file, const std::string& text, std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    if (!out) return false;
    const std::string bytes = text::to_cp1250(text);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

std::string recap_money(double amount, double kurs) { return text::transform(round2(amount / kurs), "999,999,999,999.99"); }
std::string recap_quantity(double quantity) { return text::transform(round2(quantity), "99,999,999,999.999"); }

std::string REKAPITULACIJA() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* item = xbase::area("oRADNA");
    xbase::WorkArea* order = xbase::area("oSPISAK");
    if (!item || !order) return {};
    const double kurs = session::session().kurs > 0 ? session::session().kurs : 1;
    const auto money = [&](const char* f) { return recap_money(item->num(f), kurs); };
    const std::string rule = "  " + std::string(74, '_');

    std::vector<std::string> l;
    l.push_back(rule);
    l.push_back(" ");
    l.push_back("  REKAPITULACIJA PO NARUDŽBENICI " + item->str("BRJ0_"));
    l.push_back(" ");
    l.push_back("  KUPAC             : " + order->str("DOBS_") + " " + order->str("DOBN_"));
    l.push_back("  ARTIKAL           : " + item->str("ROBS_") + " " + item->str("ROBN_"));
    l.push_back("  Jedinica mere     : " + item->str("MERA_"));
    l.push_back("  PLC Cena planska  : " + money("CENA_VPR_"));
    l.push_back("  PPC Cena prodajna : " + money("CENA_MPR_"));
    l.push_back(rule);
    l.push_back(" ");
    l.push_back("  1. Količina                                           : " + recap_quantity(item->num("KOLI_")));
    l.push_back("  2. UGOVORENA CENA                                     : " + money("CENA_FBR_"));
    l.push_back("  3. Ugovorena Prodajna Vrednost Proizvoda              : " + money("VRED_FBR_"));
    l.push_back("  4. Rabat dat naručiocu                                : " + money("RABD_"));
    l.push_back("  5. Osnovica za Akcizu 5=3-4                           : " +
                recap_money(item->num("VRED_FBR_") - item->num("RABD_"), kurs));
    l.push_back("  6. Taksa/Akciza u RSD po jedinici mere - za količinu  : " + money("VRED_FAK_"));
    l.push_back("  7. Akciza u % na količinu - obračunata na osnovicu 5  : " + money("VRED_NAB_"));
    l.push_back("  8. PDV obračunat na osnovicu: 5+6 ili 5+7             : " + money("PPOD_"));
    l.push_back("  9. PLAĆA KUPAC-NARUČILAC 3 - 4 + 6 ili 3 - 4 + 7      : " + money("DKUR_"));
    l.push_back(" 10. CENA KOJU FINALNO Plaća kupac-naručilac            : " + money("CENA_DEV_"));
    l.push_back(" ");
    l.push_back(" 11. ZAHTEVANI DATUM ISPORUKE PROIZVODA                 : " + docs::dmy(order->date("VAL1_")));
    l.push_back(" 12. DATUM PRIJEMA NARUDŽBINE                           : " + docs::dmy(order->date("DAT0_")));
    l.push_back("  ");
    if (item->num("CENA_FBR_") - item->num("CENA_VPR_") < 0) {
        l.push_back("  GREŠKA: UGOVORENA CENA JE MANJA OD PROIZVOĐAČKE PLANSKE CENE");
        l.push_back("  ======= OVO NIJE DOZVOLJENO - POVEĆAJTE UGOVORENU CENU");
        l.push_back("  ");
    }
    if (item->num("CENA_FBR_") - item->num("CENA_MPR_") < 0) {
        l.push_back("  GREŠKA: UGOVORENA CENA JE MANJA OD PROIZVOĐAČKE PRODAJNE CENE");
        l.push_back("  ======= OVO SMANJUJE PLANIRANU ZARADU - POVEĆAJTE UGOVORENU CENU");
        l.push_back("  ");
    }
    l.push_back("  Datum štampe: " + docs::dmy(docs::today_date()) + "  vreme: " + now_hhmm());
    l.push_back("  ");

    return text::crlf_lines(l);
}

void STAMPAJ_U_FAJL(const std::string& file, const std::string& text) {
    xbase::SelectionGuard keep;
    write_cp1250(file, std::string(kCrLf) + text, std::ios::app);
}

void REKAPITULACIJA_SVA_DOKUMENTA() {
    xbase::SelectionGuard keep;
    const int remembered = xbase::selected();
    const session::Session& s = session::session();
    const std::string file = tolmirx::CTXT();
    std::remove(file.c_str());

    xbase::UseResult items;
    try {
        items = docs::open_document_table(s.docs.Sta_dok, "oRACUNI", xbase::OpenMode::Shared);
    } catch (const xbase::Error&) {
        items = xbase::UseResult{};
    }
    if (!items) {
        xbase::select(remembered);
        tolmir::S_NET();
        return;
    }
    xbase::select(remembered);
    tolmir::EC_P();
    xbase::WorkArea& list = xbase::current();
    const std::string number = list.str("BRJ0_");
    const std::string uuid = list.str("UUID_");

    // The items are read through a copy made at one moment.
    write_cp1250(file, {}, std::ios::trunc);
    const std::string copy = tolmir::GDE_TMP("po") + ".DBF";
    bool read = false;
    try {
        // Rows emptied by deletions keep a blank identity and number: they belong
        // to no order. An order without identity takes its items by number.
        const bool has_identity = !text::is_blank(uuid);
        xbase::copy_to(*items.area, copy, {}, xbase::Scope::all().where([&](xbase::WorkArea& a) {
            const std::string n = a.str("BRJ0_");
            return a.str("UUID_") == uuid && !text::is_blank(n) && (has_identity || text::trim(n) == text::trim(number));
        }));
        xbase::UseOptions o;
        if (const xbase::UseResult work = xbase::use(copy, "oRADNA", o)) {
            work.area->go_top();
            while (!work.area->eof()) {
                STAMPAJ_U_FAJL(file, REKAPITULACIJA());
                work.area->skip();
            }
            xbase::close_area(*work.area);
            read = true;
        }
    } catch (const xbase::Error&) {
        xbase::close_area("oRADNA");
    }
    xbase::select(remembered);
    tolmir::EC_K();
    xbase::close_area(*items.area);
    xbase::select(remembered);
    list.go_top();
    if (!read) {
        tolmir::S_NET();
        return;
    }

    const dialogs::Font font = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    tolmirx::C_EDIT(file, kViewerTitle + number, "REKAPITULACIJA", font);
    dialogs::ui().drop_typeahead();
}

void REKAPITULACIJA_POJEDINACNA() {
    const std::string text = REKAPITULACIJA() + kCrLf;
    const std::string file = tolmirx::CTXT();
    write_cp1250(file, text, std::ios::trunc);
    xbase::WorkArea* selected = xbase::area(xbase::selected());
    const std::string number = selected ? selected->str("BRJ0_") : std::string();
    const dialogs::Font font = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    tolmirx::C_EDIT(file, kViewerTitle + number, "REKAPITULACIJA", font);
    dialogs::ui().drop_typeahead();
}

}  // namespace orders
