#pragma once
// The language setting: PELNORDA.INI of the program folder, [LANGUAGE] language
// "ENG-YES" (English texts) or "ENG-NO" (local texts).
namespace startup {

// Without 1 (start-up path): reads the setting into language, writing "ENG-NO"
// when the file is missing or the value empty, and sets cLang. With 1 (menu
// path): writes the opposite of the session's value, reads it back, sets cLang
// and shows "Language activated:;<cLang>;PROGRAM RESTART;" titled "OK"; the
// caller then restarts the program.
void LANGUAGE_CHANGE(int n = 0);

}  // namespace startup
