// Opening libraries at run time: the table is filled only when every library and
// function is there, and a failure says which one was missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/shared_library.h"

namespace bb::test {
namespace {

// Binds real libraries at run time and checks both outcomes: a slot holding an address that can be
// called, or an error that names what is missing. Each BindCase becomes one parameterised test,
// whose body builds the slots, binds them and then branches on the expected result. A separate
// test drives SharedLibrary directly through a failed open. The cases use the Linux names of the C
// and maths libraries, so they need a system that has them.
struct BindCase {
    const char* label;
    std::vector<const char*> libraries;
    const char* secondLibrarySymbol;  // looked up in library 1 when there is one
    bool ok;
    const char* why;  // part of the reason on failure
    friend void PrintTo(const BindCase& c, std::ostream* os) { *os << c.label; }
};

class BindSymbols : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindSymbols, FillsTheTableOrSaysWhatIsMissing) {
    const BindCase& c = GetParam();
    double (*cosine)(double) = nullptr;
    void* second = nullptr;
    // The 0 is an index into c.libraries. The binder writes through the void**, so cosine itself
    // receives the address.
    std::vector<SymbolSlot> slots = {{0, "cos", reinterpret_cast<void**>(&cosine)}};
    // Added only for cases with two libraries; with one, index 1 would point past the list.
    if (c.secondLibrarySymbol) slots.push_back({1, c.secondLibrarySymbol, &second});
    Binding b = bindSymbols(c.libraries, slots);
    EXPECT_EQ(b.ok(), c.ok) << b.error;
    if (c.ok) {
        ASSERT_NE(cosine, nullptr);
        EXPECT_DOUBLE_EQ(cosine(0.0), 1.0) << "the address is the real function";
        if (c.secondLibrarySymbol) {
            EXPECT_NE(second, nullptr);
        }
        EXPECT_TRUE(b.error.empty());
    } else {
        EXPECT_NE(b.error.find(c.why), std::string::npos) << b.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindSymbols,
    ::testing::Values(BindCase{"oneLibrary", {"libm.so.6"}, nullptr, true, ""},
                      BindCase{"twoLibraries", {"libm.so.6", "libc.so.6"}, "strlen", true, ""},
                      BindCase{"missingLibrary", {"libm.so.6", "libbb-never-installed.so.3"}, "strlen", false,
                               "libbb-never-installed.so.3"},
                      BindCase{"missingFunction", {"libm.so.6", "libc.so.6"}, "bb_no_such_function", false,
                               "no function bb_no_such_function"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SharedLibrary, AnUnopenedLibraryHasNoSymbols) {
    SharedLibrary lib;
    EXPECT_FALSE(lib.open("libbb-never-installed.so.3"));
    EXPECT_NE(lib.error().find("libbb-never-installed.so.3"), std::string::npos) << lib.error();
    // The name exists in the maths library, so null here comes from the failed open, not from an
    // unknown function.
    EXPECT_EQ(lib.symbol("cos"), nullptr);
}

}  // namespace
}  // namespace bb::test
