/*
 * Turns a replay verdict into one line of JSON and reads such a line back. FormatVerdict writes
 * ten fixed keys, and ParseVerdict demands the same ten, so the two must change together. Parsing
 * checks type and range through two small lambdas and gathers the values in a local verdict. The
 * caller's verdict is assigned after the last check, so a false return leaves it as it was.
 */
#include "server/ReplayVerdict.h"

#include <nlohmann/json.hpp>

namespace
{
// Upper-case digits are refused, so one digest has one accepted spelling.
bool sIsHexDigest(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool sIsPrintableLine(const std::string& text, std::size_t most)
{
    if (text.size() > most)
        return false;
    for (char c : text)
    {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // hence below 0x20, and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
} // namespace

std::string FormatVerdict(const SReplayVerdict& verdict)
{
    nlohmann::json line = {{"kind", verdict.mKind},       {"reason", verdict.mReason},
                           {"frame", verdict.mFrame},     {"players", verdict.mPlayers},
                           {"score1", verdict.mScore[0]}, {"score2", verdict.mScore[1]},
                           {"frames", verdict.mFrames},   {"end", verdict.mEnd},
                           {"hash", verdict.mInputHash},  {"token", verdict.mLiveToken}};
    // Indent -1 keeps the JSON on one line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ParseVerdict(const std::string& line, SReplayVerdict* verdict)
{
    // With exceptions off, malformed text gives a discarded value, which is no object and fails
    // the next test.
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_object())
        return false;
    const auto number = [&](const char* key, std::int64_t low, std::int64_t high, std::int64_t* out) {
        const auto it = parsed.find(key);
        if (it == parsed.end() || !it->is_number_integer())
            return false;
        const std::int64_t value = it->get<std::int64_t>();
        if (value < low || value > high)
            return false;
        *out = value;
        return true;
    };
    const auto text = [&](const char* key, std::string* out) {
        const auto it = parsed.find(key);
        if (it == parsed.end() || !it->is_string())
            return false;
        *out = it->get<std::string>();
        return sIsPrintableLine(*out, 200);
    };
    std::int64_t kind, frame, players, score1, score2, frames, end;
    SReplayVerdict read;
    // The kind stops at EVERDICT_FAILED, so a line claiming EVERDICT_BROKEN (4) is refused.
    if (!number("kind", 0, EVERDICT_FAILED, &kind) || !number("frame", 0, UINT32_MAX, &frame) ||
        !number("players", 1, 2, &players) || !number("score1", INT32_MIN, INT32_MAX, &score1) ||
        !number("score2", INT32_MIN, INT32_MAX, &score2) || !number("frames", 0, UINT32_MAX, &frames) ||
        !number("end", 0, 255, &end) || !text("reason", &read.mReason) || !text("hash", &read.mInputHash) ||
        !text("token", &read.mLiveToken))
        return false;
    read.mKind = static_cast<int>(kind);
    read.mFrame = static_cast<std::uint32_t>(frame);
    read.mPlayers = static_cast<std::int32_t>(players);
    read.mScore[0] = static_cast<std::int32_t>(score1);
    read.mScore[1] = static_cast<std::int32_t>(score2);
    read.mFrames = static_cast<std::uint32_t>(frames);
    read.mEnd = static_cast<std::int32_t>(end);
    // Other kinds may carry an empty hash.
    if (read.mKind == EVERDICT_PROVEN && !sIsHexDigest(read.mInputHash))
        return false;
    *verdict = read;
    return true;
}
