// The first sectors of disk images, as small as a test needs them: a FAT
// boot sector and a master boot record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw::test {

constexpr std::size_t Sector = 512;

// The first sector of a FAT file system as mkfs.fat writes it: the jump,
// 512 bytes a sector, 1 sector a cluster, 1 reserved sector, 2 FATs.
inline std::string FatBootSector() {
    std::string s(Sector, '\0');
    s[0] = '\xEB';
    s[1] = '\x3C';
    s[2] = '\x90';
    s[11] = 0;
    s[12] = 2;
    s[13] = 1;
    s[14] = 1;
    s[16] = 2;
    s[510] = '\x55';
    s[511] = '\xAA';
    return s;
}

// A master boot record with one partition of `type` from sector `start`.
inline std::string MasterBootRecord(unsigned char type, std::uint32_t start) {
    std::string s(Sector, '\0');
    s[446 + 4] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i) s[446 + 8 + i] = static_cast<char>((start >> (8 * i)) & 0xFF);
    s[510] = '\x55';
    s[511] = '\xAA';
    return s;
}

}  // namespace tw::test
