#pragma once

// Readable names for parametrised cases (the fourth argument of
// INSTANTIATE_TEST_SUITE_P), so that a failure names a case a reader can find.
#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>

// "<index>_<field>_<field>...": numbers as written ("minus" for '-', "p" for the
// point), other characters as '_'; the index keeps names apart.
// NOTE: cut at 60 characters; the index in front keeps the names unique.
template <typename... T>
std::string CaseName(std::size_t index, const T&... fields)
{
    std::ostringstream out;
    out << std::boolalpha << index;
    ((out << '_' << fields), ...);
    std::string name;
    for (const char c : out.str())
    {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            name += c;
        else if (c == '-')
            name += "minus";
        else if (c == '.')
            name += "p";
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.substr(0, 60);
}
