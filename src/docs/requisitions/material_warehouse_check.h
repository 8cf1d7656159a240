#pragma once
// Whether a code names a materials warehouse of the firm: an object of the
// objects register SP_OB.DBF whose type (OZNAK_) begins with "M".
#include <optional>
#include <string>
#include <vector>

#include "ops/outcome.h"
#include "platform/xbase/workarea.h"

namespace docs {

// A materials warehouse of the register: SIFRA_, NAZIV1_, OZNAK_, PRG_CEN_ as stored.
struct MaterialWarehouse {
    std::string SIFRA_, NAZIV1_, OZNAK_, PRG_CEN_;
};

// The first materials warehouse in file order whose code equals the code
// exactly; refused with the box listing every materials warehouse when there
// is none.
ops::Outcome check_material_warehouse(xbase::WorkArea& register_, const std::string& code,
                                      std::optional<MaterialWarehouse>& found);

// The warehouse's four values, or an empty list after the box (a wrong code)
// or the network message (the register cannot be opened).
std::vector<std::string> PROVERI_OBJEKAT_MAGACINA_MATERIJALA(const std::string& MMAT);

}  // namespace docs
