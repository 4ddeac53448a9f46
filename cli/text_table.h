#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantora::cli {

// Columns padded to their widest cell, two spaces apart, for output a person reads at a glance.
// Cells are UTF-8; widths count the columns a terminal gives them: one per character, two for the
// wide characters of East Asian scripts (Hangul, CJK ideographs, full-width forms).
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

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace vantora::cli
