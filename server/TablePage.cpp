/*
 * Builds the server's HTML pages as strings, without template or state. RenderTablePage joins the
 * shared head, one or two tables from sTable and the upload form; RenderVerdictPage puts the
 * outcome of an upload on the same head. Names and messages pass through EscapeHtml before they
 * enter the markup, while numbers and dates are formatted here and go in directly.
 */
#include "server/TablePage.h"

#include <ctime>

#include "server/PlayerName.h"

namespace
{
std::string sHead(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + EscapeHtml(title) + "</title><link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">"
           "<link rel=\"stylesheet\" href=\"/table.css\"></head><body>\n";
}

// Minutes and seconds at 50 frames a second, the rest dropped: 3270 frames are 65 s, shown as
// "1:05". Minutes run on past 59, so an hour reads "60:00".
std::string sLength(std::int64_t frames)
{
    const std::int64_t seconds = frames / 50;
    std::string s = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

// Pages count from 0 in the links and from 1 in the text: with page 1 of three, the reader sees
// "page 2 of 3" and links to page=0 and page=2.
std::string sTable(const STablePage& table, int players, long page, int pageSize)
{
    std::string html = std::string("<section><h2>") + (players == 1 ? "One player" : "Two players") + "</h2>\n";
    // Returns before the page line, so a page number past the end also shows this text, without
    // links.
    if (table.mEntries.empty())
        return html + "<p>No game yet.</p></section>\n";
    html += "<table><thead><tr><th>Rank</th><th>Name</th><th>Score</th>";
    if (players == 2)
        html += "<th>Players 1 and 2</th>";
    html += "<th>Date (UTC)</th><th>Length</th><th>Played</th><th>Replay</th></tr></thead><tbody>\n";
    for (const SEntry& e : table.mEntries)
    {
        const std::string id = std::to_string(e.mId);
        html += "<tr><td>" + std::to_string(e.mRank) + "</td><td>" + EscapeHtml(e.mName) + "</td><td>" +
                std::to_string(e.mScore) + "</td>";
        if (players == 2)
            html += "<td>" + std::to_string(e.mScores[0]) + " / " + std::to_string(e.mScores[1]) + "</td>";
        // The ampersand is written as an entity because the address stands in an HTML attribute.
        // The same id picks the replay to play and names the entry to the player page.
        html += "<td>" + FormatDate(e.mWhenMs) + "</td><td>" + sLength(e.mFrames) + "</td><td>" +
                (e.mLive ? "live" : "uploaded") + "</td><td><a href=\"/index.html?replay=/api/replay/" + id +
                "&amp;entry=" + id + "\">watch</a> <a href=\"/api/replay/" + id + "\" download=\"quorix-" + id +
                ".qrp\">download</a></td></tr>\n";
    }
    html += "</tbody></table>\n";
    // Rounds up: 41 games at 20 a page give (41 + 19) / 20 = 3 pages. pageSize must not be 0.
    const long pages = static_cast<long>((table.mTotal + pageSize - 1) / pageSize);
    const std::string base = "/?players=" + std::to_string(players) + "&amp;page=";
    html += "<p class=\"pages\">";
    if (page > 0)
        html += "<a href=\"" + base + std::to_string(page - 1) + "\">earlier ranks</a> ";
    html += "page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    if (page + 1 < pages)
        html += " <a href=\"" + base + std::to_string(page + 1) + "\">later ranks</a>";
    return html + "</p></section>\n";
}
} // namespace

// Drops the milliseconds, then the seconds: 90061000 ms is 90061 s, "1970-01-02 01:01". A time
// whose year gmtime_r cannot hold gives an empty string, as text starts empty. gmtime_r fills the
// caller's own tm, so threads do not share a buffer.
std::string FormatDate(std::int64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc = {};
    char text[32] = "";
    if (gmtime_r(&seconds, &utc) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

// With players 1 or 2 the other table is left out and page applies to the one shown. Any other
// value shows both, each at its first page, whatever page says.
std::string RenderTablePage(const STablePage& one, const STablePage& two, int players, long page, int pageSize)
{
    std::string html = sHead("QUORIX: the table");
    html += "<header><h1>QUORIX: the table</h1><p>Every score here was proven by playing its game again. "
            "<a href=\"/index.html\">Play QUORIX</a></p></header>\n<main>\n";
    if (players != 2)
        html += sTable(one, 1, players == 1 ? page : 0, pageSize);
    if (players != 1)
        html += sTable(two, 2, players == 2 ? page : 0, pageSize);
    // The browser sends the parts "replay" and "name" to /upload. The required and maxlength marks
    // bind the browser alone, so a request made by other means may break them.
    html += "<section><h2>Upload a replay</h2>"
            "<form method=\"post\" action=\"/upload\" enctype=\"multipart/form-data\">"
            "<label>Replay file (.qrp) <input type=\"file\" name=\"replay\" accept=\".qrp\" required></label> "
            "<label>Name <input type=\"text\" name=\"name\" maxlength=\"16\" required></label> "
            "<button type=\"submit\">Send</button></form>"
            "<p>Replays are kept in the folder <code>replays</code> of the game's player folder.</p></section>\n";
    return html + "</main></body></html>\n";
}

// Status 201 selects the wording of success; any other status reads as "Not taken".
std::string RenderVerdictPage(int status, const std::string& text)
{
    return sHead(status == 201 ? "QUORIX: on the table" : "QUORIX: not taken") + "<main><h1>" +
           (status == 201 ? "On the table" : "Not taken") + "</h1><p>" + EscapeHtml(text) +
           "</p><p><a href=\"/\">Back to the table</a></p></main></body></html>\n";
}

const char* TableStyle()
{
    return "body{font-family:sans-serif;background:#000;color:#cfe;margin:1em auto;max-width:60em;padding:0 1em}"
           "a{color:#6cf}table{border-collapse:collapse;width:100%}th,td{padding:.2em .5em;text-align:left;"
           "border-bottom:1px solid #234}th{color:#fc6}h1,h2{color:#fc6}.pages{color:#9ab}"
           "input,button{background:#111;color:#cfe;border:1px solid #456}\n";
}
