#include "printouts/production_order_printout.h"

#include "docs/base/list_ops_common.h"
#include "docs/lists/list_row_ops.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "printouts/text_report.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace printouts {

namespace {

constexpr std::size_t kMargin = 2;
constexpr const char* kRule =
    "----- ---------------------------------------- --- - --- ---------- ------------ -------------- ------------ "
    "--------------";

std::string pad(const std::string& s, std::size_t w) { return text::pad_right(s, w); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The session's five document table names, pointed at the production-order
// tables while the guard lives.
class ProductionOrderNames {
public:
    explicit ProductionOrderNames(session::Session& s)
        : s_(s), saved_(s.docs) {
        s.docs.Spi_dok = "XS_" + s.object.MAG + ".DBF";
        s.docs.Spi_dokB = "XS_" + s.object.MAG + "_B.NTX";
        s.docs.Spi_dokD = "XS_" + s.object.MAG + "_D.NTX";
        s.docs.Sta_dok = "XT_" + s.object.MAG + ".DBF";
        s.docs.Sta_dokB = "XT_" + s.object.MAG + "_B.NTX";
    }
    ~ProductionOrderNames() {
        s_.docs.Spi_dok = saved_.Spi_dok, s_.docs.Spi_dokB = saved_.Spi_dokB, s_.docs.Spi_dokD = saved_.Spi_dokD;
        s_.docs.Sta_dok = saved_.Sta_dok, s_.docs.Sta_dokB = saved_.Sta_dokB;
    }
    ProductionOrderNames(const ProductionOrderNames&) = delete;
    ProductionOrderNames& operator=(const ProductionOrderNames&) = delete;

private:
    session::Session& s_;
    session::DocumentNames saved_;
};

}  // namespace

ProductionOrderParties read_production_order_parties(xbase::WorkArea& special, const std::string& number) {
    ProductionOrderParties p;
    const std::string wanted = text::trim(number);
    if (!special.locate([&wanted](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == wanted; })) return p;
    const auto f = [&special](const char* name) { return special.str(name); };
    p.NOTE_ = NAPRAVI_REDOVE1(f("NOTE_"));
    p.KOTREBA_ = f("KOTREBA_"), p.OBJ0_ = f("OBJ0_"), p.NAZ0_ = f("NAZ0_"), p.MES0_ = f("MES0_");
    p.ADR0_ = f("ADR0_"), p.LIC0_ = f("LIC0_"), p.TEL0_ = f("TEL0_"), p.DOK0_ = f("DOK0_"), p.BRO0_ = f("BRO0_");
    p.DTD0_ = special.date("DTD0_"), p.DTI0_ = special.date("DTI0_");
    p.KOUZIMA_ = f("KOUZIMA_"), p.OBJ3_ = f("OBJ3_"), p.NAZ3_ = f("NAZ3_"), p.MES3_ = f("MES3_");
    p.ADR3_ = f("ADR3_"), p.LIC3_ = f("LIC3_"), p.TEL3_ = f("TEL3_");
    p.KOPRAVI_ = f("KOPRAVI_"), p.OBJ1_ = f("OBJ1_"), p.NAZ1_ = f("NAZ1_"), p.MES1_ = f("MES1_");
    p.ADR1_ = f("ADR1_"), p.LIC1_ = f("LIC1_"), p.TEL1_ = f("TEL1_");
    p.KOPRIMA_ = f("KOPRIMA_"), p.OBJ2_ = f("OBJ2_"), p.NAZ2_ = f("NAZ2_"), p.MES2_ = f("MES2_");
    p.ADR2_ = f("ADR2_"), p.LIC2_ = f("LIC2_"), p.TEL2_ = f("TEL2_");
    return p;
}

ProductionPrintContext production_print_context(const session::Session& s) {
    ProductionPrintContext c;
    c.english = s.english();
    c.show_prices = !docs::read_logical(docs::keys::ne_prikazuj_cene);
    c.P_NAZIV = s.firm.P_NAZIV, c.P_LICE = s.firm.P_LICE, c.P_ADR = s.firm.P_ADR, c.P_MESTO = s.firm.P_MESTO;
    c.P_TEL = s.firm.P_TEL, c.P_ZIRORN = s.firm.P_ZIRORN, c.P_PORRN = s.firm.P_PORRN;
    return c;
}

std::vector<std::string> RN_DEO1(const ops::OrderRef& order, const ProductionOrderParties& p,
                                 const ProductionPrintContext& c) {
    const bool en = c.english;
    const auto firm = [](const char* label, const std::string& value) { return label + pad(value, 38) + " "; };
    const std::string rule(73, '-');
    const std::string object = order.str("MAGS_");
    std::vector<std::string> out;
    out.push_back(firm(en ? "COMPANY   :" : "FIRMA     :", c.P_NAZIV) +
                  (en ? "ORDER IS GIVEN FOR OBJECT: " + object + "  UUID: "
                      : "NALOG DAT ZA OBJEKAT: " + object + "       UUID: ") +
                  order.UUID_);
    out.push_back(firm("          :", c.P_LICE) + order.str("MAGN_"));
    out.push_back(firm(en ? "ADDRESS   :" : "ADRESA    :", c.P_ADR) + rule);
    out.push_back(firm(en ? "CITY      :" : "MESTO     :", c.P_MESTO) +
                  (en ? "PRODUCTION IS FOR ORDERER: " : "PROIZVODI SE ZA NARUČIOCA: ") + order.str("DOBS_"));
    out.push_back(firm(en ? "PHONE     :" : "TELEFONI  :", c.P_TEL) + pad(order.str("DOBN_"), 25));
    out.push_back(firm(en ? "ACCOUNT   :" : "RACUN     :", c.P_ZIRORN) + rule);
    out.push_back(firm(en ? "VAT       :" : "PIB       :", c.P_PORRN) + (en ? "PRODUCTION PLANT: " : "PROIZVODNI POGON: ") +
                  p.OBJ2_ + " " + text::trim(p.NAZ2_));
    out.push_back(blanks(11) + blanks(38) + " " + text::trim(p.MES2_) + " " + text::trim(p.ADR2_));
    out.push_back(" ");
    out.push_back(" ");
    out.push_back((en ? "P R O D U C T I O N  O R D E R  No. " : "P R O I Z V O D N I  N A L O G  Br. ") +
                  text::trim(order.BRJ0_) + " " + docs::dmy(order.DAT0_));
    out.push_back(" ");
    if (en) {
        out.push_back("This Document is a production order proposal based on the purchase order from the orderer and "
                      "current stock status.");
        out.push_back("The Order is accompanied by a List of Reserved Products in Stock and a List of Missing Ordered "
                      "Products to be Produced.");
        out.push_back("The Production Planning Service must review, correct and finalize it for sending to the "
                      "production plant.");
    } else {
        out.push_back("Ovaj Dokument je predlog proizvodnog naloga urađen na bazi narudžbenice od naručioca i "
                      "trenutnog stanja na zalihama.");
        out.push_back("Uz Nalog prilažu se Lista Rezervisanih Proizvoda na zalihama i Lista nedostajućih Poručenih "
                      "Proizvoda koje treba proizvesti.");
        out.push_back("Služba za Planiranje Proizvodnje mora ga pregledati, korigovati i finalizovati radi slanja u "
                      "proizvodni pogon.");
    }
    out.push_back(" ");
    return out;
}

std::vector<std::string> RN_DEO2(xbase::WorkArea& items, const std::string& number, const ProductionPrintContext& c) {
    std::vector<std::string> out;
    out.push_back(kRule);
    if (c.english) {
        out.push_back("CODE  PRODUCT NAME OR           VP     ORDERED UOM T VAT   PRODUCED     PLANNED        PLANNED   "
                      "   SELLING        SELLING ");
        out.push_back("PRO   PRODUCT DESCRIPTION             QUANTITY        %    QUANTITY     PRICE            VALUE   "
                      "   PRICE            VALUE ");
    } else {
        out.push_back("ŠIFRA NAZIV PROIZVODA ILI       VP    NARUČENA JMR T PDV PROIZVESTI  PLC PLANSKA      PLANSKA   "
                      "PPC PRODAJNA       PRODAJNA");
        out.push_back("PRO   OPIS PROIZVODA                  KOLIČINA        %    KOLIČINU      CENA         VREDNOST   "
                      "   CENA           VREDNOST");
    }
    out.push_back(kRule);
    out.push_back("  1                     2                       3  4  5       6           7              8         "
                  "   9             10     ");
    out.push_back(kRule);
    if (!items.seek(xbase::Value(number), false)) return out;
    double PLC = 0, PPC = 0;
    for (; !items.eof() && items.str("BRJ0_") == number; items.skip()) {
        const double planned_price = c.show_prices ? items.num("CENA_VPR_") : 0;
        const double planned = c.show_prices ? items.num("VRED_VPR_") : 0;
        const double selling_price = c.show_prices ? items.num("CENA_MPR_") : 0;
        const double selling = c.show_prices ? items.num("VRED_MPR_") : 0;
        out.push_back(pad(items.str("ROBS_"), 5) + " " + pad(items.str("ROBN_"), 25) + " " +
                      pad(text::left(items.str("DOBO_"), 2), 2) + " " + text::transform(items.num("EXTD_"), "9999,999.99") +
                      " " + pad(items.str("MERA_"), 3) + "   " + text::transform(items.num("PPUP_"), "99") + "% " +
                      text::transform(items.num("KOLI_"), "999,999.99") + " " +
                      text::transform(planned_price, "9,999,999.99") + " " + text::transform(planned, "999,999,999.99") +
                      " " + text::transform(selling_price, "9,999,999.99") + " " +
                      text::transform(selling, "999,999,999.99"));
        PLC += planned;
        PPC += selling;
    }
    out.push_back(kRule);
    out.push_back(blanks(77) + text::transform(PLC, "999,999,999,999.99") + blanks(10) +
                  text::transform(PPC, "999,999,999,999.99"));
    out.push_back(kRule);
    out.push_back(" ");
    return out;
}

std::vector<std::string> RN_DEO3(const ProductionOrderParties& p, const ProductionPrintContext& c) {
    const bool en = c.english;
    const auto v = [](const std::string& s) { return pad(s, 40); };
    const auto two = [&v](const char* l1, const std::string& v1, const char* l2, const std::string& v2) {
        return l1 + v(v1) + l2 + v(v2);
    };
    std::vector<std::string> out;
    out.push_back(en ? "S P E C I A L  D A T A:" : "P O S E B N I  P O D A C I:");
    out.push_back("  ");
    if (en) {
        out.push_back(two("ORDERER : ", p.KOTREBA_, "PLACE OF DELIVERY: ", p.KOUZIMA_));
        out.push_back(two("Code    : ", p.OBJ0_, "Code    : ", p.OBJ3_));
        out.push_back(two("Name    : ", p.NAZ0_, "Nama    : ", p.NAZ3_));
        out.push_back(two("City    : ", p.MES0_, "City    : ", p.MES3_));
        out.push_back(two("Address : ", p.ADR0_, "Address : ", p.ADR3_));
        out.push_back(two("Person  : ", p.LIC0_, "Person  : ", p.LIC3_));
        out.push_back(two("Phone   : ", p.TEL0_, "Phone   : ", p.TEL3_));
        out.push_back("Document: " + v(p.DOK0_));
        out.push_back("Number  : " + v(p.BRO0_));
        out.push_back("Date    : " + docs::dmy(p.DTD0_));
        out.push_back("Requested delivery date : " + docs::dmy(p.DTI0_));
        out.push_back(" ");
        out.push_back("ORDER ISSUED BY: " + pad(p.KOPRAVI_, 33) + "ORDER RECEIVED: " + v(p.KOPRIMA_));
        out.push_back(two("Code    : ", p.OBJ1_, "Code    : ", p.OBJ2_));
        out.push_back(two("Name    : ", p.NAZ1_, "Name    : ", p.NAZ2_));
        out.push_back(two("City    : ", p.MES1_, "City    : ", p.MES2_));
        out.push_back(two("Address : ", p.ADR1_, "Address : ", p.ADR2_));
        out.push_back(two("Person  : ", p.LIC1_, "Person  : ", p.LIC2_));
        out.push_back(two("Phone   : ", p.TEL1_, "Phone   : ", p.TEL2_));
    } else {
        out.push_back(two("NARUČIOC: ", p.KOTREBA_, "MESTO ISPORUKE: ", p.KOUZIMA_));
        out.push_back(two("Šifra   : ", p.OBJ0_, "Šifra   : ", p.OBJ3_));
        out.push_back(two("Naziv   : ", p.NAZ0_, "Naziv   : ", p.NAZ3_));
        out.push_back(two("Mesto   : ", p.MES0_, "Mesto   : ", p.MES3_));
        out.push_back(two("Adresa  : ", p.ADR0_, "Adresa  : ", p.ADR3_));
        out.push_back(two("Lice    : ", p.LIC0_, "Lice    : ", p.LIC3_));
        out.push_back(two("Telefon : ", p.TEL0_, "Telefon : ", p.TEL3_));
        out.push_back("Dokument: " + v(p.DOK0_));
        out.push_back("Broj    : " + v(p.BRO0_));
        out.push_back("Datum   : " + docs::dmy(p.DTD0_));
        out.push_back("Traženi datum isporuke : " + docs::dmy(p.DTI0_));
        out.push_back(" ");
        out.push_back("NALOG IZDAO: " + pad(p.KOPRAVI_, 37) + "NALOG PRIMIO: " + v(p.KOPRIMA_));
        out.push_back(two("Šifra   : ", p.OBJ1_, "Šifra   : ", p.OBJ2_));
        out.push_back(two("Naziv   : ", p.NAZ1_, "Naziv   : ", p.NAZ2_));
        out.push_back(two("Mesto   : ", p.MES1_, "Mesto   : ", p.MES2_));
        out.push_back(two("Adresa  : ", p.ADR1_, "Adresa  : ", p.ADR2_));
        out.push_back(two("Lice    : ", p.LIC1_, "Lice    : ", p.LIC2_));
        out.push_back(two("Telefon : ", p.TEL1_, "Telefon : ", p.TEL2_));
    }
    out.push_back(" ");
    out.push_back(p.NOTE_);
    out.push_back(" ");
    out.push_back(en ? "DOCUMENT ISSUED BY:                                             DOCUMENT RECEIVED:"
                     : "IZDAO:                                                                     PRIMIO:");
    out.push_back("_________________________________                   ______________________________");
    out.push_back(v(p.NAZ1_) + blanks(12) + v(p.NAZ2_));
    out.push_back(v(p.LIC1_) + blanks(12) + v(p.LIC2_));
    out.push_back(" ");
    return out;
}

ops::Outcome write_production_order(const ops::OrderRef& order, const std::string& text_file,
                                    const std::string& special_table, const std::string& items,
                                    const std::string& items_index, const ProductionPrintContext& c) {
    ProductionOrderParties parties;
    {
        xbase::SetResult special =
            xbase::open_set({docs::data_table(special_table, "DPF", xbase::OpenMode::Shared, {}, special_table)});
        if (!special) return ops::Outcome::failed("Oštećeni podaci " + special_table);
        parties = read_production_order_parties(special.set[0], order.BRJ0_);
    }
    xbase::SetResult lines = xbase::open_set(
        {docs::data_table(items, "oRACUNI", xbase::OpenMode::Shared, {{items_index, "BRJ0_"}}, "Stavke dokumenta")});
    if (!lines) return ops::Outcome::busy("Stavke dokumenta");
    ReportFile out(text_file, kMargin);
    for (const std::string& l : RN_DEO1(order, parties, c)) out.line(l);
    for (const std::string& l : RN_DEO2(lines.set[0], order.BRJ0_, c)) out.line(l);
    for (const std::string& l : RN_DEO3(parties, c)) out.line(l);
    if (!out.close()) return ops::Outcome::failed(not_written(text_file));
    return ops::Outcome::done();
}

bool PRAVI_TXTFILE(const std::string& text_file) {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    const std::string file = text_file.empty() ? tolmirx::CTXT() : text_file;
    const session::Session& s = session::session();
    ops::Outcome o = ops::Outcome::done();
    try {
        o = write_production_order(*order, file, "XX_" + s.object.MAG + ".DBF", s.docs.Sta_dok, s.docs.Sta_dokB,
                                   production_print_context(s));
    } catch (const xbase::Error& e) {
        o = ops::Outcome::failed(dialogs::failure_text(e));
    }
    return ops::show(o);
}

bool STAMPA_TXT_DOKUMENTA(const std::string& mode, int) {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    const std::string file = tolmirx::CTXT();
    tolmir::EC_P("Formira se...");
    const bool written = PRAVI_TXTFILE(file);
    tolmir::EC_K();
    // An unwritten printout is not handed over.
    if (!written) return false;
    const bool english = session::session().english();
    hand_off(file, order->BRJ0_, order->UUID_,
             english ? " PRODUCTION ORDER FOR PRODUCTION - " : " PROIZVODNI NALOG ZA PROIZVODNJU - ",
             mode == "WIN" ? 2 : 1, "Lucida Console", 7);
    return true;
}

bool STAMPA_TXT_DOKUMENTA_NALOGA(const std::string& uuid, const std::string& number) {
    xbase::SelectionGuard keep;
    session::Session& s = session::session();
    ProductionOrderNames names(s);
    if (uuid.empty()) {
        tolmir::C_GRESKA("uuid");
        return false;
    }
    xbase::SetResult list;
    try {
        list =
            xbase::open_set({docs::data_table(s.docs.Spi_dok, "SPI_DOK", xbase::OpenMode::Shared, {}, s.docs.Spi_dok)});
    } catch (const xbase::Error&) {
        list = xbase::SetResult{};
        list.status = xbase::OpenStatus::InUse;
    }
    if (!list) {
        tolmir::S_NET();
        return false;
    }
    xbase::WorkArea& orders = list.set[0];
    // The identity as the list stores it: the blanks that fill the field do not count.
    const std::string wanted = text::trim_right(uuid);
    if (!orders.locate([&wanted](xbase::WorkArea& a) { return text::trim_right(a.str("UUID_")) == wanted; })) {
        list.set.close();
        tolmir::C__GRESKA("Ne postoji Proizvodni nalog;za Narudžbenicu broj " + number + ";", "NEMA NALOGA", 0, "G1");
        dialogs::ui().drop_typeahead();
        return false;
    }
    xbase::select(orders.number());
    const bool printed = STAMPA_TXT_DOKUMENTA();
    list.set.close();
    return printed;
}

namespace {

void button(const char* mode) {
    if (docs::_STAT_()) STAMPA_TXT_DOKUMENTA(mode, 1);
}

}  // namespace

void DUGME_PREGLEDAJ() { button("PREGLED"); }
void DUGME_STAMPAJ_WIN() { button("WIN"); }
void DUGME_STAMPAJ_DOS() { button("DOS"); }

}  // namespace printouts
