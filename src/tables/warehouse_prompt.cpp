#include "tables/warehouse_prompt.h"

#include <cctype>

#include "maker/tolmirx.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/service_boxes.h"

namespace tables {

WarehouseChoice check_warehouse_code(const std::string& entry, const std::string& register_file) {
    WarehouseChoice out;
    if (!data_file_exists(register_file)) {
        out.result = WarehouseCheck::NoRegister;
        return out;
    }
    try {
        xbase::UseOptions o;
        o.restore_selection = true;
        xbase::UseResult r = xbase::use(data_path(register_file), "OB", o);
        if (!r) {
            out.result = WarehouseCheck::RegisterBusy;
            return out;
        }
        xbase::WorkArea& a = *r.area;
        for (a.go_top(); !a.eof(); a.skip()) {
            if (a.deleted() || text::trim(a.str("SIFRA_")) != entry) continue;
            if (text::trim(a.str("OZNAK_")) != "P1") {
                out.result = WarehouseCheck::NotFinishedGoods;
            } else {
                out.result = WarehouseCheck::Accepted;
                out.code = entry;
                out.name = text::trim_right(a.str("NAZIV1_"));
            }
            break;
        }
        r.area.close();
    } catch (const xbase::Error&) {
        out.result = WarehouseCheck::RegisterBusy;
    }
    return out;
}

std::string warehouse_proposal(const std::string& mag) {
    const std::string t = text::trim(mag);
    int value = 0;
    for (std::size_t i = 0; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && value < 100; ++i)
        value = value * 10 + (t[i] - '0');
    if (value > 99) value = 0;
    return std::string(1, char('0' + value / 10)) + char('0' + value % 10);
}

void SIFRA_MAGACINA_GOTOVIH_PROIZVODA(dialogs::Window* console) {
    const xbase::SelectionGuard keep;
    session::Session& s = session::session();
    const std::string proposal = warehouse_proposal(s.object.MAG);
    const std::string entry = text::trim(tolmirx::EUPIS0(proposal, "Šifra", "Magacin GP"));
    if (entry.empty()) {
        s.object.MAG = proposal;
        return;
    }
    const WarehouseChoice c = check_warehouse_code(entry);
    if (c.result == WarehouseCheck::NoRegister) {
        // Without the register nothing can be checked: the entry is taken as a
        // two-digit code and the name stays.
        s.object.MAG = warehouse_proposal(entry);
    } else if (c.result != WarehouseCheck::Accepted) {
        return boxes::warehouse_refused(c.result, entry);
    } else {
        s.object.MAG = c.code;
        s.object.MAG_NAZ = c.name;
    }
    s.UNBLOCKING = true;
    s.object.OBJEKATIME = s.object.MAG + " " + s.object.MAG_NAZ;
    if (console) console->refresh();
}

}  // namespace tables
