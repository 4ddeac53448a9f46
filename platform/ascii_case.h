#pragma once

#include <cstddef>
#include <string_view>

namespace vantora {

// Letter case as the program compares names and paths: only ASCII letters have a case; every other
// byte, those of UTF-8 texts included, stands for itself.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for the case of ASCII letters.
constexpr bool ascii_iequal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

}  // namespace vantora
