// Filling in terminfo parameters: what the terminfo library gives for the
// strings terminals use, and no fault for strings that would crash it.
#include "platform/capability_parameters.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tw {
namespace {

TEST(CapabilityParameters, ExpandsAsTheTerminfoLibraryDoes) {
    // Each result is what tiparm gives for the same string and numbers.
    const struct {
        const char* cap;
        int a, b;
        const char* expanded;
    } cases[] = {
        {"\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 13, 0, "\x1b[95m"},
        {"%p1%:-4d|%p2%#x|%p1%03o", 41, 255, "41  |0xff|051"},
        {"%p1%{10}%/%{48}%+%c%p1%{10}%m%{48}%+%c", 23, 0, "23"},
        {"%p1%Pa%p2%PZ%ga%gZ%*%d", 6, 7, "42"},
        {"%?%p1%t%?%p2%tboth%eone%;%enone%;", 1, 0, "one"},
        {"%'A'%p1%+%c%{0}%c", 2, 0, "C\x80"},  // a NUL character goes out as 0x80
        {"%p1%-%d", 7, 3, "-7"},               // popping an empty stack gives 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandCapability(c.cap, c.a, c.b), std::string(c.expanded)) << c.cap;
}

TEST(CapabilityParameters, StringsThatCrashTheTerminfoLibraryExpandSafely) {
    // The smallest integer divided by -1, which traps in the library.
    EXPECT_EQ(ExpandCapability("%{0}%{2147483647}%-%{1}%-%{0}%{1}%-%/%d", 0),
              std::string(std::to_string(INT_MIN)));
    EXPECT_EQ(ExpandCapability("%p1%{0}%/%d%p1%{0}%m%d", 5), std::string("00"));
    // Pushes past the stack, a width past the limit, a string cut short.
    EXPECT_EQ(ExpandCapability(std::string(100, 'x') + "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1"
                                                       "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%d",
                               3)
                  ->substr(100),
              "3");
    EXPECT_EQ(ExpandCapability("%p1%99999999999d", 5), std::string("5"));
    EXPECT_EQ(ExpandCapability(std::string(10, '%') + "%p1%9999d%9999d", 1)->size(), MaxExpansion);
    for (const char* cut : {"%", "%p", "%'", "%{12", "%?%p1%t", "%P", "%:"})
        EXPECT_TRUE(ExpandCapability(cut, 1).has_value()) << cut;
}

TEST(CapabilityParameters, AStringParameterMakesTheCapabilityUnusable) {
    for (const char* cap : {"%p1%s%p2%s", "\x1b[%p1%l%d", "%?%p1%t%:-5s%;", "%p2%5.2s"}) {
        EXPECT_FALSE(TakesOnlyNumbers(cap)) << cap;
        EXPECT_EQ(ExpandCapability(cap, 1, 1), std::nullopt) << cap;
    }
    // A constant, a variable and a literal named s take no string.
    for (const char* cap : {"%'s'%c", "%p1%Ps%gs%d", "%%s", "\x1b[%i%p1%d;%p2%dH"})
        EXPECT_TRUE(TakesOnlyNumbers(cap)) << cap;
}

}  // namespace
}  // namespace tw
