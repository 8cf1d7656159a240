#pragma once
// The settings pages with choices. Each reads its setting when it is built and
// writes it the moment the user picks an option; nothing is saved on closing.
#include <optional>
#include <string>

#include "settings/page.h"

namespace settings {

// "Prikaz cena": ne_prikazuj_cene; false.
bool CFG_PRIKAZCENA(const std::optional<std::string>& caption, const Panel& panel);
// "Prikaz količina": always opens on "Prikazuj deo naručene količine", whose
// companion option cannot be picked; false.
bool CFG_PRIKAZKOLICINA(const std::optional<std::string>& caption, const Panel& panel);
// "Tip štampe": FastReport and stampa_txt_fajla together; true.
bool CFG_TIPSTAMPE(const std::optional<std::string>& caption, const Panel& panel);
// "Štampa opisa artikla": stampaj_opis_artikla; false.
bool CFG_STAMPA_OPISA_ARTIKLA(const std::optional<std::string>& caption, const Panel& panel);
// "Šifre Proizvoda", "Šifre Materijala", "Šifre Robe", "Šifre Usluga": the
// kind's code range, reset when out of range, each field written as five digits
// whenever it loses the focus; another caption shows the help text alone; true.
bool CFG_SIFREPROIZVODA(const std::optional<std::string>& caption, const Panel& panel);
// "Varijante Proizvoda": ON_varijanta_proizvoda "DA" or "NE"; true.
bool CFG_VARIJANTEPROIZVODA(const std::optional<std::string>& caption, const Panel& panel);
// "Cena Zaliha Materijala": cena_zaliha_materijala, with the "Cene" button; true.
bool CFG_CENAZALIHAMATERIJALA(const std::optional<std::string>& caption, const Panel& panel);
// The explanation of the three material prices, titled "Cene".
void HLP1();

// The help texts, for the pages and their checks.
std::string prikaz_cena_help();
std::string prikaz_kolicina_help();
std::string tip_stampe_help();
std::string stampa_opisa_help();
std::string sifre_help();
std::string varijante_help();
std::string cena_zaliha_help();
std::string cene_explanation();

}  // namespace settings
