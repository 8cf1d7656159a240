#pragma once
// ARTIKAL.CFG, the per-user hand-off of a chosen article between the article
// code lists and the item editors: one line of 31 characters, the code padded
// to 5, a blank, the barcode padded to 25. It lies in the user's folder of the
// program folder (GDE_EXE / user name / ARTIKAL.CFG).
#include <optional>
#include <string>

namespace docs {

// The user's folder of the program folder, made when missing; nothing when it
// cannot be made. The user name is trimmed and made safe for a file name
// (os::safe_file_component).
std::optional<std::string> user_folder();

// The user's OBJEKATEXTERNI.CFG, the working external object (a material
// warehouse's code) for the package's programs; the one place it is written
// and read.
std::string external_object_path();
// Writes the code as the whole file, without a line end (the user's folder is
// made when missing). False when it could not be written; callers go on.
bool write_external_object(const std::string& code);

// The full path of the user's ARTIKAL.CFG (the folder is not made).
std::string artikal_cfg_path();

// Overwrites ARTIKAL.CFG with the code and the barcode. When the user's folder
// cannot be made or the file cannot be written, shows "Nemoguc pristup
// području:" with the folder, titled "STOP", and gives false (the program goes
// on; callers take it as nothing picked).
bool ARTIKAL_CFG_UPISI(const std::string& code = std::string(5, ' '),
                       const std::string& barcode = std::string(25, ' '));

// The code ARTIKAL.CFG holds (trimmed); sets cfg_asifra and cfg_abarcod. A
// missing file is first written blank.
std::string ARTIKAL_CFG_CITAJ();

}  // namespace docs
