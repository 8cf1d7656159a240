#pragma once
// The keyboard buffer of the running windows.

namespace orders {

// Drops the keys pressed but not yet handled (type-ahead), as the list does
// after operations whose own windows took the keyboard.
void drop_typeahead();

}  // namespace orders
