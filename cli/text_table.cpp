#include "cli/text_table.h"

#include <algorithm>

namespace vantora::cli {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns))
{
    for (const Column& column : columns_)
        widths_.push_back(column.title.size());
}

void TextTable::add_row(std::vector<std::string> cells)
{
    cells.resize(columns_.size());
    measure(cells);
    rows_.push_back(std::move(cells));
}

std::string TextTable::render(std::string_view indent) const
{
    std::string out = title_line(indent);
    for (const auto& row : rows_)
        out += line(row, indent);
    return out;
}

void TextTable::measure(std::span<const std::string> cells)
{
    for (std::size_t i = 0; i < cells.size() && i < widths_.size(); ++i)
        widths_[i] = std::max(widths_[i], cells[i].size());
}

void TextTable::widen(const TextTable& measured)
{
    for (std::size_t i = 0; i < widths_.size() && i < measured.widths_.size(); ++i)
        widths_[i] = std::max(widths_[i], measured.widths_[i]);
}

std::string TextTable::title_line(std::string_view indent) const
{
    std::vector<std::string> titles;
    for (const Column& column : columns_)
        titles.push_back(column.title);
    return line(titles, indent);
}

std::string TextTable::line(std::span<const std::string> cells, std::string_view indent) const
{
    std::string text(indent);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view cell = i < cells.size() ? std::string_view(cells[i]) : std::string_view();
        const std::size_t pad = widths_[i] - std::min(widths_[i], cell.size());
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
    return text + '\n';
}

}  // namespace vantora::cli
