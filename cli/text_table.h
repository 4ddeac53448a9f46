#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::cli {

// Columns padded to their widest cell, two spaces apart, for output a person reads at a glance.
// Cells are UTF-8; widths count the columns a terminal gives them: one per character, two for the
// wide characters of East Asian scripts (Hangul, CJK ideographs, full-width forms).
// A table too long to hold is written without its rows: each row is measured first, and once all
// are, written line by line.
class TextTable {
public:
    enum class Align { left, right };
    struct Column {
        std::string title;
        Align align = Align::left;
    };

    explicit TextTable(std::vector<Column> columns);
    void add_row(std::vector<std::string> cells);
    std::string render(std::string_view indent = {}) const;

    // Widens the columns for a row that is not kept, or for the rows another table of the same
    // columns measured.
    void measure(std::span<const std::string> cells);
    void widen(const TextTable& measured);
    // The title line and the line of a row, each with its newline, at the widths measured so far.
    std::string title_line(std::string_view indent = {}) const;
    std::string line(std::span<const std::string> cells, std::string_view indent = {}) const;

private:
    std::vector<Column> columns_;
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace vantora::cli
