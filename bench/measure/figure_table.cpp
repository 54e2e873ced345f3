/*
 * Turns measurements into text cells and joins them into a Markdown table. Both adding methods
 * format their figures at once and store rows of seven strings, so the final step only
 * concatenates rows and notes in the order they were added. Callers' strings go in unescaped.
 */
#include "measure/figure_table.hpp"

#include <cstdio>

namespace zelvoria::bench {

std::string Format(double value, Unit unit) {
    char text[64];
    switch (unit) {
        // Only the two time units are scaled: 1500 prints as 1.5 µs, while 2048 as Kilobytes stays
        // 2048 kB.
        case Unit::Microseconds: std::snprintf(text, sizeof text, "%.1f µs", value / 1e3); break;
        case Unit::Milliseconds: std::snprintf(text, sizeof text, "%.2f ms", value / 1e6); break;
        case Unit::Percent: std::snprintf(text, sizeof text, "%.3f %%", value); break;
        case Unit::Count: std::snprintf(text, sizeof text, "%.0f", value); break;
        case Unit::Bytes: std::snprintf(text, sizeof text, "%.0f B", value); break;
        case Unit::Kilobytes: std::snprintf(text, sizeof text, "%.0f kB", value); break;
    }
    return text;
}

void FigureTable::Add(std::string figure, const Distribution& d, Unit unit, std::string goal, std::string met) {
    // The zeros of an empty distribution would read as real measurements, so the cells stay blank
    // and the caller's verdict is replaced.
    if (d.count == 0) {
        rows_.push_back({std::move(figure), "0", "", "", "", std::move(goal), "not measured"});
        return;
    }
    rows_.push_back({std::move(figure), std::to_string(d.count), Format(d.median, unit), Format(d.p99, unit),
                     Format(d.worst, unit), std::move(goal), std::move(met)});
}

void FigureTable::AddValue(std::string figure, double value, Unit unit, std::string goal, std::string met) {
    // The value goes in the median column; the two blanks keep the seven cells aligned with the
    // header.
    rows_.push_back({std::move(figure), "1", Format(value, unit), "", "", std::move(goal), std::move(met)});
}

std::string FigureTable::Markdown() const {
    std::string text = "| figure | samples | median | p99 | worst | goal | met |\n|---|---:|---:|---:|---:|---|---|\n";
    for (const auto& row : rows_) {
        text += "|";
        for (const std::string& cell : row) text += " " + cell + " |";
        text += "\n";
    }
    // The blank line ends the table, so the first note is not taken for another row.
    if (!notes_.empty()) text += "\n";
    for (const std::string& note : notes_) text += "- " + note + "\n";
    return text;
}

}  // namespace zelvoria::bench
