#pragma once
// The fields of an object's article register (OS_ + object code + .DBF) that
// this system reads and, for stock and prices, writes. The register belongs to
// the package's article programs; the demo firm and the tests lay one out with
// this layout.
#include "platform/xbase/field.h"

namespace docs {

xbase::Structure article_register_layout();

}  // namespace docs
