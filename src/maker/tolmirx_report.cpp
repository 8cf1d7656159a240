/*
 * Turns bound work areas and an optional template into laid-out reports that can be previewed,
 * printed or designed. Binding a table or loading a template drops the current layout. Preparing
 * reads the bound tables into datasets, lays them out with the named values and the current time,
 * and keeps the result for the presenter. Failures along the way are shown to the user as messages
 * in Serbian or English. Once a manager is destroyed through DestroyFR, these operations return
 * without doing anything.
 */
#include "maker/tolmirx_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <utility>

#include "maker/tolmir.h"
#include "maker/tolmirx_designer.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/report/named_values.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace tolmirx {
namespace fr = report::fr;

namespace {

// The live report managers, the newest last.
std::vector<FRREPORTMANAGER*>& live_managers() {
    // Holds plain pointers and owns nothing, so a manager has to take itself out through forget()
    // before its memory goes away.
    static std::vector<FRREPORTMANAGER*> managers;
    return managers;
}

void forget(FRREPORTMANAGER* manager) {
    auto& live = live_managers();
    // Erasing a pointer that is not in the list changes nothing, so DestroyFR followed by the
    // destructor is harmless.
    live.erase(std::remove(live.begin(), live.end(), manager), live.end());
}

// Puts the area back on the record it stood on (or past the end) when the
// reading is over, whatever happens in between.
class PositionGuard {
public:
    explicit PositionGuard(xbase::WorkArea& area) : area_(area), recno_(area.recno()), eof_(area.eof()) {}
    ~PositionGuard() {
        try {
            // Past the end there is no record to return to, so the position is rebuilt as one
            // beyond the last: with 10 records, go_to(11). An exception must not leave a
            // destructor, hence the catch.
            area_.go_to(eof_ ? area_.reccount() + 1 : recno_);
        } catch (const std::exception&) {
            // A failed write while moving back was already thrown to the reader.
        }
    }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    xbase::WorkArea& area_;
    std::uint32_t recno_;
    bool eof_;
};

// Maps a table value to the variant the report engine works with. Only fields of type 'C' lose
// their trailing spaces, so "AB   " becomes "AB" while spaces ending a memo stay.
fr::Value report_value(const xbase::FieldDef& field, const xbase::Value& value) {
    switch (value.kind()) {
    case xbase::Value::Kind::Text:
        // Character fields come padded to their width; memos as written.
        return fr::Value(std::in_place_type<std::string>,
                         field.type == 'C' ? text::trim_right(value.text()) : value.text());
    case xbase::Value::Kind::Number:
        return fr::Value(std::in_place_type<double>, value.number());
    case xbase::Value::Kind::Date: {
        const xbase::Date d = value.date();
        // An invalid date stays a date, but a default-constructed one, so the column keeps one
        // value type.
        if (!d.ok()) return fr::Value(std::in_place_type<fr::DateValue>);
        return fr::Value(std::in_place_type<fr::DateValue>,
                         fr::DateValue{int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))});
    }
    case xbase::Value::Kind::Logical:
        return fr::Value(std::in_place_type<bool>, value.logical());
    }
    return {};
}

fr::PrepareOptions now_options() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    fr::PrepareOptions o;
    // std::tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 gives January
    // 2025.
    o.today = fr::DateValue{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    o.time_of_day = clock;
    return o;
}

std::string file_name_of(const std::string& path) {
    return std::filesystem::path(os::resolve_path(path)).filename().string();
}

}  // namespace

// ---- Options ----

bool FRREPORTMANAGER::Options::SetShowDialog(bool show) {
    // Returns the previous setting, which lets a caller restore it later.
    return std::exchange(show_dialog_, show);
}

// ---- The object ----

FRREPORTMANAGER::FRREPORTMANAGER() : english_(dialogs::language() == dialogs::Language::English) {
    live_managers().push_back(this);
}

FRREPORTMANAGER::~FRREPORTMANAGER() { forget(this); }

// The newest manager still alive wins. With A and then B created, this gives B; after B is
// destroyed it gives A again, and null once both are gone.
FRREPORTMANAGER* current_report_manager() {
    const auto& live = live_managers();
    return live.empty() ? nullptr : live.back();
}

std::string FRREPORTMANAGER::say(const std::string& serbian, const std::string& english) const {
    return english_ ? english : serbian;
}

void FRREPORTMANAGER::SetVisualActions(int mode) {
    if (destroyed_) return;
    // Values outside the range are pulled to its ends, so 5 acts as 2 and -1 as 0.
    // preview_options() reads the levels cumulatively: 1 allows printing, 2 printing and export.
    visual_actions_ = std::clamp(mode, 0, 2);
}

bool FRREPORTMANAGER::SetWorkArea(const std::string& dataset, int work_area) {
    if (destroyed_ || work_area <= 0 || xbase::area(work_area) == nullptr) return false;
    prepared_.reset();
    for (Binding& b : bindings_) {
        // Names match without regard to case. Binding a known name again replaces its area but
        // keeps its place in the list, which matters because the first readable table feeds the
        // default field list.
        if (text::iequals(b.dataset, dataset)) {
            b.work_area = work_area;
            return true;
        }
    }
    bindings_.push_back({dataset, work_area});
    return true;
}

bool FRREPORTMANAGER::LoadFromFile(const std::string& path) {
    if (destroyed_) return false;
    template_path_ = path;  // the designer saves here even when nothing could be read
    prepared_.reset();
    fr::Load load = fr::load_template(path);
    if (!load.report) {
        loaded_.reset();
        // Never left empty after a failure: without an error text from the loader, the path itself
        // stands in, and later messages show it.
        last_error_ = load.error.empty() ? path : load.error;
        return false;
    }
    loaded_ = std::move(*load.report);
    last_error_.clear();
    return true;
}

// Reads the tables in binding order. One that throws is reported and left out, and one whose area
// is no longer open is left out silently, so the result can be shorter than the bindings or empty.
std::vector<fr::DataSet> FRREPORTMANAGER::read_datasets() {
    std::vector<fr::DataSet> datasets;
    for (const Binding& b : bindings_) {
        try {
            if (auto d = dataset_from_work_area(b.dataset, b.work_area)) datasets.push_back(std::move(*d));
        } catch (const std::exception& e) {
            tolmir::C_GRESKA(say("Tabela izveštaja se ne može pročitati:", "The report's table cannot be read:") +
                                 "\r" + b.dataset + "\r" + dialogs::failure_text(e),
                             say("Izveštaj", "Report"));
        }
    }
    return datasets;
}

// Lays out any template, not just the loaded one, and leaves prepared_ alone, so the designer can
// preview unsaved edits through it.
fr::PreparedReport FRREPORTMANAGER::lay_out(const fr::Template& report, const std::vector<fr::DataSet>& datasets,
                                            std::vector<std::string> notes) const {
    fr::PreparedReport prepared = fr::prepare(
        report, datasets, [](const std::string& name) { return report::named_values().find(name); },
        now_options());
    if (prepared.title.empty()) {
        prepared.title = template_path_.empty() ? say("Izveštaj", "Report") : file_name_of(template_path_);
    }
    // The caller's notes come first, then the engine's problems, all in a single message with one
    // per line. They do not stop the report: the layout is returned either way.
    notes.insert(notes.end(), prepared.problems.begin(), prepared.problems.end());
    if (!notes.empty()) {
        std::string lines;
        for (const std::string& n : notes) lines += (lines.empty() ? "" : "\r") + n;
        tolmir::C_GRESKA(lines, say("Izveštaj", "Report"));
    }
    return prepared;
}

fr::PreviewOptions FRREPORTMANAGER::preview_options() const {
    fr::PreviewOptions o;
    o.english = english_;
    o.can_print = visual_actions_ >= 1;
    o.can_export = visual_actions_ >= 2;
    return o;
}

bool FRREPORTMANAGER::PrepareReport() {
    if (destroyed_) return false;
    prepared_.reset();
    if (bindings_.empty()) {
        tolmir::C_GRESKA(say("Izveštaju nije dodeljena nijedna tabela.", "No table is bound to the report."),
                         say("Izveštaj", "Report"));
        return false;
    }
    const std::vector<fr::DataSet> datasets = read_datasets();
    // With a template, the layout goes ahead even if no table could be read.
    if (loaded_) {
        prepared_ = lay_out(*loaded_, datasets);
        return true;
    }
    // Without a template the user still sees the data: every field of the
    // first table as a plain list.
    if (datasets.empty()) {
        tolmir::C_GRESKA(say("Nema podataka za izveštaj.", "There is no data for the report."),
                         say("Izveštaj", "Report"));
        return false;
    }
    std::vector<std::string> notes;
    // A path naming no existing file passes without a note. Only a file that exists but did not
    // load is mentioned, with the reason kept by LoadFromFile.
    if (!template_path_.empty() && os::file_exists(template_path_)) {
        notes.push_back(say("Šablon izveštaja nije pročitan: ", "The report template was not read: ") + last_error_);
    }
    prepared_ = lay_out(fr::new_template(datasets.front().name, datasets.front().fields), datasets, std::move(notes));
    return true;
}

// Reuses an existing layout, so printing after a preview prints the same rows the user saw, even
// if the tables changed since.
bool FRREPORTMANAGER::prepare_if_needed() {
    if (destroyed_) return false;
    return prepared_ || PrepareReport();
}

const fr::PreparedReport* FRREPORTMANAGER::prepared() const { return prepared_ ? &*prepared_ : nullptr; }

void FRREPORTMANAGER::ShowReport() {
    // The tables are read at show time, so the preview shows them as they are now.
    if (!PrepareReport()) return;
    fr::presenter().preview(*prepared_, preview_options());
}

bool FRREPORTMANAGER::Print(bool /*show_progress*/) {
    if (!prepare_if_needed()) return false;
    const fr::PrintOutcome outcome = fr::presenter().print(*prepared_, PrintOptions.show_dialog(), english_);
    if (outcome == fr::PrintOutcome::failed) {
        tolmir::C_GRESKA(say("Štampanje nije uspelo.", "Printing failed."), say("Štampa", "Print"));
    }
    // Only a finished print counts as true. Any other outcome gives false, but the error message
    // is reserved for an actual failure.
    return outcome == fr::PrintOutcome::printed;
}

void FRREPORTMANAGER::DesignReport() {
    if (destroyed_) return;
    if (template_path_.empty()) {
        tolmir::C_GRESKA(say("Nije zadat fajl izveštaja, nema gde da se sačuva.",
                             "No report file was given, there is nowhere to save."),
                         say("Dizajn izveštaja", "Report design"));
        return;
    }
    if (!loaded_ && os::file_exists(template_path_)) {
        // A template the program cannot read is not replaced by a field list.
        tolmir::C_GRESKA(last_error_, say("Dizajn izveštaja", "Report design"));
        return;
    }
    std::vector<fr::DataSet> datasets = read_datasets();
    fr::Template edited;
    if (loaded_) {
        // The designer works on a copy, so closing it without saving leaves the loaded template as
        // it was.
        edited = *loaded_;
    } else if (!datasets.empty()) {
        edited = fr::new_template(datasets.front().name, datasets.front().fields);
    } else {
        tolmir::C_GRESKA(say("Izveštaju nije dodeljena nijedna tabela.", "No table is bound to the report."),
                         say("Dizajn izveštaja", "Report design"));
        return;
    }
    DesignSession session{edited, template_path_, datasets, report::named_values().names(), {}, english_};
    // Assigned after the session is built because the lambda refers to it. It holds references to
    // this call's locals and must not be kept beyond it. The rows were read once before the
    // designer opened, so each preview in it shows the same data.
    session.preview = [this, &session](const fr::Template& shown) {
        const fr::PreparedReport p = lay_out(shown, session.datasets);
        fr::presenter().preview(p, preview_options());
    };
    if (!design_report(session)) return;
    // The saved file is the template from now on (what was left unsaved is not).
    prepared_.reset();
    fr::Load saved = fr::load_template(template_path_);
    if (saved.report) {
        loaded_ = std::move(*saved.report);
        last_error_.clear();
    } else {
        loaded_ = std::move(edited);
    }
}

void FRREPORTMANAGER::ClearDataSets() {
    if (destroyed_) return;
    bindings_.clear();
    prepared_.reset();
}

void FRREPORTMANAGER::DestroyFR() {
    if (destroyed_) return;
    destroyed_ = true;
    // From here on current_report_manager() no longer returns this object, though the object
    // itself still exists.
    forget(this);
    bindings_.clear();
    prepared_.reset();
    loaded_.reset();
}

// ---- Tables as datasets ----

std::optional<fr::DataSet> dataset_from_work_area(const std::string& name, int work_area) {
    xbase::WorkArea* area = work_area > 0 ? xbase::area(work_area) : nullptr;
    if (area == nullptr) return std::nullopt;
    // A filter may look at the selected area, so the table is selected while it is read.
    xbase::SelectionGuard keep_selection;
    xbase::select(work_area);
    // Declared after the selection guard and therefore destroyed first: the record position is put
    // back while this table is still the selected one.
    PositionGuard keep_position(*area);

    fr::DataSet d;
    d.name = name;
    const xbase::Structure& fields = area->structure();
    for (const xbase::FieldDef& f : fields) d.fields.push_back(f.name);
    for (area->go_top(); !area->eof(); area->skip(1)) {
        std::vector<fr::Value> row;
        row.reserve(fields.size());
        // Values are pushed in structure order, so row[i] belongs to d.fields[i]. An empty table
        // still gives a dataset, with its field names and no rows.
        for (std::size_t i = 0; i < fields.size(); ++i) row.push_back(report_value(fields[i], area->get(int(i))));
        d.rows.push_back(std::move(row));
    }
    return d;
}

}  // namespace tolmirx
