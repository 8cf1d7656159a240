// The header fields of a document form: the number and date rows with the
// completion of empty dates, and the partner code with its register checks
// (customers, the firm's objects, the plant acceptance), driven through a host
// window as a form builds it.
#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <string>

#include "form_fixture.h"
#include "support/calendar_popup.h"
#include "support/qt_script_ui.h"
#include "maker/kostran.h"
#include "maker/ventorixo.h"
#include "orders/header_fields.h"
#include "orders/item_common.h"
#include "platform/os/files.h"
#include "platform/text/text.h"

namespace {

using dialogs::BoxKind;
using formtest::FormTest;
using formtest::OtherProcess;
using formtest::mentions;
using formtest::ymd;

constexpr const char* kHost = "Zaglavlje";

class HeaderFieldsTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        make_customers();
    }

    void make_customers() {
        const xbase::Structure layout{{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}, {"KUDO_", 'C', 5, 0}};
        xbase::create_table(data("KUP.DBF"), layout);
        auto r = xbase::use(data("KUP.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        const auto add = [&](const char* code, const char* name, const char* other) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("KUDS_", code);
            r.area->put("KUDN_", name);
            r.area->put("KUDO_", other);
        };
        add("0012", "KUPAC DVANAEST", "11000");
        add("0007", "KUPAC SEDAM", "21000");
        add("A100", "KUPAC SLOVO", "31000");
        r.area->create_index(data("KUP_S.NTX"), "KUDS_");
        xbase::close_area(*r.area);
    }

    void make_objects() {
        const xbase::Structure layout{{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 40, 0}, {"OZNAK_", 'C', 2, 0}};
        xbase::create_table(data("SP_OB.DBF"), layout);
        auto r = xbase::use(data("SP_OB.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        const auto add = [&](const char* code, const char* name, const char* kind) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("SIFRA_", code);
            r.area->put("NAZIV1_", name);
            r.area->put("OZNAK_", kind);
        };
        add("01", "GOTOVI PROIZVODI", "P1");
        add("03", "POGON ZA PROIZVODNJU OKOVA I DELOVA ZA NAMESTAJ", "PJ");
        add("5", "MAGACIN PET", "M1");
        xbase::close_area(*r.area);
    }

    xbase::WorkArea& list() { return *xbase::area("oSPISAK"); }
    std::string field(const char* name) { return list().str(name); }

    // The host window: the panel and the blocks a form would build.
    dialogs::Dialog host() {
        dialogs::Dialog d;
        d.title = kHost;
        d.add(dialogs::group_box(dialogs::pixels(0, 0, 800, 200), "")).with_id("oStatic3");
        orders::NASLOV_DOKUMENTA_BROJ_DOKUMENTA(d, 0, form_);
        orders::NASLOV_DOKUMENTA_VEZA_DOKUMENTA(d, 0, form_);
        orders::NASLOV_DOKUMENTA_PRETHODNI_PDV(d, 0, form_);
        orders::NASLOV_DOKUMENTA_DATUM_VALUTE(d, 0, form_);
        orders::NASLOV_DOKUMENTA_SIFRA_PARTNERA1(d, 0, 400, form_);
        orders::NASLOV_DOKUMENTA_SIFRA_OBJEKTA1(d, 0, 400, form_);
        return d;
    }
    void run_host() {
        xbase::select("oSPISAK");
        dialogs::Dialog d = host();
        dialogs::read(d);
        ui_.expect_done();
    }

    orders::HeaderForm form_;
};

TEST_F(HeaderFieldsTest, BlocksFollowTheLinkSwitchAndLeaveTheSelectionAlone) {
    xbase::select("oSPISAK");
    const int selected = xbase::selected();
    dialogs::Dialog d = host();
    EXPECT_EQ(xbase::selected(), selected);
    ASSERT_NE(d.find("BRJ1_"), nullptr);
    ASSERT_NE(d.find("VAL1_"), nullptr);
    EXPECT_EQ(d.find("VAL1_")->place.row, 60);
    EXPECT_EQ(d.find("VAL1_")->tooltip, "Rok isporuke proizvoda zahtevan od strane kupca po narudžbenici C01-0001    ");
    EXPECT_EQ(form_.oPrvi, "DAT0_");
    for (const auto& e : d.elements)
        if (!e.id.empty() && e.id != "oStatic3") {
            EXPECT_EQ(e.parent, "oStatic3") << e.id;
        }

    form_.veza = false;
    dialogs::Dialog without;
    const std::size_t before = without.elements.size();
    orders::NASLOV_DOKUMENTA_VEZA_DOKUMENTA(without, 0, form_);
    orders::NASLOV_DOKUMENTA_PRETHODNI_PDV(without, 0, form_);
    EXPECT_EQ(without.elements.size(), before);
    EXPECT_EQ(xbase::selected(), selected);
}

TEST_F(HeaderFieldsTest, InputFollowsTheHeaderSwitchAndTheNumberNeverTakesIt) {
    ui_.window(kHost)
        .expect_enabled("DAT0_", true)
        .expect_enabled("DOBS_", true)
        .inspect([&](dialogs::TestWindow& w) {
            EXPECT_TRUE(w.find("BRJ0_")->read_only);
            EXPECT_TRUE(w.find("DOBN_")->read_only);
            EXPECT_TRUE(w.find("MAGS_")->read_only);
            EXPECT_TRUE(w.find("MAGN_")->read_only);
            form_.Ukljucen_Naslov = false;
            for (const char* id : {"DAT0_", "BRJ1_", "DAT1_", "VAL1_", "DOBS_"}) EXPECT_FALSE(w.is_enabled(id)) << id;
            form_.Ukljucen_Naslov = true;
            EXPECT_TRUE(w.is_enabled("VAL1_"));
        })
        .expect_value("BRJ0_", "C01-0001    ")
        .close();
    run_host();
}

TEST_F(HeaderFieldsTest, EmptyDatesAreCompletedAndFilledOnesKept) {
    const xbase::Date none{};
    const xbase::Date d0 = ymd(2024, 3, 5), d1 = ymd(2024, 2, 1), late = ymd(2024, 4, 9);
    struct Case {
        xbase::Date dat0, dat1, val1, want0, want1, wantv;
    };
    const xbase::Date t = orders::today();
    const Case cases[] = {
        {none, none, none, t, t, t},
        {d0, none, none, d0, d0, d0},
        {d0, d1, none, d0, d1, d1},        // the deadline follows the link date
        {d0, late, d1, d0, late, d1},      // filled dates keep whatever order they have
    };
    for (const Case& c : cases) {
        list().put("DAT0_", c.dat0);
        list().put("DAT1_", c.dat1);
        list().put("VAL1_", c.val1);
        orders::KONTROLA_DAT1();
        EXPECT_EQ(list().date("DAT0_"), c.want0);
        EXPECT_EQ(list().date("DAT1_"), c.want1);
        EXPECT_EQ(list().date("VAL1_"), c.wantv);
    }
}

TEST_F(HeaderFieldsTest, LeavingTheDocumentDateCompletesOrReturnsToIt) {
    list().put("VAL1_", xbase::Date{});
    ui_.window(kHost)
        .set_date("DAT0_", xbase::Date{})
        .expect_focus("DAT0_")
        .expect_value("VAL1_", "  .  .    ")
        .set_date("DAT0_", ymd(2024, 3, 5))
        .expect_value("DAT1_", "05.03.2024")
        .expect_value("VAL1_", "05.03.2024")
        .close();
    run_host();
    EXPECT_EQ(list().date("VAL1_"), ymd(2024, 3, 5));
}

class HeaderDateOnBothUis : public HeaderFieldsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        HeaderFieldsTest::SetUp();
        if (GetParam()) qt_active_.emplace(qt_);
    }
    void TearDown() override {
        qt_active_.reset();
        HeaderFieldsTest::TearDown();
    }
    dialogs::TestUi& ui() { return GetParam() ? static_cast<dialogs::TestUi&>(qt_) : ui_; }

    testsupport::QtScriptUi qt_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    std::optional<dialogs::ScopedUi> qt_active_;
};

// Typed section by section on the Qt Ui, the date passes through half-typed
// values (05.12.2023 on the way from 31.12.2023 to 05.03.2024): the action runs
// on leaving only, so the empty dates take the whole date.
TEST_P(HeaderDateOnBothUis, TheDocumentDatesActionRunsOnceWhenTheFieldIsLeft) {
    list().put("DAT0_", ymd(2023, 12, 31));
    list().put("DAT1_", xbase::Date{});
    list().put("VAL1_", xbase::Date{});
    ui().window(kHost)
        .set_date("DAT0_", ymd(2024, 3, 5))
        .expect_value("DAT1_", "05.03.2024")
        .expect_value("VAL1_", "05.03.2024")
        .close();
    xbase::select("oSPISAK");
    dialogs::Dialog d = host();
    dialogs::read(d);
    ui().expect_done();
    EXPECT_EQ(list().date("DAT0_"), ymd(2024, 3, 5));
    EXPECT_EQ(list().date("DAT1_"), ymd(2024, 3, 5));
    EXPECT_EQ(list().date("VAL1_"), ymd(2024, 3, 5));
}

TEST_P(HeaderDateOnBothUis, EachDatesCalendarShowsItsTitle) {
    if (!GetParam()) GTEST_SKIP() << "the calendar is the Qt Ui's";
    ui().window(kHost)
        .check_window(testsupport::calendar_titles(
            {{"DAT0_", "Datum dokumenta"}, {"DAT1_", "Datum veze"}, {"VAL1_", "Rok do datuma"}}))
        .close();
    xbase::select("oSPISAK");
    dialogs::Dialog d = host();
    dialogs::read(d);
    ui().expect_done();
}

INSTANTIATE_TEST_SUITE_P(BothUis, HeaderDateOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

TEST_F(HeaderFieldsTest, TitleFollowsTheDocumentKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"NARUDZBENICA KUPCA", "Šifra i naziv kupca (naručioca), i šifra i naziv objekta (isporučioca)"},
        {"PROIZVODNI NALOG", "Proizvodni pogon (Isporučioc), i Magacin Gotovih proizvoda (Primaoc)"},
        {"PROIZVODNA RECEPTURA", "Šifra i naziv Gotovog Proizvoda, i Magacin Gotovih proizvoda (Primaoc):"},
        {"OTPREMNICA", "Šifra i naziv"},
    };
    for (const auto& [kind, title] : cases) {
        session::session().REFERAT = kind;
        EXPECT_EQ(orders::NASLOV_NASLOVA(), title);
    }
}

TEST_F(HeaderFieldsTest, CustomerCodeIsFilledWithZerosAndTakesTheRegistersName) {
    ui_.window(kHost).type("DOBS_", "12").expect_value("DOBN_", std::string("KUPAC DVANAEST") + std::string(26, ' ')).close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "0012");
    EXPECT_EQ(field("DOBO_"), "11000");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(HeaderFieldsTest, LetterOrBlankCodeOpensTheCustomersList) {
    // A letter: the list stands on the code handed over; the chosen row is looked up unchanged.
    ui_.window(kHost).type("DOBS_", "A1").close();
    ui_.window("Spisak kupaca")
        .expect_focus("oSifarnik")
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.current_row("oSifarnik"), 2); })
        .choose_row("oSifarnik", 2);
    run_host();
    EXPECT_EQ(field("DOBS_"), "A100");
    EXPECT_EQ(text::trim(field("DOBN_")), "KUPAC SLOVO");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(HeaderFieldsTest, UnknownOrBlankCustomerIsBlankedAndGetsZeros) {
    ui_.window(kHost).type("DOBS_", "99").close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "0000");
    EXPECT_EQ(text::trim(field("DOBN_")), "");
    EXPECT_EQ(text::trim(field("DOBO_")), "");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_TRUE(mentions(ui_.boxes()[0], "Nema kupca sa šifrom 0099"));

    // A blank code closed out of the list names no customer, not the first one.
    list().put("DOBS_", "0012");
    list().put("DOBN_", "X");
    ui_.window(kHost).type("DOBS_", "").close();
    ui_.window("Spisak kupaca").close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "0000");
    EXPECT_EQ(text::trim(field("DOBN_")), "");
    EXPECT_EQ(ui_.boxes_of(BoxKind::Error).size(), 2u);
}

TEST_F(HeaderFieldsTest, BusyCustomersRegisterLeavesTheEntryAsTyped) {
    list().put("DOBN_", "STARI NAZIV");
    list().put("DOBO_", "44000");
    OtherProcess other([&] { return hold_exclusive("KUP.DBF"); });
    ASSERT_TRUE(other.holding());
    ui_.window(kHost).type("DOBS_", "12").close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "12  ");
    EXPECT_EQ(text::trim(field("DOBN_")), "STARI NAZIV");
    EXPECT_EQ(field("DOBO_"), "44000");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_TRUE(mentions(ui_.boxes()[0], "SPISAK KUPACA"));
}

TEST_F(HeaderFieldsTest, SupplierAndDeliveryPlaceChecksUseTheirOwnFields) {
    const xbase::Structure layout{{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}};
    xbase::create_table(data("DOB.DBF"), layout);
    {
        auto r = xbase::use(data("DOB.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("KUDS_", "0300");
        r.area->put("KUDN_", "DOBAVLJAC");
        r.area->create_index(data("DOB_S.NTX"), "KUDS_");
        xbase::close_area(*r.area);
    }
    list().put("DOBS_", "300");
    list().put("DOBO_", "77777");
    orders::KONTROLA_DOBS_DOB();
    EXPECT_EQ(field("DOBS_"), "0300");
    EXPECT_EQ(text::trim(field("DOBN_")), "DOBAVLJAC");
    EXPECT_EQ(field("DOBO_"), "77777");  // suppliers have no such value
    list().put("DOBS_", "0012");         // a customer's code is no supplier's
    orders::KONTROLA_DOBS_DOB();
    EXPECT_EQ(text::trim(field("DOBS_") + field("DOBN_")), "");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_TRUE(mentions(ui_.boxes()[0], "Nema dobavljača sa šifrom 0012"));

    list().put("DOBS_", "0300");
    list().put("DOBI_", "7");
    orders::KONTROLA_DOBS_KUP_ISPORUKA();
    EXPECT_EQ(field("DOBI_"), "0007");
    EXPECT_EQ(text::trim(field("DOBM_")), "KUPAC SEDAM");
    EXPECT_EQ(field("DOBS_"), "0300");
    list().put("DOBI_", "55");
    orders::KONTROLA_DOBS_KUP_ISPORUKA();
    EXPECT_EQ(text::trim(field("DOBI_") + field("DOBM_")), "");
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_TRUE(mentions(ui_.boxes()[1], "Nema kupca sa šifrom 0055"));

    OtherProcess other([&] { return hold_exclusive("DOB.DBF"); });
    ASSERT_TRUE(other.holding());
    orders::KONTROLA_DOBS_DOB();
    EXPECT_EQ(field("DOBS_"), "0300");
    ASSERT_EQ(ui_.boxes().size(), 3u);
    EXPECT_TRUE(mentions(ui_.boxes()[2], "SPISAK DOBAVLJAČA"));
}

TEST_F(HeaderFieldsTest, ObjectPartnerIsLookedUpAsTypedAndMustBeAPlant) {
    make_objects();
    form_.duzina_DOBS = "XX";
    // A production plant: its name cut to 37 characters with its type at the end.
    ui_.window(kHost).type("DOBS_", "03").close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "03  ");
    EXPECT_EQ(field("DOBN_"), "POGON ZA PROIZVODNJU OKOVA I DELOVA Z PJ");
    EXPECT_TRUE(ui_.boxes().empty());

    // Listed, but not a plant: the plant check blanks it without a box of its own.
    ui_.window(kHost).type("DOBS_", "01").close();
    run_host();
    EXPECT_EQ(text::trim(field("DOBS_")), "");
    EXPECT_EQ(text::trim(field("DOBN_")), "");
    EXPECT_TRUE(ui_.boxes().empty());

    // A one-digit code is not filled with zeros: "5 " is not "05", nor any object.
    list().put("DOBS_", "03");
    list().put("DOBN_", "STARO");
    orders::KONTROLA_OBJS();
    EXPECT_EQ(text::trim(field("DOBN_")), "POGON ZA PROIZVODNJU OKOVA I DELOVA Z PJ");
    list().put("DOBS_", "7");
    orders::KONTROLA_OBJS();
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP");
    EXPECT_TRUE(mentions(ui_.boxes()[0], "Ne postoji objekat 7 "));
    EXPECT_EQ(field("DOBS_"), "7   ");
}

TEST_F(HeaderFieldsTest, ObjectPickedFromTheListWithoutRegisterGetsStars) {
    make_objects();
    list().put("DOBS_", "");
    ui_.window("Spisak objekata (P1)").choose_row("oObjekti", 1);
    orders::KONTROLA_OBJS();
    ui_.expect_done();
    EXPECT_EQ(field("DOBS_"), "03  ");
    EXPECT_EQ(os::read_file(ventorixo::OBJEKATTCFG()).value_or(""), "03");

    // No register: the code as typed and "*" for the name and the type.
    ASSERT_TRUE(std::filesystem::remove(data("SP_OB.DBF")));
    list().put("DOBS_", "42");
    orders::KONTROLA_OBJS();
    EXPECT_EQ(field("DOBN_"), "*" + std::string(36, ' ') + " *" + " ");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(HeaderFieldsTest, OtherPictureReadsNoRegisterButZeroesAnEmptyCode) {
    form_.duzina_DOBS = "9999";
    std::filesystem::remove(data("KUP.DBF"));
    ui_.window(kHost).type("DOBS_", "").close();
    run_host();
    EXPECT_EQ(field("DOBS_"), "0000");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(HeaderFieldsTest, PlantAnswerComesFromTheObjectsKind) {
    make_objects();
    EXPECT_EQ(ventorixo::IOB_TOB("01", "03", "PJ"), "POGON ZA PROIZVODNJU OKOVA I DELOVA ZA N");
    EXPECT_EQ(ventorixo::IOB_TOB("01", "01", "PJ"), "");
    EXPECT_EQ(ventorixo::IOB_TOB("01", "", "PJ"), "");
}

}  // namespace
