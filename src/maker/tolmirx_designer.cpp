/*
 * Runs the window in which a report template is edited, with a tree of pages, bands and objects
 * beside the properties of the selected element. The selection is kept as a kind and a path, and
 * the element is looked up again whenever it is needed. Its values are copied into two sets of
 * fields: the window edits one, and the other remembers what was shown. Where they differ,
 * apply_fields checks the input, writes it to the template and loads the fields anew. Adding,
 * previewing, saving and changing the selection all apply pending input first. A snapshot of the
 * last saved template serves closing without saving.
 */
#include "maker/tolmirx_designer.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "maker/tolmir.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"

namespace tolmirx {
namespace {

namespace fr = report::fr;
using dialogs::grid;

// A new text is this large, in millimetres.
constexpr double kNewMemoWidthMm = 40;
constexpr double kNewMemoHeightMm = 5;
// Positions and sizes beyond this are typing errors, not layouts.
constexpr double kLargestMm = 5000;
constexpr double kLargestFontSize = 999;
// How much of a memo's text its tree node shows.
constexpr std::size_t kCaptionTextChars = 30;

// The panel is a fixed group box of the window; the tree is read into it anew at every rebuild.
constexpr const char* kTreePanel = "tree_panel";
constexpr const char* kTree = "tree";

// Writes a length in report units as millimetres with two decimals and always a point, whatever
// the locale. The result is rounded, which is why read_length compares texts before it trusts a
// number.
std::string mm_text(double units) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, units / fr::kUnitsPerMm, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    // A tiny negative length such as -0.001 mm rounds to "-0.00", which would look like a typing
    // error.
    if (s == "-0.00") s = "0.00";
    return s;
}

// Rounds to hundredths and then writes the shortest form, so 10 shows as "10" and 9.756 as "9.76".
std::string size_text(double points) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::round(points * 100) / 100);
    return std::string(buf, r.ptr);
}

// A number as the user types it: blanks around it ignored, "," or "." as the
// decimal point. Locale-independent on purpose: Qt sets the C locale from the
// environment.
std::optional<double> parse_number(const std::string& typed) { return text::decimal_number(typed); }

// Memo texts break lines with CR LF in the file; the editor shows plain line ends.
std::string shown_text(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r') {
            out += '\n';
            // CR LF counts as one line end and a lone CR as another: "A\r\nB\rC" becomes three
            // lines.
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

std::string template_text(const std::string& t) {
    std::string out;
    // Going through shown_text first reduces every line end to a single LF, so a text that already
    // holds CR LF does not end up with a doubled CR.
    for (char c : shown_text(t)) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// Writes a path as the text a tree node carries: {0, 2, 5} becomes "0,2,5". split_path turns it
// back, so the two must keep the same separator.
std::string join_path(const std::vector<int>& path) {
    std::string s;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(path[i]);
    }
    return s;
}

std::vector<int> split_path(const std::string& s) {
    std::vector<int> path;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t end = s.find(',', pos);
        if (end == std::string::npos) end = s.size();
        int v = 0;
        const auto r = std::from_chars(s.data() + pos, s.data() + end, v);
        // Each piece must be a whole number up to its comma. One bad piece, as in "0,x", makes the
        // entire result empty instead of a shortened path that could name another element.
        if (r.ec != std::errc() || r.ptr != s.data() + end) return {};
        path.push_back(v);
        pos = end + 1;
    }
    return path;
}

// What the property fields show; all texts, as they are edited.
struct Fields {
    // Lengths are in millimetres here, while the template keeps them in its own units.
    std::string text, left, top, width, height, font_name, font_size;
    bool bold = false, italic = false, underline = false;
    int halign = 0;  // 1 left, 2 centre, 3 right, 4 justified; 0 none
    bool frame_left = false, frame_right = false, frame_top = false, frame_bottom = false;
    // The comparison covers all members, so a property added to this struct is noticed by
    // pending() at once; writing it still needs its own step in apply_fields.
    bool operator==(const Fields&) const = default;
};

int halign_choice(fr::HAlign a) {
    switch (a) {
        case fr::HAlign::left: return 1;
        case fr::HAlign::center: return 2;
        case fr::HAlign::right: return 3;
        case fr::HAlign::block: return 4;
    }
    // Reached only for a value outside the enumeration.
    return 1;
}

fr::HAlign halign_of(int choice) {
    switch (choice) {
        case 2: return fr::HAlign::center;
        case 3: return fr::HAlign::right;
        case 4: return fr::HAlign::block;
        // Covers 1 and anything unexpected; apply_fields leaves out 0 before it calls this.
        default: return fr::HAlign::left;
    }
}

// The dialog's callbacks hold this object's address and its entries are tied to fields_, so it
// must stay in place while the window is open. Copying is disabled for that reason.
class Designer {
public:
    // The snapshot is taken before any edit, so closing without saving can go back even if nothing
    // was ever saved.
    explicit Designer(DesignSession& session) : s_(session), snapshot_(session.report) {}
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    // Runs the window; true when the template was saved.
    bool run();

private:
    // A page can be selected, but it has no properties to edit, so its fields stay empty.
    enum class Selected { none, page, band, object };

    std::string tr(const std::string& local, const std::string& english) const {
        return s_.english ? english : local;
    }
    std::string title() const;
    std::string box_title() const { return tr("Dizajner izveštaja", "Report designer"); }
    void error(const std::string& text) const { tolmir::C__GRESKA(text, box_title()); }

    // The pointer leads into the session's template and holds only until the next edit there. Take
    // copies of what is needed before calling a function that changes the report.
    const fr::Object* object_at(const std::vector<int>& path) const;
    const fr::Band* band_at(const std::vector<int>& path) const;
    // The path is looked up again and not just the kind tested, because an edit may have removed
    // or moved the element.
    bool is_object() const { return kind_ == Selected::object && object_at(path_); }
    bool is_memo() const {
        const fr::Object* o = kind_ == Selected::object ? object_at(path_) : nullptr;
        return o && o->kind == fr::ObjectKind::memo;
    }
    bool is_band() const { return kind_ == Selected::band && band_at(path_); }
    // The band a new text goes to: the selected one, or the selected object's.
    std::optional<std::vector<int>> target_band() const;

    std::string band_caption(const fr::Band& b) const;
    std::string object_caption(const fr::Object& o) const;
    std::vector<dialogs::TreeNode> nodes() const;
    std::string properties_caption() const;

    void select(Selected kind, std::vector<int> path);
    void load_fields();
    // Applies the fields the user changed to the selected element; false
    // (after an error box, nothing applied) when a value is wrong.
    bool apply_fields();
    bool read_length(const std::string& typed, const std::string& shown, double current, const std::string& label,
                     double& units) const;
    // True while the window holds input that has not been written to the template.
    bool pending() const { return fields_ != loaded_; }

    void build_tree(dialogs::Window& w);
    // Shows the state again, rebuilding the tree when its captions are stale.
    void show(dialogs::Window& w);

    void on_select(dialogs::Window& w, const dialogs::TreeNode& node);
    void on_apply(dialogs::Window& w);
    void on_add_text(dialogs::Window& w);
    void on_delete(dialogs::Window& w);
    void on_insert_field(dialogs::Window& w);
    void on_preview(dialogs::Window& w);
    bool save();
    // Asked before the window closes: true when it may close.
    bool may_leave();

    void build(dialogs::Dialog& d);

    // The caller's own session: applied edits change its template directly, before any save.
    DesignSession& s_;
    fr::Template snapshot_;             // the template as last saved (or as given); "don't save" goes back to it
    Selected kind_ = Selected::none;    // what the properties show
    std::vector<int> path_;             // its element's path in the document
    Fields fields_;                     // what the fields hold
    Fields loaded_;                     // what they held when the element was shown
    bool changed_ = false;              // edits applied since the last save
    bool saved_ = false;                // saved at least once
    bool tree_stale_ = false;           // a caption changed while the tree could not be rebuilt
};

std::string Designer::title() const {
    // The file to be saved to names the window; without one, the file the template came from does.
    const std::string file = !s_.save_path.empty() ? s_.save_path : s_.report.path;
    const std::string name = std::filesystem::path(os::resolve_path(file)).filename().string();
    return name.empty() ? box_title() : box_title() + " - " + name;
}

// Searches every object for an equal path and gives null when none has it.
const fr::Object* Designer::object_at(const std::vector<int>& path) const {
    for (const auto& p : s_.report.pages) {
        for (const auto& b : p.bands) {
            for (const auto& o : b.objects) {
                if (o.path == path) return &o;
            }
        }
    }
    return nullptr;
}

const fr::Band* Designer::band_at(const std::vector<int>& path) const {
    for (const auto& p : s_.report.pages) {
        for (const auto& b : p.bands) {
            if (b.path == path) return &b;
        }
    }
    return nullptr;
}

std::optional<std::vector<int>> Designer::target_band() const {
    if (is_band()) return path_;
    if (kind_ != Selected::object) return std::nullopt;
    for (const auto& p : s_.report.pages) {
        for (const auto& b : p.bands) {
            for (const auto& o : b.objects) {
                // The path is taken from the band found in the template, so an object that no
                // longer exists gives no target.
                if (o.path == path_) return b.path;
            }
        }
    }
    return std::nullopt;
}

std::string Designer::band_caption(const fr::Band& b) const {
    std::string word;
    switch (b.kind) {
        case fr::BandKind::report_title: word = tr("Naslov izveštaja", "Report title"); break;
        case fr::BandKind::page_header: word = tr("Zaglavlje strane", "Page header"); break;
        case fr::BandKind::column_header: word = tr("Zaglavlje kolona", "Column header"); break;
        case fr::BandKind::master_data: word = tr("Podaci", "Master data"); break;
        case fr::BandKind::detail_data: word = tr("Detalji", "Detail data"); break;
        case fr::BandKind::group_header: word = tr("Zaglavlje grupe", "Group header"); break;
        case fr::BandKind::group_footer: word = tr("Podnožje grupe", "Group footer"); break;
        case fr::BandKind::footer: word = tr("Podnožje podataka", "Footer"); break;
        case fr::BandKind::header: word = tr("Zaglavlje podataka", "Header"); break;
        case fr::BandKind::report_summary: word = tr("Rezime izveštaja", "Report summary"); break;
        case fr::BandKind::page_footer: word = tr("Podnožje strane", "Page footer"); break;
        case fr::BandKind::child: word = tr("Nastavak", "Child"); break;
        // A band of unknown kind is shown under the type name it has in the template.
        case fr::BandKind::other: word = b.type; break;
    }
    // Data bands also name their dataset: a master band "Data1" on "Orders" reads "Master data
    // Orders (Data1)".
    if ((b.kind == fr::BandKind::master_data || b.kind == fr::BandKind::detail_data) && !b.dataset.empty()) {
        word += " " + b.dataset;
    }
    if (!b.name.empty()) word += " (" + b.name + ")";
    return word;
}

std::string Designer::object_caption(const fr::Object& o) const {
    std::string name = o.name.empty() ? o.type : o.name;
    if (o.kind == fr::ObjectKind::memo || o.kind == fr::ObjectKind::barcode) {
        std::string line = shown_text(o.text);
        // Without a line end find gives npos, and substr then keeps the whole text.
        line = line.substr(0, line.find('\n'));
        line = text::trim(line);
        if (line.empty()) return name;
        // The length is taken with the text library and not from the byte count, because the
        // caption may hold letters of more than one byte. A text of 31 is cut to 30 and followed
        // by dots.
        if (text::length(line) > kCaptionTextChars) line = text::left(line, kCaptionTextChars) + "...";
        return name + ": " + line;
    }
    switch (o.kind) {
        case fr::ObjectKind::line: return name + " (" + tr("linija", "line") + ")";
        case fr::ObjectKind::shape: return name + " (" + tr("oblik", "shape") + ")";
        case fr::ObjectKind::picture: return name + " (" + tr("slika", "picture") + ")";
        // An unnamed object already shows its type as the name, so the type is not repeated in
        // brackets.
        default: return o.name.empty() ? name : name + " (" + o.type + ")";
    }
}

std::vector<dialogs::TreeNode> Designer::nodes() const {
    std::vector<dialogs::TreeNode> out;
    int number = 0;
    for (const auto& p : s_.report.pages) {
        ++number;
        // The node's number holds a tag and the path, such as "p|0", "b|0,1" or "o|0,1,3".
        // on_select reads the same form back, so tags and separator must change in both places.
        // Unnamed pages are shown by their position, counted from 1.
        dialogs::TreeNode page{p.name.empty() ? tr("Strana ", "Page ") + std::to_string(number) : p.name,
                               "p|" + join_path(p.path),
                               {}};
        for (const auto& b : p.bands) {
            dialogs::TreeNode band{band_caption(b), "b|" + join_path(b.path), {}};
            for (const auto& o : b.objects) band.children.push_back({object_caption(o), "o|" + join_path(o.path), {}});
            page.children.push_back(std::move(band));
        }
        out.push_back(std::move(page));
    }
    return out;
}

std::string Designer::properties_caption() const {
    std::string caption = tr("Svojstva", "Properties");
    // The condition gives null for any other kind of selection, so a path is never looked up among
    // the wrong elements.
    if (const fr::Object* o = kind_ == Selected::object ? object_at(path_) : nullptr) {
        caption += " - " + (o->name.empty() ? o->type : o->name);
    } else if (const fr::Band* b = kind_ == Selected::band ? band_at(path_) : nullptr) {
        caption += " - " + (b->name.empty() ? b->type : b->name);
    }
    return caption;
}

// Kind and path are set first because load_fields finds the element by them. Input not yet applied
// is overwritten, so callers that want to keep it must call apply_fields before this.
void Designer::select(Selected kind, std::vector<int> path) {
    kind_ = kind;
    path_ = std::move(path);
    load_fields();
}

void Designer::load_fields() {
    // The fields start blank and stay so for a page, for no selection and for an element that is
    // not found.
    Fields f;
    if (const fr::Object* o = kind_ == Selected::object ? object_at(path_) : nullptr) {
        f.text = shown_text(o->text);
        f.left = mm_text(o->left);
        f.top = mm_text(o->top);
        f.width = mm_text(o->width);
        f.height = mm_text(o->height);
        f.font_name = o->font.name;
        f.font_size = size_text(o->font.size);
        f.bold = o->font.bold;
        f.italic = o->font.italic;
        f.underline = o->font.underline;
        f.halign = halign_choice(o->halign);
        f.frame_left = o->frame.left;
        f.frame_right = o->frame.right;
        f.frame_top = o->frame.top;
        f.frame_bottom = o->frame.bottom;
    } else if (const fr::Band* b = kind_ == Selected::band ? band_at(path_) : nullptr) {
        f.height = mm_text(b->height);
    }
    // Both sets become equal, which ends any pending state. The window's entries are tied to the
    // members of fields_, so new values are assigned into it and it is never replaced by another
    // object.
    fields_ = f;
    loaded_ = f;
}

bool Designer::read_length(const std::string& typed, const std::string& shown, double current,
                           const std::string& label, double& units) const {
    // An untouched field keeps the exact value of the file, not its rounded view.
    if (typed == shown) {
        units = current;
        return true;
    }
    // Only a changed text is parsed; "12,5" and "12.5" both give 12.5 mm.
    const std::optional<double> mm = parse_number(typed);
    if (!mm) {
        error(tr("Neispravan broj u polju " + label + ": " + typed, "Not a valid number in the field " + label + ": " + typed));
        return false;
    }
    // Both limits are allowed values. An untouched field has already returned above, so a template
    // with a position outside this range can still have its other properties edited.
    if (*mm < 0 || *mm > kLargestMm) {
        error(tr("Vrednost u polju " + label + " mora biti između 0 i 5000 mm.",
                 "The value in the field " + label + " must be between 0 and 5000 mm."));
        return false;
    }
    // The caller gets report units, ready for the template, although everything typed and reported
    // is in millimetres.
    units = *mm * fr::kUnitsPerMm;
    return true;
}

// Works in two stages: first all input for the element is checked, then the changed groups are
// written. An early false therefore leaves the template as it was and the typed values in the
// window.
bool Designer::apply_fields() {
    if (!pending()) return true;
    if (kind_ == Selected::band) {
        const fr::Band* b = band_at(path_);
        // An element that is gone leaves nothing to write, and the caller may go on.
        if (!b) return true;
        double height = 0;
        if (!read_length(fields_.height, loaded_.height, b->height, tr("Visina", "Height"), height)) return false;
        // Height is the only property of a band that can be edited here.
        if (fields_.height != loaded_.height) fr::set_band_height(s_.report, path_, height);
    } else if (kind_ == Selected::object) {
        const fr::Object* found = object_at(path_);
        if (!found) return true;
        // Every edit reads the model again, so work from a copy.
        const fr::Object o = *found;
        double left = 0, top = 0, width = 0, height = 0;
        // Reading stops at the first wrong field, so the user gets one error box and not four.
        if (!read_length(fields_.left, loaded_.left, o.left, tr("Levo", "Left"), left) ||
            !read_length(fields_.top, loaded_.top, o.top, tr("Gore", "Top"), top) ||
            !read_length(fields_.width, loaded_.width, o.width, tr("Širina", "Width"), width) ||
            !read_length(fields_.height, loaded_.height, o.height, tr("Visina", "Height"), height)) {
            return false;
        }
        fr::Font font = o.font;
        // The font is checked only when one of its five fields changed, so an object whose
        // template gives no font name can still be moved.
        const bool font_changed = fields_.font_name != loaded_.font_name || fields_.font_size != loaded_.font_size ||
                                  fields_.bold != loaded_.bold || fields_.italic != loaded_.italic ||
                                  fields_.underline != loaded_.underline;
        if (font_changed) {
            font.name = text::trim(fields_.font_name);
            if (font.name.empty()) {
                error(tr("Naziv fonta nije upisan.", "The font name is empty."));
                return false;
            }
            // An untouched size keeps its exact value from the file, as untouched lengths do.
            if (fields_.font_size != loaded_.font_size) {
                const std::optional<double> size = parse_number(fields_.font_size);
                if (!size || *size <= 0 || *size > kLargestFontSize) {
                    error(tr("Neispravna veličina fonta: " + fields_.font_size + ";(veća od 0, najviše 999)",
                             "Not a valid font size: " + fields_.font_size + ";(above 0, at most 999)"));
                    return false;
                }
                font.size = *size;
            }
            font.bold = fields_.bold;
            font.italic = fields_.italic;
            font.underline = fields_.underline;
        }
        // From here on nothing can be refused. Each group is written only when it changed, so the
        // parts the user left alone are not rewritten.
        if (fields_.text != loaded_.text) fr::set_object_text(s_.report, path_, template_text(fields_.text));
        if (fields_.left != loaded_.left || fields_.top != loaded_.top || fields_.width != loaded_.width ||
            fields_.height != loaded_.height) {
            // All four values go in one call. Those not typed carry the exact numbers that
            // read_length passed through, so changing the left edge does not round the width.
            fr::set_object_geometry(s_.report, path_, left, top, width, height);
        }
        if (font_changed) fr::set_object_font(s_.report, path_, font);
        // 0 means no choice was shown or made, and it has no counterpart in the template.
        if (fields_.halign != loaded_.halign && fields_.halign != 0) {
            // The call sets both alignments, so the vertical one, which the window does not show,
            // is passed on as it was.
            fr::set_object_alignment(s_.report, path_, halign_of(fields_.halign), o.valign);
        }
        if (fields_.frame_left != loaded_.frame_left || fields_.frame_right != loaded_.frame_right ||
            fields_.frame_top != loaded_.frame_top || fields_.frame_bottom != loaded_.frame_bottom) {
            // Starting from the object's own frame keeps whatever it holds besides the four sides.
            fr::Frame frame = o.frame;
            frame.left = fields_.frame_left;
            frame.right = fields_.frame_right;
            frame.top = fields_.frame_top;
            frame.bottom = fields_.frame_bottom;
            fr::set_object_frame(s_.report, path_, frame);
        }
    } else {
        // Pages and an empty selection have nothing to write, so the template is not marked as
        // changed.
        return true;
    }
    changed_ = true;
    tree_stale_ = true;
    // Loading again makes the fields match the template and shows the accepted form, so a typed
    // "12,5" turns into "12.50".
    load_fields();
    return true;
}

void Designer::build_tree(dialogs::Window& w) {
    dialogs::Dialog page;
    page.add(dialogs::tree(grid(1, 1, 40, 21), nodes(),
                           [this](dialogs::Window& win, const dialogs::TreeNode& node) { on_select(win, node); }))
        .with_id(kTree);
    // A rebuilt tree would otherwise not keep its bands and objects in view.
    page.on_open = [](dialogs::Window& win) { win.expand_all(kTree); };
    w.read_into(kTreePanel, page);
    // The captions have just been made from the current template, so they are up to date.
    tree_stale_ = false;
}

void Designer::show(dialogs::Window& w) {
    // The rebuild that on_select has to put off is caught up here, at the next button that calls
    // show.
    if (tree_stale_) build_tree(w);
    w.refresh();
}

void Designer::on_select(dialogs::Window& w, const dialogs::TreeNode& node) {
    const std::size_t bar = node.number.find('|');
    if (bar == std::string::npos) return;
    const std::string tag = node.number.substr(0, bar);
    const std::vector<int> path = split_path(node.number.substr(bar + 1));
    const Selected kind = tag == "o" ? Selected::object : tag == "b" ? Selected::band : Selected::page;
    // Choosing the element already shown does nothing, so input in progress is neither applied nor
    // reloaded.
    if (kind == kind_ && path == path_) return;
    // What was typed for the element shown so far is kept, not dropped. The tree
    // is not rebuilt from inside its own selection; a caption that changed
    // follows at the next button.
    if (!apply_fields()) return;
    // Reached only after the old element accepted its input; with a wrong value the properties
    // stay on that element.
    select(kind, path);
    w.refresh();
}

void Designer::on_apply(dialogs::Window& w) {
    if (!apply_fields()) return;
    show(w);
}

void Designer::on_add_text(dialogs::Window& w) {
    // The new text becomes the selection below, which would otherwise discard input for the old
    // one.
    if (!apply_fields()) return;
    const std::optional<std::vector<int>> band = target_band();
    if (!band) return;
    // The text is placed at 0, 0 of the band, empty and in the standard size, for the user to fill
    // and move.
    std::vector<int> added =
        fr::add_memo(s_.report, *band, "", 0, 0, kNewMemoWidthMm * fr::kUnitsPerMm, kNewMemoHeightMm * fr::kUnitsPerMm);
    // An empty path or one that finds no object means nothing was added, so neither the selection
    // nor the changed mark moves.
    if (added.empty() || !object_at(added)) return;
    changed_ = true;
    select(Selected::object, std::move(added));
    // The tree is made again even if it was not stale, because a node has been added.
    build_tree(w);
    w.refresh();
    w.focus("text");
}

void Designer::on_delete(dialogs::Window& w) {
    const fr::Object* o = kind_ == Selected::object ? object_at(path_) : nullptr;
    if (!o) return;
    // The name is copied now, while the pointer still leads to the object.
    const std::string name = o->name.empty() ? o->type : o->name;
    if (!tolmir::C__NEDA(tr("Obrisati objekat " + name + "?", "Delete the object " + name + "?"), box_title(), 0, {},
                         tolmir::Question::Deletion)) return;
    // A separate copy is needed because select replaces path_ further down. Input not applied for
    // this object is meant to go with it, so it is not applied first.
    const std::vector<int> removed = path_;
    if (!fr::remove_element(s_.report, removed)) return;
    changed_ = true;
    // The band it lay in keeps its path; the objects after it do not.
    select(Selected::band, std::vector<int>(removed.begin(), removed.end() - 1));
    // Objects after the removed one have new paths, and nodes of the old tree would lead to the
    // wrong elements.
    build_tree(w);
    w.refresh();
}

void Designer::on_insert_field(dialogs::Window& w) {
    if (!is_memo()) return;
    // Shared ownership lets the row source, the column and the buttons use one list, however long
    // each of them lives.
    auto items = std::make_shared<std::vector<std::string>>();
    for (const auto& ds : s_.datasets) {
        // A field Total of the dataset Orders is offered as [Orders."Total"], and a named value as
        // its name in brackets.
        for (const auto& f : ds.fields) items->push_back("[" + ds.name + ".\"" + f + "\"]");
    }
    for (const auto& n : s_.named_value_names) items->push_back("[" + n + "]");
    if (items->empty()) {
        tolmir::C__PORUKA(tr("Nema polja ni imenovanih vrednosti za ubacivanje.", "There are no fields or named values to insert."),
                          box_title());
        return;
    }
    auto rows = std::make_shared<dialogs::ArraySource>([items] { return int(items->size()); });
    std::optional<std::string> chosen;
    // Serves both the list's own action and the Insert button. It writes to chosen by reference,
    // which is still alive because the result is used after dialogs::read returns.
    const auto take = [&chosen, items, rows](dialogs::Window& win) {
        const int row = rows->current_row();
        // With no valid current row nothing is chosen, and the window closes as after a cancel.
        if (row >= 0 && row < int(items->size())) chosen = (*items)[std::size_t(row)];
        win.close();
    };

    dialogs::Dialog d;
    d.title = tr("Ubaci polje", "Insert field");
    dialogs::Column c;
    c.heading = tr("Polje ili vrednost", "Field or value");
    c.width = 40;
    c.text = [items](int row) {
        return row >= 0 && row < int(items->size()) ? (*items)[std::size_t(row)] : std::string();
    };
    d.add(dialogs::browse(grid(0.5, 1, 44, 14), rows, {c})).with_id("fields").with_action(take);
    d.add(dialogs::push_button(grid(15, 1, 14, 1.5), tr("Ubaci", "Insert"), take)).with_id("insert");
    d.add(dialogs::push_button(grid(15, 31, 14, 1.5), tr("Odustani", "Cancel"),
                               [](dialogs::Window& win) { win.close(); }))
        .with_id("cancel");
    d.initial_focus = "fields";
    dialogs::read(d);

    if (!chosen) return;
    // The entry is added at the end of the text, wherever the cursor stood. Only the field
    // changes, so it reaches the template with the next apply.
    fields_.text += *chosen;
    w.refresh();
    w.focus("text");
}

void Designer::on_preview(dialogs::Window& w) {
    // Wrong input stops the preview, so it never shows a state that differs from the fields.
    if (!s_.preview || !apply_fields()) return;
    show(w);
    // The preview gets the template in memory, including edits that are not yet saved.
    s_.preview(s_.report);
}

// Applies, checks the target and writes, in this order. It writes even when nothing changed, and
// edits already applied stay in the template if the writing fails.
bool Designer::save() {
    if (!apply_fields()) return false;
    if (s_.save_path.empty()) {
        error(tr("Nije zadato gde se izveštaj čuva.", "No file is given to save the report to."));
        return false;
    }
    std::string why;
    if (!fr::save_template(s_.report, s_.save_path, why)) {
        error(tr("Izveštaj nije sačuvan.", "The report was not saved.") + ";" + why);
        return false;
    }
    // The marks and the snapshot change only after the file is written, so after a failure the
    // window still knows about unsaved work and can still go back to the earlier state.
    saved_ = true;
    changed_ = false;
    snapshot_ = s_.report;
    return true;
}

bool Designer::may_leave() {
    // Input typed but not applied counts as a change, so the question comes even before the first
    // Apply.
    if (!changed_ && !pending()) return true;
    const int answer = tolmir::ALERTBOX(tr("Sačuvati izmene?", "Save changes?"),
                                        {tr("Da", "Yes"), tr("Ne", "No"), tr("Odustani", "Cancel")}, box_title());
    // A save that fails gives false, which keeps the window open with the edits in it.
    if (answer == 1) return save();
    if (answer == 2) {
        // Closing without saving leaves the caller the template as it was saved.
        s_.report = snapshot_;
        return true;
    }
    // Cancel and any other answer leave both the window and the template as they are.
    return false;
}

// Lays out the window and ties its entries to the members of fields_, so typing changes them
// directly. The conditions for enabling are functions of the current selection, so the same
// controls serve objects, bands and pages.
void Designer::build(dialogs::Dialog& d) {
    d.title = title();
    // The box is empty at first; on_open puts the tree in it once the window exists.
    d.add(dialogs::group_box(grid(0.5, 1, 42, 23), tr("Izveštaj", "Report"))).with_id(kTreePanel);

    const auto object = [this] { return is_object(); };
    const auto memo = [this] { return is_memo(); };
    d.add(dialogs::group_box(grid(0.5, 44, 64, 23), [this] { return properties_caption(); })).with_id("props");
    const auto label = [&d](double row, double col, double width, const std::string& caption) {
        d.add(dialogs::text(grid(row, col, width, 1), caption)).inside("props");
    };
    // The element is returned so that each call can add its own condition for enabling.
    const auto number = [&d](double row, double col, const std::string& id, std::string& value) -> dialogs::Element& {
        return d.add(dialogs::entry(grid(row, col, 12, 1), value)).with_id(id).with_width(12).inside("props");
    };

    label(1.1, 1, 10, tr("Tekst", "Text"));
    d.add(dialogs::memo(grid(1, 12, 50, 5), fields_.text)).with_id("text").inside("props").enabled_when(memo);

    label(6.7, 1, 10, tr("Levo", "Left"));
    number(6.6, 12, "left", fields_.left).enabled_when(object);
    label(6.7, 25, 4, "mm");
    label(6.7, 32, 9, tr("Gore", "Top"));
    number(6.6, 42, "top", fields_.top).enabled_when(object);
    label(6.7, 55, 4, "mm");
    label(8.2, 1, 10, tr("Širina", "Width"));
    number(8.1, 12, "width", fields_.width).enabled_when(object);
    label(8.2, 25, 4, "mm");
    label(8.2, 32, 9, tr("Visina", "Height"));
    // The one field that bands and objects share.
    number(8.1, 42, "height", fields_.height).enabled_when([this] { return is_object() || is_band(); });
    label(8.2, 55, 4, "mm");

    label(9.8, 1, 10, "Font");
    d.add(dialogs::entry(grid(9.7, 12, 18, 1), fields_.font_name)).with_id("font_name").inside("props").enabled_when(memo);
    label(9.8, 32, 9, tr("Veličina", "Size"));
    d.add(dialogs::entry(grid(9.7, 42, 8, 1), fields_.font_size))
        .with_id("font_size")
        .with_width(6)
        .inside("props")
        .enabled_when(memo);
    d.add(dialogs::check_box(grid(11.1, 12, 15, 1), tr("Podebljano", "Bold"), fields_.bold))
        .with_id("bold")
        .inside("props")
        .enabled_when(memo);
    d.add(dialogs::check_box(grid(11.1, 28, 12, 1), tr("Kurziv", "Italic"), fields_.italic))
        .with_id("italic")
        .inside("props")
        .enabled_when(memo);
    d.add(dialogs::check_box(grid(11.1, 42, 15, 1), tr("Podvučeno", "Underline"), fields_.underline))
        .with_id("underline")
        .inside("props")
        .enabled_when(memo);

    d.add(dialogs::group_box(grid(12.6, 1, 30, 6.6), tr("Poravnanje", "Alignment")))
        .with_id("align_box")
        .inside("props")
        .enabled_when(memo);
    // The order of the captions must match the numbers in halign_choice and halign_of: left 1,
    // centre 2, right 3, justified 4.
    d.add(dialogs::radio_group(grid(1.1, 1, 27, 5),
                               {tr("levo", "left"), tr("sredina", "centre"), tr("desno", "right"),
                                tr("obostrano", "justified")},
                               fields_.halign))
        .with_id("halign")
        .inside("align_box");
    d.add(dialogs::group_box(grid(12.6, 32, 30, 6.6), tr("Okvir", "Frame")))
        .with_id("frame_box")
        .inside("props")
        .enabled_when(memo);
    d.add(dialogs::check_box(grid(1.4, 1, 13, 1), tr("levo", "left"), fields_.frame_left))
        .with_id("frame_left")
        .inside("frame_box");
    d.add(dialogs::check_box(grid(1.4, 15, 13, 1), tr("desno", "right"), fields_.frame_right))
        .with_id("frame_right")
        .inside("frame_box");
    d.add(dialogs::check_box(grid(3.2, 1, 13, 1), tr("gore", "top"), fields_.frame_top))
        .with_id("frame_top")
        .inside("frame_box");
    d.add(dialogs::check_box(grid(3.2, 15, 13, 1), tr("dole", "bottom"), fields_.frame_bottom))
        .with_id("frame_bottom")
        .inside("frame_box");

    d.add(dialogs::push_button(grid(20.2, 1, 16, 1.5), tr("Primeni", "Apply"),
                               [this](dialogs::Window& w) { on_apply(w); }))
        .with_id("apply")
        .inside("props")
        .enabled_when([this] { return is_object() || is_band(); });

    const double row = 24.2;
    d.add(dialogs::push_button(grid(row, 1, 16, 1.5), tr("Dodaj tekst", "Add text"),
                               [this](dialogs::Window& w) { on_add_text(w); }))
        .with_id("add_text")
        .enabled_when([this] { return target_band().has_value(); });
    d.add(dialogs::push_button(grid(row, 19, 16, 1.5), tr("Obriši", "Delete"),
                               [this](dialogs::Window& w) { on_delete(w); }))
        .with_id("delete")
        .enabled_when(object);
    d.add(dialogs::push_button(grid(row, 37, 16, 1.5), tr("Ubaci polje", "Insert field"),
                               [this](dialogs::Window& w) { on_insert_field(w); }))
        .with_id("insert_field")
        .enabled_when(memo);
    // Whether the session has a preview is settled once, when the window is built.
    d.add(dialogs::push_button(grid(row, 55, 16, 1.5), tr("Pregled", "Preview"),
                               [this](dialogs::Window& w) { on_preview(w); }))
        .with_id("preview")
        .enabled_when(bool(s_.preview));
    d.add(dialogs::push_button(grid(row, 73, 16, 1.5), tr("Sačuvaj", "Save"), [this](dialogs::Window& w) {
             // The result is not needed, as save reports its own errors. The window is shown again
             // either way, because the input may have been applied even when the file was not
             // written.
             save();
             show(w);
         }))
        .with_id("save");
    d.add(dialogs::push_button(grid(row, 91, 16, 1.5), tr("Izlaz", "Exit"), [this](dialogs::Window& w) {
             if (may_leave()) {
                 w.close();
             } else {
                 // Leaving can fail after the input was applied, so fields and captions are
                 // brought up to date.
                 show(w);
             }
         }))
        .with_id("exit");

    // The tree is built here and not in build, because reading it into its panel needs the open
    // window.
    d.on_open = [this](dialogs::Window& w) {
        build_tree(w);
        w.focus(kTree);
    };
    d.may_close = [this](dialogs::Window&) { return may_leave(); };
}

bool Designer::run() {
    dialogs::Dialog d;
    build(d);
    dialogs::read(d);
    // True after any successful save, even when later edits were dropped on closing.
    return saved_;
}

}  // namespace

// Edits the session's template in place until the window closes. On a return after closing without
// saving, the template is the one last saved, or the one passed in if there was no save.
bool design_report(DesignSession& session) {
    Designer designer(session);
    return designer.run();
}

}  // namespace tolmirx
