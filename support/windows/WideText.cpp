/*
 * Converts NUL-terminated text both ways by asking Windows for the length first and then filling a
 * string of exactly that size.
 */
#include "support/windows/WideText.h"

#include <windows.h>

std::wstring WideFromUtf8(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return std::wstring();
    // The -1 counts the terminator too, so "ab" gives 3; malformed UTF-8 gives 0 because of
    // MB_ERR_INVALID_CHARS.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length);
    // Drops the terminator that was counted, or it would stay inside the string's size.
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}

std::string Utf8FromWide(const wchar_t* text)
{
    if (text == nullptr || text[0] == L'\0')
        return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(length) - 1);
    return narrow;
}
