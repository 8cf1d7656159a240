#include "platform/report/fr_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/report/fr_output.h"
#include "platform/text/text.h"

namespace report::fr {
namespace {

constexpr double kEpsilon = 1e-6;

double mm(double units) { return units / kUnitsPerMm; }

// Memo texts keep the template's CR LF; items break lines on '\n' alone.
std::string normalize_breaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// A condition or barcode expression written as "[expr]" means the same as "expr".
std::string unbracket(std::string s) {
    s = text::trim(s);
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = text::trim(s.substr(1, s.size() - 2));
    return s;
}

bool mentions_total_pages(const Template& report) {
    const auto has = [](const std::string& s) { return text::upper(s).find("TOTALPAGES") != std::string::npos; };
    for (const auto& v : report.variables) {
        if (has(v.value)) return true;
    }
    for (const auto& page : report.pages) {
        for (const auto& band : page.bands) {
            for (const auto& object : band.objects) {
                if (has(object.text) || has(object.expression)) return true;
            }
        }
    }
    return false;
}

// A master (or detail) band with the bands that print around its records.
struct Unit {
    const Band* master = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groups;         // group headers, outermost first
    std::vector<const Band*> group_footers;  // one per group header; nullptr: none
    int dataset = -1;                        // index into the datasets; -1: none
    bool missing = false;                    // names a dataset that was not given
    std::size_t rows = 0;
};

// The records an aggregate totals: [from, to) of a unit's rows.
struct Span {
    std::size_t from = 0, to = 0;
};

// What a band instance is printed for.
struct Scope {
    enum class Range { all, group, page } range = Range::all;
    const Unit* unit = nullptr;  // the unit whose records it belongs to; nullptr: the report's
    Span group;                  // Range::group: the group's records
    int line = 1;
};

struct PageState {
    std::map<const Unit*, Span> rows;  // records of each unit printed on the page
    std::vector<std::size_t> current;  // dataset positions when the page was finished
    int line = 1;
    int next_row = 0;                  // sequence number of the next band instance
};

// The layout of one template page's bands as they print.
struct PageBands {
    const Band* title = nullptr;
    const Band* page_header = nullptr;
    const Band* column_header = nullptr;
    const Band* summary = nullptr;
    const Band* page_footer = nullptr;
    std::vector<Unit> units;
};

class Pass {
public:
    Pass(const Template& report, const std::vector<DataSet>& datasets,
         const std::function<std::optional<Value>(const std::string&)>& named_value, const PrepareOptions& options,
         int total_pages, std::vector<double> footer_reserve)
        : report_(report), datasets_(datasets), named_value_(named_value), options_(options),
          total_pages_(total_pages), footer_reserve_(std::move(footer_reserve)), current_(datasets.size(), 0) {}

    PreparedReport run() {
        footer_heights_.assign(report_.pages.size(), 0);
        for (template_page_ = 0; template_page_ < report_.pages.size(); ++template_page_)
            run_page(report_.pages[template_page_]);
        return std::move(out_);
    }

    // The tallest page footer of each template page, and whether one was
    // taller than the room kept for it.
    const std::vector<double>& footer_heights() const { return footer_heights_; }
    bool footers_overflow() const { return footers_overflow_; }

private:
    // ------------------------------------------------------------ set-up

    int dataset_index(const std::string& name) const {
        for (std::size_t i = 0; i < datasets_.size(); ++i) {
            if (text::iequals(text::trim(datasets_[i].name), text::trim(name))) return int(i);
        }
        return -1;
    }

    PageBands sort_bands(const Page& page) {
        PageBands pb;
        std::vector<const Band*> data;
        for (const Band& b : page.bands) {
            switch (b.kind) {
                case BandKind::report_title: if (!pb.title) pb.title = &b; break;
                case BandKind::page_header: if (!pb.page_header) pb.page_header = &b; break;
                case BandKind::column_header: if (!pb.column_header) pb.column_header = &b; break;
                case BandKind::report_summary: if (!pb.summary) pb.summary = &b; break;
                case BandKind::page_footer: if (!pb.page_footer) pb.page_footer = &b; break;
                case BandKind::header:
                case BandKind::group_header:
                case BandKind::master_data:
                case BandKind::detail_data:
                case BandKind::group_footer:
                case BandKind::footer: data.push_back(&b); break;
                case BandKind::child:
                case BandKind::other: break;
            }
        }
        // Headers and groups belong to the master band below them, footers to
        // the one above, as the designer shows them.
        std::stable_sort(data.begin(), data.end(), [](const Band* a, const Band* b) { return a->top < b->top; });
        const Band* header = nullptr;
        std::vector<const Band*> groups;
        Unit* unit = nullptr;
        std::size_t footers_seen = 0;
        for (const Band* b : data) {
            switch (b->kind) {
                case BandKind::header:
                    header = b;
                    unit = nullptr;
                    break;
                case BandKind::group_header:
                    groups.push_back(b);
                    unit = nullptr;
                    break;
                case BandKind::master_data:
                case BandKind::detail_data: {
                    Unit u;
                    u.master = b;
                    u.header = header;
                    u.groups = std::move(groups);
                    u.group_footers.assign(u.groups.size(), nullptr);
                    groups.clear();
                    header = nullptr;
                    const std::string name = text::trim(b->dataset);
                    if (name.empty()) {
                        u.rows = b->row_count > 0 ? std::size_t(b->row_count) : 1;
                    } else if ((u.dataset = dataset_index(name)) >= 0) {
                        u.rows = datasets_[std::size_t(u.dataset)].rows.size();
                    } else {
                        u.missing = true;
                        problem("Nema skupa podataka: " + name);
                    }
                    pb.units.push_back(std::move(u));
                    unit = &pb.units.back();
                    footers_seen = 0;
                    break;
                }
                case BandKind::group_footer:
                    // The first footer below closes the innermost group.
                    if (unit && footers_seen < unit->groups.size()) {
                        unit->group_footers[unit->groups.size() - 1 - footers_seen] = b;
                        ++footers_seen;
                    }
                    break;
                case BandKind::footer:
                    if (unit && !unit->footer) unit->footer = b;
                    break;
                default: break;
            }
        }
        return pb;
    }

    const Band* band_named(const std::string& name) const {
        for (const Band& b : page_->bands) {
            if (text::iequals(b.name, name)) return &b;
        }
        return nullptr;
    }

    void problem(const std::string& text) {
        if (seen_problems_.insert(text).second) out_.problems.push_back(text);
    }

    // ------------------------------------------------------------ expressions

    Context context(const Scope& scope) {
        Context c;
        c.field = [this](const std::string& dataset, const std::string& field) -> std::optional<Value> {
            const int d = dataset_index(dataset);
            if (d < 0) return std::nullopt;
            const DataSet& set = datasets_[std::size_t(d)];
            for (std::size_t f = 0; f < set.fields.size(); ++f) {
                if (!text::iequals(text::trim(set.fields[f]), text::trim(field))) continue;
                const std::size_t row = current_[std::size_t(d)];
                if (row >= set.rows.size() || f >= set.rows[row].size()) return Value{};
                return set.rows[row][f];
            }
            return std::nullopt;
        };
        c.variable = [this, scope](const std::string& name) { return variable(name, scope); };
        c.aggregate = [this, scope](const Aggregate& a) { return aggregate(a, scope); };
        c.today = options_.today;
        c.time_of_day = options_.time_of_day;
        c.page = page_number();
        c.total_pages = total_pages_;
        c.line = scope.line;
        return c;
    }

    std::optional<Value> variable(const std::string& name, const Scope& scope) {
        for (const Variable& v : report_.variables) {
            if (!text::iequals(text::trim(v.name), text::trim(name))) continue;
            const std::string key = text::upper(text::trim(v.name));
            // A variable whose value names itself, directly or not, has none.
            if (evaluating_.count(key)) return std::nullopt;
            if (text::trim(v.value).empty()) return Value{};
            evaluating_.insert(key);
            const Evaluation e = evaluate(v.value, context(scope));
            evaluating_.erase(key);
            if (!e.error.empty()) problem(e.error);
            return e.value;
        }
        if (named_value_) return named_value_(name);
        return std::nullopt;
    }

    const Unit* unit_named(const std::string& band, const Scope& scope) const {
        const std::string name = text::trim(band);
        if (name.empty()) {
            if (scope.unit) return scope.unit;
            return bands_.units.empty() ? nullptr : &bands_.units.front();
        }
        for (const Unit& u : bands_.units) {
            if (text::iequals(u.master->name, name)) return &u;
        }
        return nullptr;
    }

    std::optional<Value> aggregate(const Aggregate& a, const Scope& scope) {
        const Unit* unit = unit_named(a.band, scope);
        if (!unit) return std::nullopt;
        Span span{0, unit->missing ? 0 : unit->rows};
        if (scope.range == Scope::Range::group && scope.unit == unit) {
            span = scope.group;
        } else if (scope.range == Scope::Range::page) {
            const auto& rows = page_state_.at(page_index_).rows;
            const auto it = rows.find(unit);
            span = it == rows.end() ? Span{} : it->second;
        }
        const std::string function = text::upper(a.function);
        if (function == "COUNT") return Value{double(span.to - span.from)};

        const std::string key = function + '\x1f' + a.expression + '\x1f' + std::to_string(std::uintptr_t(unit)) +
                                '\x1f' + std::to_string(span.from) + '\x1f' + std::to_string(span.to);
        if (const auto hit = aggregate_cache_.find(key); hit != aggregate_cache_.end()) return hit->second;

        double sum = 0;
        std::size_t count = 0;
        Value best;
        const auto saved = current_;
        Scope row_scope;
        row_scope.unit = unit;
        for (std::size_t r = span.from; r < span.to; ++r) {
            if (unit->dataset >= 0) current_[std::size_t(unit->dataset)] = r;
            row_scope.line = int(r) + 1;
            const Evaluation e = evaluate(a.expression, context(row_scope));
            if (!e.error.empty()) {
                problem(e.error);
                continue;
            }
            if (const double* n = std::get_if<double>(&e.value)) {
                sum += *n;
                ++count;
            }
            const bool better = [&] {
                if (std::holds_alternative<std::monostate>(e.value)) return false;
                if (std::holds_alternative<std::monostate>(best)) return true;
                if (e.value.index() != best.index()) return false;
                const bool less = e.value < best;
                return function == "MIN" ? less : (!less && e.value != best);
            }();
            if (better) best = e.value;
        }
        current_ = saved;

        Value result;
        if (function == "SUM") {
            result = sum;
        } else if (function == "AVG") {
            result = count ? sum / double(count) : 0.0;
        } else if (function == "MIN" || function == "MAX") {
            result = std::holds_alternative<std::monostate>(best) ? Value{0.0} : best;
        } else {
            return std::nullopt;
        }
        aggregate_cache_.emplace(key, result);
        return result;
    }

    // ------------------------------------------------------------ one band

    struct Laid {
        std::vector<Item> items;  // y relative to the band's top
        double height = 0;        // mm
    };

    Laid lay_out(const Band& band, const Scope& scope) {
        Laid laid;
        const double band_height = mm(band.height);
        laid.height = band_height;
        const Context ctx = context(scope);
        // Each item's object as designed (mm within the band), to move what lies below a memo that grew.
        struct Placed {
            double top = 0, bottom = 0, left = 0, right = 0;
            double growth = 0;
            bool stretching = false;
            bool shift = true;
        };
        std::vector<Placed> placed;
        for (const Object& o : band.objects) {
            if (!o.visible) continue;
            Item item;
            item.x = page_->left_margin + mm(o.left);
            item.y = mm(o.top);
            item.width = mm(o.width);
            item.height = mm(o.height);
            item.font = o.font;
            item.halign = o.halign;
            item.valign = o.valign;
            item.word_wrap = o.word_wrap;
            item.frame = o.frame;
            item.fill = o.fill;
            item.band = band.name;
            Placed p;
            p.top = std::min(mm(o.top), mm(o.top + o.height));
            p.bottom = std::max(mm(o.top), mm(o.top + o.height));
            p.left = std::min(mm(o.left), mm(o.left + o.width));
            p.right = std::max(mm(o.left), mm(o.left + o.width));
            p.shift = o.shift;
            switch (o.kind) {
                case ObjectKind::memo: {
                    const Expansion e = expand(o.text, o.format, o.allow_expressions, ctx);
                    for (const auto& error : e.errors) problem(error);
                    item.kind = Item::Kind::text;
                    item.text = normalize_breaks(e.text);
                    if (band.stretched && o.stretch) {
                        const double design = item.height;
                        const double needed = text_block_height(item.text, item.font, item.width, item.word_wrap);
                        item.height = std::max(item.height, needed);
                        p.stretching = true;
                        p.growth = std::max(0.0, item.height - design);
                    }
                    break;
                }
                case ObjectKind::line:
                    item.kind = Item::Kind::line;
                    if (!o.diagonal && std::abs(item.width) > kEpsilon && std::abs(item.height) > kEpsilon) {
                        // Not diagonal: along the longer side of its frame.
                        if (std::abs(item.width) >= std::abs(item.height)) item.height = 0;
                        else item.width = 0;
                    }
                    break;
                case ObjectKind::shape:
                case ObjectKind::picture:
                    item.kind = Item::Kind::rect;
                    item.frame.left = item.frame.right = item.frame.top = item.frame.bottom = true;
                    if (o.kind == ObjectKind::picture) item.fill.reset();
                    break;
                case ObjectKind::barcode: {
                    std::string value;
                    if (!text::trim(o.expression).empty()) {
                        const Evaluation e = evaluate(unbracket(o.expression), ctx);
                        if (!e.error.empty()) problem(e.error);
                        value = to_text(e.value);
                    } else {
                        const Expansion e = expand(o.text, o.format, true, ctx);
                        for (const auto& error : e.errors) problem(error);
                        value = e.text;
                    }
                    value = text::trim(value);
                    std::string full;
                    if (text::upper(o.barcode_type).find("EAN13") != std::string::npos &&
                        !(item.bars = ean13_modules(value, &full)).empty()) {
                        item.kind = Item::Kind::barcode;
                        item.text = full;
                    } else {
                        item.kind = Item::Kind::text;
                        item.text = value;
                        item.halign = HAlign::center;
                    }
                    break;
                }
                case ObjectKind::other: continue;
            }
            laid.items.push_back(std::move(item));
            placed.push_back(p);
        }

        // What lies wholly below an object and overlaps it across moves down
        // by as much as that object grew and moved, unless it is told not to.
        const auto below = [](const Placed& upper, const Placed& lower) {
            return upper.bottom <= lower.top + kEpsilon && upper.left < lower.right - kEpsilon &&
                   lower.left < upper.right - kEpsilon;
        };
        const std::size_t n = placed.size();
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return placed[a].top < placed[b].top; });
        std::vector<double> shift(n, 0);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = order[k];
            if (!placed[i].shift) continue;
            for (std::size_t m = 0; m < k; ++m) {
                const std::size_t j = order[m];
                if (below(placed[j], placed[i])) shift[i] = std::max(shift[i], shift[j] + placed[j].growth);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            Item& item = laid.items[i];
            item.y += shift[i];
            if (placed[i].stretching || shift[i] > kEpsilon) laid.height = std::max(laid.height, item.y + item.height);
        }
        // Memos that stretch and have nothing below them keep their distance
        // to the band's bottom, so the cells of a table row end together.
        const double growth = laid.height - band_height;
        for (std::size_t i = 0; i < n; ++i) {
            if (!placed[i].stretching) continue;
            bool lowest = true;
            for (std::size_t j = 0; j < n && lowest; ++j) lowest = j == i || !below(placed[i], placed[j]);
            if (!lowest) continue;
            Item& item = laid.items[i];
            item.height = std::max(item.height, placed[i].bottom - placed[i].top + growth - shift[i]);
        }
        return laid;
    }

    // The height of a band with the child bands printed after it.
    double chain_height(const Band& band, const Scope& scope) {
        double height = 0;
        const Band* b = &band;
        for (int depth = 0;; ++depth) {
            height += lay_out(*b, scope).height;
            if (b->child.empty() || depth >= 16) break;
            const Band* next = band_named(b->child);
            if (!next || next == b) break;
            b = next;
        }
        return height;
    }

    // ------------------------------------------------------------ pages

    int page_number() const { return int(page_index_) + 1; }

    bool footer_on(std::size_t index) const {
        if (!bands_.page_footer) return false;
        return index != first_page_ || bands_.page_footer->print_on_first_page;
    }

    // The room kept at the foot of the page for the page footer: its design
    // height, or the height it took in an earlier pass when it stretched.
    double footer_room() const {
        double height = mm(bands_.page_footer->height);
        if (template_page_ < footer_reserve_.size()) height = std::max(height, footer_reserve_[template_page_]);
        return height;
    }

    double limit_of(std::size_t index) const { return page_bottom_ - (footer_on(index) ? footer_room() : 0); }

    double limit() const { return limit_of(page_index_); }

    void start_page(bool first) {
        PreparedPage page;
        page.width = page_width_;
        page.height = page_height_;
        page.landscape = page_->landscape;
        out_.pages.push_back(std::move(page));
        page_index_ = out_.pages.size() - 1;
        page_state_.emplace_back();
        y_ = page_->top_margin;
        if (first && bands_.title) place(*bands_.title, Scope{}, false);
        if (bands_.page_header && (!first || bands_.page_header->print_on_first_page)) {
            Scope s;
            s.range = Scope::Range::page;
            s.line = line_;
            place(*bands_.page_header, s, false);
        }
        if (bands_.column_header) {
            Scope s;
            s.range = Scope::Range::page;
            s.line = line_;
            place(*bands_.column_header, s, false);
        }
        fresh_ = true;
    }

    void finish_page() {
        PageState& state = page_state_.at(page_index_);
        state.current = current_;
        state.line = line_;
    }

    // Headers of the data still printing come again below the page's own.
    void new_page() {
        finish_page();
        start_page(false);
        for (const Reprint& r : reprint_) place(*r.band, r.scope, false);
    }

    // The height left for the body on a page yet to be started.
    double room_on_new_page() {
        Scope s;
        s.range = Scope::Range::page;
        s.line = line_;
        double top = page_->top_margin;
        if (bands_.page_header) top += chain_height(*bands_.page_header, s);
        if (bands_.column_header) top += chain_height(*bands_.column_header, s);
        for (const Reprint& r : reprint_) top += chain_height(*r.band, r.scope);
        return limit_of(out_.pages.size()) - top;
    }

    // Starts a new page when height does not fit on the rest of this one but
    // would on an empty one; what fits on no page is laid out as it comes.
    void keep_room(double height) {
        if (fresh_ || y_ + height <= limit() + kEpsilon) return;
        if (height > room_on_new_page() + kEpsilon) return;
        new_page();
    }

    // Places a band instance below the last one, on a new page when it does
    // not fit (or asks for one); body bands count as the page's content.
    void place(const Band& band, const Scope& scope, bool body = true, int depth = 0) {
        if (body && band.keep_together && !band.child.empty()) keep_room(chain_height(band, scope));
        Laid laid = lay_out(band, scope);
        if (body && !fresh_ && ((band.start_new_page) || y_ + laid.height > limit() + kEpsilon)) {
            new_page();
            laid = lay_out(band, scope);  // Page# changed
        }
        put_items(laid, y_, limit());
        y_ += laid.height;
        if (body) fresh_ = false;
        if (!band.child.empty() && depth < 16) {
            if (const Band* child = band_named(band.child); child && child != &band) place(*child, scope, body, depth + 1);
        }
    }

    void put_items(Laid& laid, double top, double clip) {
        PreparedPage& page = out_.pages.at(page_index_);
        PageState& state = page_state_.at(page_index_);
        for (Item& item : laid.items) {
            item.y += top;
            item.row = state.next_row;
            // A band taller than the page is cut at its foot.
            if (item.y >= clip - kEpsilon) continue;
            if (item.y + item.height > clip) item.height = clip - item.y;
            page.items.push_back(std::move(item));
        }
        ++state.next_row;
    }

    void note_row(const Unit& unit, std::size_t r) {
        auto& rows = page_state_.at(page_index_).rows;
        auto [it, added] = rows.try_emplace(&unit, Span{r, r + 1});
        if (!added) it->second.to = r + 1;
    }

    Value condition_value(const Band& group, const Scope& scope) {
        const std::string condition = unbracket(group.condition);
        if (condition.empty()) return Value{};
        const Evaluation e = evaluate(condition, context(scope));
        if (!e.error.empty()) problem(e.error);
        return Value{to_text(e.value)};
    }

    void at(const Unit& unit, std::size_t r) {
        if (unit.dataset >= 0) current_[std::size_t(unit.dataset)] = r;
        line_ = int(r) + 1;
    }

    Scope row_scope(const Unit& unit) const {
        Scope s;
        s.unit = &unit;
        s.line = line_;
        return s;
    }

    Scope group_scope(const Unit& unit, Span group) const {
        Scope s = row_scope(unit);
        s.range = Scope::Range::group;
        s.group = group;
        return s;
    }

    // starts[g][r]: group level g starts anew at record r.
    using Starts = std::vector<std::vector<bool>>;

    static std::size_t group_end(const Starts& starts, std::size_t g, std::size_t r) {
        std::size_t e = r + 1;
        while (e < starts[g].size() && !starts[g][e]) ++e;
        return e;
    }

    // The height of a whole group of level g as it would print: its header,
    // the groups inside it, its records and the footers.
    double group_height(const Unit& unit, const Starts& starts, std::size_t g, Span group) {
        const auto saved = current_;
        const int saved_line = line_;
        const std::size_t levels = unit.groups.size();
        at(unit, group.from);
        double height = chain_height(*unit.groups[g], group_scope(unit, group));
        std::vector<Span> open(levels);
        open[g] = group;
        for (std::size_t r = group.from; r < group.to; ++r) {
            at(unit, r);
            for (std::size_t inner = g + 1; inner < levels; ++inner) {
                if (!starts[inner][r]) continue;
                open[inner] = Span{r, group_end(starts, inner, r)};
                height += chain_height(*unit.groups[inner], group_scope(unit, open[inner]));
            }
            height += chain_height(*unit.master, row_scope(unit));
            for (std::size_t k = levels; k-- > g;) {
                if (open[k].to != r + 1 || !unit.group_footers[k]) continue;
                height += chain_height(*unit.group_footers[k], group_scope(unit, open[k]));
            }
        }
        current_ = saved;
        line_ = saved_line;
        return height;
    }

    void forget_reprint(const Band* band) {
        const auto same = [&](const Reprint& r) { return r.band == band; };
        reprint_.erase(std::remove_if(reprint_.begin(), reprint_.end(), same), reprint_.end());
    }

    void run_unit(const Unit& unit) {
        if (unit.missing || unit.rows == 0) return;
        const std::size_t n = unit.rows;
        // Where each group level starts anew: its value or an outer one changes.
        const std::size_t levels = unit.groups.size();
        Starts starts(levels, std::vector<bool>(n, false));
        {
            std::vector<Value> last(levels);
            for (std::size_t r = 0; r < n; ++r) {
                at(unit, r);
                const Scope s = row_scope(unit);
                bool outer_changed = r == 0;
                for (std::size_t g = 0; g < levels; ++g) {
                    const Value v = condition_value(*unit.groups[g], s);
                    const bool changed = outer_changed || v != last[g];
                    starts[g][r] = changed;
                    last[g] = v;
                    outer_changed = changed;
                }
            }
        }

        at(unit, 0);
        if (unit.header) {
            place(*unit.header, row_scope(unit));
            if (unit.header->reprint_on_new_page) reprint_.push_back({unit.header, row_scope(unit)});
        }
        std::vector<Span> open(levels);
        for (std::size_t r = 0; r < n; ++r) {
            at(unit, r);
            for (std::size_t g = 0; g < levels; ++g) {
                if (!starts[g][r]) continue;
                open[g] = Span{r, group_end(starts, g, r)};
                const Band& header = *unit.groups[g];
                if (header.keep_together) keep_room(group_height(unit, starts, g, open[g]));
                place(header, group_scope(unit, open[g]));
                if (header.reprint_on_new_page) reprint_.push_back({&header, group_scope(unit, open[g])});
            }
            place(*unit.master, row_scope(unit));
            note_row(unit, r);
            for (std::size_t g = levels; g-- > 0;) {
                if (open[g].to != r + 1) continue;
                if (unit.group_footers[g]) place(*unit.group_footers[g], group_scope(unit, open[g]));
                forget_reprint(unit.groups[g]);
            }
        }
        if (unit.footer) place(*unit.footer, row_scope(unit));
        reprint_.clear();
    }

    void place_page_footers() {
        if (!bands_.page_footer) return;
        const Band& footer = *bands_.page_footer;
        const std::size_t last = out_.pages.size() - 1;
        const auto positions = current_;
        for (std::size_t p = first_page_; p <= last; ++p) {
            if (!footer_on(p)) continue;
            if (p == last && !footer.print_on_last_page) continue;
            page_index_ = p;
            const PageState& state = page_state_.at(p);
            current_ = state.current;
            Scope s;
            s.range = Scope::Range::page;
            s.line = state.line;
            Laid laid = lay_out(footer, s);
            if (laid.height > footer_room() + kEpsilon) footers_overflow_ = true;
            footer_heights_[template_page_] = std::max(footer_heights_[template_page_], laid.height);
            put_items(laid, page_bottom_ - laid.height, page_height_);
        }
        page_index_ = last;
        current_ = positions;
    }

    void run_page(const Page& page) {
        page_ = &page;
        bands_ = sort_bands(page);
        aggregate_cache_.clear();
        page_width_ = page.paper_width;
        page_height_ = page.paper_height;
        // Landscape pages are wider than high whichever way the file gives them.
        if (page.landscape && page_width_ < page_height_) std::swap(page_width_, page_height_);
        page_bottom_ = page_height_ - page.bottom_margin;
        first_page_ = out_.pages.size();
        line_ = 1;
        start_page(true);
        for (const Unit& unit : bands_.units) run_unit(unit);
        if (bands_.summary) {
            Scope s;
            s.line = line_;
            place(*bands_.summary, s);
        }
        finish_page();
        place_page_footers();
    }

    const Template& report_;
    const std::vector<DataSet>& datasets_;
    const std::function<std::optional<Value>(const std::string&)>& named_value_;
    const PrepareOptions& options_;
    const int total_pages_;
    const std::vector<double> footer_reserve_;  // mm per template page; below the design height: unused

    // A header printed again at the top of each new page while its data go on.
    struct Reprint {
        const Band* band = nullptr;
        Scope scope;
    };

    PreparedReport out_;
    std::set<std::string> seen_problems_;
    std::vector<std::size_t> current_;   // current record of each dataset
    std::set<std::string> evaluating_;   // variables being evaluated (upper case)
    std::map<std::string, Value> aggregate_cache_;

    const Page* page_ = nullptr;         // the template page being laid out
    PageBands bands_;
    std::vector<PageState> page_state_;  // one per prepared page
    std::size_t page_index_ = 0;
    std::size_t first_page_ = 0;         // the template page's first prepared page
    std::size_t template_page_ = 0;      // index of the template page being laid out
    std::vector<Reprint> reprint_;       // outermost first
    std::vector<double> footer_heights_;
    bool footers_overflow_ = false;
    double page_width_ = 210, page_height_ = 297, page_bottom_ = 287;
    double y_ = 0;                       // where the next band goes (mm from the page top)
    bool fresh_ = true;                  // nothing but headers on the page yet
    int line_ = 1;
};

}  // namespace

PreparedReport prepare(const Template& report, const std::vector<DataSet>& datasets,
                       const std::function<std::optional<Value>(const std::string& name)>& named_value,
                       const PrepareOptions& options) {
    // TotalPages# is known after a layout, and so is the height a stretching
    // page footer takes; lay out again with those until they hold (a change
    // may move a page break, so allow a few more).
    const bool needs_total = mentions_total_pages(report);
    int total = 1;
    std::vector<double> footer_reserve;
    PreparedReport out;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Pass pass(report, datasets, named_value, options, total, footer_reserve);
        out = pass.run();
        bool again = false;
        const int pages = std::max<int>(1, int(out.pages.size()));
        if (needs_total && pages != total) {
            total = pages;
            again = true;
        }
        if (pass.footers_overflow()) {
            const auto& heights = pass.footer_heights();
            footer_reserve.resize(heights.size(), 0);
            for (std::size_t i = 0; i < heights.size(); ++i)
                footer_reserve[i] = std::max(footer_reserve[i], heights[i]);
            again = true;
        }
        if (!again) break;
    }
    out.title = report.path.empty() ? std::string() : std::filesystem::path(report.path).stem().string();
    return out;
}

char ean13_check_digit(std::string_view twelve_digits) {
    int sum = 0;
    for (std::size_t i = 0; i < twelve_digits.size() && i < 12; ++i) {
        const int d = twelve_digits[i] - '0';
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return char('0' + (10 - sum % 10) % 10);
}

std::vector<bool> ean13_modules(const std::string& digits, std::string* full_number) {
    static constexpr const char* kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                           "0110001", "0101111", "0111011", "0110111", "0001011"};
    // Which of the left six digits use the G (even) codes, by the first digit.
    static constexpr const char* kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const std::string number = text::trim(digits);
    if (number.size() != 12 && number.size() != 13) return {};
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    const char check = ean13_check_digit(number);
    if (number.size() == 13 && number[12] != check) return {};
    const std::string full = number.substr(0, 12) + check;

    std::vector<bool> bars;
    bars.reserve(95);
    const auto put = [&](const char* pattern) {
        for (const char* p = pattern; *p; ++p) bars.push_back(*p == '1');
    };
    const auto code = [&](int digit, char set) {
        const char* l = kL[digit];
        char buffer[8] = {};
        for (int i = 0; i < 7; ++i) {
            const bool dark = l[i] == '1';
            if (set == 'L') buffer[i] = dark ? '1' : '0';
            else if (set == 'R') buffer[i] = dark ? '0' : '1';
            else buffer[6 - i] = dark ? '0' : '1';  // G: R read backwards
        }
        put(buffer);
    };
    const char* parity = kParity[full[0] - '0'];
    put("101");
    for (int i = 0; i < 6; ++i) code(full[std::size_t(i) + 1] - '0', parity[i]);
    put("01010");
    for (int i = 0; i < 6; ++i) code(full[std::size_t(i) + 7] - '0', 'R');
    put("101");
    if (full_number) *full_number = full;
    return bars;
}

}  // namespace report::fr
