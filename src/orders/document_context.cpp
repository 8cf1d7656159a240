#include "orders/document_context.h"

#include "session/session.h"

namespace orders {

DocumentContext document_context(const session::Session& s) {
    return {s.REFERAT,       s.object.OTIP,   s.docs.Sta_dok,  s.docs.Sta_dokB,
            s.docs.Sta_dokL, s.docs.Sta_memo, s.docs.Sta_memoL, s.object.MAG};
}

}  // namespace orders
