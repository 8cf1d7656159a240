#pragma once
// A window as data: a Dialog holds the window's title, size, fonts, colours and
// an ordered list of elements. dialogs::read() hands it to the active Ui, which
// shows it and runs its modal loop. Captions, values and enabled states are
// callables, evaluated again whenever the window is refreshed; actions are
// callables that receive the running window. Nothing here depends on Qt.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dialogs/style.h"

namespace dialogs {

// A value, or a callable that gives it again at every refresh.
template <class T>
class Dyn {
public:
    Dyn() = default;
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Dyn> && std::is_constructible_v<T, U> &&
                 !std::is_invocable_v<U>)
    Dyn(U&& value) : fn_([v = T(std::forward<U>(value))] { return v; }) {}
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Dyn> && std::is_invocable_r_v<T, F>)
    Dyn(F fn) : fn_(std::move(fn)) {}

    // The empty Dyn gives the type's empty value.
    T operator()() const { return fn_ ? fn_() : T{}; }
    bool has_value() const { return bool(fn_); }

private:
    std::function<T()> fn_;
};

using DynText = Dyn<std::string>;
using DynBool = Dyn<bool>;

// Pictures: a stock picture that every platform can draw, a resource number of
// the program, or encoded image bytes (PNG or JPEG).
enum class StockPicture { None, Ok, Cancel, Help, Info, Warning, Error, Question };
struct Picture {
    StockPicture stock = StockPicture::None;
    int resource = 0;
    std::string bytes;
    bool empty() const { return stock == StockPicture::None && resource == 0 && bytes.empty(); }
};
// The program's pictures by resource number: registered once (image bytes), then
// drawn wherever a Picture names the number. An unregistered number draws nothing.
void register_picture(int resource, std::string bytes);
// The bytes registered for the number, empty when none.
std::string registered_picture(int resource);

// A position and size in the text grid (rows and columns, fractions allowed) or
// in pixels. In pixels, row is y and col is x. A width or height of 0 means "as
// large as the content".
enum class Unit { Grid, Pixels };
struct Place {
    double row = 0, col = 0, width = 0, height = 0;
    Unit unit = Unit::Grid;
};
constexpr Place grid(double row, double col, double width, double height) {
    return Place{row, col, width, height, Unit::Grid};
}
constexpr Place pixels(double x, double y, double width, double height) {
    return Place{y, x, width, height, Unit::Pixels};
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Pixels of one text-grid cell.
struct GridMetrics {
    int column_px = 8;
    int row_px = 24;
};
PixelRect to_pixels(const Place& p, const GridMetrics& g);

using Date = std::chrono::year_month_day;  // !ok() is the empty date

class Window;
using Action = std::function<void(Window&)>;

// What a refresh did to the rows: the `removed` rows from `first` gave way to
// `inserted` new ones; the rows before and after them stand for what they stood
// for before (their contents may still have changed).
struct RowChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
    friend bool operator==(const RowChange&, const RowChange&) = default;
};

// Rows of a browse. A source over a work area maps rows to records in the
// controlling order; the array source holds a row count. Rows are 0-based.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int row_count() const = 0;
    // The current row, -1 when there is none.
    virtual int current_row() const = 0;
    // Makes the row current (the record under it, for a work area).
    virtual void go_to_row(int row) = 0;
    // Re-reads what the rows show (after the data changed).
    virtual void refresh() {}
    // What the last refresh() changed, when the source knows it; a view then
    // keeps its place. Without it a view takes an unchanged count for the same rows.
    virtual std::optional<RowChange> last_change() const { return std::nullopt; }
};

// Rows of an array: the caller keeps the data, the source its row count and
// current row.
class ArraySource : public RowSource {
public:
    explicit ArraySource(std::function<int()> count) : count_(std::move(count)) {}
    int row_count() const override { return count_ ? count_() : 0; }
    int current_row() const override;
    void go_to_row(int row) override;

private:
    std::function<int()> count_;  // the array's current length
    int current_ = 0;             // kept inside 0..count-1 when read
};

struct CellColors {
    std::optional<Color> fg, bg;
};

enum class Align { Left, Center, Right };

struct Column {
    std::string heading;  // ";" separates heading lines
    int width = 10;       // characters
    std::string picture;  // display picture of the value, informative
    std::function<std::string(int row)> text;
    std::function<CellColors(int row)> colors;  // empty: the browse's colours
    std::optional<Font> font;
    Align align = Align::Left;
    std::string message = {};  // what the window's message area says while the column is current
    // When the columns need more than the browse has, the headings wider than
    // their columns' cells first take more lines (the header up to two lines
    // taller); then this column gives up the difference (down to yields_to
    // characters and the ellipsis; several such columns give it up in their
    // order): its texts are cut with an ellipsis and shown whole in the cell's
    // tooltip. When that is not enough, the browse's fonts are drawn a point
    // smaller at a time (down to 7 points) until every column shows.
    bool yields_width = false;
    int yields_to = 12;  // the characters a column that yields width keeps
};

// Default look of the next browse that is defined (see set_browse_style).
struct BrowseStyle {
    std::optional<Color> fg, bg;              // cells
    std::optional<Color> heading_fg, heading_bg;
    std::optional<Color> current_fg, current_bg;  // the current row
    std::optional<Font> font;
};
// The style that browses defined from now on take (the extended base library
// sets it just before a list is declared).
void set_browse_style(const BrowseStyle& style);
const BrowseStyle& browse_style();

struct TreeNode {
    std::string caption;
    std::string number;  // the identifier the node carries, may be empty
    std::vector<TreeNode> children;
};

// The look a push button can take over as a whole (a "style object").
struct ButtonStyle {
    std::optional<Color> fg, bg;
    std::optional<Font> font;
    Pointer pointer = Pointer::Default;
};

enum class Kind {
    Text,           // static text
    GroupBox,       // frame with a caption; also a panel that children lie in
    Picture,
    PushButton,
    Entry,          // one-line entry field
    DateField,      // date entry with a pop-up calendar
    Memo,           // multi-line text editor
    RadioGroup,
    CheckBox,
    TabPage,        // consecutive tab pages of one parent and place form one tab set
    Tree,
    Browse,
    Toolbar,        // buttons whose parent is a toolbar are laid out along it
    MenuBar,
    Submenu,        // parent: the menu bar or another submenu
    MenuItem,       // parent: a submenu
    MenuSeparator,  // parent: a submenu
    HotKey,
};
const char* kind_name(Kind k);

// One element of a window. The fields a kind does not use stay empty.
struct Element {
    Kind kind = Kind::Text;
    std::string id;      // names the element for scripts, focus and parents; may be empty
    std::string parent;  // id of the group box, tab page, toolbar or menu it lies in
    Place place;         // counts from the parent's top-left corner
    DynText caption;     // text, button, frame, tab, menu captions; ";" breaks lines, "~" marks the accelerator
    std::optional<Font> font;
    std::optional<Color> fg, bg;
    // Colours evaluated at every refresh, as captions and values are; what it
    // gives replaces fg and bg (an empty colour: the window's own).
    std::function<CellColors()> colors;
    Pointer pointer = Pointer::Default;
    DynBool enabled;     // empty: always enabled
    // Evaluated at every refresh; a hidden element hides what lies in it and
    // takes no input. Empty: always shown.
    DynBool visible;
    int key = 0;         // accelerator or hot-key code
    std::string tooltip;
    Action action;       // press, choice, hot key, lost focus (entry), change (radio, check box)
    // Run when the element gains and when it loses the input focus (a box or
    // menu opening over the window moves it nowhere); an entry's lost-focus
    // action stays `action`.
    Action on_focus_gained;
    Action on_focus_lost;
    Picture picture;     // picture element, or the picture beside a button or menu caption
    Align align = Align::Left;
    bool wrap = false;   // text: break long lines at words

    // Entry, memo and date fields.
    std::function<std::string()> get_text;
    std::function<void(const std::string&)> set_text;
    std::string mask;    // "9999", "@!" ...: digits, letters, upper case (see picture.h)
    int width_chars = 0; // 0: from the mask or the value
    std::function<bool(const std::string&)> valid;  // false keeps the focus in the field
    // The value is text, not a number: a 9 of the mask takes a digit only (in
    // a number it takes a sign too).
    bool holds_text = false;
    bool read_only = false;
    std::function<Date()> get_date;
    std::function<void(Date)> set_date;
    std::string popup_title;  // the date field's calendar pop-up

    // Radio group (1-based choice, 0 none) and check box.
    std::vector<std::string> options;
    std::function<int()> get_choice;
    std::function<void(int)> set_choice;
    std::function<bool()> get_checked;
    std::function<void(bool)> set_checked;

    // Tree.
    std::vector<TreeNode> nodes;
    std::function<void(Window&, const TreeNode&)> on_select;

    // Browse: rows, columns, marks and colours; the action runs on a chosen row
    // (double click or Enter).
    std::shared_ptr<RowSource> source;
    std::vector<Column> columns;
    std::function<bool(int row)> marked;
    BrowseStyle browse;
    bool headings = true;
    // Runs when another column (0-based, of `columns`) becomes the current one.
    std::function<void(Window&, int column)> on_column;

    // Fluent setters for building element lists.
    Element& with_id(std::string v) { id = std::move(v); return *this; }
    Element& inside(std::string v) { parent = std::move(v); return *this; }
    Element& with_font(const Font& f) { font = f; return *this; }
    Element& with_colors(std::optional<Color> f, std::optional<Color> b) { fg = f; bg = b; return *this; }
    Element& with_fg(Color c) { fg = c; return *this; }
    Element& with_colors_when(std::function<CellColors()> c) { colors = std::move(c); return *this; }
    Element& with_bg(Color c) { bg = c; return *this; }
    Element& with_pointer(Pointer p) { pointer = p; return *this; }
    Element& enabled_when(DynBool b) { enabled = std::move(b); return *this; }
    Element& shown_when(DynBool b) { visible = std::move(b); return *this; }
    Element& with_key(int k) { key = k; return *this; }
    Element& with_tooltip(std::string t) { tooltip = std::move(t); return *this; }
    Element& with_picture(Picture p) { picture = std::move(p); return *this; }
    Element& with_action(Action a) { action = std::move(a); return *this; }
    Element& with_align(Align a) { align = a; return *this; }
    Element& with_wrap(bool w = true) { wrap = w; return *this; }
    Element& with_style(const ButtonStyle& s);
    Element& with_mask(std::string m) { mask = std::move(m); return *this; }
    Element& with_width(int chars) { width_chars = chars; return *this; }
    Element& with_valid(std::function<bool(const std::string&)> v) { valid = std::move(v); return *this; }
    Element& as_read_only(bool r = true) { read_only = r; return *this; }
    Element& as_text() { holds_text = true; return *this; }
    Element& with_marks(std::function<bool(int)> m) { marked = std::move(m); return *this; }
    Element& when_focused(Action a) { on_focus_gained = std::move(a); return *this; }
    Element& when_left(Action a) { on_focus_lost = std::move(a); return *this; }
    Element& with_popup_title(std::string t) { popup_title = std::move(t); return *this; }
    Element& without_headings() { headings = false; return *this; }
};

// Element makers. Captions follow the caption mark-up of keys.h.
Element text(Place p, DynText caption);
Element group_box(Place p, DynText caption);
Element picture(Place p, Picture pic);
Element push_button(Place p, DynText caption, Action action);
// Text entry bound to a variable through get and set.
Element entry(Place p, std::function<std::string()> get, std::function<void(const std::string&)> set);
Element entry(Place p, std::string& variable);
Element date_field(Place p, Date& variable);
Element memo(Place p, std::string& variable);
Element radio_group(Place p, std::vector<std::string> options, int& choice);
Element check_box(Place p, DynText caption, bool& checked);
Element tab_page(Place p, DynText caption);
Element tree(Place p, std::vector<TreeNode> nodes, std::function<void(Window&, const TreeNode&)> on_select);
// A browse over rows; takes the current browse style (set_browse_style).
Element browse(Place p, std::shared_ptr<RowSource> source, std::vector<Column> columns);
Element toolbar(Place p);
Element menu_bar(std::string id);
Element submenu(std::string parent, DynText caption, std::string id);
Element menu_item(std::string parent, DynText caption, Action action);
Element menu_separator(std::string parent);
Element hot_key(int key, Action action);

// Where a window opens on the window it opens over (the innermost open one):
// its top-left or top-right corner on the owner's, moved down by a share of
// the owner's height.
struct OwnerPlace {
    enum class Corner { TopLeft, TopRight };
    Corner corner = Corner::TopLeft;
    double down = 0;  // share of the owner's height
};

struct Dialog {
    DynText title;
    std::optional<Place> frame;  // size (and position when not 0,0); empty: from the elements
    std::optional<OwnerPlace> on_owner;  // replaces the frame's position when there is an owner
    // The window grows wider than its frame where its title bar would cut its title.
    bool whole_title = false;
    std::optional<Font> font;    // default of every element that names none
    std::optional<Color> fg, bg;
    Pointer pointer = Pointer::Default;
    GridMetrics grid;
    std::vector<Element> elements;
    std::string initial_focus;   // id of the element that holds the focus at opening
    Action on_open;              // runs once the window exists, before the user acts
    // Asked when the user closes the window by its close box or Esc (not when an
    // action closes it); false keeps the window open. Empty: always closes.
    std::function<bool(Window&)> may_close;
    // Runs every interval while the window waits for the user: never while one
    // of its actions runs or a box or another window is open over it. The Qt Ui
    // runs it from a timer; the test Ui when a script ticks it. Empty: none.
    struct Timer {
        std::chrono::milliseconds interval{0};
        Action action;
    };
    Timer timer;

    Element& add(Element e);
    // The element of that id, or nullptr.
    const Element* find(const std::string& id) const;
};

// What an action may do to the window it runs in. Valid while the action runs
// and while the window is open.
class Window {
public:
    virtual ~Window() = default;
    // Ends this window's modal loop (after the running action returns).
    virtual void close() = 0;
    // Evaluates every caption, value and enabled state again and redraws.
    virtual void refresh() = 0;
    // Moves the input focus to the element; the focus-back after an action
    // then leaves it there.
    virtual void focus(const std::string& id) = 0;
    // The id of the element holding the focus (empty when none has an id).
    virtual std::string focused() const = 0;
    // The id of the element under the mouse pointer (empty when the pointer is
    // over none that has an id, or outside the window). Message areas are
    // evaluated again when it changes, as when the focus moves.
    virtual std::string hovered() const { return {}; }
    // The window's current size (its client area).
    virtual PixelSize size() const = 0;
    // Whether the element is shown (it and every element it lies in); false
    // when there is none.
    virtual bool shown(const std::string& id) const { return !id.empty(); }
    // The element's current size in pixels (0, 0 when there is none).
    virtual PixelSize element_size(const std::string& id) const = 0;
    // Builds the page's elements into the panel (a group box or tab page of this
    // window) without a loop of its own; the window's loop serves them. A later
    // page built into the same panel replaces it.
    virtual void read_into(const std::string& panel_id, const Dialog& page) = 0;
    // Expands every node of the tree.
    virtual void expand_all(const std::string& tree_id) = 0;
    virtual void set_full_screen(bool on) = 0;
    virtual bool full_screen() const = 0;
    // The dialog the window shows.
    virtual const Dialog& dialog() const = 0;
};

// Shows the dialog through the active Ui and returns when it has closed.
void read(Dialog& dialog);

}  // namespace dialogs
