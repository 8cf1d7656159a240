// Samba's share listings read into share records: the access that counts as
// full, the access lists, the connections.
#include "sharecheck/samba_shares.h"

#include <gtest/gtest.h>

namespace {

using sharecheck::SHARE_INFO_502;

TEST(SambaShares, ConfiguredSharesWithTheirAccess) {
    const std::string dump =
        "# Global parameters\n[global]\n\tusershare path = /x\n\n"
        "[full]\n\tcomment = c\n\tpath = /srv/full/\n\tread only = No\n\n"
        "[ro]\n\tpath = /srv/ro\n\n"
        "[users]\n\tpath = /srv/u\n\tread only = No\n\tvalid users = joe\n\n"
        "[writers]\n\tpath = /srv/w\n\tread only = No\n\twrite list = @staff\n\n"
        "[printers]\n\tpath = /var/spool\n\tprintable = Yes\n\tread only = No\n\n"
        "[off]\n\tavailable = No\n\tpath = /srv/off\n\tread only = No\n\n"
        "[homes]\n\tread only = No\n";
    const std::vector<SHARE_INFO_502> s = sharecheck::parse_testparm(dump);
    struct Case {
        const char* name;
        const char* path;
        bool full;
        bool descriptor;
    } cases[] = {{"full", "/srv/full/", true, false},   {"ro", "/srv/ro", false, false},
                 {"users", "/srv/u", false, true},      {"writers", "/srv/w", true, true},
                 {"printers", "/var/spool", false, false}, {"off", "/srv/off", false, false},
                 {"homes", "", true, false}};
    ASSERT_EQ(s.size(), std::size(cases));
    for (std::size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(s[i].shi502_netname, cases[i].name);
        EXPECT_EQ(s[i].shi502_path, cases[i].path);
        EXPECT_EQ(s[i].full_access, cases[i].full);
        EXPECT_EQ(s[i].shi502_security_descriptor, cases[i].descriptor);
        EXPECT_EQ(s[i].shi502_current_uses, 0u);
    }
}

TEST(SambaShares, UserSharesCountAsFullOnlyWithFullControlForEveryone) {
    const std::string listing =
        "[all]\npath=/home/a\ncomment=\nusershare_acl=S-1-1-0:F,\nguest_ok=n\n\n"
        "[named]\npath=/home/b\nusershare_acl=Everyone:F,\n\n"
        "[read]\npath=/home/c\nusershare_acl=S-1-1-0:R,\n\n"
        "[denied]\npath=/home/d\nusershare_acl=S-1-1-0:F,BUILTIN\\Everyone:D,\n\n"
        "[one user]\npath=/home/e\nusershare_acl=HOST\\joe:F,\n";
    const std::vector<SHARE_INFO_502> s = sharecheck::parse_usershares(listing);
    ASSERT_EQ(s.size(), 5u);
    const bool full[] = {true, true, false, false, false};
    for (std::size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(s[i].shi502_netname);
        EXPECT_EQ(s[i].full_access, full[i]);
        EXPECT_TRUE(s[i].shi502_security_descriptor);
    }
    EXPECT_EQ(s[4].shi502_netname, "one user");
    EXPECT_EQ(s[4].shi502_path, "/home/e");
}

TEST(SambaShares, ConnectionsPerShare) {
    const std::string listing = "full\\1234\\pc1\\Sun Dec 27\nFULL\\1300\\pc2\\Sun Dec 27\nro\\1400\\pc2\\x\nfull\\1500\\pc3\\y\n";
    EXPECT_EQ(sharecheck::count_connections(listing, "full"), 3u);
    EXPECT_EQ(sharecheck::count_connections(listing, "ro"), 1u);
    EXPECT_EQ(sharecheck::count_connections(listing, "homes"), 0u);
    EXPECT_EQ(sharecheck::count_connections("", "full"), 0u);
}

}  // namespace
