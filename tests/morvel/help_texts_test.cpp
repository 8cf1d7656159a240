// The help screens and the manual chapter: line counts, the fixed lines and
// headings where the texts fix them, the layout rules, and what each routine
// writes and shows (Windows-1250, CR LF at both ends, the viewer's titles).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "maker/tolmir.h"
#include "orders/help_texts.h"
#include "orders/item_help.h"
#include "orders/order_details.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "support/folders_fixture.h"

namespace {

namespace fs = std::filesystem;

// The lines of a text whose every line ends with CR LF.
std::vector<std::string> lines_of(const std::string& t) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t p; (p = t.find("\r\n", start)) != std::string::npos; start = p + 2) out.push_back(t.substr(start, p - start));
    EXPECT_EQ(start, t.size()) << "the text ends with CR LF";
    EXPECT_EQ(t.substr(0, 2), "\r\n") << "the text begins with an empty line";
    return out;
}

std::size_t indent(const std::string& l) { return l.size() - text::trim_left(l).size(); }

// Lines given by their number (1-based), exactly.
struct Fixed {
    std::size_t line;
    std::string text;
};
void expect_fixed(const std::vector<std::string>& l, const std::vector<Fixed>& fixed) {
    for (const Fixed& f : fixed) {
        ASSERT_LE(f.line, l.size());
        EXPECT_EQ(l[f.line - 1], f.text) << "line " << f.line;
    }
}
// The line after the heading underlines it at its indentation, as long as it.
void expect_underlined(const std::vector<std::string>& l, std::size_t line, char mark, std::size_t length) {
    const std::string& h = l[line - 1];
    EXPECT_EQ(text::length(text::trim(h)), length) << h;
    EXPECT_EQ(l[line], std::string(indent(h), ' ') + std::string(length, mark)) << "under " << h;
}

struct Shape {
    const char* name;
    std::string text;
    std::size_t lines;      // 0: not fixed
    std::size_t empty;      // 0: not fixed
    std::size_t longest;    // no line is longer
};

TEST(HelpTexts, EveryTextIsCleanWindows1250WithItsLineCount) {
    const std::string p = "PROGRAM.EXE";
    const Shape shapes[] = {
        {"order list", orders::order_list_help_text(p), 0, 0, 77},
        {"products", orders::products_help_text(), 381, 0, 85},
        {"materials", orders::materials_help_text(), 181, 0, 80},
        {"article table", orders::article_table_help_text(p), 61, 21, 73},
        {"manual chapter", orders::manual_chapter_text(p, "1.2.3"), 401, 121, 86},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const auto l = lines_of(s.text);
        if (s.lines) {
            EXPECT_EQ(l.size(), s.lines);
        }
        if (s.empty) {
            EXPECT_EQ(std::count(l.begin(), l.end(), std::string()), std::ptrdiff_t(s.empty));
        }
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_LE(text::length(l[i]), s.longest) << i + 1;
            EXPECT_EQ(l[i].find('\t'), std::string::npos) << i + 1;
            EXPECT_EQ(text::trim_right(l[i]), l[i]) << "a trailing blank on line " << i + 1;
        }
        const text::EncodeResult bytes = text::to_cp1250_checked(s.text);
        EXPECT_EQ(bytes.replaced, 0u) << "every character has its Windows-1250 byte";
        EXPECT_EQ(text::from_cp1250(bytes.bytes), s.text);
    }
}

TEST(HelpTexts, OrderListHelpFramesItsHeadingsAndLaysOutItsLines) {
    const auto l = lines_of(orders::order_list_help_text("MORVEL"));
    const std::string rule = " " + std::string(72, '_');
    expect_fixed(l, {{1, ""}, {2, ""}, {3, ""}, {4, " 22-10-2025"}, {5, " PROGRAM: MORVEL"}, {6, ""}});
    const std::size_t n = l.size();
    ASSERT_GT(n, 10u);
    EXPECT_EQ((std::vector<std::string>(l.end() - 8, l.end())),
              (std::vector<std::string>{"", "", "", " 23.03.2023", " 05.05.2021", " 26.09.2021", "", ""}));
    const auto at = [&](const std::string& wanted) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < n; ++i)
            if (l[i] == wanted) found.push_back(i);
        EXPECT_EQ(found.size(), 1u) << "\"" << wanted << "\" once";
        return found.empty() ? std::size_t(0) : found[0];
    };
    // The three main headings: rule, two empty lines, heading, an empty line,
    // rule, two empty lines; the last: rule, empty, heading, rule, four empty.
    for (const char* h : {" N A R U D Ž B E N I C A  Z A  K U P C A  I  N A R U Č I O C A", " P O J M O V I",
                          " N A R U D Ž B E N I C A"}) {
        SCOPED_TRACE(h);
        const std::size_t i = at(h);
        ASSERT_GE(i, 3u);
        EXPECT_EQ((std::vector<std::string>(l.begin() + long(i) - 3, l.begin() + long(i) + 5)),
                  (std::vector<std::string>{rule, "", "", h, "", rule, "", ""}));
    }
    const std::size_t last = at(" P O S E B N O  V A Ž N O");
    EXPECT_EQ((std::vector<std::string>(l.begin() + long(last) - 2, l.begin() + long(last) + 6)),
              (std::vector<std::string>{rule, "", " P O S E B N O  V A Ž N O", rule, "", "", "", ""}));
    // Under the currency keys: a rule, three empty lines, a rule.
    const std::size_t two = at("  [2] Prikaz i štampa cena i novčanih iznosa u devizama, po kursu");
    EXPECT_EQ(indent(l[two + 1]), 6u);
    EXPECT_EQ((std::vector<std::string>(l.begin() + long(two) + 2, l.begin() + long(two) + 7)),
              (std::vector<std::string>{rule, "", "", "", rule}));
    at("  [1] Prikaz i štampa cena i novčanih iznosa u RSD (po defaultu)");
    // Sub-headings underlined with "=", "R U Č N O" with "-".
    for (const char* h : {"  SPISAK DOKUMENATA", "  DOKUMENT", "  NASLOV DOKUMENTA - ATRIBUTI DOKUMENTA",
                          "  TABELA DOKUMENTA - LISTA ARTIKALA DOKUMENTA", "  1. BRISANJE DOKUMENATA IZ SPISKA DOKUMENATA",
                          "  2. REKONSTRUKCIJA I UREĐENJE PODATAKA U BAZI PODATAKA",
                          "  3. ARHIVIRANJE PODATAKA - ZAŠTITNA KOPIJA BAZE PODATAKA"}) {
        expect_underlined(l, at(h) + 1, '=', text::length(text::trim(h)));
    }
    expect_underlined(l, at("  R U Č N O") + 1, '-', 9);
    // Headings standing at their indentation.
    for (const char* h : {" * K O M A N D N I  T A S T E R I  N A  T A S T A T U R I", "                OZNAKA",
                          "  * T A B E L A  S A  S T A V K A M A  A R T I K A L A",
                          "  * K A K O  S E  F O R M I R A  D O K U M E N T", "    N A R U D Ž B E N I C A  O D  K U P C A",
                          "    RUČNO (upisom sa tastature)",
                          "     PRIKAZ PLANSKIH I PRODAJNIH CENA I VREDNOSTI NA DOKUMENTU",
                          "  TABELA DOKUMENTA SA STAVKAMA ARTIKALA I STAVKA ARTIKLA", "  DOKUMENT JE OBRAZAC KOJI IMA:",
                          "    NASLOV - (SADRŽI ATRIBUTE-OBELEŽJA DOKUMENTA)",
                          "    TABELU - (SADRŽI LISTU STAVKI-ARTIKALA DOKUMENTA)", "  Broj dokumenta se ne može menjati.",
                          "               * NOVI ARTIKAL 1 *", "     Klikne se na dugme [x] close ili exit ili kraj"}) {
        at(h);
    }
    // The command keys: the key one blank in, padded to 15, then its text.
    for (const auto& [key, what] : std::vector<std::pair<std::string, std::string>>{
             {"[Esc]", "Izlaz    - Exit"},
             {"[F1]", "Uputstvo - Help"},
             {"[F2]", "Traži/Sortiraj po broju dokumenta"},
             {"[F3]", "Traži/Sortiraj po datumu dokumenta"},
             {"[F8]", "Postavi oznaku ili Ukini postavljenu oznaku dokumenta"}}) {
        at(" " + text::pad_right(key, 15) + what);
    }
    for (const char* item : {"- Brisanje iz baze podataka", "- Prenos na internet", "- kopiranje u arhivu", "- slanje e-mailom..."})
        at(std::string(16, ' ') + item);
    // Buttons and keys on lines of their own.
    at(std::string(23, ' ') + "[DOKUMENT atributi i obeležja]");
    at(std::string(23, ' ') + "[DOKUMENT lista artikala]");
    at(std::string(18, ' ') + "[ALT][DELETE]");
    at("  i za to je potreban password.");
    at("  U ARHIVI (U BAZI PODATAKA PROGRAMA).");
    const std::size_t podaci = at(std::string(19, ' ') + "[Podaci]");
    EXPECT_EQ((std::vector<std::string>(l.begin() + long(podaci), l.begin() + long(podaci) + 5)),
              (std::vector<std::string>{std::string(19, ' ') + "[Podaci]", std::string(19, ' ') + "[Rekonstrukcija podataka]",
                                        std::string(20, ' ') + "ili", std::string(19, ' ') + "[Održavanje podataka]",
                                        std::string(19, ' ') + "[Rekonstrukcija podataka]"}));
    // The framed buttons of the steps: two blanks in for the first, five after.
    const char* framed[] = {"  Klikne se na dugme [ARHIVA NARUDŽBENICA KUPACA]", "     Klikne se na dugme [Dodaj]",
                            "     Klikne se na dugme [DOKUMENT atributi i obeležja]",
                            "     Klikne se na dugme [DOKUMENT lista artikala]", "     klikne se na dugme [Obradi]"};
    for (const char* f : framed) {
        const std::size_t i = at(f);
        const std::string frame = std::string(indent(f), ' ') + std::string(text::length(text::trim(f)), '-');
        EXPECT_EQ(l[i - 1], frame) << f;
        EXPECT_EQ(l[i + 1], frame) << f;
    }
    at("  otvoriće se SPISAK DOKUMENATA odnosno ARHIVA DOKUMENATA");
    at("        od 1-9999");
    // The seven tabs, each padded to eleven and followed by "--- ".
    std::size_t tab = at("     " + text::pad_right("NARUČILAC", 11) + "--- naručilac proizvoda (kupac ili zalihe)");
    for (const char* name : {"ISPORUKA", "IZDAJE", "PRIMA", "TEKST", "BELEŠKE", "DOKUMENT"})
        EXPECT_EQ(text::left(l[++tab], 5 + 11 + 4), "     " + text::pad_right(name, 11) + "--- ") << name;
    // The price keys, continued 18 blanks in.
    const std::size_t f7 = at("     [CTRL]+[F7]  ne prikazuj cene i vrednosti na dokumentu");
    EXPECT_EQ(l[f7 + 1], std::string(18, ' ') + "na štampanom obrascu dokumenta i u pregledu");
    EXPECT_EQ(l[f7 + 2], "     [CTRL]+[F8]  prikazuj planske i prodajne cene i vrednosti");
    EXPECT_EQ(l[f7 + 3], std::string(18, ' ') + "na štampanom obrascu dokumenta i u pregledu");
    // Body text one blank in at the top, two under the notions.
    EXPECT_EQ(indent(l[at(" NARUDŽBENICA JE INTERNI-POSLOVNI-NE-KNJIGOVODSTVENI-DOKUMENT koji se")]), 1u);
}

TEST(HelpTexts, ProductsHelpHeadingsStandOnTheirLines) {
    const auto l = lines_of(orders::products_help_text());
    expect_fixed(l, {{1, ""},
                     {2, "  KAKO SE RADI SA PROIZVODIMA"},
                     {4, "  N A R U Č E N I  P R O I Z V O D I"},
                     {9, "  1. Operacija:"},
                     {10, "     Proizvodi prema Narudžbini"},
                     {17, "            RADNA LISTA PROIZVODA"},
                     {28, "     Napomena:"},
                     {33, "     Prikazuju se i podaci:"},
                     {47, "     RADNA LISTA PROIZVODA"},
                     {67, "  2. Operacija:"},
                     {68, "     Dostupni i Nedostajući proizvodi"},
                     {93, "  R E Z E R V I S A N J E  P R O I Z V O D A"},
                     {98, "  3. Operacija:"},
                     {99, "     Napravi rezervaciju dostupnih proizvoda"},
                     {108, "     LISTA REZERVISANIH PROIZVODA NA ZALIHAMA"},
                     {113, "     LISTA PORUČENIH PROIZVODA OD PROIZVODNJE"},
                     {152, "     Treba voditi računa o sledećem:"},
                     {185, "     Napomena:"},
                     {186, "     OVAJ UPIS NE MENJA POSTOJEĆE ZALIHE PROIZVODA U ROBNOM KNJIGOVODSTVU."},
                     {194, "     Posebna napomena:"},
                     {209, "  4. Operacija:"},
                     {210, "     Ukini rezervaciju dostupnih proizvoda"},
                     {222, "  5. Operacija:"},
                     {223, "     Vidi rezervaciju proizvoda"},
                     {237, "  P O R U Č I V A N J E  P R O I Z V O D A"},
                     {242, "  6. Operacija:"},
                     {243, "     Napravi Porudžbinu nedostajućih proizvoda"},
                     {259, "  7. Operacija:"},
                     {260, "     Ukini Porudžbinu nedostajućih proizvoda"},
                     {271, "  8. Operacija:"},
                     {272, "     Vidi Porudžbinu nedostajućih proizvoda"},
                     {281, "  P R O I Z V O D N I  N A L O G"},
                     {286, "  9. Operacija:"},
                     {287, "     Napravi Proizvodni nalog"},
                     {336, "  10.Operacija"},
                     {337, "     Ukini Proizvodni nalog"},
                     {343, "  11. Operacija"},
                     {344, "      Vidi Proizvodni nalog"},
                     {350, "   Posebna napomena:"},
                     {353, "   Formiranje PROIZVODNOG NALOGA iz podataka selektovane Narudžbenice"},
                     {368, "   Formiranje TREBOVANJA MATERIJALA iz podataka selektovane Narudžbenice"},
                     {378, ""}, {379, ""}, {380, ""}, {381, ""}});
    expect_underlined(l, 108, '-', 40);
    expect_underlined(l, 113, '-', 40);
    expect_underlined(l, 350, '-', 17);
    expect_underlined(l, 353, '-', 66);
    expect_underlined(l, 368, '-', 69);
    for (const char* set_apart : {"        [REZERVIŠI]", "         [OK PRIHVATI]"})
        EXPECT_NE(std::find(l.begin(), l.end(), set_apart), l.end()) << set_apart;
    EXPECT_NE(l[376], "") << "the closing notes run to line 377";
    for (std::size_t i = 349; i < 377; ++i) {
        if (!l[i].empty()) {
            EXPECT_GE(indent(l[i]), 3u) << i + 1;
        }
    }
}

TEST(HelpTexts, MaterialsHelpHeadingsAndTheClosingNotesOfTheProductsHelp) {
    const auto l = lines_of(orders::materials_help_text());
    expect_fixed(l, {{1, ""},
                     {2, "  KAKO SE RADI SA MATERIJALOM"},
                     {5, "  P O T R E B A N  M A T E R I J A L"},
                     {28, "  1. Operacija:"},
                     {29, "     Formiraj Trebovanje materijala"},
                     {49, "  2. Operacija"},
                     {50, "     Štampaj Trebovanja materijala"},
                     {60, "  3.  Operacija"},
                     {61, "      Arhiva Trebovanja materijala"},
                     {71, "   Operacije:"},
                     {87, "   dostupne su iz programa referata TREBOVANJE MATERIJALA"},
                     {91, "   Posebna napomena:"},
                     {94, "   Formiranje PROIZVODNOG NALOGA iz podataka selektovane Narudžbenice"},
                     {109, "   Formiranje TREBOVANJA MATERIJALA iz podataka selektovane Narudžbenice"},
                     {122, "   =============="},
                     {123, "   POSEBNE OPCIJE"},
                     {124, "   =============="},
                     {126, "   (1)"},
                     {131, "        Help->[Language]"},
                     {134, "   (2)"},
                     {142, "        Help->Nova Databaza"},
                     {144, "   (2.1)"},
                     {146, "   Ako ova opcija glasi: 'Nova databaza'"},
                     {152, "   (2.2)"},
                     {154, "   Ako ova opcija glasi: 'Nova databaza pro'"},
                     {169, "        Help->Nova Databaza pro"},
                     {172, "   (3)"},
                     {177, "        [CTRL][F2]."},
                     {181, ""}});
    EXPECT_NE(l[179], "");
    for (std::size_t n : {91u, 94u, 109u}) expect_underlined(l, n, '-', text::length(text::trim(l[n - 1])));
    expect_underlined(l, 146, '-', 37);
    expect_underlined(l, 154, '-', 41);
    // The six further operations, six blanks in, each on its own line.
    std::vector<std::string> ops;
    for (std::size_t i = 71; i < 86; ++i)
        if (!l[i].empty()) ops.push_back(l[i]);
    EXPECT_EQ(ops, (std::vector<std::string>{"      4. Napravi rezervaciju za materijal", "      5. Poništi rezervaciju za materijal",
                                             "      6. Vidi rezervaciju za materijal", "      7. Napravi porudžbinu za materijal",
                                             "      8. Poništi porudžbinu za materija", "      9. Vidi porudžbinu za materijal"}));
    const auto p = lines_of(orders::products_help_text());
    EXPECT_EQ(std::vector<std::string>(l.begin() + 90, l.begin() + 118), std::vector<std::string>(p.begin() + 349, p.begin() + 377))
        << "lines 91 to 118 are lines 350 to 377 of the products help";
}

TEST(HelpTexts, ArticleTableHelpLineByLineLayout) {
    const auto l = lines_of(orders::article_table_help_text("MORVEL"));
    expect_fixed(l, {{1, ""}, {2, ""}, {3, "  PROGRAM: MORVEL"}, {4, ""}, {5, ""},
                     {6, "  TABELA DOKUMENTA - LISTA ARTIKALA DOKUMENTA"}, {8, ""},
                     {9, "  TABELA DOKUMENTA SA STAVKAMA ARTIKALA I STAVKA ARTIKLA"},
                     {32, "  BRISANJE ARTIKALA IZ LISTE ARTIKALA"}, {34, ""},
                     {54, std::string(18, ' ') + "[ALT][DELETE]"}, {56, "  i za to je potreban password."},
                     {59, ""}, {60, ""}, {61, ""}});
    expect_underlined(l, 6, '=', 43);
    expect_underlined(l, 32, '=', 35);
    const std::set<std::size_t> empty = {1, 2, 4, 5, 8, 12, 15, 18, 22, 26, 29, 30, 31, 34, 43, 50, 53, 55, 59, 60, 61};
    for (std::size_t i = 1; i <= l.size(); ++i) {
        if (empty.count(i)) {
            EXPECT_EQ(l[i - 1], "") << i;
        } else if (i != 54) {
            EXPECT_EQ(indent(l[i - 1]), 2u) << i;
        }
    }
}

TEST(HelpTexts, ManualChapterHeadingsIndentationAndProgramLine) {
    const auto l = lines_of(orders::manual_chapter_text("MORVEL", "2.4.1"));
    const std::string rule32 = " " + std::string(32, '-');
    expect_fixed(l, {{1, ""},
                     {2, rule32},
                     {3, "  P R O I Z V O D N I  N A L O G"},
                     {4, rule32},
                     {6, "  MORVEL 2.4.1"},
                     {9, "  ŠTA NAJMANJE TREBA ZNATI O PROIZVODNJI U PROGRAMU VENTORIX ™"},
                     {10, "  " + std::string(61, '-')},
                     {15, "  OBJEKTI (magacini, skladišta i prozvodne hale)"},
                     {24, "  ULAZNE, INTERNE i IZLAZNE FAKTURE  (posebni programi - referati)"},
                     {44, "  PROIZVODNA DOKUMENTA (posebni programi - referati)"},
                     {77, "   AUTOMATIZACIJA POSLA"},
                     {84, "   A. Trebovanje materijala - Izdatnica materijala"},
                     {94, "   B. Proizvodni nalog - Proizvodna receptura - Trebovanje materijala"},
                     {110, "  P R O G R A M  P R O I Z V O D N I  N A L O G"},
                     {119, "  5. INTERNI RAČUN ZA PRENOS GOTOVIH PROIZVODA IZ MAGACINA"},
                     {120, "     GOTOVIH PROIZVODA U MALOPRODAJU"},
                     {134, "  6. FAKTURA G.P. IZ MAGACINA --->|"},
                     {135, "  7. DNEVNI IZVEŠTAJ IZ KASE  --->|---> 0. PROIZVODNI-->"},
                     {136, "  8. RAČUN IZ MALOPRODAJE ------->|        NALOG"},
                     {137, ""},
                     {138, ""},
                     {139, std::string(18, ' ') + "|-->RECEPTURA-->TREBOVANJE MATERIJALA-->IZDATNICA MATERIJALA"},
                     {140, "  0. PROIZVODNI-->|-->PRIJEMNICA G.P. U MAGACIN G.P."},
                     {141, "     NALOG        |-->INTERNI RAČUN PRENOSA G.P. U MALOPRODAJU"},
                     {166, "  KAKO SE RADI SA PROIZVODNIM NALOGOM:"},
                     {220, "      a)"},
                     {225, "      b)"},
                     {270, "  RECEPTURE PROIZVODA"},
                     {271, "  OD REPRO MATERIJALA PO PROSECNOJ NABAVNOJ (PNC) CENI"},
                     {291, "  PRIMENA:"},
                     {304, "  BROJ DOKUMENTA PROIZVODNOG NALOGA"},
                     {305, "  " + std::string(34, '-')},
                     {307, "  Primer za broj naloga: X96F1231, X96I1231, X96R1231, X96K1231, X96-1231"},
                     {337, "  PROIZVODNI NALOG SE MOŽE FORMIRATI RUČNO ILI AUTOMATSKI"},
                     {338, "  od verzije 09.06.2009"},
                     {339, "  " + std::string(77, '-')},
                     {378, "     SVE ŠTO JE DANAS PRODATO DANAS JE I PROIZVEDENO - NEMA ZALIHA"},
                     {384, "        Važna napomena:"},
                     {400, ""},
                     {401, ""}});
    EXPECT_TRUE(l[94].starts_with("      - Izdatnica materijala.")) << l[94];
    // The number's parts: the key in a field of five, "- ", the meaning.
    for (const char* part : {"X96", "F", "I", "R", "K", "-", "1231"}) {
        const std::string head = "  " + text::pad_right(part, 5) + "- ";
        EXPECT_EQ(std::count_if(l.begin() + 307, l.begin() + 334, [&](const std::string& s) { return s.starts_with(head); }), 1)
            << part;
    }
    // 121 lines two blanks in; the others at the indentations the chapter uses.
    std::size_t two = 0;
    const std::set<std::size_t> allowed = {1, 2, 3, 5, 6, 7, 8, 9, 10, 18};
    for (const std::string& s : l) {
        if (s.empty()) continue;
        if (indent(s) == 2) {
            ++two;
        } else {
            EXPECT_TRUE(allowed.count(indent(s))) << s;
        }
    }
    EXPECT_EQ(two, 121u);
    // One blank between name and version, also without a version.
    EXPECT_EQ(lines_of(orders::manual_chapter_text("MORVEL", ""))[5], "  MORVEL ");
}

// ---- What the routines write and show ----

class HelpScreens : public testsupport::FoldersTest {
protected:
    std::set<std::string> temp_files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(os::temp_folder())) out.insert(e.path().string());
        return out;
    }
    // The one file a showing wrote.
    std::string new_file(const std::set<std::string>& before) const {
        std::vector<std::string> added;
        for (const std::string& f : temp_files())
            if (!before.count(f)) added.push_back(f);
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? std::string() : testsupport::slurp(added[0]);
    }
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(HelpScreens, EachShowingWritesItsTextInWindows1250AndOpensTheViewer) {
    struct Case {
        const char* what;
        std::function<std::string()> show;  // the text the showing should write
        std::string title, caption;        // empty title: the viewer shows the file's name
        bool opens_with_crlf = true;
    } cases[] = {
        {"order list", [] { return orders::SPISAK_DOKUMENATA_HELP(); }, "SPISAK DOKUMENATA", "ARHIVA DOKUMENATA"},
        {"article table", [] { return orders::LISTA_ARTIKALA_HELP(); }, "LISTA ARTIKALA UZ DOKUMENT",
         "TABELA DOKUMENTA - LISTA ARTIKALA"},
        {"products",
         [] {
             orders::HLP1();
             return orders::products_help_text();
         },
         "", ""},
        {"materials",
         [] {
             orders::HLP2();
             return orders::materials_help_text();
         },
         "", ""},
        {"manual chapter",
         [] {
             orders::TEKST_KNJIGA_PROGRAMA();
             return orders::manual_chapter_text("test_morvel", tolmir::GDE_VER());
         },
         "", ""},
        {"item",
         [] {
             orders::STAVKA_ARTIKLA_HELP();
             return orders::item_help_text(os::program_name());
         },
         "STAVKA ARTIKLA", "STAVKA DOKUMENTA", false},
        {"special data",
         [] {
             orders::HELPA();
             return orders::order_details_help_text(session::session().REFERAT);
         },
         "POSEBNI DODATNI PODACI ZA DOKUMENT", "KNJIGA PROGRAMA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = temp_files();
        const std::size_t boxes = ui_.boxes().size();
        const std::string shown = c.show();
        const std::string bytes = new_file(before);
        EXPECT_EQ(bytes, text::to_cp1250(shown)) << "the file holds the text, byte for byte";
        if (c.opens_with_crlf) {
            EXPECT_EQ(bytes.substr(0, 2), "\r\n");
        }
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        ASSERT_EQ(ui_.boxes().size(), boxes + 1);
        const dialogs::Box& v = ui_.boxes().back();
        EXPECT_EQ(v.kind, dialogs::BoxKind::TextView);
        if (!c.title.empty()) {
            EXPECT_EQ(v.title, c.title);
        }
        EXPECT_EQ(v.subtitle, c.caption);
        EXPECT_EQ(v.font, tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    }
    // Serbian letters and the trade mark go as their Windows-1250 bytes.
    const std::string manual = text::to_cp1250(orders::manual_chapter_text("P", "1"));
    EXPECT_NE(manual.find("\x99"), std::string::npos);
    EXPECT_NE(manual.find("\x8a"), std::string::npos);  // Š
}

TEST_F(HelpScreens, AnyArgumentGivesTheTextAloneAndTheProgramLineNamesTheProgram) {
    const auto before = temp_files();
    // The program line is the running file's name as it is: not upper-cased, extension kept.
    const std::string program = "test_morvel";
    const std::string list = orders::order_list_help_text(program);
    EXPECT_EQ(orders::SPISAK_DOKUMENATA_HELP(false), list);
    EXPECT_EQ(orders::SPISAK_DOKUMENATA_HELP(std::string()), list);
    EXPECT_EQ(orders::SPISAK_DOKUMENATA_HELP(0), list);
    const std::string table = orders::article_table_help_text(program);
    EXPECT_EQ(orders::LISTA_ARTIKALA_HELP(false), table);
    EXPECT_EQ(orders::LISTA_ARTIKALA_HELP(""), table);
    EXPECT_TRUE(ui_.boxes().empty()) << "nothing shown";
    EXPECT_EQ(temp_files(), before) << "nothing written";
    EXPECT_EQ(lines_of(list)[4], " PROGRAM: test_morvel");
    EXPECT_EQ(lines_of(table)[2], "  PROGRAM: test_morvel");
    EXPECT_EQ(lines_of(orders::order_list_help_text("COPY"))[4], " PROGRAM: COPY");
}

}  // namespace
