#pragma once
// Closes a work area the routine opened when the scope ends, whatever way it
// ends; a failed write on close is not reported (the routines using it only
// read, or wrote under a lock that is already released).
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace docs {

class AreaCloser {
public:
    explicit AreaCloser(xbase::WorkArea* a) : a_(a) {}
    ~AreaCloser() { close(); }
    AreaCloser(const AreaCloser&) = delete;
    AreaCloser& operator=(const AreaCloser&) = delete;
    void close() {
        if (!a_) return;
        xbase::WorkArea* a = a_;
        a_ = nullptr;
        try {
            xbase::close_area(*a);
        } catch (const xbase::Error&) {
        }
    }

private:
    xbase::WorkArea* a_;  // the area to close, nullptr once closed
};

}  // namespace docs
