#pragma once
// A throw-away folder that is the current working folder (FOLVIST writes its
// list and marker there), a Samba configuration of the test's own given
// through MORVEL_SAMBA_CONF, and folders to share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/text/codepage.h"
#include "sharecheck/samba_shares.h"
#include "support/folders_fixture.h"

namespace sharetest {

namespace fs = std::filesystem;

class ShareFolders : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        work_ = root_ + "/work";
        shared_ = root_ + "/shared";
        readonly_ = root_ + "/readonly";
        users_ = root_ + "/usershares";
        for (const std::string& d : {work_, shared_, readonly_, users_}) fs::create_directories(d);
        // Samba takes user shares only from a sticky folder.
        fs::permissions(users_, fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit);
        conf_ = root_ + "/smb.conf";
        ::setenv(sharecheck::kSambaConfVar, conf_.c_str(), 1);
        old_cwd_ = fs::current_path();
        fs::current_path(work_);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        ::unsetenv(sharecheck::kSambaConfVar);
        FoldersTest::TearDown();
    }

    // The configuration: the user-share settings, then the shares given.
    void config(const std::string& shares) {
        testsupport::spit(conf_, "[global]\n   usershare path = " + users_ +
                                     "\n   usershare max shares = 10\n   usershare owner only = no\n" + shares);
    }
    // A user share made as a user makes one, with Samba's own tool.
    void user_share(const std::string& name, const std::string& path, const std::string& acl) {
        const os::CaptureResult c = os::capture(os::find_tool("net"), {"-s", conf_, "usershare", "add", name, path, "", acl});
        ASSERT_TRUE(c.run.started) << c.run.error;
        ASSERT_EQ(c.run.exit_status, 0) << "net usershare add " << name;
    }
    std::vector<std::string> list_lines() const {
        const std::string t = text::from_cp1250(testsupport::slurp(work_ + "/shared.txt"));
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t p; (p = t.find("\r\n", start)) != std::string::npos; start = p + 2) out.push_back(t.substr(start, p - start));
        EXPECT_EQ(start, t.size()) << "every line of the list ends with CR LF";
        return out;
    }
    bool marker() const { return fs::exists(work_ + "/SHARED"); }

    std::string work_, shared_, readonly_, users_, conf_;
    fs::path old_cwd_;
};

}  // namespace sharetest
