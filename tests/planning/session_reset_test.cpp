// The process-wide state of planning and of the shared document routines goes
// back with the session, so one reset starts a case clean.
#include <gtest/gtest.h>

#include "docs/requisitions/requisition_common.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "session/session.h"

namespace {

TEST(SessionReset, PutsBackPlanningAndTheDocumentRoutinesState) {
    planning::planning_state().RADNA_LISTA_PROIZVODA = "RL_01.DBF";
    planning::planning_state().TXT_VERDANA = "varijante";
    planning::reservation_session().yBRJ0 = "C01-0001";
    planning::reservation_session().xSTARI_PPUD = 4;
    docs::documents_state().Zsta_dok = "XT_01_T.DBF";
    docs::documents_state().izdaj = true;
    docs::documents_state().brojac = 7;

    session::reset_session();

    EXPECT_EQ(planning::planning_state().RADNA_LISTA_PROIZVODA, "");
    EXPECT_EQ(planning::planning_state().TXT_VERDANA, "");
    EXPECT_EQ(planning::reservation_session().yBRJ0, "");
    EXPECT_FALSE(planning::reservation_session().xSTARI_PPUD.has_value());
    EXPECT_EQ(docs::documents_state().Zsta_dok, "");
    EXPECT_FALSE(docs::documents_state().izdaj);
    EXPECT_EQ(docs::documents_state().brojac, 0);
}

}  // namespace
