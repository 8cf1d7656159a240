#pragma once
// The firm-objects check at start: the register must exist and hold a material
// warehouse (M1), a production plant (PJ) and a finished-goods warehouse (P1).
namespace startup {

// Shows the box of the first failure ("NEMA PROIZVODNIH OBJEKATA", or the box
// of the first missing kind in the order M1, PJ, P1) and returns false: the
// program must end now. Otherwise declares inif and ON_varijanta_proizvoda
// (writing "NE" when the key is empty) and returns true.
bool _1_GLAVNA_KONTROLA();

}  // namespace startup
