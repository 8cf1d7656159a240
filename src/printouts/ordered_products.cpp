#include "printouts/ordered_products.h"

#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "platform/xbase/workarea.h"

namespace printouts {

std::string ordered_products_explanation(const ops::OrderRef& order) {
    const std::string number = order.BRJ0_, date = docs::dmy(order.DAT0_);
    const std::string code = order.str("DOBS_"), name = order.str("DOBN_");
    const char* const serbian[] = {
        "Proizvode koji su upisani u Narudžbinu kupca a koji su",
        "ovog momenta nedostupni i nedostaju na zalihama treba",
        "poručiti iz proizvodnje u nedostajućim količinama.",
        "Ovom operacijom ti proizvodi se upisuju u porudžbinu za",
        "proizvode, da bi se njihove količine dodatno proizvele",
        "za ovu Narudžbinu.",
        "",
        "Porudžbina je data u formi Liste proizvoda koje treba",
        "proizvesti za ovu Narudžbenicu, odnosno Liste proizvoda",
        "na osnovu koje treba formirati i finalizovati Proizvodni",
        "Nalog za proizvodnju.",
        "Odobrena Porudžbina od strane ovlašćenog lica (Šefa Prodaje)",
        "dostavlja se proizvodnji radi izrade proizvodnog naloga i",
        "proizvodnje poručenih proizvoda ili se koristi za izradu",
        "Proizvodnog Naloga od strane službe koja je za to zadužena.",
        "",
        "",
    };
    const char* const english[] = {
        "Products that are entered in the Buyer's Order and that are",
        "currently unavailable and out of stock should be ordered",
        "from production in the missing quantities.",
        "With this operation, these products are entered into the",
        "order for products, so that their quantities can be",
        "additionally produced for this Order.",
        "",
        "The Order is given in the form of a List of Products to be",
        "produced for this Purchase Order, or a List of Products,",
        "based on which a Production Order for production should be",
        "formed and finalized.",
        "The Order approved by an authorized person (Sales Manager)",
        "is delivered to production for the purpose of creating a",
        "production order and producing the ordered products or is",
        "used to create a Production Order by the department",
        "responsible for that.",
    };
    std::string t;
    const auto line = [&t](const std::string& l) { t += l + "\r\n"; };
    line("PORUČIVANJE PROIZVODA ZA NARUDŽBENICU KUPCA:");
    line("  " + number + "  " + date);
    line("  " + code + "  " + name);
    for (const char* l : serbian) line(l);
    line("ORDERING PRODUCTS FOR A BUYER'S ORDER:");
    line("  " + number + " " + date);
    line("  " + code + " " + name);
    for (const char* l : english) line(l);
    return t;
}

void VIDI_LISTU_PORUCENIH_PROIZVODA(const std::function<void()>& make_list) {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return;
    if (!tolmir::C__NEDA(ordered_products_explanation(*order), "LISTA PORUČENIH PROIZVODA - LIST ORDER PRODUCTS", 0,
                         "8.Consolas"))
        return;
    if (make_list) make_list();
}

}  // namespace printouts
