// The demo installation's report templates lay out over the report table the
// printouts make, with the named values they declare.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/report/fr_engine.h"
#include "platform/report/xml_tree.h"
#include "report_templates.h"

namespace {

using report::fr::DataSet;
using report::fr::DateValue;
using report::fr::Value;

// Requisition lines of two products, enough to run over a page.
DataSet requisition_lines() {
    DataSet d{"FR_DBF", {"SIFRA_", "NAZIV_", "KOLIC_", "JMERE_", "ROBS_", "ROBN_", "MERA_", "KOLI_", "CENA_NAB_",
                         "VRED_NAB_", "CENA_VPR_", "VRED_VPR_"},
              {}};
    for (int i = 0; i < 70; ++i) {
        const bool first = i < 40;
        d.rows.push_back({std::string(first ? "P0001" : "P0002"), std::string(first ? "STO HRASTOVI" : "STOLICA"),
                          2.0, std::string("kom"), std::string("M") + std::to_string(1000 + i),
                          std::string("Daska čamova 24 mm"), std::string("m2"), 1.5, 100.0, 150.0, 120.0, 180.0});
    }
    return d;
}

std::map<std::string, Value> header_values() {
    std::map<std::string, Value> v;
    for (const char* name : {"BRJ0", "BRJ1", "MAGS", "MAGN", "DOBS", "DOBN", "broj_fakture", "naslov_obrasca1",
                             "naslov_obrasca2", "tekst", "fr3_fajl", "cKOPRAVI_", "cOBJ1_", "cNAZ1_", "cMES1_",
                             "cADR1_", "cLIC1_", "cTEL1_", "cKOPRIMA_", "cOBJ2_", "cNAZ2_", "cMES2_", "cADR2_",
                             "cLIC2_", "cTEL2_", "cBROJ_TIT"})
        v[name] = std::string(name) + "-vrednost";
    v["BRJ0"] = std::string("01-000123");
    v["broj_fakture"] = std::string("01-000123");
    v["BCOD"] = std::string("0100001230007");
    for (const char* name : {"DAT0", "DAT1", "VAL1"}) v[name] = DateValue{2026, 12, 21};
    return v;
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

report::fr::PreparedReport prepare(const std::string& name, const std::map<std::string, Value>& values) {
    const auto& all = demo::report_templates();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.first == name; });
    EXPECT_NE(it, all.end()) << name;
    if (it == all.end()) return {};
    auto xml = report::parse_xml(it->second);
    EXPECT_TRUE(xml.root) << xml.error;
    if (!xml.root) return {};
    auto loaded = report::fr::read_template(*xml.root, name);
    EXPECT_TRUE(loaded.report) << loaded.error;
    if (!loaded.report) return {};
    std::map<std::string, Value> by_key;
    for (const auto& [k, v] : values) by_key[upper(k)] = v;
    return report::fr::prepare(
        *loaded.report, {requisition_lines()},
        [&](const std::string& n) -> std::optional<Value> {
            const auto f = by_key.find(upper(n));
            if (f == by_key.end()) return std::nullopt;
            return f->second;
        },
        {DateValue{2026, 12, 21}, "10:00:00"});
}

bool shows(const report::fr::PreparedReport& r, const std::string& text) {
    for (const auto& page : r.pages)
        for (const auto& item : page.items)
            if (item.text.find(text) != std::string::npos) return true;
    return false;
}

TEST(DemoTemplates, EveryTemplateLaysOutWithThePrintoutsValuesAndNoProblem) {
    for (const auto& [name, content] : demo::report_templates()) {
        const auto r = prepare(name, header_values());
        EXPECT_TRUE(r.problems.empty()) << name << ": " << (r.problems.empty() ? "" : r.problems.front());
        EXPECT_FALSE(r.pages.empty()) << name;
    }
}

TEST(DemoTemplates, MaterialListsAndRequisitionsShowLinesHeaderAndTotals) {
    const auto list = prepare("TREMAL1.FR3", header_values());
    EXPECT_GE(list.pages.size(), 2u);
    EXPECT_TRUE(shows(list, "naslov_obrasca1-vrednost"));
    EXPECT_TRUE(shows(list, "Daska čamova 24 mm"));
    EXPECT_TRUE(shows(list, "10.500,00"));  // 70 lines of 150.00
    EXPECT_TRUE(shows(list, "Strana 1 / " + std::to_string(list.pages.size())));

    const auto requisition = prepare("VENTORIX-PROIZVODNOTREBOVANJE.FR3", header_values());
    EXPECT_TRUE(shows(requisition, "Broj: 01-000123"));
    EXPECT_TRUE(shows(requisition, "Datum:"));
    EXPECT_TRUE(shows(requisition, "21.12.2026"));
    EXPECT_TRUE(shows(requisition, "6.000,00"));   // first product: 40 lines
    EXPECT_TRUE(shows(requisition, "4.500,00"));   // second product: 30 lines
    EXPECT_TRUE(shows(requisition, "10.500,00"));  // whole requisition
    const bool barcode = std::any_of(requisition.pages.front().items.begin(), requisition.pages.front().items.end(),
                                     [](const auto& i) { return i.kind == report::fr::Item::Kind::barcode && !i.bars.empty(); });
    EXPECT_TRUE(barcode);
}

TEST(DemoTemplates, TheBuildCopiesTheTemplatesIntoTheReportFolderBesideThePrograms) {
    const std::string report = (std::filesystem::path(os::running_program_file()).parent_path() / "REPORT").string();
    ASSERT_FALSE(demo::report_templates().empty());
    for (const auto& [name, content] : demo::report_templates()) {
        const auto copy = os::read_file(report + "/" + name);
        ASSERT_TRUE(copy.has_value()) << report << "/" << name;
        EXPECT_EQ(*copy, content) << name;
    }
}

TEST(DemoTemplates, AValueThePrintoutDoesNotDeclareIsReported) {
    auto values = header_values();
    values.erase("naslov_obrasca1");
    EXPECT_FALSE(prepare("TREMAL1.FR3", values).problems.empty());
}

}  // namespace
