#include "settings/settings_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/dialogs/test_ui.h"
#include "platform/os/files.h"
#include "platform/os/ini.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "settings/explanation_pages.h"
#include "settings/logo_page.h"
#include "settings/option_pages.h"
#include "settings/web_link.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::BoxKind;
using dialogs::TestWindow;

const char* const kTitle = "KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA";

class SettingsWindowTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::session().REFERAT = "NARUDZBENICA KUPCA";
    }
    void TearDown() override {
        settings::set_web_opener({});
        ui_.expect_done();
        FoldersTest::TearDown();
    }
    std::string data_ini() const { return data_dir_ + "/VENTORIX.INI"; }
    std::string program_ini() const { return program_dir_ + "/VENTORIX.INI"; }
    std::optional<std::string> data_key(const std::string& section, const std::string& key) const {
        return os::ini_get(data_ini(), section, key);
    }
    std::optional<std::string> program_key(const std::string& section, const std::string& key) const {
        return os::ini_get(program_ini(), section, key);
    }
    std::string file_or_none(const std::string& path) const { return os::read_file(path).value_or("<none>"); }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(SettingsWindowTest, OpensExpandedWithTheTreeFocusedAndReturnsFalseWithoutASelection) {
    ui_.window(kTitle)
        .expect_caption("oPanel2", "operacije")
        .expect_focus("oTree")
        .inspect([](TestWindow& w) {
            ASSERT_NE(w.find("KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA"), nullptr);  // the title line
            const auto* tree = w.find("oTree");
            ASSERT_NE(tree, nullptr);
            ASSERT_EQ(tree->nodes.size(), 2u);
            EXPECT_EQ(tree->nodes[0].caption, "Dokument");
            EXPECT_EQ(tree->nodes[1].children[0].children[1].number, "212");
        })
        .press("OK");
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
    EXPECT_EQ(session::session().date_format, "dd.mm.yyyy");
}

// Every node of the tree: its page, the page's frame caption and help text, the
// help colour and the restart flag it leaves.
TEST_F(SettingsWindowTest, EveryNodeBuildsItsPageAndLeavesItsRestartFlag) {
    struct Node {
        const char* caption;
        bool restart;
        std::string frame;
        const char* help;  // a line of the page's help text
        bool red;
    };
    const Node nodes[] = {
        {"Dokument", false, "Dokument", "Dokument NARUDŽBENICA KUPCA", false},
        {"Devizni kurs", true, "Devizni kurs", "Devizni kurs se može podesiti od strane korisnika programa", false},
        {"Prikaz cena", false, "Prikaz cena", "Opcija [ Ne prikazuj cene ] daje sledeći rezultat:", false},
        {"Prikaz količina", false, "Prikaz količina", "Opcija [ Prikazuj naručenu količinu ] daje sledeći rezultat:", false},
        {"Tip štampe", true, "Tip štampe", "Opcija [ Štampa se FR obrazac Dokumenta ] daje sledeći rezultat:", false},
        {"Štampa opisa artikla", false, "Štampa opisa artikla", "Opcija [ Štampa se opis artikla ] daje sledeći rezultat:", false},
        {"Artikli", false, text::pad_right("Artikli", 30), "Artikli su Roba, Materijal, Proizvodi i Usluge.", false},
        {"Proizvodi", false, text::pad_right("Proizvodi", 30), "Proizvodi su artikli koji se nalaze na zalihama magacina", false},
        {"Šifre Proizvoda", true, "Šifre Proizvoda", "jedinstveni je kôd pomoću koga možete identifikovati svaki", true},
        {"Varijante Proizvoda", true, "Varijante Proizvoda", "RAD SA VIŠE VARIJANTI JEDNOG PROIZVODA", true},
        {"Materijal", false, text::pad_right("Materijal", 30), "Materijali, Repromaterijali i Sirovine su artikli koji", false},
        {"Šifre Materijala", true, "Šifre Materijala", "jedinstveni je kôd pomoću koga možete identifikovati svaki", true},
        {"Cena Zaliha Materijala", true, "Cena Zaliha Materijala", "Repromaterijal, Sirovine, Materijal i Potrošni materijal", true},
        {"Roba", false, text::pad_right("Roba", 30), "Robe su artikli koji se nalaze na zalihama magacina", false},
        {"Šifre Robe", true, "Šifre Robe", "jedinstveni je kôd pomoću koga možete identifikovati svaki", true},
        {"Usluge", false, text::pad_right("Usluge", 30), "Usluge su artikli koji se nalaze na spisku artikala", false},
        {"Šifre Usluga", true, "Šifre Usluga", "jedinstveni je kôd pomoću koga možete identifikovati svaki", true},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.caption);
        ui_.window(kTitle)
            .select_node("oTree", n.caption)
            .inspect([&n](TestWindow& w) {
                const auto* frame = w.find("oPanel");
                ASSERT_NE(frame, nullptr);
                EXPECT_EQ(frame->caption(), n.frame);
                EXPECT_EQ(frame->parent, "oPanel2");
                const auto size = w.element_size("oPanel2");
                EXPECT_EQ(w.element_size("oPanel").width, size.width);
                EXPECT_EQ(w.element_size("oPanel").height, size.height);
                const auto* help = w.find("help");
                ASSERT_NE(help, nullptr);
                EXPECT_NE(("\r\n" + help->caption()).find("\r\n" + std::string(n.help) + "\r\n"), std::string::npos)
                    << help->caption();
                EXPECT_EQ(help->fg.has_value(), n.red);
                if (n.red) {
                    EXPECT_EQ(*help->fg, dialogs::rgb(128, 0, 0));
                }
                EXPECT_EQ(help->font->face, "Archivo Narrow");
                EXPECT_EQ(help->font->size, 11);
            })
            .expect_focus("oTree")
            .press("Exit");
        EXPECT_EQ(settings::CFG_NARUDZBENICA(), n.restart);
    }
    // Help texts that the checks above take from the pages themselves.
    const std::string kurs = settings::devizni_kurs_help();
    EXPECT_EQ(kurs.substr(0, 2), "\r\n");
    EXPECT_NE(kurs.find("\r\n   RSD/118\r\n"), std::string::npos);
    EXPECT_EQ(std::count(kurs.begin(), kurs.end(), '\n'), 22);
    EXPECT_EQ(settings::artikli_help("Tip štampe"), "");
}

TEST_F(SettingsWindowTest, RestartFlagIsThatOfTheLastPageNotAnAccumulation) {
    ui_.window(kTitle).select_node("oTree", "Šifre Robe").press("OK");
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
    ui_.window(kTitle).select_node("oTree", "Varijante Proizvoda").select_node("oTree", "Dokument").press("Exit");
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
    ui_.window(kTitle).select_node("oTree", "Dokument").select_node("oTree", "Tip štampe").close();
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
}

TEST_F(SettingsWindowTest, HelpButtonShowsTheColourRuleAndLeavesTheFlag) {
    ui_.window(kTitle).select_node("oTree", "Devizni kurs").press("Help").press("OK");
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
    const auto read = ui_.boxes_of(BoxKind::ReadOnly);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].title, "PODEŠAVANJE PROGRAMA ZA RAD");
    ASSERT_GE(read[0].lines.size(), 16u);
    EXPECT_EQ(read[0].lines[0], "");
    EXPECT_EQ(read[0].lines[1], "KONFIGURACIJA I PODEŠAVANJE PROGRAMA ZA RAD");
    EXPECT_EQ(read[0].lines[7], "Ako je opis opcije dat crvenim slovima ta opcija se bira na početku");
    EXPECT_EQ(read[0].lines[14], "bilo kada u toku rada sa programom.");
}

// Picks every option of every page and checks the settings file after each pick.
TEST_F(SettingsWindowTest, EveryPickIsWrittenAtOnceIntoItsFile) {
    struct Pick {
        const char* node;
        int option;  // 1-based
        bool data;   // data folder's file, else the program folder's (the default file)
        const char* section;
        const char* key;
        const char* value;
        const char* key2;  // a second key the same pick writes
        const char* value2;
    };
    const Pick picks[] = {
        {"Prikaz cena", 1, true, "PARNOK.EXE", "ne_prikazuj_cene", ".T.", nullptr, nullptr},
        {"Prikaz cena", 2, true, "PARNOK.EXE", "ne_prikazuj_cene", ".F.", nullptr, nullptr},
        {"Prikaz količina", 2, true, "PARNOK.EXE", "prikazuj_deo_kolicine", ".T.", nullptr, nullptr},
        {"Tip štampe", 2, false, "FastReport", "FastReport", ".F.", "stampa_txt_fajla", "TXT"},
        {"Tip štampe", 1, false, "FastReport", "FastReport", ".T.", "stampa_txt_fajla", "FR3"},
        {"Štampa opisa artikla", 1, true, "FAKTURA", "stampaj_opis_artikla", "1", nullptr, nullptr},
        {"Štampa opisa artikla", 2, true, "FAKTURA", "stampaj_opis_artikla", "0", nullptr, nullptr},
        {"Varijante Proizvoda", 1, true, "RECEPTURA", "ON_varijanta_proizvoda", "DA", nullptr, nullptr},
        {"Varijante Proizvoda", 2, true, "RECEPTURA", "ON_varijanta_proizvoda", "NE", nullptr, nullptr},
        {"Cena Zaliha Materijala", 2, true, "RECEPTURA", "cena_zaliha_materijala", "PNCB", nullptr, nullptr},
        {"Cena Zaliha Materijala", 3, true, "RECEPTURA", "cena_zaliha_materijala", "PLCM", nullptr, nullptr},
        {"Cena Zaliha Materijala", 1, true, "RECEPTURA", "cena_zaliha_materijala", "PNCN", nullptr, nullptr},
    };
    auto& w = ui_.window(kTitle);
    for (const auto& p : picks) {
        w.select_node("oTree", p.node)
            .choose("options", p.option)
            .expect_value("options", std::to_string(p.option))
            .inspect([this, &p](TestWindow&) {
                SCOPED_TRACE(std::string(p.node) + " " + std::to_string(p.option));
                const std::string file = p.data ? data_ini() : program_ini();
                const std::string other = p.data ? program_ini() : data_ini();
                EXPECT_EQ(os::ini_get(file, p.section, p.key), p.value);
                EXPECT_EQ(os::ini_get(other, p.section, p.key), std::nullopt);
                if (p.key2) {
                    EXPECT_EQ(os::ini_get(file, p.section, p.key2), p.value2);
                }
            });
    }
    // Shown again, a page opens on what was picked last.
    w.select_node("oTree", "Prikaz cena").expect_value("options", "2");
    w.select_node("oTree", "Tip štampe").expect_value("options", "1");
    w.select_node("oTree", "Varijante Proizvoda").expect_value("options", "2");
    w.select_node("oTree", "Cena Zaliha Materijala").expect_value("options", "1");
    w.press("OK");
    // The last page shown was "Cena Zaliha Materijala".
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
}

TEST_F(SettingsWindowTest, PagesOpenOnTheStoredValues) {
    write_data_file("VENTORIX.INI",
                    "[PARNOK.EXE]\r\nne_prikazuj_cene=.T.\r\nprikazuj_deo_kolicine=.F.\r\n"
                    "[FAKTURA]\r\nstampaj_opis_artikla=2\r\n"
                    "[RECEPTURA]\r\nON_varijanta_proizvoda=da\r\ncena_zaliha_materijala=PLCM\r\n");
    write_program_file("VENTORIX.INI", "[FastReport]\r\nFastReport=.F.\r\nstampa_txt_fajla=FR3\r\n");
    const std::string before = file_or_none(data_ini());
    ui_.window(kTitle)
        .select_node("oTree", "Prikaz cena")
        .expect_value("options", "1")
        .select_node("oTree", "Prikaz količina")
        .expect_value("options", "2")  // whatever the file holds
        .select_node("oTree", "Tip štampe")
        .expect_value("options", "2")
        .select_node("oTree", "Štampa opisa artikla")
        .expect_value("options", "0")  // neither button
        .select_node("oTree", "Varijante Proizvoda")
        .expect_value("options", "2")  // "da" is not "DA"
        .select_node("oTree", "Cena Zaliha Materijala")
        .expect_value("options", "3")
        .press("OK");
    settings::CFG_NARUDZBENICA();
    EXPECT_EQ(file_or_none(data_ini()), before) << "opening pages writes nothing";
    EXPECT_EQ(session::session().ON_varijanta_proizvoda, "da");
}

TEST_F(SettingsWindowTest, ProtectedQuantityOptionChangesNeitherSelectionNorFile) {
    // Stored true, so that the protected option's write (false) would show.
    write_data_file("VENTORIX.INI", "[PARNOK.EXE]\r\nprikazuj_deo_kolicine=.T.\r\n");
    const std::string before = file_or_none(data_ini());
    ui_.window(kTitle)
        .select_node("oTree", "Prikaz količina")
        .expect_caption("oPanel", "Prikaz količina")
        .choose("options", 1)
        .expect_value("options", "2")
        .inspect([&](TestWindow&) { EXPECT_EQ(file_or_none(data_ini()), before); })
        .press("OK");
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
}

TEST_F(SettingsWindowTest, CodeFieldsAreResetWhenShownAndWrittenOnEveryFocusLoss) {
    write_data_file("VENTORIX.INI",
                    "[RECEPTURA]\r\nod_sifre_proizvoda=00000\r\ndo_sifre_proizvoda=05000\r\n"
                    "od_sifre_robe=30000\r\ndo_sifre_robe=20000\r\nod_sifre_us=00100\r\ndo_sifre_us=123456\r\n");
    ui_.window(kTitle)
        // A from-code of 0 resets both keys, in the file and in the fields.
        .select_node("oTree", "Šifre Proizvoda")
        .expect_value("od_sifre_proizvoda", "00000")
        .expect_value("do_sifre_proizvoda", "00000")
        .inspect([this](TestWindow&) {
            EXPECT_EQ(data_key("RECEPTURA", "do_sifre_proizvoda"), "00000");
            // No other kind's keys are touched.
            EXPECT_EQ(data_key("RECEPTURA", "od_sifre_robe"), "30000");
            EXPECT_EQ(data_key("RECEPTURA", "do_sifre_us"), "123456");
            EXPECT_EQ(data_key("RECEPTURA", "od_sifre_materijala"), std::nullopt);
        })
        .type("od_sifre_proizvoda", "42")
        .inspect([this](TestWindow&) {
            EXPECT_EQ(data_key("RECEPTURA", "od_sifre_proizvoda"), "00042");
            EXPECT_EQ(session::session().od_sifre_proizvoda, "42");
            // Another workstation writes the key meanwhile.
            os::ini_set(data_ini(), "RECEPTURA", "od_sifre_proizvoda", "00777");
        })
        // Leaving the field unchanged writes it again.
        .type("od_sifre_proizvoda", "42")
        .inspect([this](TestWindow&) { EXPECT_EQ(data_key("RECEPTURA", "od_sifre_proizvoda"), "00042"); })
        .type("do_sifre_proizvoda", "")
        .inspect([this](TestWindow&) { EXPECT_EQ(data_key("RECEPTURA", "do_sifre_proizvoda"), "00000"); })
        // Digits only, five at most.
        .type("do_sifre_proizvoda", "12a3456")
        .inspect([this](TestWindow&) { EXPECT_EQ(data_key("RECEPTURA", "do_sifre_proizvoda"), "12345"); })
        // A from-code above the to-code is shown and kept as stored.
        .select_node("oTree", "Šifre Robe")
        .expect_value("od_sifre_robe", "30000")
        .expect_value("do_sifre_robe", "20000")
        .select_node("oTree", "Šifre Usluga")
        .expect_value("do_sifre_us", "00000")
        .select_node("oTree", "Šifre Materijala")
        .expect_value("od_sifre_materijala", "00000")
        .inspect([](TestWindow& w) {
            const auto* field = w.find("od_sifre_materijala");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->mask, "99999");
            EXPECT_EQ(field->font->face, "Consolas");
            EXPECT_TRUE(field->font->bold);
            ASSERT_NE(w.find("Materijali idu od šifre"), nullptr);
        })
        .press("OK");
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
    EXPECT_EQ(data_key("RECEPTURA", "od_sifre_robe"), "30000");
    EXPECT_EQ(data_key("RECEPTURA", "od_sifre_materijala"), "00000");
    EXPECT_EQ(data_key("RECEPTURA", "do_sifre_materijala"), "00000");
}

TEST_F(SettingsWindowTest, PriceExplanationOpensFromItsButtonAndChangesNothing) {
    ui_.window(kTitle)
        .select_node("oTree", "Cena Zaliha Materijala")
        .press("Cene")
        .expect_value("options", "1")
        .press("OK");
    settings::CFG_NARUDZBENICA();
    const auto read = ui_.boxes_of(BoxKind::ReadOnly);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].title, "Cene");
    EXPECT_EQ(read[0].lines[0], "Neto Prosečna Nabavna Cena Materijala");
    EXPECT_EQ(read[0].lines[18], "magacinskoj kartici mora se upisati jedna od ovih cena.");
    EXPECT_FALSE(std::filesystem::exists(data_ini()));
}

TEST_F(SettingsWindowTest, WebButtonOpensOnlyAWebAddressThroughTheDesktop) {
    std::vector<std::string> opened;
    settings::set_web_opener([&opened](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    write_program_file("VENTORIX.INI", "[PROGRAM]\r\nweb_adresa=https://example.org/proizvod\r\n");
    ui_.window(kTitle)
        .expect_caption("web", "https://example.org/proizvod")
        .expect_enabled("web", true)
        .press("web")
        .press("OK");
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/proizvod"});

    for (const char* unsafe : {"file:///etc/passwd", "calc.exe", "javascript:alert(1)", "http://a b"}) {
        write_program_file("VENTORIX.INI", std::string("[PROGRAM]\r\nweb_adresa=") + unsafe + "\r\n");
        ui_.window(kTitle).expect_enabled("web", false).press("OK");
        settings::CFG_NARUDZBENICA();
        EXPECT_FALSE(settings::open_web_address(unsafe)) << unsafe;
    }
    // Without an address there is no button, not a blank one.
    write_program_file("VENTORIX.INI", "[PROGRAM]\r\nweb_adresa=\r\n");
    ui_.window(kTitle)
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.dialog().find("web"), nullptr); })
        .press("OK");
    settings::CFG_NARUDZBENICA();
    EXPECT_FALSE(settings::open_web_address(""));
    EXPECT_EQ(opened.size(), 1u);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},   {"HTTPS://example.org/a?b=c", true}, {"https://", false},
        {"https:///x", false},          {"ftp://example.org", false},         {"http://exa mple.org", false},
        {"http://x\n", false},          {" http://example.org", false},       {"mailto:a@b.c", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(settings::is_web_address(address), ok) << address;
}

// A window with a panel for the logo page, which no node of the tree leads to.
TEST_F(SettingsWindowTest, LogoPageOpensOnTheStoredChoiceAndStoresEachPick) {
    write_program_file("VENTORIX.INI", "[LOGO]\r\nlogo_firme=.T.\r\nlogo_agencije=.F.\r\n");
    testsupport::spit(program_dir_ + "/LOGO_user.gif", "GIF89a");
    dialogs::Dialog host;
    host.title = "LOGO";
    host.add(dialogs::group_box(dialogs::grid(1, 1, 62, 22), "logo")).with_id("host");
    host.add(dialogs::push_button(dialogs::grid(24, 1, 10, 2), "OK", [](dialogs::Window& w) { w.close(); }));
    host.on_open = [](dialogs::Window& w) { settings::CFG_LOGO(std::nullopt, settings::Panel{w, "host"}); };
    ui_.window("LOGO")
        .expect_caption("oPanel", "LOGO")
        .expect_value("options", "2")
        .inspect([](TestWindow& w) {
            EXPECT_EQ(w.find("help")->caption(), settings::logo_help());
            EXPECT_EQ(w.find("help")->font->face, "Verdana");
        })
        .choose("options", 1)
        .inspect([this](TestWindow&) {
            EXPECT_EQ(program_key("LOGO", "logo_firme"), ".F.");
            EXPECT_EQ(program_key("LOGO", "logo_agencije"), ".F.");
        })
        .choose("options", 3)
        .inspect([this](TestWindow&) {
            EXPECT_EQ(program_key("LOGO", "logo_firme"), ".F.");
            EXPECT_EQ(program_key("LOGO", "logo_agencije"), ".T.");
        })
        .choose("options", 2)
        .expect_value("options", "2")
        .press("OK");
    dialogs::read(host);
    EXPECT_EQ(program_key("LOGO", "logo_firme"), ".T.");
    EXPECT_EQ(program_key("LOGO", "logo_agencije"), ".F.");
    const auto info = ui_.boxes_of(BoxKind::Info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].title, "PROMENA LOGO SLIKE PROGRAMA");
    EXPECT_EQ(info[2].title, "OK::PROMENA LOGO SLIKE PROGRAMA");
    const std::string logo = settings::logo_help();
    EXPECT_EQ(std::count(logo.begin(), logo.end(), '\n'), 6);
}

TEST_F(SettingsWindowTest, SideRoutinesOfTheWindow) {
    settings::RESTART();
    EXPECT_TRUE(session::session().XPRESTART);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "OK");
    EXPECT_EQ(ui_.boxes()[0].lines, std::vector<std::string>{"RESTART APLIKACIJE"});

    session::session().XPRESTART = false;
    settings::APPEARANCE();
    EXPECT_TRUE(session::session().XPRESTART);

    testsupport::spit(program_dir_ + "/___", "");
    settings::CRTICA();
    EXPECT_FALSE(std::filesystem::exists(program_dir_ + "/___"));

    ui_.window(kTitle)
        .inspect([](TestWindow& w) { settings::CFG_("Nova tema", w); })
        .expect_caption("oPanel2", "Nova tema")
        .press("OK");
    settings::CFG_NARUDZBENICA();
    EXPECT_EQ(ui_.boxes_of(BoxKind::Stop).size(), 1u);
}

}  // namespace
