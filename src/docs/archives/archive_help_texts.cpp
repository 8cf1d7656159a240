/*
 * Builds the help texts of four document archives and shows one in a text window. join assembles a
 * text from shared lines and paragraphs set between the archive's own lines, so rewording a shared
 * piece changes each text that uses it. An accessor builds its text on the first call and returns
 * the same object afterwards. show_archive_help writes such a text to a report file, closes it and
 * then opens the editor on it.
 */
#include "docs/archives/archive_help_texts.h"

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/dialogs/ui.h"

namespace docs {
namespace {

const std::string kIndent = "   ";

// Nothing measures the heading, so a reworded one needs a new n, counted without the indent. The
// goods issue heading has 64 letters and spaces: underline(64) gives 3 spaces and 64 signs.
std::string underline(std::size_t n) { return kIndent + std::string(n, '='); }

// Lines every archive's text shares.
const char* const kKeeps = "   Funkcija arhive je da u digitalnom obliku čuva proizvodna dokumenta:";
// Ends in a colon, so the operation must follow: kDocumentation in the issue and receipt texts,
// kListsOperation in the two list texts.
const char* const kMadeBy = "   koja se iz programa formiraju za svaki od Proizvodnih Naloga iz operacije:";
const char* const kDocumentation = "     [ Formiraj Proizvodnu Dokumentaciju iz Proizvodnog naloga ]";
const char* const kListsOperation = "            [ 4. Lista za Porudžbinu i Rezervaciju materijala ]";
// The line after it shows the derived document, which keeps the number and changes the prefix:
// X96-1234 gives I33-1234 for the goods issue and K96-1234 for the receipt.
const char* const kOrderExample = "   proizvodni nalog je   ------>  X96-1234 datum 10.10.2021";
// Explains the 96 of kOrderExample, so the two must change together.
const char* const kFinishedGoods = "   96 je šifra magacina gotovih proizvoda čiji dokument je Proizvodni nalog";
const char* const kF2 = "   Taster [F2] = traži po broju dokumenta";
const char* const kF3 = "   Taster [F3] = Traži po datumu dokumenta";

const std::vector<std::string> kNotesOnPaper = {
    "   Ta dokumenta se iz arhive mogu pregledati u digitalnom obliku i mogu se",
    "   odštampati na papiru, kako bi se kao knjigovodstvena dokumenta mogla",
    "   predati korisnicima ili odložiti u papirnu arhivu dokumentacije.",
};
// For the issue and receipt texts; the list texts take kListsKept, which does not mention
// production analyses and reports.
const std::vector<std::string> kNotesKept = {
    "   U arhivi se svaki od ovih dokumenata trajno čuva, a može se pregledati,",
    "   štampati i obrisati iz arhive. Takođe, podaci iz arhive koriste se za",
    "   formiranje proizvodnih analiza i izveštaja.",
};
// Stops in mid-sentence: the part joined after it must begin with "Proizvodnog Naloga" and say
// where the printed lists are sent.
const std::vector<std::string> kListsOnPaper = {
    "   Te liste se iz arhive mogu pregledati u digitalnom obliku i mogu se",
    "   odštampati na papiru, kako bi se kao sastavni deo, takođe odštampanog",
};
// Also left open, at "ali samo za one": the next part's first line completes the condition that
// tells the two lists apart.
const std::vector<std::string> kListMade = {
    "   Iz postojećeg Proizvodnog Naloga i iz postojećeg Trebovanja Materijala",
    "   za proizvode upisane u taj proizvodni nalog, program formira Listu",
    "   materijala, odnosno spisak potrebnog materijala za proizvodnju svih",
    "   proizvoda po količinama iz Proizvodnog Naloga, ali samo za one",
};
const std::vector<std::string> kListsKept = {
    "   U arhivi se svaka od ovih listi trajno čuva, a uvek se može pregledati,",
    "   štampati i obrisati iz arhive.",
};

// The lines in order; a nested list stands for its lines.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    // Copies the lines, because the shared paragraphs go into two texts each and must stay whole.
    // An empty part adds nothing; a blank line needs an explicit "".
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

const ArchiveHelp& goods_issue_archive_help() {
    // Built on the first call because it copies the paragraph vectors above, which must be
    // constructed by then; a call from another file's static initialiser could come too early. The
    // reference stays valid until the program ends.
    static const ArchiveHelp help{
        "ARHIVA IZDATNICA MATERIJALA IZ MAGACINA MATERIJALA U PROIZVODNJU",
        join({{"   ARHIVA IZDATNICA MATERIJALA IZ MAGACINA MATERIJALA U PROIZVODNJU", underline(64), "", kKeeps, "",
               "                       IZDATNICA MATERIJALA", "", kMadeBy, "", kDocumentation,
               "                 [ Formiraj Izdatnicu materijala ]", ""},
              kNotesOnPaper,
              {"",
               "   Iz postojećeg Proizvodnog Naloga i iz postojećih Receptura Proizvoda",
               "   za proizvode upisane u taj proizvodni nalog, program formira Izdatnicu",
               "   materijala iz magacina materijala u proizvodnju, odnosno spisak",
               "   potrebnog materijala za proizvodnju svih proizvoda po količinama",
               "   iz Proizvodnog Naloga.",
               "",
               "   Formiranu Izdatnicu materijala program upisuje u Arhivu izdatnica",
               "   pod istim brojem i datumom koji ima i Proizvodni Nalog:",
               "",
               kOrderExample,
               "   izdatnica materijala je ---->  I33-1234 datum 10.10.2021",
               "",
               kFinishedGoods,
               "   33 je šifra magacina materijala čiji dokument je Izdatnica materijala",
               ""},
              kNotesKept,
              {""}})};
    return help;
}

// The window title and the heading inside the text are separate strings and differ here: the
// heading has the extra word GOTOVIH and is 70 characters long, hence underline(70).
const ArchiveHelp& receipt_archive_help() {
    static const ArchiveHelp help{
        "ARHIVA PRIJEMNICA PROIZVODA IZ PROIZVODNJE U MAGACIN PROIZVODA",
        join({{"   ARHIVA PRIJEMNICA PROIZVODA IZ PROIZVODNJE U MAGACIN GOTOVIH PROIZVODA", underline(70), "", kKeeps,
               "", "                       PRIJEMNICA PROIZVODA", "", kMadeBy, "", kDocumentation,
               "                 [ Formiraj Prijemnicu Proizvoda ]", ""},
              kNotesOnPaper,
              {"",
               "   Iz postojećeg Proizvodnog Naloga, za proizvode upisane u taj proizvodni",
               "   nalog, program formira Prijemnicu proizvoda kojom se gotovi proizvodi",
               "   iz proizvodnje primaju u magacin gotovih proizvoda.",
               "   Prijemnica sadrži sve proizvode po nazivu i količini, po planskim i po",
               "   prodajnim cenama iz Proizvodnog Naloga.",
               "",
               "   Formiranu Prijemnicu proizvoda program upisuje u Arhivu prijemnica",
               "   proizvoda pod istim brojem i datumom koji ima i Proizvodni Nalog.",
               "",
               kOrderExample,
               "   prijemnica proizvoda je ---->  K96-1234 datum 10.10.2021",
               "",
               kFinishedGoods,
               "      i čiji dokument je Prijemnica proizvoda",
               ""},
              kNotesKept,
              {""}})};
    return help;
}

// By this text a material is reserved when its stock is not less than the requisitioned quantity,
// so 50 in stock for 50 required belongs here and not in the order list. The two texts must keep
// that boundary together.
const ArchiveHelp& reservation_list_archive_help() {
    static const ArchiveHelp help{
        "ARHIVA LISTI REZERVACIJA MATERIJALA PO PROIZVODNIM NALOZIMA",
        join({{"   ARHIVA LISTI REZERVACIJA MATERIJALA PO PROIZVODNIM NALOZIMA", underline(59), "", kKeeps, "",
               "             LISTE REZERVACIJA MATERIJALA PO PROIZVODNIM NALOZIMA", "", kMadeBy, "", kListsOperation,
               ""},
              kListsOnPaper,
              {"   Proizvodnog Naloga, mogle poslati u proizvodni pogon kao radna-proizvodna",
               "   dokumentacija.", ""},
              kListMade,
              {"   materijale čija trenutna zaliha nije manja od količine iz trebovanja.",
               "",
               "   Formiranu Listu materijala koji postoji na zalihama u dovoljnoj količini",
               "   i koji treba rezervisati za ovaj proizvodni nalog, program upisuje u",
               "   Arhivu listi rezervacija materijala pod istim brojem i datumom koji ima",
               "   i Proizvodni Nalog.",
               ""},
              kListsKept,
              {"",
               "   Podaci iz arhive koriste se i za POSTAVLJANJE REZERVIACIJA artikala",
               "   materijala na zalihama magacina materijala i za PONIŠTAVANJE",
               "   REZERVACIJA tih artikala.",
               "",
               kF2,
               kF3,
               ""}})};
    return help;
}

// The shortage described is the requisitioned quantity less the stock, with reservations taken off
// first: 100 in stock, 30 reserved and 90 required leave 70 free and 20 to order.
const ArchiveHelp& order_list_archive_help() {
    static const ArchiveHelp help{
        "ARHIVA LISTI PORUDŽBINA MATERIJALA PO PROIZVODNIM NALOZIMA",
        join({{"   ARHIVA LISTI PORUDŽBINA MATERIJALA PO PROIZVODNIM NALOZIMA", underline(59), "", kKeeps, "",
               "             LISTE PORUDŽBINA MATERIJALA PO PROIZVODNIM NALOZIMA", "", kMadeBy, "", kListsOperation,
               ""},
              kListsOnPaper,
              {"   Proizvodnog Naloga, mogle poslati u nabavnu službu ili u komercijalnu",
               "   službu, radi nabavke materijala koji nedostaje za izvršenje ovog",
               "   Proizvodnog Naloga.", ""},
              kListMade,
              {"   materijale čija je trenutna zaliha manja od količine iz trebovanja,",
               "   odnosno za količine materijala kojih nema na zalihama.",
               "",
               "   Količine na zalihama su prethodno umanjene za rezervisane količine.",
               "",
               "   Lista sadrži samo količine materijala koje nedostaju, odnosno razliku",
               "   između količina na zalihama i količina koje su upisane u Trebovanje",
               "   materijala.",
               "",
               "   Formiranu Listu materijala koji nedostaje na zalihama i koji treba",
               "   nabaviti za ovaj proizvodni nalog, program upisuje u Arhivu listi",
               "   porudžbina materijala pod istim brojem i datumom koji ima i Proizvodni",
               "   Nalog.",
               ""},
              kListsKept,
              {"",
               "   Podaci iz arhive koriste se i za FORMIRANJE PORUDŽBINA nedostajućih",
               "   artikala materijala po dobavljačima i za PONIŠTAVANJE PORUDŽBINA",
               "   napravljenih iz ove liste.",
               "",
               kF2,
               kF3,
               ""}})};
    return help;
}

// Returns the name of the file it wrote, which it does not delete itself.
std::string show_archive_help(const ArchiveHelp& help) {
    const std::string file = tolmirx::CTXT();
    {
        // Each line goes out after a line break, so the file begins with the empty first line.
        tolmirx::ReportFile out(file);
        // For the lines A and B the file holds break, A, break, B, break; the empty line after the
        // loop supplies the last one.
        for (const std::string& l : help.lines) out.line(l);
        out.line("");
        (void)out.close();
    }
    // Stands outside the block so that the report file is closed and its object gone before the
    // editor opens it. The font is fixed-width because the texts are laid out with spaces and rows
    // of signs.
    tolmirx::C_EDIT(file, help.title, {}, tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    // Keys still waiting at this point are thrown away, so they do not act on whatever takes input
    // next.
    dialogs::ui().drop_typeahead();
    return file;
}

}  // namespace docs
