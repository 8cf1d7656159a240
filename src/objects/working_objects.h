#pragma once
// The user's working material warehouse and production plant: the two per-user
// object files (one line: code, blank, name padded to 25, blank, kind), their
// loaders into the session and the start-up checks against the firm's objects.
// Every routine needs session().object.MAG and restores the selected work area.
#include <optional>
#include <string>
#include <vector>

namespace objects {

// ---- The per-user object files ----

// GDE_EXE() + "/" + user + "/OBJEKATEXTERNI" + MAG + extension; the user name
// (trimmed) and the file name are made safe as path components first.
std::string per_user_object_file(const std::string& extension);
// The material warehouse file (".CFG") and the production plant file (".PRO")
// of the current user and MAG.
std::string material_warehouse_file();
std::string production_plant_file();

// One object as an object file names it; parts may be empty.
struct StoredObject {
    std::string code;  // characters 1-2 of the trimmed content, not trimmed
    std::string name;  // characters 4-28, trimmed
    std::string kind;  // characters 30-31, trimmed
    friend bool operator==(const StoredObject&, const StoredObject&) = default;
};

// The reading rule: the whole content trimmed, then cut into code, name and
// kind. A missing or unreadable file gives three empty texts.
StoredObject parse_object_line(const std::string& content);
StoredObject read_object_file(const std::string& path);

// The full 31-character line: code + " " + name trimmed and padded or cut to
// 25 characters + " " + kind.
std::string object_line(const std::string& code, const std::string& name, const std::string& kind);

// Replaces the file's whole content (no line end added), creating the user's
// folder when it is missing. False when the file could not be written.
bool write_object_file(const std::string& path, const std::string& content);

// ---- Loaders and start-up checks ----

// Loads the material warehouse file into SIF_MAGMAT, NAZ_MAGMAT, TIP_MAGMAT.
void SIF_MAG_MAT();
// Loads the production plant file into SIF_MAGPRO, NAZ_MAGPRO, TIP_MAGPRO.
void SIF_MAG_PRO();

// Start-up check of the material warehouse file: creates it with "00" when
// missing, refreshes aSP_OB from the object library, and replaces a stored code
// that is not among the firm's objects of kinds M1..M7, P6, R0, P1..P5 by the
// first such code (or "00" and the "Stop" box when the firm has none).
void POSTAVI_SIFRU_MAGACINA_MATERIJALA();
// The same for the production plant file and kind "PJ", reading SP_OB.DBF of
// the data folder itself. When the register cannot be opened, the stored plant
// stays as it is (the network-busy message is shown).
void POSTAVI_SIFRU_MAGACINA_PROIZVODA();

// Checks the object an object file names (default: the material warehouse
// file) for a sibling program: writes "01" into a missing or codeless file,
// loads SIF_MAGMAT, NAZ_MAGMAT, TIP_MAGMAT from it, refreshes aSP_OB and
// returns {code, name, kind} of the firm's object with the normalised code when
// its kind may give components; otherwise the empty list (after a box naming
// why, except when the firm has no objects).
std::vector<std::string> AKTIVIRAJ_OBJEKATEXTERNI(const std::optional<std::string>& file = std::nullopt);

// ---- The working objects check box ----

// Shows the box "RADNI OBJEKTI PROGRAMA" when the working material warehouse or
// production plant is not chosen (a name empty, or a code exactly "00"). The
// mode is accepted and not used.
void SIF_MAG_MAT_PRO(int mode = 1);

}  // namespace objects
