#pragma once
// The archives of the lists of materials to reserve (1S_/1T_<MAG>) and to
// order (2S_/2T_<MAG>) over the archive window: preview and print through
// the list report, deletion with the list's lines, the reservation buttons
// (the order list's two buttons change nothing), the searches on F2 and F3,
// the help text. A reservation list whose records the shared reserved-articles
// list holds is not deleted until its reservation is cancelled.
#include <functional>
#include <string>

#include "docs/archives/archive_deletion.h"
#include "docs/archives/archive_window.h"
#include "ops/outcome.h"

namespace docs {

ArchiveBook reservation_list_book(const std::string& mag);
ArchiveBook order_list_book(const std::string& mag);

ArchiveWindow reservation_list_archive(const std::string& mag, double kurs);
ArchiveWindow order_list_archive(const std::string& mag, double kurs);

// Deletes the reservation list, refused while the shared list (held shared
// through the deletion) holds its records.
ops::Outcome delete_reservation_list(const std::string& mag, const ArchiveRecord& record);

bool ARHIVA_REZERVACIJA();
bool ARHIVA_PORUDZBINA();

namespace reservation_list_archive_routines {
bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list);
bool BROJ1(xbase::WorkArea& list, const std::string& mag);
bool DATUM1(xbase::WorkArea& list);
void HELP1();
}  // namespace reservation_list_archive_routines

namespace order_list_archive_routines {
bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list);
bool BROJ1(xbase::WorkArea& list, const std::string& mag);
bool DATUM1(xbase::WorkArea& list);
void HELP1();
}  // namespace order_list_archive_routines

}  // namespace docs
