#pragma once
// The figures as one Markdown table: what was measured, over how many samples, its median, 99th
// percentile and worst, the goal and whether it was met.

#include <string>
#include <vector>

#include "measure/distribution.hpp"

namespace zelvoria::bench {

enum class Unit { Microseconds, Milliseconds, Percent, Count, Bytes, Kilobytes };

// `value` (in nanoseconds for the time units) in `unit`, with the unit's symbol.
std::string Format(double value, Unit unit);

class FigureTable {
public:
    // A distribution in `unit`; `met` is "yes", "no" or "" (nothing to meet).
    void Add(std::string figure, const Distribution& d, Unit unit, std::string goal, std::string met);
    // A single value (a size, a count).
    void AddValue(std::string figure, double value, Unit unit, std::string goal = {}, std::string met = {});
    // A line under the table.
    void AddNote(std::string note) { notes_.push_back(std::move(note)); }

    std::string Markdown() const;

private:
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> notes_;
};

inline std::string Met(bool met) { return met ? "yes" : "**no**"; }

}  // namespace zelvoria::bench
