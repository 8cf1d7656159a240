#pragma once
// A journal a dead writer left that the operation under test cannot settle:
// committed, with a step only another part of the program finishes. While it
// stays it fences its tables: an operation over them stops with its note and
// writes nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "platform/dialogs/test_ui.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "support/write_fault_sweep.h"

namespace testsupport {

// The journal over the tables at paths, its writer gone.
inline void leave_pending_journal(const std::vector<std::string>& paths) {
    ASSERT_EQ(run_in_child([&] {
                  std::vector<xbase::TableSpec> specs;
                  for (const std::string& p : paths) {
                      xbase::TableSpec t;
                      t.path = p;
                      specs.push_back(t);
                  }
                  ops::Journal j("elsewhere", "izmena drugog dela programa", specs);
                  j.finishing("finished-elsewhere");
                  j.commit();
              }),
              0);
}

// A scripted Ui under which the repair's note comes once: a second box of it
// (an operation that asks the repair again and again) ends the operation
// with NoteAgain.
struct NoteAgain : std::runtime_error {
    NoteAgain() : std::runtime_error("the repair's note shown again") {}
};
class NoteOnceUi : public dialogs::TestUi {
public:
    using TestUi::TestUi;
    void message(const dialogs::Box& box) override {
        if (box.title == "NEDOVRŠENA OPERACIJA" && ++notes_ > 1) throw NoteAgain();
        TestUi::message(box);
    }

private:
    int notes_ = 0;
};

// With the journal pending over its tables, the operation (true when it was
// done) stops: not done, the journal still there, no file of the folder
// changed whose name starts with one of the prefixes, and the note that it
// was not repaired among the boxes it showed.
template <class Op>
void check_fenced(const std::string& folder, const std::vector<std::string>& prefixes, const dialogs::TestUi& ui,
                  const Op& op) {
    ASSERT_EQ(journals_in(folder), 1);
    const auto before = folder_files(folder, prefixes);
    const std::size_t from = ui.boxes().size();
    EXPECT_FALSE(op()) << "done over a journal left pending";
    EXPECT_EQ(journals_in(folder), 1);
    const auto after = folder_files(folder, prefixes);
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " written over a journal left pending";
    }
    bool told = false;
    for (std::size_t i = from; i < ui.boxes().size(); ++i)
        for (const std::string& line : ui.boxes()[i].lines)
            told = told || line.rfind("Nedovršena operacija nije popravljena: ", 0) == 0;
    std::string shown;
    for (std::size_t i = from; i < ui.boxes().size(); ++i) {
        shown += ui.boxes()[i].title + ":";
        for (const std::string& line : ui.boxes()[i].lines) shown += " [" + line + "]";
        shown += "\n";
    }
    EXPECT_TRUE(told) << "no note of the journal left; the boxes:\n" << shown;
}

}  // namespace testsupport
