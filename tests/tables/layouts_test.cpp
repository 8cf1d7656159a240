#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/xbase/field.h"
#include "tables/layouts.h"

namespace {

using xbase::FieldDef;
using xbase::Structure;
using Layout = Structure (*)();

// Reads a field list written as the documents write them:
// "BRJ0_ C12, DAT0_ D, KOLI_ N13.3, CEK_ L, OPIS_ M".
Structure parse(const std::string& text) {
    Structure out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::stringstream one(item);
        std::string name, type_and_size;
        one >> name >> type_and_size;
        FieldDef f{name, type_and_size.at(0), 0, 0};
        const std::string size = type_and_size.substr(1);
        if (f.type == 'D') f.length = 8;
        if (f.type == 'L') f.length = 1;
        if (f.type == 'M') f.length = 10;
        if (!size.empty()) {
            const auto dot = size.find('.');
            f.length = std::stoi(size.substr(0, dot));
            if (dot != std::string::npos) f.decimals = std::stoi(size.substr(dot + 1));
        }
        out.push_back(f);
    }
    return out;
}

struct NamedLayout {
    const char* name;
    Layout layout;
    std::size_t fields;
    FieldDef first;
    FieldDef last;
};

// Every layout routine with the count and the end fields the documents give.
const NamedLayout kAll[] = {
    {"RECEPTURA_SPISAK1", tables::RECEPTURA_SPISAK1, 28, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"RECEPTURA_STAVKE1", tables::RECEPTURA_STAVKE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"RECEPTURA_DEKLARACIJA_PROIZVODA1", tables::RECEPTURA_DEKLARACIJA_PROIZVODA1, 2, {"ROBS_", 'C', 5, 0},
     {"UUID_", 'C', 36, 0}},
    {"RECEPTURA_OPIS_ARTIKLA1", tables::RECEPTURA_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"NALOG_SPISAK1", tables::NALOG_SPISAK1, 23, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"NALOG_STAVKE1", tables::NALOG_STAVKE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"NALOG_IZDAJE_PRIMA1", tables::NALOG_IZDAJE_PRIMA1, 42, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"NALOG_OPIS_ARTIKLA1", tables::NALOG_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"NALOG_TREBOVANJE1", tables::NALOG_TREBOVANJE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"TREBOVANJE_SPISAK1", tables::TREBOVANJE_SPISAK1, 23, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"TREBOVANJE_STAVKE1", tables::TREBOVANJE_STAVKE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"TREBOVANJE_OPIS_ARTIKLA1", tables::TREBOVANJE_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"PRODAJA_SPISAK1", tables::PRODAJA_SPISAK1, 22, {"BRJ0_", 'C', 12, 0}, {"MARK_", 'C', 10, 0}},
    {"PRODAJA_STAVKE1", tables::PRODAJA_STAVKE1, 44, {"BRJ0_", 'C', 12, 0}, {"DRAL_", 'N', 13, 0}},
    {"PRODAJA_OPIS_ARTIKLA1", tables::PRODAJA_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"PRIJEMNICA_SPISAK1", tables::PRIJEMNICA_SPISAK1, 36, {"BRJ0_", 'C', 12, 0}, {"EEPP_", 'C', 5, 0}},
    {"PRIJEMNICA_STAVKE1", tables::PRIJEMNICA_STAVKE1, 44, {"BRJ0_", 'C', 12, 0}, {"DRAL_", 'N', 13, 0}},
    {"PRIJEMNICA_OPIS_ARTIKLA1", tables::PRIJEMNICA_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"IZDATNICA_SPISAK1", tables::IZDATNICA_SPISAK1, 36, {"BRJ0_", 'C', 12, 0}, {"EEPP_", 'C', 5, 0}},
    {"IZDATNICA_STAVKE1", tables::IZDATNICA_STAVKE1, 44, {"BRJ0_", 'C', 12, 0}, {"DRAL_", 'N', 13, 0}},
    {"IZDATNICA_OPIS_ARTIKLA1", tables::IZDATNICA_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"REZERVACIJE1", tables::REZERVACIJE1, 21, {"BRJ0_", 'C', 12, 0}, {"FLAG_", 'L', 1, 0}},
    {"PORUDZBINE1", tables::PORUDZBINE1, 21, {"BRJ0_", 'C', 12, 0}, {"FLAG_", 'L', 1, 0}},
    {"LISTA_REZERVACIJA_SPISAK1", tables::LISTA_REZERVACIJA_SPISAK1, 23, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"LISTA_REZERVACIJA_STAVKE1", tables::LISTA_REZERVACIJA_STAVKE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"LISTA_PORUDZBINA_SPISAK1", tables::LISTA_PORUDZBINA_SPISAK1, 23, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"LISTA_PORUDZBINA_STAVKE1", tables::LISTA_PORUDZBINA_STAVKE1, 52, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"NARU_SPISAK1", tables::NARU_SPISAK1, 27, {"BRJ0_", 'C', 12, 0}, {"UUID_", 'C', 36, 0}},
    {"NARU_STAVKE1", tables::NARU_STAVKE1, 48, {"BRJ0_", 'C', 12, 0}, {"LINK_", 'C', 36, 0}},
    {"NARU_IZDAJE_PRIMA1", tables::NARU_IZDAJE_PRIMA1, 42, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
    {"NARU_OPIS_ARTIKLA1", tables::NARU_OPIS_ARTIKLA1, 10, {"BRJ0_", 'C', 12, 0}, {"TEFE_", 'L', 1, 0}},
};

TEST(Layouts, EveryLayoutIsStorableWithItsCountAndEndFields) {
    for (const auto& c : kAll) {
        SCOPED_TRACE(c.name);
        const Structure s = c.layout();
        EXPECT_EQ(xbase::check_structure(s), std::nullopt);
        ASSERT_EQ(s.size(), c.fields);
        EXPECT_EQ(s.front(), c.first);
        EXPECT_EQ(s.back(), c.last);
    }
}

// Layouts the documents give in full, transcribed from their own notation.
TEST(Layouts, FullListsFieldByField) {
    struct Case {
        const char* name;
        Layout layout;
        const char* fields;
    };
    const Case cases[] = {
        {"NARU_SPISAK1", tables::NARU_SPISAK1,
         "BRJ0_ C12, DAT0_ D, BRJ1_ C12, DAT1_ D, VAL1_ D, DOBS_ C4, DOBO_ C5, DOBN_ C40, MAGS_ C2, MAGN_ C25, "
         "OPST_ C2, ZNAK_ C25, FLAG_ C1, STAT_ C25, DKUR_ N15.2, ZBIR_ N15.2, DKUP_ N15.2, PDV1_ N15.2, "
         "PDV2_ N15.2, PDVO_ N1, CEK_ L, MARK_ C10, DOBI_ C4, DOBM_ C40, KURS_ N10.2, RSD_ C3, UUID_ C36"},
        {"NARU_STAVKE1", tables::NARU_STAVKE1,
         "BRJ0_ C12, DAT0_ D, BRJ1_ C12, DAT1_ D, VAL1_ D, DOBS_ C4, DOBO_ C5, MAGS_ C2, OPST_ C2, ZNAK_ C25, "
         "FLAG_ C1, STAT_ C25, GRUP_ C2, ROBS_ C5, ROBN_ C25, MERA_ C3, KOLI_ N13.3, CENA_FBR_ N13.2, "
         "VRED_FBR_ N15.2, RABP_ N5.1, RABD_ N15.2, CENA_FAK_ N13.2, VRED_FAK_ N15.2, EXTP_ N5.1, EXTD_ N15.2, "
         "INTP_ N5.1, INTD_ N15.2, CENA_NAB_ N13.2, VRED_NAB_ N15.2, RUCP_ N13.4, RUCD_ N15.2, CENA_VPR_ N13.2, "
         "VRED_VPR_ N15.2, TARI_ C1, PPUP_ N5.1, PPAP_ N10.2, PPUD_ N15.2, PPZD_ N15.2, PPOD_ N15.2, "
         "CENA_MPR_ N13.2, VRED_MPR_ N15.2, DKUR_ N13.2, CENA_DEV_ N13.2, DRAL_ N7, KLON_ C100, BCOD_ C25, "
         "UUID_ C36, LINK_ C36"},
        {"TREBOVANJE_STAVKE1", tables::TREBOVANJE_STAVKE1,
         "BRJ0_ C12, DAT0_ D, BRJ1_ C12, DAT1_ D, VAL1_ D, DOBS_ C5, DOBO_ C5, MAGS_ C2, OPST_ C2, ZNAK_ C1, "
         "FLAG_ C1, STAT_ C25, GRUP_ C25, ROBS_ C5, ROBN_ C25, MERA_ C3, KOLI_ N13.3, CENA_FBR_ N13.2, "
         "VRED_FBR_ N15.2, RABP_ N5.2, RABD_ N15.2, CENA_FAK_ N13.2, VRED_FAK_ N15.2, EXTP_ N5.1, EXTD_ N15.2, "
         "INTP_ N5.1, INTD_ N15.2, CENA_NAB_ N13.2, VRED_NAB_ N15.2, RUCP_ N13.2, RUCD_ N15.2, CENA_VPR_ N13.2, "
         "VRED_VPR_ N15.2, TARI_ C1, PPUP_ N5.1, PPAP_ N10.2, PPUD_ N15.2, PPZD_ N15.2, PPOD_ N15.2, "
         "CENA_MPR_ N13.2, VRED_MPR_ N15.2, DKUR_ N13.2, CENA_DEV_ N13.2, DRAL_ N7, SIFRA_ C5, NAZIV_ C25, "
         "JMERE_ C3, KOLIC_ N15.3, KLON_ C100, BCOD_ C25, UUID_ C36, LINK_ C36"},
        {"NALOG_OPIS_ARTIKLA1", tables::NALOG_OPIS_ARTIKLA1,
         "BRJ0_ C12, ROBS_ C5, FLAG_ C1, VEZA_ C15, OPIS_ M, DOBO_ C5, KLON_ C100, UUID_ C36, LINK_ C36, TEFE_ L"},
        {"REZERVACIJE1", tables::REZERVACIJE1,
         "BRJ0_ C12, DAT0_ D, MAGS_ C2, ROBS_ C5, KOLI_ N15.3, KOLP_ N15.3, MERA_ C3, CENA_ N15.2, UUID_ C36, "
         "DOBO_ C10, KLON_ C100, BCOD_ C13, ROBN_ C25, VEZA_ C15, KBRO_ C25, KOPRAVI_ C15, OBJ1_ C4, NAZ1_ C40, "
         "LIC1_ C25, DATETIME_ C25, FLAG_ L"},
        {"IZDATNICA_SPISAK1", tables::IZDATNICA_SPISAK1,
         "BRJ0_ C12, DAT0_ D, BRJ1_ C22, DAT1_ D, VAL1_ D, DOBS_ C4, DOBO_ C1, DOBN_ C40, MAGS_ C2, MAGN_ C25, "
         "OPST_ C2, ZNAK_ C1, FLAG_ C1, STAT_ C1, DKUR_ N15.2, ZBIR_ N15.2, DKUP_ N15.2, PDV1_ N15.2, "
         "PDV2_ N15.2, PDVO_ N1, CEK_ L, MARK_ C10, DOBI_ C4, DOBM_ C40, BUDZ_ N1, SEF0_ C20, SEF1_ N10, "
         "SEF2_ C20, SEF3_ C20, SEF4_ C20, SEF5_ L, SEF6_ L, SEF7_ N1, SET_ C1, SEF_ C1, EEPP_ C5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Structure want = parse(c.fields);
        const Structure got = c.layout();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "field " << i + 1;
    }
}

// Single fields where the documents disagree or where one layout differs from
// its neighbours.
TEST(Layouts, FieldsThatSetLayoutsApart) {
    struct Case {
        const char* name;
        Layout layout;
        std::size_t position;  // from 1
        FieldDef field;
    };
    const Case cases[] = {
        {"CS_ customer code is four wide", tables::NARU_SPISAK1, 6, {"DOBS_", 'C', 4, 0}},
        {"XS_ partner code is five wide", tables::NALOG_SPISAK1, 6, {"DOBS_", 'C', 5, 0}},
        {"YS_ cost block after ZBIR_", tables::RECEPTURA_SPISAK1, 17, {"SATB_", 'N', 10, 2}},
        {"YS_ variant text", tables::RECEPTURA_SPISAK1, 26, {"KLON_", 'C', 100, 0}},
        {"XX_ notes memo", tables::NALOG_IZDAJE_PRIMA1, 38, {"NOTE_", 'M', 10, 0}},
        {"XX_ footer memo", tables::NALOG_IZDAJE_PRIMA1, 40, {"NOTE2_", 'M', 10, 0}},
        {"XX_ identity", tables::NALOG_IZDAJE_PRIMA1, 41, {"UUID_", 'C', 36, 0}},
        {"FT_ article group", tables::IZDATNICA_STAVKE1, 13, {"GRUP_", 'C', 2, 0}},
        {"FT_ margin percent", tables::IZDATNICA_STAVKE1, 30, {"RUCP_", 'N', 13, 4}},
        {"TS_ list total", tables::TREBOVANJE_SPISAK1, 16, {"ZBIR_", 'N', 15, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Structure s = c.layout();
        ASSERT_GE(s.size(), c.position);
        EXPECT_EQ(s[c.position - 1], c.field);
    }
}

TEST(Layouts, RecordLengths) {
    struct Case {
        const char* name;
        Layout layout;
        int bytes;
    };
    const Case cases[] = {
        {"customer-order list", tables::NARU_SPISAK1, 358},
        {"customer-order items", tables::NARU_STAVKE1, 680},
        {"descriptions", tables::NARU_OPIS_ARTIKLA1, 222},
        {"special data (the offer copy's 885 plus TEFE_)", tables::NARU_IZDAJE_PRIMA1, 886},
        {"requisition items", tables::TREBOVANJE_STAVKE1, 728},
        {"requisition list", tables::TREBOVANJE_SPISAK1, 392},
        {"recipe list", tables::RECEPTURA_SPISAK1, 447},
        {"note list", tables::IZDATNICA_SPISAK1, 368},
        {"note lines", tables::IZDATNICA_STAVKE1, 447},
        {"reservations", tables::REZERVACIJE1, 410},
    };
    for (const auto& c : cases) EXPECT_EQ(tables::record_length(c.layout()), c.bytes) << c.name;
}

TEST(Layouts, SharedLayoutsAreTheSame) {
    const std::pair<Layout, Layout> same[] = {
        {tables::RECEPTURA_STAVKE1, tables::NALOG_STAVKE1},
        {tables::NALOG_STAVKE1, tables::TREBOVANJE_STAVKE1},
        {tables::TREBOVANJE_STAVKE1, tables::NALOG_TREBOVANJE1},
        {tables::TREBOVANJE_STAVKE1, tables::LISTA_REZERVACIJA_STAVKE1},
        {tables::TREBOVANJE_STAVKE1, tables::LISTA_PORUDZBINA_STAVKE1},
        {tables::NALOG_SPISAK1, tables::TREBOVANJE_SPISAK1},
        {tables::TREBOVANJE_SPISAK1, tables::LISTA_REZERVACIJA_SPISAK1},
        {tables::TREBOVANJE_SPISAK1, tables::LISTA_PORUDZBINA_SPISAK1},
        {tables::REZERVACIJE1, tables::PORUDZBINE1},
        {tables::NALOG_IZDAJE_PRIMA1, tables::NARU_IZDAJE_PRIMA1},
        {tables::RECEPTURA_OPIS_ARTIKLA1, tables::NALOG_OPIS_ARTIKLA1},
        {tables::NALOG_OPIS_ARTIKLA1, tables::NARU_OPIS_ARTIKLA1},
        {tables::RECEPTURA_OPIS_ARTIKLA1, tables::TREBOVANJE_OPIS_ARTIKLA1},
        {tables::RECEPTURA_OPIS_ARTIKLA1, tables::PRODAJA_OPIS_ARTIKLA1},
        {tables::RECEPTURA_OPIS_ARTIKLA1, tables::PRIJEMNICA_OPIS_ARTIKLA1},
        {tables::RECEPTURA_OPIS_ARTIKLA1, tables::IZDATNICA_OPIS_ARTIKLA1},
        {tables::PRIJEMNICA_SPISAK1, tables::IZDATNICA_SPISAK1},
        {tables::PRIJEMNICA_STAVKE1, tables::IZDATNICA_STAVKE1},
        {tables::IZDATNICA_STAVKE1, tables::PRODAJA_STAVKE1},
    };
    for (std::size_t i = 0; i < std::size(same); ++i) EXPECT_EQ(same[i].first(), same[i].second()) << "pair " << i;

    // The daily-takings list is the note list cut after MARK_.
    const Structure notes = tables::IZDATNICA_SPISAK1();
    EXPECT_EQ(tables::PRODAJA_SPISAK1(), Structure(notes.begin(), notes.begin() + 22));
}

// Records are copied between these tables by position or by name, which only
// works while the names line up.
TEST(Layouts, NamesLineUpWhereRecordsAreCopied) {
    auto names = [](const Structure& s, std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n && i < s.size(); ++i) out.push_back(s[i].name);
        return out;
    };
    EXPECT_EQ(names(tables::NARU_STAVKE1(), 44), names(tables::TREBOVANJE_STAVKE1(), 44));
    EXPECT_EQ(names(tables::NARU_STAVKE1(), 44), names(tables::IZDATNICA_STAVKE1(), 44));
    EXPECT_EQ(names(tables::NARU_SPISAK1(), 24), names(tables::IZDATNICA_SPISAK1(), 24));
}

TEST(Layouts, EachCallReturnsANewArray) {
    Structure a = tables::NARU_SPISAK1();
    a[0].length = 99;
    EXPECT_EQ(tables::NARU_SPISAK1()[0].length, 12);
}

}  // namespace
