#pragma once
// The production-order printout: the production order made from the customer
// order on which the order list stands (same identity), written as a text
// report in three sections (the firm, the object, the orderer and the plant
// with the title; the products with their quantities, prices and values; the
// parties, the notes and the signatures), in English or Serbian, and handed to
// the report engine. For the time of the printout the session's document table
// names point at the production-order tables.
#include <string>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace session {
struct Session;
}

namespace printouts {

// The production order's special data as the sections print it; texts as
// stored, empty (and blank dates) when the order has none. NOTE_ is wrapped.
struct ProductionOrderParties {
    std::string KOTREBA_, OBJ0_, NAZ0_, MES0_, ADR0_, LIC0_, TEL0_, DOK0_, BRO0_;
    xbase::Date DTD0_ = xbase::empty_date(), DTI0_ = xbase::empty_date();
    std::string KOUZIMA_, OBJ3_, NAZ3_, MES3_, ADR3_, LIC3_, TEL3_;
    std::string KOPRAVI_, OBJ1_, NAZ1_, MES1_, ADR1_, LIC1_, TEL1_;
    std::string KOPRIMA_, OBJ2_, NAZ2_, MES2_, ADR2_, LIC2_, TEL2_;
    std::string NOTE_;
};

// The first record, in record order, whose trimmed BRJ0_ is the trimmed number.
ProductionOrderParties read_production_order_parties(xbase::WorkArea& special, const std::string& number);

// What the sections print that is not in the order's tables.
struct ProductionPrintContext {
    bool english = false;
    bool show_prices = true;  // ne_prikazuj_cene read false
    std::string P_NAZIV, P_LICE, P_ADR, P_MESTO, P_TEL, P_ZIRORN, P_PORRN;
};
ProductionPrintContext production_print_context(const session::Session& s);

// Section 1: firm, object, orderer, plant, title (production-order list record).
std::vector<std::string> RN_DEO1(const ops::OrderRef& order, const ProductionOrderParties& p,
                                 const ProductionPrintContext& c);
// Section 2: the items of number (BRJ0_ as stored) from items, whose
// controlling index is on BRJ0_.
std::vector<std::string> RN_DEO2(xbase::WorkArea& items, const std::string& number, const ProductionPrintContext& c);
// Section 3: the parties, the notes and the signatures.
std::vector<std::string> RN_DEO3(const ProductionOrderParties& p, const ProductionPrintContext& c);

// The writer's core (PRAVI_TXTFILE) for the production order's list record:
// reads the special data (XX_ + MAG), opens the items (their table and number
// index by name) and writes the three sections into the text file. Failed
// ("Oštećeni podaci ...") when the special data cannot be opened, busy when the
// items cannot; nothing is written then.
ops::Outcome write_production_order(const ops::OrderRef& order, const std::string& text_file,
                                    const std::string& special_table, const std::string& items,
                                    const std::string& items_index, const ProductionPrintContext& c);

// The writer for the production-order record at the selected area, its
// failure shown; false then.
bool PRAVI_TXTFILE(const std::string& text_file = {});

// The driver for the production-order record at the selected area: "WIN"
// prints, any other mode previews. The writer's failure hands nothing off
// (false). The second argument is not used.
bool STAMPA_TXT_DOKUMENTA(const std::string& mode = {}, int unused = 0);

// From the customer order: the production order of that identity previewed.
// False without an identity, when the list cannot be opened, when there is
// none (its box names the order's number) or when the printout failed. The
// session's document table names are the customer order's again afterwards.
bool STAMPA_TXT_DOKUMENTA_NALOGA(const std::string& uuid, const std::string& number);

// Button actions for the production-order list record: the driver with
// "PREGLED", "WIN" or "DOS", when the document is not cancelled.
void DUGME_PREGLEDAJ();
void DUGME_STAMPAJ_WIN();
void DUGME_STAMPAJ_DOS();

}  // namespace printouts
