#include "ops/outcome.h"

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"

namespace ops {

Outcome Outcome::done(std::string message, std::string title, std::string style) {
    return {Kind::Done, std::move(message), std::move(title), std::move(style)};
}

Outcome Outcome::busy(std::string table) { return {Kind::Busy, std::move(table), {}, {}}; }

Outcome Outcome::refused(std::string message, std::string title, std::string style) {
    return {Kind::Refused, std::move(message), std::move(title), std::move(style)};
}

Outcome Outcome::failed(std::string message, std::string title, std::string style) {
    return {Kind::Failed, std::move(message), std::move(title), std::move(style)};
}

Outcome Outcome::of(const xbase::SetResult& unopened) {
    // No right to write or a read-only disk is no other user's doing.
    if (std::string why = dialogs::open_refusal_text(unopened.status, unopened.path); !why.empty())
        return failed(why);
    return busy(unopened.name);
}

bool show(const Outcome& o) {
    switch (o.kind()) {
    case Outcome::Kind::Busy:
        tolmir::S_NET(o.message());
        break;
    case Outcome::Kind::Refused:
    case Outcome::Kind::Failed:
        if (!o.message().empty()) tolmir::C__GRESKA(o.message(), o.title(), 0, o.style());
        break;
    case Outcome::Kind::Done:
        if (!o.message().empty()) tolmir::C__PORUKA(o.message(), o.title(), 0, o.style());
        break;
    }
    return o.ok();
}

}  // namespace ops
