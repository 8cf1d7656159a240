#pragma once
// Every key of the settings files that the programs read or write: its file,
// section, key name and type letter. Each key is always read and written with
// its own letter, so every access goes through these descriptions. A missing
// key reads as the empty value of its type; the callers apply the defaults.
#include <string>
#include <string_view>

#include "maker/tolmir.h"

namespace docs {

enum class SettingsFile {
    Data,     // VENTORIX.INI of the data folder
    Program,  // VENTORIX.INI of the program folder
    Default,  // the base library's default file (no file named in the call)
};

struct SettingKey {
    SettingsFile file;
    const char* section;
    const char* key;
    const char* type;  // "C" text, "N" number, "L" logical
};

namespace keys {
// Data folder, section RECEPTURA.
inline constexpr SettingKey ON_varijanta_proizvoda{SettingsFile::Data, "RECEPTURA", "ON_varijanta_proizvoda", "C"};
inline constexpr SettingKey devizni_kurs{SettingsFile::Data, "RECEPTURA", "devizni_kurs", "C"};
inline constexpr SettingKey od_sifre_proizvoda{SettingsFile::Data, "RECEPTURA", "od_sifre_proizvoda", "C"};
inline constexpr SettingKey do_sifre_proizvoda{SettingsFile::Data, "RECEPTURA", "do_sifre_proizvoda", "C"};
inline constexpr SettingKey od_sifre_materijala{SettingsFile::Data, "RECEPTURA", "od_sifre_materijala", "C"};
inline constexpr SettingKey do_sifre_materijala{SettingsFile::Data, "RECEPTURA", "do_sifre_materijala", "C"};
inline constexpr SettingKey od_sifre_robe{SettingsFile::Data, "RECEPTURA", "od_sifre_robe", "C"};
inline constexpr SettingKey do_sifre_robe{SettingsFile::Data, "RECEPTURA", "do_sifre_robe", "C"};
inline constexpr SettingKey od_sifre_us{SettingsFile::Data, "RECEPTURA", "od_sifre_us", "C"};
inline constexpr SettingKey do_sifre_us{SettingsFile::Data, "RECEPTURA", "do_sifre_us", "C"};
inline constexpr SettingKey cena_zaliha_materijala{SettingsFile::Data, "RECEPTURA", "cena_zaliha_materijala", "C"};
inline constexpr SettingKey sifarnik_artikala_externi{SettingsFile::Data, "RECEPTURA", "sifarnik_artikala_externi", "N"};
inline constexpr SettingKey lista_objekata_materijala{SettingsFile::Data, "RECEPTURA", "lista_objekata_materijala", "N"};
// Data folder, other sections.
inline constexpr SettingKey ne_prikazuj_cene{SettingsFile::Data, "PARNOK.EXE", "ne_prikazuj_cene", "L"};
inline constexpr SettingKey prikazuj_deo_kolicine{SettingsFile::Data, "PARNOK.EXE", "prikazuj_deo_kolicine", "L"};
inline constexpr SettingKey stampaj_opis_artikla{SettingsFile::Data, "FAKTURA", "stampaj_opis_artikla", "N"};
inline constexpr SettingKey tip_trebovanja{SettingsFile::Data, "TREBOVANJE", "tip_trebovanja", "N"};
// Program folder, section LOGO.
inline constexpr SettingKey logo_firme{SettingsFile::Program, "LOGO", "logo_firme", "L"};
inline constexpr SettingKey logo_agencije{SettingsFile::Program, "LOGO", "logo_agencije", "L"};
// The base library's default file (which is the program folder's file).
inline constexpr SettingKey FastReport{SettingsFile::Default, "FastReport", "FastReport", "L"};
inline constexpr SettingKey stampa_txt_fajla{SettingsFile::Default, "FastReport", "stampa_txt_fajla", "C"};
// Installation setting of the program folder: the product's web address that
// the settings window offers (http or https only).
inline constexpr SettingKey web_adresa{SettingsFile::Program, "PROGRAM", "web_adresa", "C"};
}  // namespace keys

// The path a key's file is reached by: GDE_SAM() or GDE_EXE() joined with
// "\VENTORIX.INI"; empty for the default file (the base library then uses its own).
std::string settings_file(SettingsFile f);

// The key's value as INI_READ gives it: the empty value of its type when missing.
tolmir::IniValue read_setting(const SettingKey& k);
std::string read_text(const SettingKey& k);    // precondition: a "C" key
double read_number(const SettingKey& k);       // precondition: an "N" key
bool read_logical(const SettingKey& k);        // precondition: an "L" key
// Writes the key at once in its type's text form; false when the file could not be written.
bool write_setting(const SettingKey& k, const tolmir::IniValue& value);

// The number a text starts with: leading blanks skipped, a minus sign and one
// decimal point taken with the digits, reading stops at the first character
// that cannot continue the number; 0 when the text starts with no number.
double text_number(std::string_view text);

// Object kinds allowed as the working material warehouse for a value of
// lista_objekata_materijala: 0 (also a missing key) "M1,...,M7", 1 "P1,...,P5",
// 2 "R0,P6", 3 "U1", any other value all sixteen kinds.
std::string material_warehouse_kinds(double setting);

}  // namespace docs
