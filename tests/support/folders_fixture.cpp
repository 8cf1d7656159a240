#include "support/folders_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/folders.h"
#include "session/session.h"

namespace fs = std::filesystem;

namespace testsupport {

void FoldersTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "morvel-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_dir_ = root_ + "/program";
    data_dir_ = root_ + "/data";
    temp_dir_ = root_ + "/temp";
    fs::create_directories(program_dir_);
    fs::create_directories(data_dir_);
    fs::create_directories(temp_dir_);
    ::setenv(os::kProgramDirVar, program_dir_.c_str(), 1);
    ::setenv(os::kDataDirVar, data_dir_.c_str(), 1);
    ::setenv(os::kTempDirVar, temp_dir_.c_str(), 1);
    os::reset_folders();
    session::reset_session();
}

void FoldersTest::TearDown() {
    ::unsetenv(os::kProgramDirVar);
    ::unsetenv(os::kDataDirVar);
    ::unsetenv(os::kTempDirVar);
    os::reset_folders();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

std::string FoldersTest::write_program_file(const std::string& name, const std::string& bytes) {
    const std::string p = program_dir_ + "/" + name;
    spit(p, bytes);
    return p;
}

std::string FoldersTest::write_data_file(const std::string& name, const std::string& bytes) {
    const std::string p = data_dir_ + "/" + name;
    spit(p, bytes);
    return p;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    out << bytes;
}

}  // namespace testsupport
