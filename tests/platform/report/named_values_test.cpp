/*
 * Checks how named values in nested scopes are found, hidden and released. Names match without
 * regard to case; a scope object declares values that last until it is destroyed, and find returns
 * the innermost one. The tests use blocks to end the scopes and read the values through value_of.
 */
#include "platform/report/named_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using report::NamedValues;
using report::fr::Value;

// The text has a decimal comma, so 117.5 comes back as 117,5.
std::string value_of(const NamedValues& values, const std::string& name) {
    const auto v = values.find(name);
    return v ? report::fr::to_text(*v) : "(none)";
}

TEST(NamedValues, DeclaredValueHidesTheOuterOneUntilItsScopeEnds) {
    NamedValues values;
    values.assign("kurs", 1.0);
    {
        NamedValues::Scope scope(values);
        scope.declare("KURS", 117.5);
        scope.declare("BRJ0", std::string("000123"));
        EXPECT_EQ(value_of(values, "Kurs"), "117,5");
        // KURS hides kurs and is listed once, in the innermost spelling. BRJ0 was declared last
        // but comes first, so the list is not in order of declaration.
        EXPECT_EQ(values.names(), (std::vector<std::string>{"BRJ0", "KURS"}));
        {
            NamedValues::Scope inner(values);
            inner.declare("kurs", 2.0);
            EXPECT_EQ(value_of(values, "kurs"), "2");
        }
        EXPECT_EQ(value_of(values, "kurs"), "117,5");
    }
    EXPECT_EQ(value_of(values, "kurs"), "1");
    EXPECT_EQ(value_of(values, "BRJ0"), "(none)");
    EXPECT_EQ(values.names(), (std::vector<std::string>{"kurs"}));
}

TEST(NamedValues, AssignmentChangesTheInnermostValueOrDeclaresInTheInnermostScope) {
    NamedValues values;
    {
        NamedValues::Scope outer(values);
        outer.declare("trebovanje_stavke", std::string("TT_A.DBF"));
        {
            NamedValues::Scope inner(values);
            values.assign("TREBOVANJE_STAVKE", std::string("TT_B.DBF"));  // the caller's value
            values.assign("pomocna", std::string("p1.tmp"));               // new, ends with inner
            EXPECT_EQ(value_of(values, "pomocna"), "p1.tmp");
        }
        EXPECT_EQ(value_of(values, "trebovanje_stavke"), "TT_B.DBF");
        EXPECT_EQ(value_of(values, "pomocna"), "(none)");
    }
    EXPECT_EQ(value_of(values, "trebovanje_stavke"), "(none)");

    // Outside every scope an assignment lives on.
    values.assign("inif", std::string("ventorix.ini"));
    { NamedValues::Scope scope(values); }
    // An empty scope that ends must take nothing with it that was assigned outside.
    EXPECT_EQ(value_of(values, "INIF"), "ventorix.ini");
}

TEST(NamedValues, TheProgramHasOneSet) {
    EXPECT_EQ(&report::named_values(), &report::named_values());
}

}  // namespace
