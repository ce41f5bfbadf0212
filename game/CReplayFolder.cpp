/*
 * Stores a finished game as a replay file in the player's folder and then thins that folder out.
 * Keep builds a free name from the local time and the better score, writes the file and hands the
 * folder to Bound. Bound reads date, number and score back from the names alone, never opening a
 * file, so the name built in Keep and the pattern parsed here must change together.
 */
#include "game/CReplayFolder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"

static const char* const sReplayFolder = "replays";
static const char* const sReplayExtension = ".qrp";

namespace
{
// A replay's file name: date, time, best score, a number when the name was taken.
struct SReplayName
{
    std::string mName;
    std::string mWhen; // "YYYYMMDD-HHMMSS", sorts by time
    long mNumber = 1;  // 1 for the first of its second, then 2, 3, ...
    long mScore = 0;
};

bool sParseReplayName(const std::string& name, SReplayName* parsed)
{
    // YYYYMMDD-HHMMSS-SCORE[-N].qrp, nothing else: other files are not ours to remove.
    const std::string extension = sReplayExtension;
    // 17 is the 16 characters up to the dash before the score plus at least one score digit; the
    // fixed indexes below rely on this length.
    if (name.size() < 17 + extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    for (std::size_t i = 0; i < 15; ++i)
    {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (i == 8 ? name[i] != '-' : !digit)
            return false;
    }
    if (name[15] != '-')
        return false;
    const std::string rest = name.substr(16, name.size() - 16 - extension.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    // Nine digits at most keep std::stol within a 32-bit long, so it cannot throw here.
    if (digits == 0 || digits > 9)
        return false;
    long number = 1;
    if (digits != rest.size())
    {
        const std::string suffix = rest.substr(digits);
        if (suffix.size() < 2 || suffix.size() > 5 || suffix[0] != '-' ||
            suffix.find_first_not_of("0123456789", 1) != std::string::npos)
            return false;
        number = std::stol(suffix.substr(1));
    }
    parsed->mName = name;
    parsed->mWhen = name.substr(0, 15);
    parsed->mNumber = number;
    parsed->mScore = std::stol(rest.substr(0, digits));
    return true;
}

// Earlier games first: by date and time, then by the number added within one second.
bool sEarlier(const SReplayName* a, const SReplayName* b)
{
    if (a->mWhen != b->mWhen)
        return a->mWhen < b->mWhen;
    // Compared as numbers, since as text "-10" would sort before "-2".
    return a->mNumber < b->mNumber;
}
} // namespace

void CReplayFolder::Bound(const std::string& folder)
{
    std::vector<std::string> names;
    if (!ListFolder(folder.c_str(), &names))
        return;
    std::vector<SReplayName> replays;
    for (const std::string& name : names)
    {
        SReplayName parsed;
        if (sParseReplayName(name, &parsed))
            replays.push_back(parsed);
    }
    // The pointers refer into replays, which must not grow or be reordered from here on.
    std::vector<const SReplayName*> byTime;
    for (const SReplayName& replay : replays)
        byTime.push_back(&replay);
    std::sort(byTime.begin(), byTime.end(), sEarlier);
    // Best first; among equal scores the earlier game keeps its place: it got there first.
    std::vector<const SReplayName*> byScore = byTime;
    std::stable_sort(byScore.begin(), byScore.end(),
                     [](const SReplayName* a, const SReplayName* b) { return a->mScore > b->mScore; });
    // The latest ten and the best ten may overlap, which does no harm: with 12 files at least 10
    // and at most 12 stay, and with ten or fewer none is removed.
    std::vector<const SReplayName*> keep(byTime.end() - static_cast<std::ptrdiff_t>(std::min(sKeepLatest, byTime.size())),
                                         byTime.end());
    keep.insert(keep.end(), byScore.begin(), byScore.begin() + static_cast<std::ptrdiff_t>(std::min(sKeepBest, byScore.size())));
    for (const SReplayName* replay : byTime)
    {
        // Comparing addresses is enough, as both orders point at the same elements.
        if (std::find(keep.begin(), keep.end(), replay) == keep.end())
        {
            // With an error code a failed removal does not throw; the file stays and the loop goes
            // on.
            std::error_code ignored;
            std::filesystem::remove(Utf8Path(folder + "/" + replay->mName), ignored);
        }
    }
}

std::string CReplayFolder::Keep(const SReplay& replay)
{
    const std::string folder = PlayerFile(sReplayFolder);
    if (!MakeFolder(folder.c_str()))
        return std::string();
    // Stands in when the local time cannot be had, and still fits the pattern Bound parses.
    char when[32] = "00000000-000000";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(when, sizeof(when), "%Y%m%d-%H%M%S", local);
    const int best = std::max(0, std::max(replay.mScore[0], replay.mScore[1]));
    const std::string stem = folder + "/" + when + "-" + std::to_string(best);
    std::string name = stem + sReplayExtension;
    // A second game in the same second with score 500 gets "-500-2" before the extension, the next
    // one "-500-3".
    for (int n = 2; GetPathKind(name.c_str()) != EPATHKIND_MISSING && n < 1000; ++n)
        name = stem + "-" + std::to_string(n) + sReplayExtension;
    // Written as the high score is: the whole file or none.
    const bool written = ReplaceFileContent(name.c_str(), replay.Encode());
    Bound(folder);
    return written ? name : std::string();
}
