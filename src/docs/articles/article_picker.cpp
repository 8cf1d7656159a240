/*
 * Starts the article program with the argument "A" and returns the launcher's answer unchanged.
 */
#include "docs/articles/article_picker.h"

#include "maker/tolmir.h"

namespace docs {

bool __SIFARNIK_ARTIKALA() { return tolmir::START_EXE_PROGRAMA(kArticleProgram, "A", "Spisak artikala"); }

}  // namespace docs
