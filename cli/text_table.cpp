#include "cli/text_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "replay/utf8_text.h"

namespace vantora::cli {

namespace {

// The blocks of characters that terminals show two columns wide.
constexpr std::array<std::pair<char32_t, char32_t>, 12> wide_blocks{{
    {0x1100, 0x115F},    // Hangul initial consonants
    {0x2E80, 0x303E},    // CJK radicals, symbols and punctuation
    {0x3041, 0x33FF},    // kana, Hangul compatibility letters, CJK compatibility
    {0x3400, 0x4DBF},    // CJK ideographs, extension A
    {0x4E00, 0x9FFF},    // CJK ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x20000, 0x3FFFD},  // CJK ideographs, supplementary planes
}};

std::size_t display_width(std::string_view text)
{
    std::size_t width = 0;
    while (!text.empty()) {
        const Utf8Character character = next_utf8_character(text);
        // A byte that is no character's takes one column, as a terminal shows its replacement.
        text.remove_prefix(std::max<std::size_t>(character.length, 1));
        const bool wide =
            character.code_point >= wide_blocks.front().first && std::ranges::any_of(wide_blocks, [&](const auto& block) {
                return character.code_point >= block.first && character.code_point <= block.second;
            });
        width += wide ? 2 : 1;
    }
    return width;
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns))
{
    for (const Column& column : columns_)
        widths_.push_back(display_width(column.title));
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
        widths_[i] = std::max(widths_[i], display_width(cells[i]));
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
        const std::size_t pad = widths_[i] - std::min(widths_[i], display_width(cell));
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
