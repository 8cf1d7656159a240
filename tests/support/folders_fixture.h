#pragma once
// A throw-away program folder, data folder and temporary folder for each test,
// with the run-time folders pointed at them, so tests never touch real ones.
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file of the program, data or temporary folder and
    // returns its full path.
    std::string write_program_file(const std::string& name, const std::string& bytes);
    std::string write_data_file(const std::string& name, const std::string& bytes);

    std::string root_;          // the folder holding the three below
    std::string program_dir_;
    std::string data_dir_;
    std::string temp_dir_;
};

// Reads a whole file; fails the test when it cannot.
std::string slurp(const std::string& path);

// Writes a whole file; fails the test when it cannot.
void spit(const std::string& path, const std::string& bytes);

}  // namespace testsupport
