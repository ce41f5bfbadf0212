#pragma once

#include <string>

#include "server/CScoreStore.h"

// The table page: the one- and two-player tables (a page of each, or one
// table's page p when players is 1 or 2), with links to watch and download
// every game, and the upload form. Every name is escaped.
std::string RenderTablePage(const STablePage& one, const STablePage& two, int players, long page, int pageSize);
// The page the upload form answers with: the verdict, in words, and a way back.
std::string RenderVerdictPage(int status, const std::string& text);
// The table's style sheet, served at /table.css.
const char* TableStyle();
// "2026-12-31 19:35" (UTC) for a time in milliseconds since 1970.
std::string FormatDate(std::int64_t ms);
