#pragma once
// The service console's tests: a data folder with the working object "01", the
// objects register, records of two warehouses in the shared lists, and a look
// at every file of the data folder.
#include <map>
#include <string>
#include <vector>

#include "tables_fixture.h"

namespace svctest {

struct RegisterRow {
    std::string code, name, kind;
};

class ServiceTest : public tabtest::TablesTest {
protected:
    void SetUp() override;
    // Makes the scripted Ui of the case the Qt Ui driven by real events.
    void use_qt_ui();

    // SP_OB.DBF with the rows (SIFRA_ wider than the code, as the register keeps it).
    void write_register(const std::vector<RegisterRow>& rows);
    // Appends records with these numbers to a table of the data folder.
    void append_numbers(const std::string& file, const std::vector<std::string>& numbers);
    // The BRJ0_ of every record not marked deleted, trimmed.
    std::vector<std::string> numbers(const std::string& file);
    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> snapshot() const;
    // The whole database of 01, with one order and its items, and records of
    // 01 and of 02 in both shared lists.
    void full_database_with_shared_records();
    // Holds the table open in another work area (as another program would) until close_all.
    void hold(const std::string& file);
    // The texts of the boxes of that kind, "title|line|line...".
    std::vector<std::string> boxes_of(dialogs::BoxKind kind) const;
};

}  // namespace svctest
