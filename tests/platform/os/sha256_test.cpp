/*
 * Checks the hex digest against fixed answers, and the string comparison on equal, differing and
 * shorter input.
 */
#include "platform/os/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256, PublishedVectors) {
    // FIPS 180-4 examples, and lengths around the padding boundary.
    EXPECT_EQ(os::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(os::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(os::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Exactly 15625 blocks of 64 bytes, so the padding gets a block of its own.
    EXPECT_EQ(os::sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // 55 bytes, the marker byte and the 8-byte length fill one block; 56 need a second.
    EXPECT_NE(os::sha256_hex(std::string(55, 'x')), os::sha256_hex(std::string(56, 'x')));
}

TEST(Sha256, ConstantTimeEquals) {
    EXPECT_TRUE(os::constant_time_equals("abc", "abc"));
    EXPECT_FALSE(os::constant_time_equals("abc", "abd"));
    // A prefix must not count as equal.
    EXPECT_FALSE(os::constant_time_equals("abc", "ab"));
}

}  // namespace
