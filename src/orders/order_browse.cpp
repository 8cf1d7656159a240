/*
 * Supplies the order list window with its rows, cell texts, colours and column messages, and
 * toggles the mark of the current order. The row source detects changes by comparing a stamp of
 * the table file, its last write and size, with the one kept from the last reading; the rows and
 * the live count keep separate stamps, so refreshing one does not pass for refreshing the other.
 * In both, a pending change of our own must reach the file before the stamp is taken, or it would
 * later look like somebody else's change. The columns hold only closures: each cell fetches its
 * field from the row source when it is asked for and formats it then, with money divided by the
 * session's rate.
 */
#include "orders/order_browse.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "orders/currency_view.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

// Last write and size of a file; empty when it cannot be read.
std::string file_state(const std::string& path) {
    // The result is compared only for equality, so the nanoseconds need no zero padding: 12 s, 5
    // ns and 300 bytes give "12.5/300", and the separators keep the three numbers apart. The size
    // catches an append that leaves the time stamp as it was. Two failed reads give equal empty
    // texts and so count as no change.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
           std::to_string(st.st_size);
}

// Seconds of the file's last write, 0 when it cannot be read.
std::int64_t written_at(const std::string& path) {
    // The 0 for an unreadable file is older than any real reading time, so in the tests below such
    // a file does not count as written recently once a reading time is set.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_mtim.tv_sec) : 0;
}

// Whole seconds since the epoch, the same unit as written_at, so that the two can be compared
// directly.
std::int64_t now_seconds() { return std::int64_t(::time(nullptr)); }

}  // namespace

// ---------------------------------------------------------------- rows

OrderRowSource::OrderRowSource(std::string alias) : WorkAreaSource(std::move(alias), true) {
    // The starting point for poll. With an empty state and a reading time of 0, the first idle
    // check would take the list as changed and refresh it without cause.
    seen_data_ = data_state();
    read_at_ = now_seconds();
}

// Counts by walking the whole table, so the result is kept with the file state, record count and
// time it belongs to. With the table closed it gives 0 and leaves the kept count alone.
std::uint32_t OrderRowSource::live_count() {
    xbase::WorkArea* a = area();
    if (!a) return 0;
    // Our own pending change first, and other programs' records as they stand, as the rows' refresh reads them.
    a->skip(0);
    // Only a shared table can be changed by other programs. Without dropping the cache, the walk
    // below could count deletion flags as they stood before another workstation's change.
    if (a->shared()) a->table().drop_cache();
    // Taken before the walk: a write that changes the stamp during the count then differs from the
    // kept state and forces a new count next time.
    const std::string state = data_state();
    const std::uint32_t records = a->reccount();
    // With a count made at second 100, a last write at 99 or later is recent and the records are
    // counted again; one at 98 is not. Before the first count counted_at_ is 0, which makes this
    // true, so the initial live_ of 0 is not handed out as a result.
    const bool recent = written_at(a->table().path()) + 1 >= counted_at_;
    if (state == counted_data_ && records == counted_records_ && !recent) return live_;
    std::uint32_t live = 0;
    // Record numbers start at 1, and the first byte of a record is its deletion flag, so no field
    // has to be decoded.
    for (std::uint32_t r = 1; r <= records; ++r)
        if (a->table().record_at(r)[0] != xbase::dbf::kDeletedFlag) ++live;
    counted_data_ = state;
    counted_records_ = records;
    counted_at_ = now_seconds();
    live_ = live;
    return live_;
}

// Asks the file system each time and not the open table, so writes of other programs show without
// reading a record. Empty while the list's table is closed, which differs from the state of an
// open one.
std::string OrderRowSource::data_state() const {
    xbase::WorkArea* a = area();
    return a ? file_state(a->table().path()) : std::string();
}

void OrderRowSource::refresh() {
    // The rows' own refresh writes our pending change first, so the file's
    // state is read after it.
    WorkAreaSource::refresh();
    // A write by another program that falls between the refresh and this line enters the stamp
    // without being in the rows; the recent-write test in poll covers that, since such a write
    // lies within a second of read_at_.
    seen_data_ = data_state();
    read_at_ = now_seconds();
}

// True means that refresh has run and the stamps are new. After a write the idle checks keep
// refreshing until a reading lies at least two seconds past it; from then on they cost only the
// comparison.
bool OrderRowSource::poll() {
    // A filter makes every refresh walk the rows: the idle check leaves those
    // lists to the window's own refreshes.
    if (walks_always()) return false;
    // A file system stamps writes with its clock tick: a write in the tick of
    // the last reading would leave the stamp as it was. While the last write
    // is that close to the reading, the records are read again.
    xbase::WorkArea* a = area();
    // The check of the area comes first because the list may be closed at that moment. The closing
    // itself still shows, as data_state turns empty and no longer equals seen_data_.
    const bool recent = a && written_at(a->table().path()) + 1 >= read_at_;
    if (list_unchanged() && data_state() == seen_data_ && !recent) return false;
    refresh();
    return true;
}

// ---------------------------------------------------------------- rules

// Colour 0 as a background is the browse's own (default) background.
dialogs::CellColors ABOJAX() { return dialogs::CellColors{dialogs::palette(1), std::nullopt}; }

// Without a value, the flag column's rule in order_columns falls back to a default CellColors,
// whereas the blue rows take theirs from ABOJAX.
std::optional<dialogs::CellColors> ABOJAY() { return std::nullopt; }

// The 18 character limit of the status column is applied by the caller, after this function, so a
// longer text returned here would still fit the column.
std::string STATUSI(const std::string& status) { return status; }

// Works on whichever work area is selected, so the caller must have selected the order list and
// placed it on the order.
void SPISAK_OZNAKA_FLAG() {
    xbase::WorkArea& a = xbase::current();
    // At the end of the table there is no record to lock or mark.
    if (a.eof()) return;
    const bool marked = !text::is_blank(a.str("FLAG_"));
    // The put happens only with the record lock held, and both early returns leave before a lock
    // is taken, so the single unlock at the end is enough.
    if (!a.rlock()) return;
    a.put("FLAG_", xbase::Value(marked ? " " : "a"));
    a.unlock();
}

// ---------------------------------------------------------------- display

std::string list_money_text(double amount, double rate) {
    // A rate of 0 means no conversion and also keeps the division from failing. An amount of 11700
    // at rate 117 shows as 100.00, and at rate 0 as 11,700.00.
    return text::transform(rate != 0 ? amount / rate : amount, "999,999,999,999.99");
}

std::string list_date_text(xbase::Date d) {
    // The blank form keeps the dots and is 10 characters long like a real date, so empty and
    // filled cells line up.
    if (!d.ok()) return "  .  .    ";
    char buf[16];
    // The casts give the variadic call exactly the types its format names. The fifth of March 2024
    // becomes "05.03.2024", ten characters and the closing zero in a buffer of 16.
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

// ---------------------------------------------------------------- columns

namespace {

constexpr const char* kCrLf = "\r\n";

std::string two_lines(const std::string& sr, const std::string& en) { return sr + kCrLf + en; }

// Takes only columns 9 to 12. The rate arrives as finished text and goes into both the Serbian and
// the English half, making four lines in all.
std::string money_message(int column, const std::string& rate) {
    struct Lines {
        const char* first;
        const char* english;
    };
    static const Lines lines[] = {
        {"[9] Kolona [Vrednost za kupca] : Ugovorena Vrednost (cena) za kupca po ovoj Narudžbenici. ",
         "[9] Column [Value for Buyer] : Agreed Value (price) for the buyer under this Purchase Order. "},
        {"[10] Po cenovniku Vrednost (cena) za kupca po ovoj Narudžbenici. ",
         "[10] Per price list Value (price) for the customer under this Purchase Order. "},
        {"[11] Proizvođačka Vrednost (cena) zaliha - Po cenovniku firme. ",
         "[11] Manufacturer Value (price) of inventory - According to the company's price list. "},
        {"[12] Proizvođačka Planska Vrednost (cena) zaliha - knjigovodstvena. ",
         "[12] Manufacturer's Planned Value (price) of inventory - accounting. "},
    };
    // Column 9 is entry 0 and column 12 entry 3, with no range check here: the entries must stay
    // in column order, and column_message must pass no other number.
    const Lines& l = lines[column - 9];
    const std::string rate_line =
        column == 12 ? "Devizni kurs je = " + rate + " Za kurs > 1 IZNOS U DEVIZAMA = RSD : Dev.kurs"
                     : "Devizni kurs je = " + rate + ". --- Za kurs > 1 IZNOS U DEVIZAMA = RSD : Devizni kurs";
    const std::string english_rate =
        "Exchange rate is = " + rate + ". --- For exchange rate > 1 AMOUNT IN FOREIGN CURRENCY = RSD : Exchange Rate";
    return std::string(l.first) + kCrLf + rate_line + kCrLf + l.english + kCrLf + english_rate;
}

}  // namespace

// The numbers are positions in the list order_columns builds, so a column inserted or moved there
// needs the same change here.
std::string column_message(int column, double rate) {
    switch (column) {
        case 1: return two_lines("[1] Broj Narudžbenice", "[1] Purchase Order Number");
        case 2: return two_lines("[2] Datum Narudžbenice", "[2] Purchase Order Date");
        case 3:
            return two_lines(
                "[O] Interna Oznaka Dokumenta, na primer: dokument u radu, Dokument završen... Izmena sa tasterom [F8]",
                "Internal Document Label, for example: document in progress, document completed... Edit with the "
                "[F8] key");
        case 4: return two_lines("[4] ŠIFRA Kupca ili drugog Naručioca", "[4] CODE of the Buyer or other Orderer");
        case 5:
            return two_lines("[5] : Naziv Kupca ili drugog Naručioca", "[5] : Name of the Buyer or other Ordering Party");
        case 6:
            return std::string("[6] PO - Ponuda PF - Profaktura OT - Otpremnica FK - Faktura AR - Avansni račun PL - "
                               "Paking lista TL - Transportni list") +
                   kCrLf +
                   "PP - Porudzbina proizvoda RP - Rezervacija proizvoda PN - Proizvodni nalog PM - Porudzbina "
                   "materijala RM - Rezervacija materijala" +
                   kCrLf +
                   "[6] PO - Quotation PF - Proforma Invoice OT - Shipping Note FK - Invoice AR - Advance Invoice PL - "
                   "Packing List TL - Transport List" +
                   kCrLf +
                   "PP - Product Order RP - Product Reservation PN - Production Order PM - Material Order RM - "
                   "Material Reservation";
        case 7:
            return std::string("[7]  R - u radu  P - poslata ponuda  Y - prihvaćena ponuda  N - odbijena ponuda  K - "
                               "poslata profaktura  O - poslata otpremnica ") +
                   kCrLf + "       F - poslata faktura  Z - zatvoreno plaćeno  X - zatvoreno neplaćeno  (postavlja se iz DOKUMENT)" +
                   kCrLf +
                   "[7]  R - in progress  P - bid sent  Y - bid accepted  N - bid rejected  K - pro forma invoice "
                   "sent  O - shipping note sent " +
                   kCrLf + "       F - invoice sent  Z - closed paid  X - closed unpaid  (set from DOCUMENT)";
        case 8:
            return two_lines("[8] Valuta u kojoj je Ponuda: RSD, EUR, USD...",
                             "[8] Currency in which the Offer is: RSD, EUR, USD...");
        case 9:
        case 10:
        case 11:
        case 12: return money_message(column, list_rate_text(rate));
        case 13:
            return two_lines("[13] Veza sa dokumentom je broj Ugovora sa kupcem ili broj Narudžbine",
                             "[13] Document link is the Customer Agreement number or Order number");
        case 14:
            return two_lines("[14] Datum Veze sa dokumentom ili Planirani Datum starta proizvodnje",
                             "[14] Document Link Date or Planned Production Start Date");
        case 15:
            return two_lines("[15] Rok isporuke je Ugovoreni datum isporuke kupcu",
                             "[15] The delivery date is the agreed delivery date to the customer");
        // Reached by column 16 and by a number outside the list; both get an empty message.
        default: return {};
    }
}

std::vector<dialogs::Column> order_columns(const std::shared_ptr<OrderRowSource>& source) {
    using dialogs::Column;
    // The closures hold the source weakly, so the columns do not keep it alive. Each one locks it
    // anew per cell and gives a blank text when it is gone.
    const std::weak_ptr<OrderRowSource> weak = source;
    // The field name is captured as a bare pointer, so it must outlive the columns; the string
    // literals passed below do.
    auto text_of = [weak](const char* field) {
        return [weak, field](int row) -> std::string {
            const auto s = weak.lock();
            return s ? s->value(row, field).text() : std::string();
        };
    };
    // A row of a list whose table an operation has closed (a deletion while
    // its wait box or network message is on the screen) reads as a blank text.
    auto date_of = [weak](const char* field) {
        return [weak, field](int row) -> std::string {
            const auto s = weak.lock();
            // An absent source gives an empty Value, whose kind is not Date, so both cases end in
            // the dotted blank. The kind is tested before date() is called.
            const xbase::Value v = s ? s->value(row, field) : xbase::Value();
            return list_date_text(v.kind() == xbase::Value::Kind::Date ? v.date() : xbase::empty_date());
        };
    };
    auto money_of = [weak](const char* field) {
        return [weak, field](int row) -> std::string {
            const auto s = weak.lock();
            const xbase::Value v = s ? s->value(row, field) : xbase::Value();
            // The rate is read from the session for each cell, not captured when the columns are
            // built. A value that is not a number leaves the cell empty, so it cannot be mistaken
            // for a zero amount.
            return v.kind() == xbase::Value::Kind::Number ? list_money_text(v.number(), session::session().kurs)
                                                          : std::string();
        };
    };
    const auto row_rule = [](int) { return ABOJAX(); };
    // The column needs a plain CellColors, so the missing value is turned into a default one here.
    const auto flag_rule = [](int) { return ABOJAY().value_or(dialogs::CellColors{}); };

    auto col = [](std::string heading, int width, std::function<std::string(int)> text,
                  std::function<dialogs::CellColors(int)> colors, dialogs::Align align = dialogs::Align::Left) {
        Column c;
        c.heading = std::move(heading);
        c.width = width;
        c.text = std::move(text);
        c.colors = std::move(colors);
        c.align = align;
        return c;
    };
    std::vector<Column> cols;
    cols.push_back(col("[1];Broj;dokumenta", 12, text_of("BRJ0_"), row_rule));
    cols.push_back(col("[2];Datum;dokumenta", 10, date_of("DAT0_"), row_rule));
    {
        Column flag = col("[O];;", 2,
                          [weak](int row) -> std::string {
                              const auto s = weak.lock();
                              if (!s) return {};
                              // Marlett draws "a" as a check mark; the screen's fonts have the mark itself.
                              const std::string mark = s->value(row, "FLAG_").text();
                              // The "a" is what SPISAK_OZNAKA_FLAG writes. Any other content is
                              // shown as it stands, and the added blank fills the column's width
                              // of 2.
                              return (mark == "a" ? std::string("\u2713") : mark) + " ";
                          },
                          flag_rule);
        flag.font = dialogs::font("14.Marlett");
        cols.push_back(std::move(flag));
    }
    cols.push_back(col("[4]  ;Kupac;šifra", 4, text_of("DOBS_"), row_rule));
    cols.push_back(col("[5];Kupac;naziv", 40, text_of("DOBN_"), row_rule));
    // On a narrow screen the name, the status and then the identity give up
    // the room the values need.
    cols.back().yields_width = true;
    cols.push_back(col("[6] izvedeno-derived; iz ove narudžbenice; from purchase order", 18,
                       [weak](int row) -> std::string {
                           const auto s = weak.lock();
                           // Cut to the column's width of 18, so a longer status loses its end.
                           return s ? text::left(STATUSI(s->value(row, "STAT_").text()), 18) : std::string();
                       },
                       row_rule));
    // Without its trailing blanks, so that a narrowed column cuts no blank.
    cols.push_back(col("[7] Status          ;    ove narudžbenice;    this purchase order", 25,
                       [weak](int row) -> std::string {
                           const auto s = weak.lock();
                           return s ? text::trim_right(s->value(row, "ZNAK_").text()) : std::string();
                       },
                       row_rule));
    // Must directly follow its push_back, since back() is whichever column was added last.
    cols.back().yields_width = true;
    cols.push_back(col("[8];Val;uta", 3,
                       [weak](int row) -> std::string {
                           const auto s = weak.lock();
                           if (!s) return {};
                           const std::string v = s->value(row, "RSD_").text();
                           // An order without a currency is shown as RSD; the record itself is not
                           // changed.
                           return text::is_blank(v) ? std::string("RSD") : v;
                       },
                       row_rule));
    // The four value columns are 18 wide because the picture in list_money_text is 18 characters
    // long; a longer picture needs wider columns here.
    cols.push_back(col("[9];Vrednost za kupca;Ugovorena", 18, money_of("PDV2_"), row_rule, dialogs::Align::Right));
    cols.push_back(col("[10];Vrednost za kupca;po cenovniku", 18, money_of("PDV1_"), row_rule, dialogs::Align::Right));
    cols.push_back(col("[11];Vrednost zaliha;po Cenovniku", 18, money_of("DKUP_"), row_rule, dialogs::Align::Right));
    cols.push_back(col("[12];Vrednost zaliha;Planska", 18, money_of("ZBIR_"), row_rule, dialogs::Align::Right));
    // From here on the columns get an empty colour function, so neither the blue rule nor the flag
    // rule applies to them.
    cols.push_back(col("[13]    ;Veza sa;dokumentom", 12, text_of("BRJ1_"), {}));
    cols.push_back(col("[14]  ;Datum;veze", 10, date_of("DAT1_"), {}));
    cols.push_back(col("[15];Rok;isporuke", 10, date_of("VAL1_"), {}));
    cols.push_back(col("UUID", 36, text_of("UUID_"), {}));
    cols.back().yields_width = true;
    cols.back().yields_to = 8;  // the identity's first group
    // The money columns state the rate the list is built in.
    for (std::size_t i = 0; i + 1 < cols.size(); ++i) cols[i].message = column_message(int(i) + 1, session::session().kurs);
    return cols;
}

}  // namespace orders
