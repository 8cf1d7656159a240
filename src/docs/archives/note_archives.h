#pragma once
// The archives of goods-issue notes (FS_/FT_ of a material warehouse, asked
// for first) and of goods-received notes (KS_/KT_ of the working object) over
// the archive window: preview and print of the marked note, its deletion with
// its lines and the index rebuild of its book, the searches by number and
// date, the help text.
#include <functional>
#include <optional>
#include <string>

#include "docs/archives/archive_deletion.h"
#include "docs/archives/archive_window.h"
#include "docs/requisitions/material_warehouse_check.h"
#include "ops/outcome.h"

namespace docs {

// The material warehouse of the prompt's answer ("3" is "03") in the objects
// register: refused with the box listing the material warehouses when the
// answer is not one; busy when the register cannot be read.
ops::Outcome chosen_material_warehouse(const std::string& answer, std::optional<MaterialWarehouse>& found);

// The tables of the goods-issue book of a material warehouse and of the
// goods-received book of the working object, with their index files.
ArchiveBook goods_issue_book(const std::string& warehouse);
ArchiveBook receipt_book(const std::string& mag);

// The archive windows (the rate divides the amount column when it is above 1).
ArchiveWindow goods_issue_archive(const std::string& warehouse, const std::string& name, double kurs);
ArchiveWindow receipt_archive(const std::string& mag, double kurs);

// The note at the selected work area's current record to the goods-issue or
// goods-received printout: the action ("PREGLED" previews, "STAMPA" prints)
// and the source ("ARHIVA IZDATNICA", "ARHIVA PRIJEMNICA") passed on. The
// selected work area is selected again.
void PRINT_IZDATNICA(const std::optional<std::string>& action, const std::string& source);
void PRINT_PRIJEMNICA(const std::optional<std::string>& action, const std::string& source);

// Asks for the material warehouse and runs its archive; after a deletion asks
// again. False when the answer is blank, is no material warehouse, its book
// is missing or the list cannot be opened.
bool ARHIVA_IZDATNICA();
// The goods-received notes of the working object, opened again after a deletion.
bool ARHIVA_PRIJEMNICA();

// The buttons' routines of each archive, on the window's list.
namespace issue_archive_routines {
bool OBRISI1(const std::string& warehouse, const ArchiveRecord& record, const std::function<void()>& close_list);
bool BROJ1(xbase::WorkArea& list, const std::string& warehouse);
bool DATUM1(xbase::WorkArea& list);
void HELP1();
}  // namespace issue_archive_routines

namespace receipt_archive_routines {
bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list);
bool BROJ1(xbase::WorkArea& list, const std::string& mag);
bool DATUM1(xbase::WorkArea& list);
void HELP1();
}  // namespace receipt_archive_routines

}  // namespace docs
