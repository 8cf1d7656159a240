/*
 * Sets up the firm, on disk and in the session, that the main window tests start from. SetUp runs
 * the base fixture first, writes the register, the firm's name and the two choice files, and only
 * then calls the functions that take up those choices. Restarts go to a hook that stores their
 * arguments, so a test can read them after the window has closed.
 */
#pragma once
// The main window's firm: the objects register, the firm's name, the working
// object 01 and the chosen material warehouse (03) and production plant (10),
// restarts recorded rather than started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/ventorixo.h"
#include "objects/register_fixture.h"
#include "objects/working_objects.h"
#include "platform/os/ini.h"
#include "session/session.h"
#include "startup/main_window.h"

namespace mwtest {

inline const char* const kTitle = "LOC | NARUDŽBINA KUPCA";

class MainWindowTest : public objtest::FirmTest {
protected:
    static session::Session& S() { return session::session(); }

    void SetUp() override {
        FirmTest::SetUp();
        write_usual_register();
        os::ini_write_text(data_dir_ + "/FIRMA.INI", "FIRMA", "P_NAZIV", "Probna firma d.o.o.");
        ventorixo::OBJEKAT_CFG_UPISI("01", "MAGACIN GOTOVIH PROIZVODA", "P1");
        S().object.XRADI = true;
        S().firm.P_NAZIV = "Probna firma d.o.o.";
        S().cLang = "[ Language Local ]";
        S().OBJEKATEXTERNICFG = objects::material_warehouse_file();
        S().OBJEKATEXTERNIPRO = objects::production_plant_file();
        // Fixed columns: a two-character code, a space, the name padded to 26 characters, then a
        // two-character mark.
        objects::write_object_file(S().OBJEKATEXTERNICFG, "03 MAGACIN MATERIJALA        M1");
        objects::write_object_file(S().OBJEKATEXTERNIPRO, "10 POGON 1                   PJ");
        objects::SIF_MAG_MAT();
        objects::SIF_MAG_PRO();
        startup::testing::set_program_restart([this](const std::vector<std::string>& a) { restarts_.push_back(a); });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must go before the fixture does.
        startup::testing::set_program_restart({});
        FirmTest::TearDown();
    }
    std::vector<std::vector<std::string>> restarts_;
};

}  // namespace mwtest
