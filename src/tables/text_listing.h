#pragma once
// Text listings: a temporary text file (a new TOLMIRX CTXT name; a file of that
// name is deleted first) written line by line, each line as CR LF, the left
// margin in blanks and the text, in Windows-1250 (so the file begins with a
// line break and ends without one; a text's own breaks are written unchanged
// after the margin), then shown whole in the memo window, whose edits are not
// kept. The file stays on disk. STAMPANJE, the family documentation printout,
// is one such listing.
#include <string>

#include "platform/xbase/field.h"

namespace tables {

class TextListing {
public:
    explicit TextListing(int margin);
    TextListing(const TextListing&) = delete;
    TextListing& operator=(const TextListing&) = delete;

    // One line (UTF-8).
    void line(const std::string& text);
    // Writes the file; its path. Throws xbase::Error when it cannot be written.
    const std::string& close();
    const std::string& path() const { return path_; }

private:
    int margin_;        // blanks before each line
    std::string path_;  // the temporary text file
    std::string bytes_; // what is written so far, Windows-1250
};

// Reads the text file back (Windows-1250) and shows it in the memo window;
// returns when the window is closed. What is typed there is dropped.
void show_listing(const std::string& path);

// Writes the documentation text and the layouts of the six slots (an empty
// layout: an empty slot, its title never written) as a text listing with a
// margin of 2 and shows it.
void STAMPANJE(const std::string& text, const std::string& title, const xbase::Structure& l1,
               const xbase::Structure& l2, const xbase::Structure& l3, const xbase::Structure& l4,
               const xbase::Structure& l5, const xbase::Structure& l6, const std::string& t1,
               const std::string& t2, const std::string& t3, const std::string& t4, const std::string& t5,
               const std::string& t6);

}  // namespace tables
