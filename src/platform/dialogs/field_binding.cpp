/*
 * Connects entry elements to table fields, with text as the common form. The closures made by
 * field_entry call field_text and store_field_text, which look the area up on each call and
 * convert by the kind of value found. shaped_as_field works once, while the element is built, so
 * the area must be found by then or the width, mask and alignment stay as they were.
 */
#include "platform/dialogs/field_binding.h"

#include <chrono>
#include <cstdio>

#include "platform/dialogs/mask.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace dialogs {

std::string show_date(xbase::Date d) {
    // Ten blanks are as wide as dd.mm.yyyy. They stand for each date that is not ok(), not just
    // the empty one.
    if (!d.ok()) return std::string(10, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

std::string field_text(const char* alias, const char* field) {
    const xbase::WorkArea* a = xbase::area(alias);
    if (!a || a->eof()) return {};
    const xbase::Value v = a->get(field);
    switch (v.kind()) {
        case xbase::Value::Kind::Text: return v.text();
        case xbase::Value::Kind::Number: {
            const int i = a->field_index(field);
            // The decimals come from the field's definition, not from the value: 2.5 in a field
            // with two decimals reads "2.50".
            const int dec = a->structure()[std::size_t(i)].decimals;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", dec, v.number());
            return buf;
        }
        case xbase::Value::Kind::Date: return show_date(v.date());
        case xbase::Value::Kind::Logical: return v.logical() ? "T" : "F";
    }
    return {};
}

void store_field_text(const char* alias, const char* field, const std::string& typed) {
    xbase::WorkArea* a = xbase::area(alias);
    if (!a || a->eof()) return;
    // The value now in the field decides how the typed text is converted, so it is read before
    // anything is put.
    const xbase::Value old = a->get(field);
    switch (old.kind()) {
        case xbase::Value::Kind::Text: a->put(field, typed); break;
        case xbase::Value::Kind::Number: a->put(field, text::leading_number(typed)); break;
        case xbase::Value::Kind::Date: {
            unsigned d = 0, m = 0;
            int y = 0;
            // Text that is neither three dotted numbers nor blank leaves the stored date as it
            // was.
            if (std::sscanf(typed.c_str(), "%u.%u.%d", &d, &m, &y) == 3)
                a->put(field, xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
            else if (text::is_blank(typed))
                a->put(field, xbase::empty_date());
            break;
        }
        case xbase::Value::Kind::Logical: a->put(field, typed == "T" || typed == "t"); break;
    }
}

std::string field_mask(const char* alias, const char* field) {
    const xbase::WorkArea* a = xbase::area(alias);
    // -1 covers a missing area as well as an unknown field, so one test protects the index below.
    const int i = a ? a->field_index(field) : -1;
    if (i < 0) return {};
    const auto& f = a->structure()[std::size_t(i)];
    return f.type == 'N' ? numeric_mask(f.length, f.decimals) : std::string();
}

Element& shaped_as_field(Element& e, const char* alias, const char* field) {
    const xbase::WorkArea* a = xbase::area(alias);
    const int i = a ? a->field_index(field) : -1;
    if (i < 0) return e;
    const xbase::FieldDef& f = a->structure()[std::size_t(i)];
    if (f.type == 'D') return e;
    if (e.width_chars <= 0) e.width_chars = f.length;
    if (f.type == 'N') e.align = Align::Right;
    // A number field takes no more digits than it holds.
    if (e.mask.empty()) e.mask = field_mask(alias, field);
    return e;
}

Element field_entry(Place p, const char* alias, const char* field) {
    // The closures keep the two pointers, not copies of the names, so both strings must outlive
    // the element, as literals do.
    Element e = entry(p, [alias, field] { return field_text(alias, field); },
                      [alias, field](const std::string& t) { store_field_text(alias, field, t); });
    e.id = field;
    return shaped_as_field(e, alias, field);
}

Element field_display(Place p, const char* alias, const char* field) {
    // leave_entry calls the setter of a read-only entry too; this one does nothing, so the record
    // stays untouched.
    Element e = entry(p, [alias, field] { return field_text(alias, field); }, [](const std::string&) {});
    e.as_read_only().enabled_when(false);
    return shaped_as_field(e, alias, field);
}

}  // namespace dialogs
