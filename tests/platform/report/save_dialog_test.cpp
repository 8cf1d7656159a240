#include "platform/report/save_dialog.h"

#include <gtest/gtest.h>

namespace {

// The proposed file name comes from the document's title, not from the
// temporary file it was printed into.
TEST(SaveDialog, TheFileNameIsMadeFromTheDocumentsTitle) {
    struct Case {
        const char* title;
        const char* stem;
    } const cases[] = {
        {"NARUDŽBENICA C01-0001", "NARUDŽBENICA_C01-0001"},
        {"  Rezervacija: C01/0001  ", "Rezervacija_C01_0001"},
        {"LISTA_MATERIJALA 7", "LISTA_MATERIJALA_7"},
        {" / : ", "T13839_17"},
        {"", "T13839_17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::file_stem(c.title, QStringLiteral("T13839_17")).toStdString(), c.stem) << c.title;
    }
}

}  // namespace
