#include "orders/document_context.h"

#include "session/session.h"

namespace orders {

DocumentContext document_context(const session::Session& s) {
    return {s.REFERAT, s.OTIP, s.Sta_dok, s.Sta_dokB, s.Sta_dokL, s.Sta_memo, s.Sta_memoL};
}

}  // namespace orders
