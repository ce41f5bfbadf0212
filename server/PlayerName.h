#pragma once

#include <string>

// A player's name as the table keeps it: 1 to 16 characters, spaces at either
// end dropped. Characters are printable ASCII (but none of < > & " ' ` \),
// Latin-1's letters and signs, Latin Extended-A and the basic Cyrillic letters.
// NOTE: every string of those is already in Unicode's NFC (none is a combining
// mark or decomposes to a single other character), so no normaliser is needed;
// control, format and bidirectional characters lie outside them all.
// False with the reason in *why for anything else, invalid UTF-8 included.
bool CheckPlayerName(const std::string& given, std::string* name, std::string* why);

// The text with & < > " ' as HTML character references.
std::string EscapeHtml(const std::string& text);
