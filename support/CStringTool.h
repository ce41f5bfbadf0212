#pragma once

#include <sstream>
#include <string>
#include <vector>

// Field splitting and number conversion for the command line and the shape file.
class CStringTool
{
public:
    // Appends the fields of text between separators to fields; returns the vector's new size.
    int SplitString(const std::string& text, std::vector<std::string>* fields, char separator);
    // Removes one pair of enclosing double quotes, if the text starts and ends with one.
    void TrimString(std::string* text);

    // The number at the start of text (white space skipped, rest ignored); 0 if there is none.
    template <typename T>
    T StringTo(const std::string& text)
    {
        std::stringstream stream(text, std::ios::in | std::ios::out);
        T value{};
        stream >> value;
        if (stream.fail())
            return T{};
        return value;
    }
};
