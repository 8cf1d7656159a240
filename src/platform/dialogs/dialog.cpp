/*
 * Turns plain descriptions of windows into data: small factory functions fill an Element for one
 * kind of control, Dialog::add collects them in order, and read() passes the finished Dialog to
 * the active Ui. Controls bound to a variable hold a getter and setter that refer to the caller's
 * variable, so edits reach it directly. Two process-wide stores sit beside this, the registered
 * pictures and the current browse style; the style has to be set before the browse that should
 * take it is made.
 */
#include "platform/dialogs/dialog.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/dialogs/ui.h"
#include "platform/report/fonts.h"

namespace dialogs {
namespace {

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it too.
BrowseStyle& current_browse_style() {
    static BrowseStyle style;
    return style;
}

Element make(Kind k, Place p) {
    Element e;
    e.kind = k;
    e.place = p;
    return e;
}

std::map<int, std::string>& pictures() {
    static std::map<int, std::string> p;
    return p;
}

}  // namespace

void register_picture(int resource, std::string bytes) { pictures()[resource] = std::move(bytes); }

// Looks up with find rather than operator[], which would insert an empty entry for each unknown
// number. The caller gets its own copy of the bytes.
std::string registered_picture(int resource) {
    const auto it = pictures().find(resource);
    return it == pictures().end() ? std::string() : it->second;
}

Color palette(int number) {
    // The two negative codes must be tested before the wrap below, which would turn -2 into index
    // 14 and -1 into index 15.
    if (number == -2) return rgb(255, 255, 255);
    if (number == -1) return rgb(0, 0, 0);
    static constexpr Color kPalette[16] = {
        rgb(255, 255, 255), rgb(0, 0, 255),   rgb(255, 0, 0),     rgb(255, 0, 255),
        rgb(0, 255, 0),     rgb(0, 255, 255), rgb(255, 255, 0),   rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 128),   rgb(128, 0, 0),     rgb(128, 0, 128),
        rgb(0, 128, 0),     rgb(0, 128, 128), rgb(128, 128, 0),   rgb(224, 224, 224),
    };
    // In C++ the remainder of a negative number is negative, hence the added 16: -3 gives -3, then
    // 13, a valid index. Numbers above 15 wrap as well, so 17 gives entry 1.
    return kPalette[((number % 16) + 16) % 16];
}

std::string Font::installed_face() const { return report::fallback_face(face); }

Font font(const std::string& description) {
    const report::FontSpec s = report::parse_font(description);
    Font f;
    // A description without a face keeps the default face of Font; size, bold and italic are taken
    // over in every case.
    if (!s.face.empty()) f.face = s.face;
    f.size = s.size;
    f.bold = s.bold;
    f.italic = s.italic;
    return f;
}

// Columns scale x and width, rows scale y and height. With the default 8 by 24 cell, row 1.5,
// column 10, width 20, height 1 becomes x 80, y 36, width 160, height 24. A size of 0 stays 0 and
// so keeps its meaning of "as large as the content".
PixelRect to_pixels(const Place& p, const GridMetrics& g) {
    if (p.unit == Unit::Pixels) {
        return PixelRect{int(std::lround(p.col)), int(std::lround(p.row)), int(std::lround(p.width)),
                         int(std::lround(p.height))};
    }
    return PixelRect{int(std::lround(p.col * g.column_px)), int(std::lround(p.row * g.row_px)),
                     int(std::lround(p.width * g.column_px)), int(std::lround(p.height * g.row_px))};
}

int ArraySource::current_row() const {
    const int n = row_count();
    // Also keeps std::clamp defined, since its upper bound must not lie below its lower one.
    if (n <= 0) return -1;
    // Clamps the result without changing the stored row: with row 7 stored and the array cut to 3
    // rows this gives 2, and 7 again once the array has grown back.
    return std::clamp(current_, 0, n - 1);
}

// Only the lower bound is applied here; the upper one depends on the row count at the time of
// reading.
void ArraySource::go_to_row(int row) { current_ = std::max(0, row); }

void set_browse_style(const BrowseStyle& style) { current_browse_style() = style; }
const BrowseStyle& browse_style() { return current_browse_style(); }

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Text: return "text";
        case Kind::GroupBox: return "group box";
        case Kind::Picture: return "picture";
        case Kind::PushButton: return "push button";
        case Kind::Entry: return "entry";
        case Kind::DateField: return "date field";
        case Kind::Memo: return "memo";
        case Kind::RadioGroup: return "radio group";
        case Kind::CheckBox: return "check box";
        case Kind::TabPage: return "tab page";
        case Kind::Tree: return "tree";
        case Kind::Browse: return "browse";
        case Kind::Toolbar: return "toolbar";
        case Kind::MenuBar: return "menu bar";
        case Kind::Submenu: return "submenu";
        case Kind::MenuItem: return "menu item";
        case Kind::MenuSeparator: return "menu separator";
        case Kind::HotKey: return "hot key";
    }
    return "element";
}

// Overlays the style: fields it leaves unset keep the element's values. A style therefore cannot
// put a pointer back to Default.
Element& Element::with_style(const ButtonStyle& s) {
    if (s.fg) fg = s.fg;
    if (s.bg) bg = s.bg;
    if (s.font) font = s.font;
    if (s.pointer != Pointer::Default) pointer = s.pointer;
    return *this;
}

Element text(Place p, DynText caption) {
    Element e = make(Kind::Text, p);
    e.caption = std::move(caption);
    return e;
}

Element group_box(Place p, DynText caption) {
    Element e = make(Kind::GroupBox, p);
    e.caption = std::move(caption);
    return e;
}

Element picture(Place p, Picture pic) {
    Element e = make(Kind::Picture, p);
    e.picture = std::move(pic);
    return e;
}

Element push_button(Place p, DynText caption, Action action) {
    Element e = make(Kind::PushButton, p);
    e.caption = std::move(caption);
    e.action = std::move(action);
    return e;
}

Element entry(Place p, std::function<std::string()> get, std::function<void(const std::string&)> set) {
    Element e = make(Kind::Entry, p);
    e.get_text = std::move(get);
    e.set_text = std::move(set);
    return e;
}

// The lambdas hold a reference, so the variable must outlive the element and every copy of it. The
// other makers that take a variable by reference have the same rule.
Element entry(Place p, std::string& variable) {
    return entry(p, [&variable] { return variable; }, [&variable](const std::string& v) { variable = v; });
}

Element date_field(Place p, Date& variable) {
    Element e = make(Kind::DateField, p);
    e.get_date = [&variable] { return variable; };
    e.set_date = [&variable](Date d) { variable = d; };
    return e;
}

// Uses the same text accessors as an entry; only the kind tells the two apart.
Element memo(Place p, std::string& variable) {
    Element e = make(Kind::Memo, p);
    e.get_text = [&variable] { return variable; };
    e.set_text = [&variable](const std::string& v) { variable = v; };
    return e;
}

Element radio_group(Place p, std::vector<std::string> options, int& choice) {
    Element e = make(Kind::RadioGroup, p);
    e.options = std::move(options);
    e.get_choice = [&choice] { return choice; };
    e.set_choice = [&choice](int v) { choice = v; };
    return e;
}

Element check_box(Place p, DynText caption, bool& checked) {
    Element e = make(Kind::CheckBox, p);
    e.caption = std::move(caption);
    e.get_checked = [&checked] { return checked; };
    e.set_checked = [&checked](bool v) { checked = v; };
    return e;
}

Element tab_page(Place p, DynText caption) {
    Element e = make(Kind::TabPage, p);
    e.caption = std::move(caption);
    return e;
}

Element tree(Place p, std::vector<TreeNode> nodes, std::function<void(Window&, const TreeNode&)> on_select) {
    Element e = make(Kind::Tree, p);
    e.nodes = std::move(nodes);
    e.on_select = std::move(on_select);
    return e;
}

Element browse(Place p, std::shared_ptr<RowSource> source, std::vector<Column> columns) {
    Element e = make(Kind::Browse, p);
    e.source = std::move(source);
    e.columns = std::move(columns);
    // Copies the style as it is now, so a later set_browse_style leaves this browse alone.
    e.browse = browse_style();
    return e;
}

Element toolbar(Place p) { return make(Kind::Toolbar, p); }

// Menu elements take no place; submenus and items attach by naming this id as their parent.
Element menu_bar(std::string id) {
    Element e = make(Kind::MenuBar, {});
    e.id = std::move(id);
    return e;
}

Element submenu(std::string parent, DynText caption, std::string id) {
    Element e = make(Kind::Submenu, {});
    e.parent = std::move(parent);
    e.caption = std::move(caption);
    e.id = std::move(id);
    return e;
}

Element menu_item(std::string parent, DynText caption, Action action) {
    Element e = make(Kind::MenuItem, {});
    e.parent = std::move(parent);
    e.caption = std::move(caption);
    e.action = std::move(action);
    return e;
}

Element menu_separator(std::string parent) {
    Element e = make(Kind::MenuSeparator, {});
    e.parent = std::move(parent);
    return e;
}

Element hot_key(int key, Action action) {
    Element e = make(Kind::HotKey, {});
    e.key = key;
    e.action = std::move(action);
    return e;
}

// The returned reference lets the caller go on setting fields, but only until the next add, which
// may reallocate the vector.
Element& Dialog::add(Element e) {
    elements.push_back(std::move(e));
    return elements.back();
}

const Element* Dialog::find(const std::string& id) const {
    // Elements without an id store an empty one, so an empty search would otherwise match the
    // first of them. With duplicate ids the earliest element added wins.
    if (id.empty()) return nullptr;
    for (const auto& e : elements) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void read(Dialog& dialog) { ui().read(dialog); }

}  // namespace dialogs
