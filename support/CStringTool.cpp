/*
 * Cuts text into fields and strips enclosing quotes, working only on the strings passed in.
 */
#include "support/CStringTool.h"

int CStringTool::SplitString(const std::string& text, std::vector<std::string>* fields, char separator)
{
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos)
            break;
        fields->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last separator is a field even when empty: "a,,b" split at ',' gives three,
    // empty text one.
    fields->push_back(text.substr(start));
    return static_cast<int>(fields->size());
}

void CStringTool::TrimString(std::string* text)
{
    if (text->empty() || text->front() != '"' || text->back() != '"')
        return;
    if (text->size() == 1)
        text->clear();
    else
        *text = text->substr(1, text->size() - 2);
}
