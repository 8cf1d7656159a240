#pragma once
// The maker's article library as the article code list calls it.
namespace ventorixa {

// Shows the stock of the selected area's current article (code, name, ZALI_
// and unit); the selected area is the same afterwards.
void STANJE_ZALIHA();

}  // namespace ventorixa
