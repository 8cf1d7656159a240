// The settings window's tree by keyboard on both Uis (the test Ui, and the Qt
// Ui driven by real key events): the page follows the node the arrow keys
// move to.
#include <gtest/gtest.h>

#include "platform/dialogs/keys.h"
#include "platform/os/ini.h"
#include "session/session.h"
#include "settings/settings_window.h"
#include "support/both_uis.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::special_key;
namespace vk = dialogs::vk;

template <class P>
class SettingsKeys : public testsupport::FoldersTest, public testsupport::OnBothUis<P> {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::session().REFERAT = "NARUDZBENICA KUPCA";
    }
};
TYPED_TEST_SUITE(SettingsKeys, testsupport::BothUis, testsupport::UiNames);

TYPED_TEST(SettingsKeys, ArrowKeysMoveTheSelectionAndThePageFollows) {
    auto& ui = this->ui();
    ui.window("KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA")
        .expect_focus("oTree")
        .expect_caption("oPanel2", "operacije")
        .key(special_key(vk::Down))
        .expect_caption("oPanel", "Devizni kurs")
        .key(special_key(vk::Down))
        .key(special_key(vk::Down))
        .expect_caption("oPanel", "Prikaz količina")
        .key(special_key(vk::Up))
        .expect_caption("oPanel", "Prikaz cena")
        .press("Exit");
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
    ui.expect_done();
}

// A code range field takes digits only: a sign typed into it is dropped, so
// the field shows the number that reaches the settings file.
TYPED_TEST(SettingsKeys, ACodeRangeFieldTakesDigitsOnly) {
    auto& ui = this->ui();
    ui.window("KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA")
        .select_node("oTree", "Šifre Robe")
        .expect_value("od_sifre_robe", "00000")
        .type("od_sifre_robe", "-5123")
        .expect_value("od_sifre_robe", "5123")
        .type("do_sifre_robe", "9x9")
        .expect_value("do_sifre_robe", "99")
        .press("Exit");
    settings::CFG_NARUDZBENICA();
    ui.expect_done();
    const std::string file = this->data_dir_ + "/VENTORIX.INI";
    EXPECT_EQ(os::ini_get(file, "RECEPTURA", "od_sifre_robe"), "05123");
    EXPECT_EQ(os::ini_get(file, "RECEPTURA", "do_sifre_robe"), "00099");
}

}  // namespace
