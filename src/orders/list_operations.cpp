// Finding an order by number or date, and the period pick list.
#include "orders/list_operations.h"

#include <chrono>
#include <memory>

#include "docs/base/list_ops_common.h"
#include "docs/lists/list_ops_search.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "orders/list_operations_period.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

using namespace std::chrono;
using xbase::Date;

constexpr const char* kFilterAlias = "FILTERLIST";

sys_days first_of_month(const Date& d) { return sys_days{d.year() / d.month() / day{1}}; }
sys_days first_of_quarter(const Date& d) {
    const unsigned m = unsigned(d.month());
    return sys_days{d.year() / month{(m - 1) / 3 * 3 + 1} / day{1}};
}
sys_days first_of_year(const Date& d) { return sys_days{d.year() / January / day{1}}; }

}  // namespace

PeriodChoice period_of(const std::string& label, const Date& today, const Date& first, const Date& last) {
    using K = PeriodChoice::Kind;
    const sys_days t{today};
    const auto cond = [](sys_days a, sys_days b) { return PeriodChoice{K::Condition, Date{a}, Date{b}}; };
    if (label == "Svi datumi") return {K::All, Date{first_of_year(today)}, today.year() / December / day{31}};
    if (label == "Danas") return cond(t, t);
    if (!label.empty() && label[0] >= '0' && label[0] <= '9') return {K::Condition, first, last};
    if (label == "Juče") return cond(t - days{1}, t - days{1});
    if (label == "Ovog meseca") return cond(first_of_month(today), t);
    if (label == "Prošlog meseca") {
        const sys_days end = first_of_month(today) - days{1};
        return cond(first_of_month(Date{end}), end);
    }
    if (label == "Ovog tromesečja") return cond(first_of_quarter(today), t);
    if (label == "Prošlog tromesečja") {
        const sys_days end = first_of_quarter(today) - days{1};
        return cond(first_of_quarter(Date{end}), end);
    }
    if (label == "Ove godine") return cond(first_of_year(today), t);
    if (label == "Prošle godine") {
        const sys_days end = first_of_year(today) - days{1};
        return cond(first_of_year(Date{end}), end);
    }
    return {K::Unknown, first, last};
}

// ---- Finding ----

void SPISAK_BROJ_TRAZI() {
    docs::find_by_number(
        {.select_list = false, .empty_moves_to_top = true, .box_with_lines = true, .tone_on_find = false});
}

void SPISAK_DATUM_TRAZI() {
    docs::find_by_date(
        {.select_list = false, .empty_moves_to_top = true, .box_with_lines = true, .tone_on_find = false});
}

// ---- The period pick list ----

void SELEKCIJA_UPUTSTVO() {
    const char* lines[] = {"Filter Lista dokumenata služi za brzo",
                           "pronalaženje dokumenta po datumu i po",
                           "broju dokumenta jer u odnosu na Spisak",
                           "svih dokumenata ima mali broj stavki.",
                           "",
                           "Pronađeni dokument preuzima se u Spisak",
                           "dokumenata sa [Enter] ili duplim levim",
                           "klikom miša ili komandnim dugmetom",
                           "[Preuzmi]."};
    tolmir::C__PROCITAJ(text::crlf_lines(lines), "FILTER LISTA DOKUMENATA", 0, "11.Archivo Narrow");
    dialogs::ui().drop_typeahead();
}

std::optional<std::string> SPISAK_FILTER_LISTA(const std::string& period_label, const std::string& file,
                                               const std::string& object_code, dialogs::Window* list) {
    session::Session& s = session::session();
    const int caller = xbase::selected();
    xbase::WorkArea* caller_area = xbase::area(caller);
    const std::uint32_t caller_recno = caller_area ? caller_area->recno() : 0;
    const std::string label = period_label.empty() ? "Svi datumi" : period_label;
    const std::string title_code = file.empty() ? s.object.MAG : object_code;
    const std::string table = file.empty() ? s.docs.Spi_dok : file;

    xbase::UseResult u;
    try {
        u = docs::open_document_table(table, kFilterAlias, xbase::OpenMode::Shared);
    } catch (const xbase::Error&) {
        u = xbase::UseResult{};
    }
    if (!u) {
        xbase::select(caller);
        tolmir::S_NET("Filter Spiska dokumenata " + table);
        return std::nullopt;
    }
    xbase::WorkArea& fl = *u.area;
    fl.go_top();

    tolmir::EC_P("Filter...");
    const PeriodChoice p = period_of(label, docs::today_date(), s.DATUM1, s.DATUM2);
    std::uint64_t count = 0;
    switch (p.kind) {
        case PeriodChoice::Kind::All:
            s.DATUM1 = p.first;
            s.DATUM2 = p.last;
            // A record marked as deleted (an append taken back) is no document.
            fl.set_filter([](xbase::WorkArea& a) { return !a.deleted(); });
            count = fl.count(xbase::Scope::all().where([](xbase::WorkArea& a) { return !a.deleted(); }));
            break;
        case PeriodChoice::Kind::Condition: {
            s.DATUM1 = p.first;
            s.DATUM2 = p.last;
            // The bounds are read each time the condition is tested, as the
            // period variables are.
            const auto in_period = [&s](xbase::WorkArea& a) {
                const Date d = a.date("DAT0_");
                return !a.deleted() && d.ok() && s.DATUM1.ok() && s.DATUM2.ok() && sys_days{s.DATUM1} <= sys_days{d} &&
                       sys_days{d} <= sys_days{s.DATUM2};
            };
            count = fl.count(xbase::Scope::all().where(in_period));
            fl.set_filter(in_period);
            break;
        }
        case PeriodChoice::Kind::Unknown:
            tolmir::STOP("PROGRAMER", 1);
            break;
    }
    fl.go_top();
    tolmir::EC_K();
    const dialogs::Font font = tolmir::FONT_CODEPAGE(12, "Arial Narrow", 238, true);
    std::string picked;

    dialogs::Dialog d;
    d.title = "IZDVOJENI DOKUMENTI ZA OBJEKAT (" + title_code + ")";
    d.font = font;
    // In the top right corner of the list window that asked for it.
    d.frame = dialogs::pixels(0, 0, 345, 354);
    d.on_owner = dialogs::OwnerPlace{dialogs::OwnerPlace::Corner::TopRight, 0};
    d.add(dialogs::text(dialogs::grid(0, 0, 45, 1), "UKUPNO DOKUMENATA " + std::to_string(count))).with_font(font);
    d.add(dialogs::text(dialogs::grid(1, 0, 10, 1), "za period: ")).with_font(font);
    d.add(dialogs::text(dialogs::grid(1, 10, 35, 1), label)).with_font(font);
    d.add(dialogs::group_box(dialogs::grid(2, 0, 45, 11.2), "")).with_id("oBox");

    auto source = std::make_shared<dialogs::WorkAreaSource>(kFilterAlias);
    const dialogs::Action pick = [&picked](dialogs::Window& w) {
        if (xbase::WorkArea* a = xbase::area(kFilterAlias)) picked = a->str("BRJ0_");
        w.close();
    };
    d.add(dialogs::browse(dialogs::grid(0.2, 0.2, 44.6, 10.8), source,
                          {dialogs::field_column(source, "DAT0_", "DATUM", 5),
                           dialogs::field_column(source, "BRJ0_", "BROJ", 6),
                           dialogs::field_column(source, "DOBS_", "ŠIFRA", 3),
                           dialogs::field_column(source, "DOBN_", "NAZIV KUPCA", 25)}))
        .with_id("oBrowse")
        .inside("oBox")
        .with_action(pick);
    d.add(dialogs::toolbar(dialogs::grid(13.6, 0, 45, 3))).with_id("oTool").with_font(font);
    d.add(dialogs::push_button(dialogs::grid(0, 0, 15, 3), "Preuzmi;ENTER", pick))
        .inside("oTool")
        .with_key(dialogs::vk::Return)
        .with_picture(dral::BMP_OK())
        .with_pointer(dral::ACUR());
    d.add(dialogs::push_button(dialogs::grid(0, 15, 15, 3), "Help",
                               [](dialogs::Window& w) {
                                   SELEKCIJA_UPUTSTVO();
                                   w.refresh();
                                   w.focus("oBrowse");
                               }))
        .inside("oTool")
        .with_key(dialogs::function_key(1))
        .with_picture(dral::BMP_HLP())
        .with_pointer(dral::OCUR());
    d.add(dialogs::push_button(dialogs::grid(0, 30, 15, 3), "Izlaz",
                               [&picked](dialogs::Window& w) {
                                   picked.clear();
                                   w.close();
                               }))
        .inside("oTool")
        .with_key(dialogs::kEsc)
        .with_picture(dral::BMP_ESC())
        .with_pointer(dral::OCUR());
    d.initial_focus = "oBrowse";

    dialogs::read(d);
    u.area.close();
    xbase::select(caller);

    if (caller_area) {
        const std::string wanted = text::trim(picked);
        if (!wanted.empty()) {
            caller_area->go_top();
            caller_area->locate([&](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == wanted; },
                                xbase::Scope::rest());
        } else {
            caller_area->go_to(caller_recno);
        }
    }
    if (list) list->refresh();
    dialogs::ui().drop_typeahead();
    // A pick on an empty list takes nothing.
    if (text::is_blank(picked)) picked.clear();
    return picked;
}

std::string SPISAK_FILTER_LISTA(const std::string& period, dialogs::Window& list) {
    return SPISAK_FILTER_LISTA(period, {}, {}, &list).value_or(std::string());
}

}  // namespace orders
