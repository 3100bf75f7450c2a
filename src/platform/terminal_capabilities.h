// The terminfo capabilities the screen writer uses, each named once: the
// capability set, the loader and the padding strip all go through these
// tables, so a capability is added in one place.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tw {

// String capabilities, as terminfo holds them (with % parameters and
// padding marks); empty where the terminal has none.
enum class Capability {
    Cup,
    Home,
    Hpa,
    Vpa,
    Cuf,
    Cub,
    Cuu,
    Cud,
    Cuf1,
    Cub1,
    Cuu1,
    Cud1,
    Csr,
    Ind,
    Ri,
    Indn,
    Rin,
    Clear,
    El,
    Ech,
    Rep,  // a character repeated: %p1 the character, %p2 how often
    Sgr0,
    Bold,
    Blink,
    Rev,
    Setaf,
    Setab,
    Setf,
    Setb,
    Smacs,
    Rmacs,
    Civis,
    Cnorm,
    Cvvis,
    Ss,
    Se,  // a cursor style by number, and back to the terminal's own
};

enum class CapabilityFlag {
    Bce,   // erasing takes the current background
    Am,    // automatic margins
    Xenl,  // the deferred wrap
};

struct CapabilityName {
    Capability capability;
    const char* name;
};

inline constexpr CapabilityName CapabilityNames[] = {
    {Capability::Cup, "cup"},     {Capability::Home, "home"},   {Capability::Hpa, "hpa"},
    {Capability::Vpa, "vpa"},     {Capability::Cuf, "cuf"},     {Capability::Cub, "cub"},
    {Capability::Cuu, "cuu"},     {Capability::Cud, "cud"},     {Capability::Cuf1, "cuf1"},
    {Capability::Cub1, "cub1"},   {Capability::Cuu1, "cuu1"},   {Capability::Cud1, "cud1"},
    {Capability::Csr, "csr"},     {Capability::Ind, "ind"},     {Capability::Ri, "ri"},
    {Capability::Indn, "indn"},   {Capability::Rin, "rin"},     {Capability::Clear, "clear"},
    {Capability::El, "el"},       {Capability::Ech, "ech"},     {Capability::Rep, "rep"},
    {Capability::Sgr0, "sgr0"},   {Capability::Bold, "bold"},   {Capability::Blink, "blink"},
    {Capability::Rev, "rev"},     {Capability::Setaf, "setaf"}, {Capability::Setab, "setab"},
    {Capability::Setf, "setf"},   {Capability::Setb, "setb"},   {Capability::Smacs, "smacs"},
    {Capability::Rmacs, "rmacs"}, {Capability::Civis, "civis"}, {Capability::Cnorm, "cnorm"},
    {Capability::Cvvis, "cvvis"}, {Capability::Ss, "Ss"},       {Capability::Se, "Se"},
};
inline constexpr size_t CapabilityCount = std::size(CapabilityNames);

struct CapabilityFlagName {
    CapabilityFlag flag;
    const char* name;
    bool assumed;  // what the writer takes where no entry is loaded
};

inline constexpr CapabilityFlagName CapabilityFlagNames[] = {
    {CapabilityFlag::Bce, "bce", false},
    {CapabilityFlag::Am, "am", true},
    {CapabilityFlag::Xenl, "xenl", true},
};
inline constexpr size_t CapabilityFlagCount = std::size(CapabilityFlagNames);

// The tables are indexed by their enums: each row stands at its own place.
constexpr bool TablesInEnumOrder() {
    for (size_t i = 0; i < CapabilityCount; ++i)
        if (static_cast<size_t>(CapabilityNames[i].capability) != i) return false;
    for (size_t i = 0; i < CapabilityFlagCount; ++i)
        if (static_cast<size_t>(CapabilityFlagNames[i].flag) != i) return false;
    return true;
}
static_assert(TablesInEnumOrder());
static_assert(CapabilityCount == static_cast<size_t>(Capability::Se) + 1);
static_assert(CapabilityFlagCount == static_cast<size_t>(CapabilityFlag::Xenl) + 1);

constexpr const char* NameOf(Capability c) { return CapabilityNames[static_cast<size_t>(c)].name; }
constexpr const char* NameOf(CapabilityFlag f) {
    return CapabilityFlagNames[static_cast<size_t>(f)].name;
}

// The capabilities of one terminal.
struct TerminalCapabilities {
    std::array<std::string, CapabilityCount> strings;
    std::array<bool, CapabilityFlagCount> flags = [] {
        std::array<bool, CapabilityFlagCount> assumed{};
        for (size_t i = 0; i < CapabilityFlagCount; ++i)
            assumed[i] = CapabilityFlagNames[i].assumed;
        return assumed;
    }();
    // The entry's repeat takes a character of one byte; whether it also
    // repeats one sent in UTF-8 is up to the emulator (tmux does not).
    bool repUtf8 = false;

    std::string& operator[](Capability c) { return strings[static_cast<size_t>(c)]; }
    const std::string& operator[](Capability c) const { return strings[static_cast<size_t>(c)]; }
    bool& operator[](CapabilityFlag f) { return flags[static_cast<size_t>(f)]; }
    bool operator[](CapabilityFlag f) const { return flags[static_cast<size_t>(f)]; }
};

}  // namespace tw
