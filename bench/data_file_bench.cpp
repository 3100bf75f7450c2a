// Figures of the data-file reader and writer on a temporary drive: loading
// and saving an 88-song file, and loading a 256 MiB file of short lines,
// which must stop after the 89th item as fast as a small file and without
// growing memory. Prints them as a table (bench_report.h).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_report.h"
#include "datafile/data_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An even count, so each median is the mean of the two middle samples, the 100th and 101st of the
// sorted 200.
constexpr int Runs = 200;
constexpr long long BigFileBytes = 256LL << 20;

// Wall times of `runs` calls, in microseconds.
bench::Spread Micros(int runs, const std::function<void()>& body) {
    // Each call is timed on its own, so one slow call widens the range but hardly moves the
    // median. `runs` must be at least 1, because SpreadOf reads the first and last sample.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return bench::SpreadOf(times);
}

// On Linux ru_maxrss is in KiB and is a high-water mark: it never falls, so a difference of two
// readings shows only growth beyond the earlier peak.
long PeakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string SongLines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "SONG%04d     Title of song number %d\r\n", i, i);
        bytes += line;
    }
    return bytes;
}

// Writes many short lines up to `size` bytes, a piece at a time.
void WriteBigFile(const fs::path& path, long long size) {
    // 2000 lines of 37 to 40 bytes are built once and written repeatedly, so the file's size never
    // sits in memory and cannot raise the peak measured later. The last piece is cut to fit,
    // perhaps within a line.
    const std::string piece = SongLines(2000);
    std::ofstream out(path, std::ios::binary);
    for (long long written = 0; written < size; written += static_cast<long long>(piece.size()))
        out.write(piece.data(), static_cast<std::streamsize>(std::min(
                                    static_cast<long long>(piece.size()), size - written)));
}

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "data_file_bench: %s\n", what);
        std::exit(1);
    }
}

}  // namespace

int main() {
    // mkdtemp replaces the six X's in this string, so it must be writable, and `drive` may be made
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "tw-bench-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr, "no temporary directory");
    const fs::path drive = pattern;
    fs::create_directories(drive / "ONDIX");
    tw::DriveMap drives;
    drives.hostDir['C' - 'A'] = drive.string();
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the first load opens it.
    std::ofstream(drive / "ONDIX" / "JUKEBOX.DAT", std::ios::binary) << SongLines(88);

    tw::SongTable table;
    // One checked load comes before the timed ones, which discard their results.
    Require(tw::LoadSongTable(table, drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok(), "load failed");
    Require(table.songCount == 88, "the 88-song file did not give 88 songs");
    const bench::Spread load88 =
        Micros(Runs, [&] { (void)tw::LoadSongTable(table, drives, "C:\\ONDIX", "JUKEBOX.DAT"); });
    // The table still holds the 88 loaded songs, so each save works on the same content.
    const bench::Spread save88 = Micros(Runs, [&] {
        Require(tw::SaveSongTable(table, drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok(), "save failed");
    });

    WriteBigFile(drive / "ONDIX" / "BIG.DAT", BigFileBytes);
    // Read after the small file's runs and before the first big load, so that memory those runs
    // needed is not counted as growth.
    const long rssBefore = PeakRssKib();
    tw::LoadResult big = tw::LoadSongTable(table, drives, "C:\\ONDIX", "BIG.DAT");
    Require(big.Ok() && big.Value().truncated && table.songCount == 88, "big file not cut at 88");
    const bench::Spread loadBig =
        Micros(Runs, [&] { (void)tw::LoadSongTable(table, drives, "C:\\ONDIX", "BIG.DAT"); });
    const long rssGrowth = PeakRssKib() - rssBefore;
    fs::remove_all(drive);

    bench::Table report("The reader and writer (medians, min-max, of " + std::to_string(Runs) +
                        " runs; no peer does this work)");
    report.Row("load of an 88-song file", bench::SpreadText(load88, " us"));
    report.Row("save of an 88-song file (written, flushed, renamed)",
               bench::SpreadText(save88, " us"));
    // The comparison becomes 1 or 0, shown as "yes" or "NO". With a small-file median of 40 us, 80
    // us still meets the goal and 81 us does not.
    report.Row("load of a 256 MiB file of short lines", bench::SpreadText(loadBig, " us"),
               "within 2x the 88-song load", loadBig.median <= 2 * load88.median);
    report.Row("  peak memory growth", std::to_string(rssGrowth) + " KiB");
    report.Print();
    return 0;
}
