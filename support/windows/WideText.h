#pragma once

#include <string>

// Conversions between the game's UTF-8 text and the UTF-16 of Windows' wide calls.
// Invalid input gives an empty result.
std::wstring WideFromUtf8(const char* text);
std::string Utf8FromWide(const wchar_t* text);
