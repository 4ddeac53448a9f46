#include "cli/text_table.h"

#include <algorithm>

namespace vantora::cli {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::add_row(std::vector<std::string> cells)
{
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
}

std::string TextTable::render(std::string_view indent) const
{
    std::vector<std::size_t> widths;
    for (const Column& column : columns_)
        widths.push_back(column.title.size());
    for (const auto& row : rows_)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());

    std::string out;
    auto line = [&](auto cell_of) {
        std::string text(indent);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::string& cell = cell_of(i);
            const std::size_t pad = widths[i] - cell.size();
            if (i > 0)
                text += "  ";
            if (columns_[i].align == Align::right)
                text.append(pad, ' ');
            text += cell;
            if (columns_[i].align == Align::left)
                text.append(pad, ' ');
        }
        // Trailing padding would only make the lines ragged in a pager.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        out += '\n';
    };
    line([&](std::size_t i) -> const std::string& { return columns_[i].title; });
    for (const auto& row : rows_)
        line([&](std::size_t i) -> const std::string& { return row[i]; });
    return out;
}

}  // namespace vantora::cli
