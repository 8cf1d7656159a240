#pragma once
// Whole-database operations over the eight families, in their fixed order, for
// the working object's code in MAG. Each passes its arguments unchanged to the
// families' routines and returns the seconds the run took; inside the service
// program a run that did all its work whole ends with the completion box
// (COMPLETED), a run that passed tables over or failed shows none (its caller
// names what was left, through a PassedOver). While a BusyTableReturns lives a
// busy table stops the run after the network message.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/workarea.h"

#include "tables/table_routines.h"

namespace tables {

// Each family's _DBF_CREATE.
double DATABAZE_PROIZVODNJA_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
// Each family's _DBF_UPDATE.
double DATABAZE_PROIZVODNJA_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
// Each family's _DBF_DELETE, inside the wait box.
double DATABAZE_PROIZVODNJA_DELETE();
// Each family's _INDEKSI but the production lists'; a family whose rebuild
// fails reports it and the next one runs.
double DATABAZE_PROIZVODNJA_NTX();
// Each family's _DBF_UPDATE with no file name, messages off, recreation on.
double DATABAZE_PROIZVODNJA_EMPTYNG();

// The console's explanation routines: explanation box A, B, C or D, then on
// Yes the operation, true; any other answer shows "OPERATION CANCELED", false,
// nothing changed. A destructive run (the delete, an update with the
// recreation switch, which has its own box saying that every record goes)
// asks the deletion permission and the confirmation code before its box. Each
// runs its operation with busy tables returning: a table another program
// holds gives the network message before anything is changed; tables passed
// over or files left meanwhile are named in a box afterwards.
bool DATABAZE_PROIZVODNJA_CREATE_HELP(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool DATABAZE_PROIZVODNJA_UPDATE_HELP(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
bool DATABAZE_PROIZVODNJA_DELETE_HELP();
bool DATABAZE_PROIZVODNJA_NTX_HELP();
// The console's Alt+Q: the empty operation behind the permission, the code and
// the emptying box, as the update with recreation.
bool DATABAZE_PROIZVODNJA_EMPTYNG_HELP();

// The completion box, only inside the service program (SEVRANT, letter case
// and extension aside); absent seconds count as empty text.
void COMPLETED(std::optional<double> seconds = std::nullopt);
// Whether a program's file name (folder, letter case and extension aside) is
// the database service program's, SEVRANT.
bool is_service_program(const std::string& file_name);
// Whether the running program is the database service program.
bool running_service_program();

// The tables that the operations run while a PassedOver lives passed over
// because another user or program held them (a re-index needs the table
// exclusively), each named once, in the order met. Collectors nest: a table
// passed over counts for every one alive.
class PassedOver {
public:
    PassedOver();
    ~PassedOver();
    PassedOver(const PassedOver&) = delete;
    PassedOver& operator=(const PassedOver&) = delete;

    const std::vector<std::string>& tables() const { return tables_; }

private:
    friend void note_passed_over(const std::string& file);
    std::vector<std::string> tables_;  // file names as the routines give them
    PassedOver* outer_;                // the collector alive before this one
};

// Tells every live collector that the routine passed over the table.
void note_passed_over(const std::string& file);

// Every table file (bare name) of the database of MAG: each family's tables,
// in the families' order.
std::vector<std::string> database_tables();

// While one lives, this program holds exclusively the tables it took, so that a
// whole-database operation run meanwhile changes nothing another user has open
// and no other user opens a table in between: the table routines and index
// rebuilds work through these opens instead of opening the tables again (a
// converted table is taken again in its new file, a table the run creates from
// its creation). Tables another user holds are not taken but named in busy();
// missing files are not named. One at a time; the recreation switch is not run
// under one (a table held cannot be created anew).
class HeldTables {
public:
    explicit HeldTables(const std::vector<std::string>& files);
    ~HeldTables();
    HeldTables(const HeldTables&) = delete;
    HeldTables& operator=(const HeldTables&) = delete;

    const std::vector<std::string>& busy() const { return busy_; }

private:
    friend xbase::WorkArea* held_table(const std::string& path);
    friend bool hold_again(const std::string& path);
    friend void hold_instead(const std::string& path, std::unique_ptr<xbase::WorkArea> area);
// While a hold lives: holds area (an exclusive open of the file now at path) in
// place of any open held of it.
void hold_instead(const std::string& path, std::unique_ptr<xbase::WorkArea> area);
    std::vector<std::pair<std::string, std::unique_ptr<xbase::WorkArea>>> held_;  // by path
    std::vector<std::string> busy_;  // bare names as given
};

// The live hold's open of the table at path (as data_path names it), or nullptr.
xbase::WorkArea* held_table(const std::string& path);
// While a hold lives: takes the table now at path (a new file was put in place,
// or one was created) in place of any open held of it; false when another user
// took it first. Without a hold: true, nothing taken.
bool hold_again(const std::string& path);
// While a hold lives: holds area (an exclusive open of the file now at path) in
// place of any open held of it.
void hold_instead(const std::string& path, std::unique_ptr<xbase::WorkArea> area);

}  // namespace tables
