/*
 * Forwards the item form's permission read to the document lists' settings reader.
 */
#include "orders/item_permissions.h"

#include "docs/lists/edit_permissions.h"

namespace orders {

void PRIKAZ_DOZVOLA() { docs::read_edit_permissions(); }

}  // namespace orders
