#pragma once
// Edit permissions of the protected item fields, read from FS.CFG of the
// program folder (the settings layer's reader).
namespace orders {

// Sets the nine permission flags of the session: prikaz_koli and prikaz_rabd
// true, the seven keyed ones true exactly when FS.CFG holds "key=1".
void PRIKAZ_DOZVOLA();

}  // namespace orders
