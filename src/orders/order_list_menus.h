#pragma once
// The menu bar of the order list window (eight menus), built into its element
// list. Part of the window's routine; its own file because of its size.
#include "orders/order_list.h"
#include "platform/dialogs/dialog.h"

namespace orders {

// Ids of the menu bar and its menus.
inline constexpr const char* kMenuBarId = "ooMenuBar";

// Adds the menu bar with its menus 1 to 7 and "Opcije". Entries whose operation
// is not built (an empty member of ops) are disabled. ops must outlive the
// window. Reads the language for menu 1 and, after menu 7, the product-variant
// setting; sets RE_START1 false.
void add_list_menus(dialogs::Dialog& dialog, const ListOperations& ops);

// The text of the box of "Upravljanje bazom podataka" (lines ended by CR).
std::string database_management_text();

}  // namespace orders
