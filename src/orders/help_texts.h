#pragma once
// The help screens of the order list and the order form and the manual
// chapter on production orders: fixed Serbian texts shown in the text viewer
// through a temporary text file (Windows-1250, every line ending in CR LF,
// the first line empty). None of them reads a table or changes anything.
// Not the settings page's price explanation (settings::HLP1).
#include <string>
#include <string_view>

#include "platform/os/folders.h"

namespace orders {

// A help text from its lines: "\n"-separated, each piece but the last one a
// line (the literal's leading newline gives the empty first line); each line
// is followed by CR LF, and "&program" in a line becomes program.
std::string help_text(std::string_view lines, const std::string& program = {});

// Writes the text in Windows-1250 to a new temporary text file, shows it in
// the viewer under the title and second caption in 10-point Consolas and,
// once the viewer is closed, drops the keys typed meanwhile. The file stays.
void show_help_text(const std::string& text, const std::string& title, const std::string& caption);

// The order-list help (284 lines); its program line names the program (the
// help screens give the running program's file name as it is, without folder).
std::string order_list_help_text(const std::string& program);
// Shows it under "SPISAK DOKUMENATA", "ARHIVA DOKUMENATA" and returns it.
std::string SPISAK_DOKUMENATA_HELP();
// With any argument: only the text, nothing written or shown.
template <class Any>
std::string SPISAK_DOKUMENATA_HELP(const Any&) {
    return order_list_help_text(os::running_program_file_name());
}

// The products help (381 lines) and the materials help (181 lines), which
// share their closing notes; shown without title or caption.
std::string products_help_text();
std::string materials_help_text();
void HLP1();
void HLP2();

// The article-table help of the order form (61 lines).
std::string article_table_help_text(const std::string& program);
// Shows it under "LISTA ARTIKALA UZ DOKUMENT", "TABELA DOKUMENTA - LISTA
// ARTIKALA" and returns it; with any argument only the text.
std::string LISTA_ARTIKALA_HELP();
template <class Any>
std::string LISTA_ARTIKALA_HELP(const Any&) {
    return article_table_help_text(os::running_program_file_name());
}

// The manual chapter "P R O I Z V O D N I  N A L O G" (401 lines); its
// program line is the program's file name, one blank and its version text.
std::string manual_chapter_text(const std::string& program, const std::string& version);
// Shows it without title or caption. Nothing in the program calls it.
void TEKST_KNJIGA_PROGRAMA();

}  // namespace orders
