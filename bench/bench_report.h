// The reporting of bench_report.py for the benchmarks written in C++:
// medians with min and max, and rows of
//     figure | tunewright | nano | vim | goal | met?
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Spread {
    double median = 0, min = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back()};
}

// "12.3 us (11.0-15.2)"
inline std::string SpreadText(const Spread& s, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f%s (%.1f-%.1f)", s.median, unit, s.min, s.max);
    return text;
}

class Table {
public:
    explicit Table(std::string title) : title_(std::move(title)) {}

    // No peer does this work: its cells stay "-". `met` is empty when the
    // figure has no goal.
    void Row(std::string figure, std::string ours, std::string goal = {}, int met = -1) {
        rows_.push_back({std::move(figure), std::move(ours), "-", "-", std::move(goal),
                         met < 0 ? "-"
                         : met   ? "yes"
                                 : "NO"});
    }

    void Print() const {
        const std::array<std::string, 6> head{"figure", "tunewright", "nano",
                                              "vim",    "goal",       "met?"};
        std::array<size_t, 6> widths{};
        for (size_t i = 0; i < widths.size(); ++i) {
            widths[i] = head[i].size();
            for (const auto& row : rows_) widths[i] = std::max(widths[i], row[i].size());
        }
        std::printf("%s\n", title_.c_str());
        auto print = [&](const std::array<std::string, 6>& row) {
            std::string line = " ";
            for (size_t i = 0; i < row.size(); ++i)
                line += " " + row[i] + std::string(widths[i] - row[i].size(), ' ') +
                        (i + 1 < row.size() ? " |" : "");
            line.erase(line.find_last_not_of(' ') + 1);
            std::printf("%s\n", line.c_str());
        };
        print(head);
        for (const auto& row : rows_) print(row);
        std::printf("\n");
    }

private:
    std::string title_;
    std::vector<std::array<std::string, 6>> rows_;
};

}  // namespace bench
