#pragma once
// The document kind whose rules the shared document routines single out.
namespace docs {

// The customer order's kind name, as REFERAT holds it.
inline constexpr const char* kKindNarudzbenica = "NARUDZBENICA KUPCA";

}  // namespace docs
