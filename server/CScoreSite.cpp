/*
 * Answers the score table's HTTP requests and carries a submitted game from form to table. Handle
 * applies the rate limits, then picks the route by exact path, by prefix, and last among the web
 * build's files. A submission goes through Submit, which checks the form before it queues the
 * replay in the verify pool; the pool's callback is Proven, which turns the verdict into a stored
 * entry or a refusal. Answers travel through a reply callback, so a submission can be answered
 * after Handle has returned. The site, its store and its pool must therefore outlive queued work.
 */
#include "server/CScoreSite.h"

#include <sys/random.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "server/HttpForm.h"
#include "server/PlayerName.h"
#include "server/TablePage.h"

using json = nlohmann::json;

namespace
{
// The pages' policy: nothing from elsewhere, no inline script on the table.
const char* const sTableCsp = "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                              "frame-ancestors 'none'; base-uri 'none'";
// NOTE: the game's page runs inline script and WebAssembly; it shows no text
// from the server but through textContent.
const char* const sSiteCsp = "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; "
                             "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; "
                             "object-src 'none'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'";

// The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw while
// the answer is being built. Nothing may be stored by caches, because these answers carry tokens
// and ranks that change as games arrive.
SHttpResponse sJson(int status, const json& body)
{
    SHttpResponse response;
    response.mStatus = status;
    response.mBody = body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    response.mHeaders.push_back({"Cache-Control", "no-store"});
    response.mHeaders.push_back({"Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'"});
    return response;
}

// Gives refusals one shape: a short word for programs under "error" and a sentence for people
// under "reason". Submit's upload form takes its words from "reason", so renaming that key would
// leave its page empty.
SHttpResponse sError(int status, const std::string& error, const std::string& why)
{
    return sJson(status, {{"error", error}, {"reason", why}});
}

// Unlike the JSON answers, a page may be kept by the browser, but no-cache makes it ask again
// before each use.
SHttpResponse sHtml(int status, std::string body)
{
    SHttpResponse response;
    response.mStatus = status;
    response.mType = "text/html; charset=utf-8";
    response.mBody = std::move(body);
    response.mHeaders.push_back({"Content-Security-Policy", sTableCsp});
    response.mHeaders.push_back({"Cache-Control", "no-cache"});
    return response;
}

json sEntryJson(const SEntry& e)
{
    const std::string id = std::to_string(e.mId);
    return {{"id", e.mId},
            {"rank", e.mRank},
            {"name", e.mName},
            {"players", e.mPlayers},
            {"score", e.mScore},
            {"scores", {e.mScores[0], e.mScores[1]}},
            {"frames", e.mFrames},
            {"seconds", static_cast<double>(FramesToMilliseconds(static_cast<std::uint32_t>(e.mFrames))) / 1000.0},
            {"live", e.mLive},
            {"date", FormatDate(e.mWhenMs)},
            {"replay", "/api/replay/" + id},
            {"watch", "/index.html?replay=/api/replay/" + id + "&entry=" + id}};
}

// A whole number in 0..most, in decimal without sign or leading zeros; -1 otherwise.
long sWhole(const std::string& text, long most)
{
    // At most twelve digits keeps the sum below far from overflowing a 64-bit long. "0" passes,
    // while "007" and the empty text give -1.
    if (text.empty() || text.size() > 12 || (text.size() > 1 && text[0] == '0'))
        return -1;
    long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return -1;
        // "20" goes 0, 2, 20. The limit is inclusive and is tested after the last digit.
        value = value * 10 + (c - '0');
    }
    return value <= most ? value : -1;
}

// Accepts just the form that sNewToken writes: 32 lowercase hex digits. Capitals are refused,
// since the store compares tokens as text.
bool sIsToken(const std::string& token)
{
    if (token.size() != 32)
        return false;
    for (char c : token)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string sNewToken()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may be interrupted or give fewer bytes than asked, so the loop asks for the rest
    // until all 16 are filled; a negative result adds nothing and is tried again.
    while (got < sizeof bytes)
    {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    static const char sHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes)
    {
        // High half first: the byte 0xa7 becomes "a7", and 16 bytes make the 32 digits that
        // sIsToken wants.
        token.push_back(sHex[b >> 4]);
        token.push_back(sHex[b & 15]);
    }
    return token;
}
} // namespace

// Wall-clock time, because tokens and entries keep it in the database, where it has to mean the
// same after a restart and to another server. A steady clock has no such shared start.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Store, pool and files are kept as references, so the caller must keep them alive as long as the
// site. The limits are built from the parameter, not from mSettings, so they don't depend on the
// order of the members.
CScoreSite::CScoreSite(CScoreStore& store, CVerifyPool& pool, const CSite& files, SSiteSettings settings)
    : mStore(store), mPool(pool), mFiles(files), mSettings(settings),
      mSubmitLimit(settings.mSubmitsPerMinute, settings.mSubmitBurst),
      mRequestLimit(settings.mRequestsPerMinute, settings.mRequestBurst)
{
}

// Takes the request by value and answers through reply on each path, with a return straight after
// so that no request is answered twice. Submissions are handed on to Submit, whose answer may come
// later.
void CScoreSite::Handle(SHttpRequest request, THttpReply reply)
{
    try
    {
        int retry = 0;
        // This limit comes before the target is parsed, so malformed requests use up the address's
        // allowance too. On a refusal retry holds the seconds for the Retry-After header.
        if (!mRequestLimit.Allow(request.mAddress, NowMs(), &retry))
        {
            SHttpResponse slow = sError(429, "rate", "too many requests from this address");
            slow.mHeaders.push_back({"Retry-After", std::to_string(retry)});
            return reply(slow);
        }
        std::string path;
        std::map<std::string, std::string> query;
        if (!ParseTarget(request.mTarget, &path, &query))
            return reply(sError(400, "request", "the address is malformed"));
        const bool get = request.mMethod == "GET" || request.mMethod == "HEAD";
        const bool post = request.mMethod == "POST";
        const std::string replayPrefix = "/api/replay/";
        const std::string entryPrefix = "/api/entry/";
        // These paths share the stricter limit, so a live game uses it twice: once for its token
        // and once for its submission. The method is checked first, so a GET here costs nothing
        // from that allowance.
        if (path == "/api/submit" || path == "/upload" || path == "/api/token")
        {
            if (!post)
                return reply(sError(405, "method", "use POST"));
            if (!mSubmitLimit.Allow(request.mAddress, NowMs(), &retry))
            {
                SHttpResponse slow = sError(429, "rate", "too many submissions from this address");
                slow.mHeaders.push_back({"Retry-After", std::to_string(retry)});
                return reply(slow);
            }
            if (path == "/api/token")
            {
                const std::string token = sNewToken();
                mStore.AddToken(token, NowMs(), mSettings.mTokenLifetimeMs);
                // The lifetime is kept in milliseconds but told in seconds: the default of
                // 10,800,000 becomes 10800.
                return reply(sJson(201, {{"token", token}, {"expires", mSettings.mTokenLifetimeMs / 1000}}));
            }
            return Submit(request, path == "/upload", reply);
        }
        if (!get)
            return reply(sError(405, "method", "this address takes GET only"));
        if (path == "/")
        {
            // Here 0 means that neither table was chosen: both then start at their first entry. A
            // value sWhole can't read gives -1 and is refused below.
            const long players = query.count("players") != 0 ? sWhole(query["players"], 2) : 0;
            const long page = query.count("page") != 0 ? sWhole(query["page"], 1000000) : 0;
            if (players < 0 || page < 0)
                return reply(sError(400, "request", "players is 1 or 2, page a whole number"));
            const std::int64_t size = mSettings.mPageSize;
            // The page number moves just the chosen table; the other stays at its top. With 20
            // entries a page, players=2 and page=3 give offset 60 for the second table and 0 for
            // the first.
            const STablePage one = mStore.Page(1, players == 1 ? page * size : 0, size);
            const STablePage two = mStore.Page(2, players == 2 ? page * size : 0, size);
            return reply(sHtml(200, RenderTablePage(one, two, static_cast<int>(players), page, mSettings.mPageSize)));
        }
        if (path == "/table.css")
        {
            SHttpResponse style;
            style.mType = "text/css; charset=utf-8";
            style.mBody = TableStyle();
            return reply(style);
        }
        if (path == "/api/scores")
        {
            // Without the parameter the one-player table is meant. Unlike the page at "/", an
            // explicit 0 is refused, since this answer holds a single table.
            const long players = sWhole(query.count("players") != 0 ? query["players"] : "1", 2);
            const long page = query.count("page") != 0 ? sWhole(query["page"], 1000000) : 0;
            if (players < 1 || page < 0)
                return reply(sError(400, "request", "players is 1 or 2, page a whole number"));
            const STablePage table = mStore.Page(static_cast<int>(players), page * mSettings.mPageSize, mSettings.mPageSize);
            json entries = json::array();
            for (const SEntry& e : table.mEntries)
                entries.push_back(sEntryJson(e));
            return reply(sJson(200, {{"players", players}, {"page", page}, {"pageSize", mSettings.mPageSize},
                                     {"total", table.mTotal}, {"entries", entries}}));
        }
        if (path.rfind(replayPrefix, 0) == 0 || path.rfind(entryPrefix, 0) == 0)
        {
            const bool replay = path.rfind(replayPrefix, 0) == 0;
            // What follows the prefix must be the number alone: "/api/replay/42" gives 42, while
            // "/api/replay/42/x" gives -1 and ends as a 404.
            const long id = sWhole(path.substr((replay ? replayPrefix : entryPrefix).size()), 1L << 50);
            SEntry entry;
            std::string bytes;
            // The test id < 1 comes first, so the store isn't asked about a malformed id. Just one
            // of bytes and entry is filled, depending on the prefix.
            if (id < 1 || !(replay ? mStore.Replay(id, &bytes) : mStore.Find(id, &entry)))
                return reply(sError(404, "missing", "no such entry"));
            if (!replay)
                return reply(sJson(200, sEntryJson(entry)));
            SHttpResponse file;
            file.mType = "application/octet-stream";
            file.mBody = std::move(bytes);
            file.mHeaders.push_back({"Content-Disposition", "attachment; filename=\"quorix-" + std::to_string(id) + ".qrp\""});
            // The store adds and removes entries but doesn't rewrite a replay, so the bytes under
            // an id stay the same and may be cached for a day.
            file.mHeaders.push_back({"Cache-Control", "public, max-age=86400"});
            return reply(file);
        }
        // Reached when no route above matched, so a file of the web build with the same path as a
        // route is not served.
        const CSite::SFile* file = mFiles.Find(path);
        // Browsers ask for /favicon.ico for whatever names no icon (an answer of the API
        // opened in a tab): a site without one of its own sends them on to the icon its
        // pages name.
        if (file == nullptr && path == "/favicon.ico" && mFiles.Find("/favicon.svg") != nullptr)
        {
            SHttpResponse moved;
            moved.mStatus = 301;
            moved.mType = "text/plain; charset=utf-8";
            moved.mHeaders.push_back({"Location", "/favicon.svg"});
            moved.mHeaders.push_back({"Cache-Control", "public, max-age=86400"});
            return reply(moved);
        }
        if (file == nullptr)
            return reply(sError(404, "missing", "no such page"));
        SHttpResponse answer;
        answer.mType = file->mType;
        // A copy, so the change to the body tag below touches this answer and not the file that
        // later requests get.
        answer.mBody = file->mBytes;
        // The game's page learns that a table serves it (dist/web/table.js).
        const std::size_t body = path == "/index.html" ? answer.mBody.find("<body>") : std::string::npos;
        // The 6 is the length of "<body>". A page whose tag already has attributes isn't matched
        // and goes out as it is.
        if (body != std::string::npos)
            answer.mBody.replace(body, 6, "<body data-quorix-table>");
        answer.mHeaders.push_back({"Content-Security-Policy", sSiteCsp});
        answer.mHeaders.push_back({"Cache-Control", "no-cache"});
        return reply(answer);
    }
    catch (const std::exception&)
    {
        // Covers this call alone. Work queued by Submit may run after this block is left, which is
        // why Proven has its own catch.
        return reply(sError(500, "server", "the server failed"));
    }
}

// The checks run from cheap to dear, and playing the replay comes last, in the pool. With page
// set, the same answers come out as HTML.
void CScoreSite::Submit(const SHttpRequest& request, bool page, THttpReply reply)
{
    // The form's answer: JSON for the API, a page in words for the upload form.
    const THttpReply answer = [page, reply](SHttpResponse response) {
        if (!page)
            return reply(std::move(response));
        // Parsing without exceptions gives a value that is no object when the body isn't JSON, and
        // the words then stay empty instead of an error escaping from the callback.
        const json said = json::parse(response.mBody, nullptr, false);
        std::string words = said.is_object() ? said.value("reason", "") : "";
        // An added entry has no "reason", so the sentence is made from its rank and score, as in
        // "Rank 3 with 1200 points."
        if (response.mStatus == 201 && said.is_object())
            words = "Rank " + std::to_string(said.value("rank", 0)) + " with " + std::to_string(said.value("score", 0)) +
                    " points.";
        SHttpResponse html = sHtml(response.mStatus, RenderVerdictPage(response.mStatus, words));
        for (const auto& header : response.mHeaders)
        {
            // Just this header is carried over: sHtml has set its own policy and caching, and
            // copying the JSON answer's would send them twice.
            if (header.first == "Retry-After")
                html.mHeaders.push_back(header);
        }
        reply(std::move(html));
    };
    // Captures by reference and so must not leave this method; the pool's callback takes answer by
    // value instead.
    const auto refuse = [&](int status, const std::string& error, const std::string& why) {
        answer(sError(status, error, why));
    };
    std::map<std::string, std::string> fields;
    std::string why;
    if (!ParseMultipart(request.mContentType, request.mBody, &fields, &why))
        return refuse(400, "form", why);
    const auto replay = fields.find("replay");
    if (replay == fields.end() || replay->second.empty())
        return refuse(400, "form", "the form has no replay file");
    // The limit itself is allowed: with the default settings 262144 bytes pass and one more is
    // refused.
    if (replay->second.size() > mSettings.mMaxReplayBytes)
        return refuse(413, "too big", "a replay is at most 256 kB");
    std::string name;
    if (!CheckPlayerName(fields.count("name") != 0 ? fields["name"] : "", &name, &why))
        return refuse(400, "name", why);
    const std::string token = fields.count("token") != 0 ? fields["token"] : "";
    if (!token.empty() && !sIsToken(token))
        return refuse(400, "token", "the token is malformed");
    // Looks without using the token up, to spare the pool a game that can't be added. The token
    // may still expire or be used while the replay waits, so the store tests it again in Add.
    if (!token.empty() && !mStore.TokenValid(token, NowMs()))
        return refuse(422, "token", "the live token is unknown, used or expired");
    std::string bytes = replay->second;
    // The callback owns copies of the bytes, name and token, because request and fields may be
    // gone when it runs.
    const bool queued = mPool.Submit(bytes, [this, bytes, name, token, answer](const SReplayVerdict& verdict) {
        Proven(verdict, bytes, name, token, answer);
    });
    // A pool that doesn't take the job is answered for here, with a hint to come back in five
    // seconds.
    if (!queued)
    {
        SHttpResponse busy = sError(503, "busy", "every verifier is busy; try again shortly");
        busy.mHeaders.push_back({"Retry-After", "5"});
        answer(busy);
    }
}

// Runs once the replay has its verdict. The name and the form's token come from the sender; the
// scores, players, frames and input hash are those the checker found.
void CScoreSite::Proven(const SReplayVerdict& verdict, const std::string& replay, const std::string& name,
                        const std::string& formToken, const THttpReply& reply)
{
    try
    {
        // A broken verdict is answered as the server's failure with 500, while a refused or failed
        // one is laid to the replay with 422.
        if (verdict.mKind == EVERDICT_BROKEN)
            return reply(sError(500, "server", verdict.mReason));
        if (verdict.mKind == EVERDICT_REFUSED || verdict.mKind == EVERDICT_FAILED)
            return reply(sError(422, "refused", verdict.mReason));
        if (verdict.mKind == EVERDICT_PARTED)
            return reply(sJson(422, {{"error", "parted"},
                                     {"reason", "the game played again parted from the recording at frame " +
                                                    std::to_string(verdict.mFrame)},
                                     {"frame", verdict.mFrame}}));
        // A live token recorded in the replay counts; the form's stands in for replays without one.
        const std::string token = !verdict.mLiveToken.empty() ? verdict.mLiveToken : formToken;
        // Rank, id, time and the live mark are left for the store, which settles them as it adds
        // the entry.
        SEntry entry;
        entry.mName = name;
        entry.mPlayers = verdict.mPlayers;
        entry.mScores[0] = verdict.mScore[0];
        entry.mScores[1] = verdict.mScore[1];
        // A two-player game ranks by its better score: 1200 and 3400 are listed under 3400, and
        // both are still kept in mScores.
        entry.mScore = verdict.mPlayers == 2 ? std::max(verdict.mScore[0], verdict.mScore[1]) : verdict.mScore[0];
        entry.mFrames = verdict.mFrames;
        entry.mEnd = verdict.mEnd;
        entry.mInputHash = verdict.mInputHash;
        // The last argument is the game's length in milliseconds, which Add compares with the age
        // of the token. An empty token skips that test and the entry isn't marked live.
        const SAddOutcome outcome =
            mStore.Add(entry, replay, token, NowMs(), FramesToMilliseconds(verdict.mFrames));
        switch (outcome.mResult)
        {
        case EADDRESULT_ADDED:
            return reply(sJson(201, sEntryJson(outcome.mEntry)));
        // The answer carries the entry that holds the game already, so the sender can find it
        // under the name it was first sent with.
        case EADDRESULT_DUPLICATE:
            return reply(sJson(409, {{"error", "duplicate"},
                                     {"reason", "this game is on the table already"},
                                     {"entry", sEntryJson(outcome.mEntry)}}));
        case EADDRESULT_NO_TOKEN:
            return reply(sError(422, "token", "the live token is unknown, used or expired"));
        // Stands for EADDRESULT_TOO_SOON. The token is not used up in this case.
        default:
            return reply(sError(422, "token", "the game was sent sooner after its token than the game lasts"));
        }
    }
    catch (const std::exception&)
    {
        // Still answers the sender when the store throws, so the request isn't left waiting.
        return reply(sError(500, "server", "the server could not keep the game"));
    }
}
