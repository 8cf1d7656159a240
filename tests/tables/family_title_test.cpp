// The table-family windows drawn by the Qt Ui (offscreen): each is wide
// enough for its title bar to show the whole title.
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "session/session.h"
#include "support/render_ui.h"
#include "tables/family_windows.h"

namespace {

using FamilyWindows = svctest::ServiceTest;

TEST_F(FamilyWindows, EveryFamilyWindowShowsItsWholeTitle) {
    session::session().object.MAG = "01";
    struct Member {
        void (*open)();
        const char* title;
    } members[] = {
        {tables::C___RECEPTURA, "DATABAZA RECEPTURA"},     {tables::C___NALOG, "DATABAZA NALOG"},
        {tables::C___TREBOVANJE, "DATABAZA TREBOVANJE"},   {tables::C___PRODAJA, "DATABAZA MALOPRODAJA"},
        {tables::C___PRIJEMNICA, "DATABAZA PRIJEMNICA"},   {tables::C___IZDATNICA, "DATABAZA IZDATNICA"},
        {tables::C___LISTE, "DATABAZA LISTE"},             {tables::C___NARUDZBENICA, "DATABAZA NARUDŽBENICA"},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.title);
        testsupport::RenderUi family([&m](dialogs::QtWindow& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), m.title);
            EXPECT_TRUE(testsupport::title_shown_whole(&w)) << "a title bar " << w.frameGeometry().width()
                                                            << " pixels wide cuts the title";
        });
        dialogs::ScopedUi scoped(family);
        m.open();
        EXPECT_EQ(family.windows_, 1);
    }
}

}  // namespace
