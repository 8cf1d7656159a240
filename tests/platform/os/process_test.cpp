#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/folders_fixture.h"

namespace {

namespace fs = std::filesystem;

class Process : public testsupport::FoldersTest {
protected:
    // Puts the echo helper into the program folder under the given name.
    void install(const std::string& name) {
        fs::copy_file(ARGV_ECHO_PATH, program_dir_ + "/" + name, fs::copy_options::overwrite_existing);
    }
};

std::vector<std::string> split_nul(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\0') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    return out;
}

TEST_F(Process, ArgumentsWithBlanksAndQuotesArePassedUnchanged) {
    install("PARNOK");
    const std::string out = temp_dir_ + "/args";
    const std::vector<std::string> args{"T", "P1", "two words", "\"quoted\"", "it's", "; rm -rf x", "$HOME", ""};
    std::vector<std::string> argv{out, "7"};
    argv.insert(argv.end(), args.begin(), args.end());
    const os::RunResult r = os::run_program("parnok.exe", argv, true);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exit_status, 7);
    EXPECT_EQ(split_nul(testsupport::slurp(out)), args);
}

TEST_F(Process, AReplacedProcessRunsTheProgramUnderItsOwnIdWithTheArgumentsUnchanged) {
    install("SAMSELF");
    const std::string out = temp_dir_ + "/args";
    const std::string pid_file = temp_dir_ + "/pid";
    const std::vector<std::string> args{"T", "  ", "two words", "; rm -rf x", ""};
    std::vector<std::string> argv{out, "5"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string path = os::find_program("SAMSELF");
    ASSERT_FALSE(path.empty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ARGV_ECHO_PID", pid_file.c_str(), 1);
        os::replace_process(path, argv);
        ::_exit(3);  // only when the replacement failed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5) << "the program's own status, not a waiting parent's";
    EXPECT_EQ(testsupport::slurp(pid_file), std::to_string(child)) << "one process: the program took over its id";
    EXPECT_EQ(split_nul(testsupport::slurp(out)), args);

    EXPECT_NE(os::replace_process(program_dir_ + "/NEMA", {}).find("NEMA"), std::string::npos)
        << "a missing program leaves the process running";
}

TEST_F(Process, MissingProgramIsReported) {
    const os::RunResult r = os::run_program("NEMA.EXE", {}, true);
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.error.find("NEMA.EXE"), std::string::npos);
}

TEST_F(Process, NamesWithAFolderPartAreRefused) {
    install("PROG");
    EXPECT_TRUE(os::find_program("PROG").size() > 0);
    for (const char* bad : {"../program/PROG", "/bin/sh", "sub/PROG", "..\\PROG", ""}) {
        EXPECT_EQ(os::find_program(bad), "") << bad;
        EXPECT_FALSE(os::run_program(bad, {}, true).started) << bad;
    }
}

TEST_F(Process, ANonExecutableFileDoesNotStart) {
    write_program_file("DATA.EXE", "not a program");
    EXPECT_FALSE(os::run_program("DATA.EXE", {}, true).started);
}

TEST_F(Process, StartWithoutWaitingReturnsAndTheProgramRuns) {
    install("BG");
    const std::string out = temp_dir_ + "/bg";
    const std::string release = temp_dir_ + "/release";
    // The program runs until it is told to end: a start that waited for it
    // would come back only after it ended.
    ::setenv("ARGV_ECHO_UNTIL", release.c_str(), 1);
    const os::RunResult r = os::run_program("BG", {out, "0", "x"}, false);
    ::unsetenv("ARGV_ECHO_UNTIL");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(fs::exists(out + ".ended")) << "the start waited for the program";
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(out)) << "the program runs";
    std::ofstream{release}.put('\n');
    for (int i = 0; i < 500 && !fs::exists(out + ".ended"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(out + ".ended")) << "the program ran on until told to end";
}

}  // namespace

namespace {

TEST(ProcessCapture, OutputOfAToolFoundOnThePathComesBackWithItsStatus) {
    const std::string printf_tool = os::find_tool("printf");
    ASSERT_FALSE(printf_tool.empty());
    const os::CaptureResult c = os::capture(printf_tool, {"%s|", "a b", "; echo x", "$(id)"});
    ASSERT_TRUE(c.run.started) << c.run.error;
    EXPECT_EQ(c.run.exit_status, 0);
    EXPECT_EQ(c.output, "a b|; echo x|$(id)|");
    // A failing tool: its status, its error output dropped.
    const os::CaptureResult f = os::capture(os::find_tool("ls"), {"/no/such/folder/at/all"});
    ASSERT_TRUE(f.run.started);
    EXPECT_NE(f.run.exit_status, 0);
    EXPECT_EQ(f.output, "");
}

TEST(ProcessCapture, ToolNamesWithAFolderPartOrMissingToolsGiveNothing) {
    EXPECT_EQ(os::find_tool("../printf"), "");
    EXPECT_EQ(os::find_tool(""), "");
    EXPECT_EQ(os::find_tool("no-such-tool-anywhere-36"), "");
    const os::CaptureResult c = os::capture("/no/such/tool", {});
    EXPECT_FALSE(c.run.started);
    EXPECT_FALSE(c.run.error.empty());
}

}  // namespace
