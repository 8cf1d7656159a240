#pragma once
// The report manager of the extended base library: a report template laid out
// over open tables, previewed, designed, printed or exported. Callers make one
// object per report and send it, in this order, SetVisualActions,
// SetWorkArea, LoadFromFile, then ShowReport, DesignReport or a print
// (PrintOptions.SetShowDialog, PrepareReport, Print), and last ClearDataSets
// and DestroyFR. Each call returns when its window or dialog is closed.
//
// The template's expressions see the program's named values
// (report::named_values()) and the bound tables as datasets. Without a loaded
// template the report lists every field of the first bound dataset; the
// designer saves such a report under the name LoadFromFile was given.
#include <optional>
#include <string>
#include <vector>

#include "platform/report/fr_engine.h"
#include "platform/report/fr_output.h"
#include "platform/report/fr_template.h"

namespace tolmirx {

class FRREPORTMANAGER {
public:
    class Options {
    public:
        // Sets whether Print shows the print dialog; returns the former setting.
        bool SetShowDialog(bool show);
        bool show_dialog() const { return show_dialog_; }

    private:
        bool show_dialog_ = false;
    };

    // The object the last call of the constructor made is the current one
    // (the export library works on it) until DestroyFR or its end.
    FRREPORTMANAGER();
    ~FRREPORTMANAGER();
    FRREPORTMANAGER(const FRREPORTMANAGER&) = delete;
    FRREPORTMANAGER& operator=(const FRREPORTMANAGER&) = delete;

    Options PrintOptions;

    // What the preview offers besides viewing: 0 nothing, 1 printing,
    // 2 (the callers' choice) printing and saving as PDF or spreadsheet.
    void SetVisualActions(int mode);
    // Binds the table open in the work area (its number) to the dataset name
    // the template uses. False when no table is open there.
    bool SetWorkArea(const std::string& dataset, int work_area);
    // Reads the template; false (and no template) when it is missing or not a
    // template, the reason kept in last_error().
    bool LoadFromFile(const std::string& path);
    // Prepares and previews the report; returns when the preview is closed.
    void ShowReport();
    // Opens the template in the designer; returns when the designer is closed.
    // The designer saves under the LoadFromFile name (none given: a message
    // and no designer); a saved template is the one used from then on.
    void DesignReport();
    // Reads the bound tables and lays the report out; false when nothing can
    // be laid out (message shown).
    bool PrepareReport();
    // Prints the prepared report (preparing it first when needed); the print
    // dialog is shown when PrintOptions says so. The argument is kept for the
    // callers and changes nothing.
    bool Print(bool show_progress = true);
    // Forgets the bound tables and the prepared report.
    void ClearDataSets();
    // Ends the object's use: after it no call does anything and the object is
    // no longer the current one.
    void DestroyFR();

    // The prepared report (after PrepareReport, ShowReport or an export).
    const report::fr::PreparedReport* prepared() const;
    bool prepare_if_needed();
    int visual_actions() const { return visual_actions_; }
    const std::string& template_path() const { return template_path_; }
    bool has_template() const { return loaded_.has_value(); }
    const std::string& last_error() const { return last_error_; }
    // The language of the object's messages and of the preview (by default
    // the Ui's when the object is made).
    void set_english(bool english) { english_ = english; }
    bool english() const { return english_; }

private:
    struct Binding {
        std::string dataset;
        int work_area = 0;
    };
    // The bound tables read now, in binding order; a table that cannot be read
    // is reported and left out.
    std::vector<report::fr::DataSet> read_datasets();
    // Lays the template out over the datasets; the problems (and the notes
    // before them) are shown in one box.
    report::fr::PreparedReport lay_out(const report::fr::Template& report,
                                       const std::vector<report::fr::DataSet>& datasets,
                                       std::vector<std::string> notes = {}) const;
    report::fr::PreviewOptions preview_options() const;
    // The text in the language of the object's messages.
    std::string say(const std::string& serbian, const std::string& english) const;

    bool destroyed_ = false;
    bool english_ = false;
    int visual_actions_ = 0;
    std::vector<Binding> bindings_;
    std::string template_path_;
    std::optional<report::fr::Template> loaded_;
    std::optional<report::fr::PreparedReport> prepared_;
    std::string last_error_;
};

// The report manager made last and not yet destroyed; nullptr when none.
FRREPORTMANAGER* current_report_manager();

// The records of the table open in the work area (its number), in its
// controlling order and under its filter, as a dataset of that name; the work
// area's selection and position are left as they were. nullopt when no table
// is open there.
std::optional<report::fr::DataSet> dataset_from_work_area(const std::string& name, int work_area);

}  // namespace tolmirx
