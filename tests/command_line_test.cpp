#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("tw-cmdline-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(CommandLine, DefaultsAndGoodOptions) {
    TempDir d;
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({}, cl, error));
    EXPECT_EQ(cl.drives.hostDir['C' - 'A'], fs::current_path().string());
    for (int i = 0; i < 26; ++i) {
        if (i != 'C' - 'A') {
            EXPECT_TRUE(cl.drives.hostDir[i].empty()) << char('A' + i);
        }
    }
    EXPECT_EQ(cl.sound, SoundOutput::Auto);

    const std::string dir = d.path.string();
    ASSERT_TRUE(ParseCommandLine({"--drive", "d=" + dir + "/", "--drive=C=" + dir, "--sound", "off",
                                  "--drive", "Z=" + dir + "/./"},
                                 cl, error))
        << error;
    EXPECT_EQ(cl.drives.hostDir['D' - 'A'], dir);
    EXPECT_EQ(cl.drives.hostDir['C' - 'A'], dir);
    EXPECT_EQ(cl.drives.hostDir['Z' - 'A'], dir);
    EXPECT_EQ(cl.sound, SoundOutput::Off);

    const std::pair<const char*, SoundOutput> sounds[] = {
        {"auto", SoundOutput::Auto}, {"device", SoundOutput::Device}, {"bell", SoundOutput::Bell}};
    for (const auto& [name, want] : sounds) {
        ASSERT_TRUE(ParseCommandLine({std::string("--sound=") + name}, cl, error));
        EXPECT_EQ(cl.sound, want);
    }
    ASSERT_TRUE(ParseCommandLine({"--help"}, cl, error));
    EXPECT_TRUE(cl.help);
    ASSERT_TRUE(ParseCommandLine({"--version"}, cl, error));
    EXPECT_TRUE(cl.version);
}

TEST(CommandLine, BadOptionsAreRefusedWithAReason) {
    TempDir d;
    const std::string dir = d.path.string();
    const std::vector<std::vector<std::string>> bad = {
        {"--drive"},
        {"--drive", "1=" + dir},
        {"--drive", "CC=" + dir},
        {"--drive", "C"},
        {"--drive", "C="},
        {"--drive", "C=" + dir + "/missing"},
        {"--drive", "\xC3\x84=" + dir},
        {"--sound", "loud"},
        {"--sound"},
        {"-h"},
        {"file.dat"},
        {"--help=yes"},
        {"--verbose"},
    };
    for (const auto& args : bad) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, cl, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
    EXPECT_EQ(UsageText(),
              "usage: tunewright [--drive L=DIR]... [--sound auto|device|bell|off] [--help] "
              "[--version]\n");
}

}  // namespace
}  // namespace tw
