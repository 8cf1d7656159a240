#pragma once
// The choice of one of the firm's objects as a working object beside MAG (the
// working material warehouse or production plant): the register's objects of
// the allowed kinds are copied into a temporary table and browsed, the choice is
// written into a per-user object file, and the article list of the object a
// file names can be opened. Every routine restores the selected work area.
#include <array>
#include <optional>
#include <string>

#include "objects/object_kinds.h"
#include "platform/dialogs/dialog.h"

namespace objects {

// {code, name, kind} of a chosen object; {"*", "*", "*"} when nothing was chosen.
using ObjectChoice = std::array<std::string, 3>;
inline const ObjectChoice kNoChoice = {"*", "*", "*"};

inline constexpr const char* kBrowserDefaultHeading = "Aktiviraj externi objekat za rad";

// The objects browser "LISTA EXTERNIH OBJEKATA" over the table file (the
// objects to offer, made and closed by the caller). The cursor starts on the
// object the object file names. A confirmed row is the result and, with
// activate, is written into the object file as its full line; the outcome is
// reported in a box. Leaving without a choice (and OK on an empty list) gives
// kNoChoice and writes nothing; a write that fails gives an error box and
// kNoChoice. Nothing (after "CFG fajl nije zadat") when the file name is empty.
std::optional<ObjectChoice> EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL_BROWSER(const std::string& table, bool activate,
                                                                   const std::string& heading,
                                                                   const std::string& object_file);

// Copies the register's objects of the allowed kinds (an OZNAK_ occurring in the
// text) into a temporary table and runs the browser on it. kNoChoice after the
// boxes of a missing or busy register.
ObjectChoice EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL(const std::string& kinds = kAllKinds,
                                             const std::string& title = kBrowserDefaultHeading, bool write = true,
                                             const std::optional<std::string>& object_file = std::nullopt);

// The choice, then (with article_list) the chosen object's article list. The
// chosen code; nothing when nothing was chosen. The object file defaults to the
// material warehouse file of the user and MAG.
std::optional<std::string> EXTERNI_OBJEKAT(const std::string& kinds = "M1", const std::string& title = {},
                                           bool write = true,
                                           const std::optional<std::string>& object_file = std::nullopt,
                                           bool article_list = true);

// Makes the object the file names the object library's active object while the
// article program PELMAR.EXE runs on it ("A", "Spisak artikala", owner oGlavni
// while it is open, else the main window), then makes MAG active again. True.
bool EXTERNI_OBJEKAT_OTVORI_SPISAK_ARTIKALA(const std::string& object_file);

// The allowed kinds of the recipe work's material warehouse for the setting
// lista_objekata_materijala (0 M1..M7, 1 P1..P5, 2 R0,P6, 3 U1, other: the
// sixteen component kinds).
std::string material_kinds_for_setting(double setting);

// The choice of the working material warehouse for recipe work, by the setting
// of the data folder's ventorix.ini [RECEPTURA]; reloads SIF_MAGMAT..., then
// refreshes the window and focuses the element.
void IZABERI_MAGACIN_MATERIJALA(dialogs::Window& window, const std::string& focus);

}  // namespace objects
