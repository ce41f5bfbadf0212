// The real quorix-server on localhost, its verifier processes and a real
// database: SQLite in a folder of the test's, or PostgreSQL in the throw-away
// cluster pg_virtualenv starts around the test program (PGHOST and the rest
// in the environment). Each test gets a database of its own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "server/CSqlConnection.h"
#include "support/CReplayFile.h"
#include "tests/common/TempDir.h"
#include "tests/server/RecordedGames.h"
#include "tests/server/ServerProcess.h"

namespace
{
// A file that cannot be opened gives "", since the iterators then meet at once. The extra
// parentheses keep the line from being read as a function declaration.
std::string sFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file's CRC put right after an edit of its body.
void sFixCrc(std::string* bytes)
{
    // The CRC covers everything from byte 20 on and sits in bytes 16 to 19, lowest byte first:
    // 0x11223344 is written 44 33 22 11. The replay must hold at least those 20 bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes->data() + 20), static_cast<uInt>(bytes->size() - 20));
    for (int i = 0; i < 4; ++i)
        (*bytes)[16 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

// A one-player game recorded by the real program (its Windows build, under
// Wine), and its score and frames as the corpus's kept verdict beside it says
// ("verdict ok 1 SCORE 0 FRAMES left").
const std::string sKeptPath = std::string(QUORIX_SOURCE_DIR) + "/tests/replays/wine-1p-amid-leave";
std::string sKeptReplay()
{
    return sFile(sKeptPath + ".qrp");
}
std::pair<int, int> sKeptVerdict()
{
    std::istringstream lines(sFile(sKeptPath + ".verify"));
    std::string line;
    while (std::getline(lines, line))
    {
        // A line counts when all seven words can be read and the first is "verdict": "verdict ok 1
        // 1234 0 900 left" gives the score 1234 and 900 frames. Other lines are passed over.
        std::istringstream words(line);
        std::string verdict, ok, players, second, end;
        int score = -1, frames = -1;
        if (words >> verdict >> ok >> players >> score >> second >> frames >> end && verdict == "verdict")
            return {score, frames};
    }
    return {-1, -1};  // fails the tests that compare with it
}
// Read before any test runs. Objects of one source file are initialised in the order they stand
// in, so sKeptPath has to stay above these two.
const int sKeptScore = sKeptVerdict().first;
const int sKeptFrames = sKeptVerdict().second;

// A var's bytes (docs/REPLAY.md).
std::string sVar(std::uint32_t n)
{
    std::string out;
    do
    {
        // Seven bits to a byte, the lowest first, with the top bit set while more follow: 300
        // becomes AC 02. The loop tests at its end so that 0 still gives one byte.
        out.push_back(static_cast<char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
        n >>= 7;
    } while (n != 0);
    return out;
}

// The replay with its deflated start and inputs (D bytes behind var N, S, L, D)
// replaced by packed, the body's length and CRC put right; empty when the
// section is not found.
std::string sWithDeflated(const SReplay& replay, const std::string& packed)
{
    const std::string bytes = replay.Encode();
    // Only the size of this tail is used, hence zeros for the checksums: their count as a var and
    // four bytes for each. Taking it off the end of the replay finds where the deflated bytes
    // stop.
    const std::string tail = sVar(static_cast<std::uint32_t>(replay.mChecksums.size())) +
                             std::string(4 * replay.mChecksums.size(), '\0');
    const std::size_t dEnd = bytes.size() - tail.size();
    // The two vars just ahead of L and D. Their bytes may also turn up by chance elsewhere behind
    // the 20-byte header, so each find is a candidate that the length check below has to confirm.
    const std::string lead = sVar(static_cast<std::uint32_t>(replay.mEvents.size())) +
                             sVar(static_cast<std::uint32_t>(replay.mStart.size()));
    for (std::size_t at = bytes.find(lead, 20); at != std::string::npos; at = bytes.find(lead, at + 1))
    {
        std::size_t p = at + lead.size();
        std::uint32_t values[2] = {0, 0};
        for (std::uint32_t& value : values)
        {
            // Reads L, then D, seven bits at a time as sVar writes them, and stops at the end of
            // the bytes if a candidate runs out.
            for (int shift = 0; p < bytes.size(); shift += 7)
            {
                const unsigned char b = static_cast<unsigned char>(bytes[p++]);
                value |= static_cast<std::uint32_t>(b & 0x7f) << shift;
                if ((b & 0x80) == 0)
                    break;
            }
        }
        // At the right place, D bytes from here end exactly where the checksums begin; any other
        // candidate is dropped.
        if (p + values[1] != dEnd)
            continue;
        // L goes back unchanged while D becomes the size of packed. The replay thus still claims
        // the old inflated length, whatever packed really inflates to, which is what the bomb and
        // the cut replay rely on.
        std::string out = bytes.substr(0, at) + lead + sVar(values[0]) + sVar(static_cast<std::uint32_t>(packed.size())) +
                          packed + bytes.substr(dEnd);
        // The length counts the bytes from 20 on and stands in bytes 12 to 15, lowest first. It
        // lies outside what the CRC covers, so the CRC depends on the new body alone.
        const std::uint32_t body = static_cast<std::uint32_t>(out.size() - 20);
        for (int i = 0; i < 4; ++i)
            out[12 + i] = static_cast<char>((body >> (8 * i)) & 0xff);
        sFixCrc(&out);
        return out;
    }
    return "";
}

// Packs raw as a bare deflate stream: the negative window size leaves out the zlib header and
// trailer.
std::string sDeflate(const std::string& raw)
{
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so the one call with Z_FINISH can take in
    // everything; the string is then cut to the bytes really written.
    std::string packed(deflateBound(&z, raw.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

// Runs a test against the kind of database its parameter names. SetUp puts the options that select
// the database into mStore, and Start adds them to each server of the test, so servers started one
// after another or side by side share one database. Servers are locals of the test body and so are
// stopped before mState removes its folder.
class CServerTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (GetParam() == "postgres")
        {
            const std::string connection = PostgresConnection();
            if (connection.empty())
            {
                // With this variable set, a lack of PostgreSQL is a failure, so that a run meant
                // to cover it cannot pass by skipping. FAIL and GTEST_SKIP both return from here.
                if (std::getenv("QUORIX_TEST_POSTGRES") != nullptr)
                    FAIL() << "PostgreSQL was asked for, and PGHOST is not set";
                GTEST_SKIP() << "no PostgreSQL here (the test command runs these under pg_virtualenv)";
            }
            std::random_device seed;
            // The random number keeps tests apart that share one cluster, whether they run in turn
            // or at once.
            const std::string database = "quorix_test_" + std::to_string(seed());
            // CREATE DATABASE has to be sent from a database that exists already, so this
            // connection goes to "postgres" and the servers get the new name.
            OpenPostgres(connection + " dbname=postgres")->Script("CREATE DATABASE " + database);
            mStore = {"--database", connection + " dbname=" + database};
        }
        else
            mStore = {"--state", mState.mPath.string()};
    }

    // Starts a server on this test's database with the options given.
    void Start(CServerProcess& server, std::vector<std::string> options = {})
    {
        options.insert(options.end(), mStore.begin(), mStore.end());
        // Tests send far more than a visitor would, so the limits are lifted unless the test set
        // its own; an option the caller gave is found here and left alone.
        for (const char* generous : {"--submits-per-minute", "--requests-per-minute"})
        {
            if (std::find(options.begin(), options.end(), generous) == options.end())
                options.insert(options.end(), {generous, "1000000"});
        }
        if (std::find(options.begin(), options.end(), "--submit-burst") == options.end())
            options.insert(options.end(), {"--submit-burst", "1000000"});
        ASSERT_TRUE(server.Start(options)) << "the server did not say where it serves: " << server.mSaid;
    }

    // Every entry of one table, in rank order.
    std::vector<nlohmann::json> Table(int port, int players)
    {
        std::vector<nlohmann::json> entries;
        // The number of pages is not asked for: the loop goes on until a page has no entries. A
        // failed answer ends it too, after the expectation has reported it, so that it cannot run
        // on forever.
        for (int page = 0;; ++page)
        {
            const SAnswer answer =
                Http(port, "GET", "/api/scores?players=" + std::to_string(players) + "&page=" + std::to_string(page));
            EXPECT_EQ(answer.mStatus, 200) << answer.mBody;
            const nlohmann::json body = answer.Json();
            if (answer.mStatus != 200 || !body.is_object() || body["entries"].empty())
                return entries;
            for (const nlohmann::json& entry : body["entries"])
                entries.push_back(entry);
        }
    }

    // Holds the SQLite files; under PostgreSQL it stays unused.
    CTempDir mState;
    std::vector<std::string> mStore;
    // Points the player folder at a directory of its own as long as the fixture lives, so games
    // are recorded on the test's thread, one at a time.
    CGameRecorder mGames;
};

// Follows three games from submission to the table, the entry, the stored replay and the pages.
// Ranks are worked out from the scores the recordings really have, so the test holds when a change
// in the game shifts them.
TEST_P(CServerTest, AProvenGameGoesOnTheTableOnceCreditedToItsFirstSender)
{
    CServerProcess server;
    Start(server);
    const std::string kept = sKeptReplay();
    // Sent with a space on either side and a letter outside ASCII; the entry must show the name
    // trimmed and the letter whole.
    SAnswer answer = Submit(server.mPort, kept, " J\xc3\xbcrgen ");
    ASSERT_EQ(answer.mStatus, 201) << answer.mBody;
    nlohmann::json entry = answer.Json();
    EXPECT_EQ(entry["score"], sKeptScore);
    EXPECT_EQ(entry["rank"], 1);
    EXPECT_EQ(entry["name"], "J\xc3\xbcrgen");
    EXPECT_EQ(entry["frames"], sKeptFrames);
    EXPECT_EQ(entry["live"], false);
    const int id = entry["id"];

    // Two recorded games: each goes in at the rank its score earns among the others
    // (the small one's moves shifted until its score differs from the kept game's).
    const SReplay big = mGames.Game(1500, 3);
    SReplay small = mGames.Game(400);
    // Tries up to nine shifts until the three scores differ. With equal scores the expected ranks
    // below would depend on how ties are broken, so the assertions after the loop stop the test in
    // that case.
    for (int variant = 1; variant < 10 && (small.mScore[0] == sKeptScore || small.mScore[0] == big.mScore[0]);
         ++variant)
        small = mGames.Game(400, variant);
    ASSERT_NE(small.mScore[0], sKeptScore);
    ASSERT_NE(big.mScore[0], sKeptScore);
    ASSERT_NE(small.mScore[0], big.mScore[0]);
    answer = Submit(server.mPort, small.Encode(), "Zo\xc3\xab");
    ASSERT_EQ(answer.mStatus, 201) << answer.mBody;
    EXPECT_EQ(answer.Json()["rank"], small.mScore[0] > sKeptScore ? 1 : 2);
    answer = Submit(server.mPort, big.Encode(), "\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f");
    ASSERT_EQ(answer.mStatus, 201) << answer.mBody;
    // The rank is one more than the number of higher scores. With 500 for the kept game, 200 for
    // small and 300 for big, one score is higher and big comes second.
    EXPECT_EQ(answer.Json()["rank"], 1 + (big.mScore[0] < sKeptScore ? 1 : 0) + (big.mScore[0] < small.mScore[0] ? 1 : 0));
    EXPECT_EQ(answer.Json()["score"], big.mScore[0]);
    std::vector<std::pair<std::int64_t, std::string>> expected = {
        {sKeptScore, "J\xc3\xbcrgen"}, {small.mScore[0], "Zo\xc3\xab"}, {big.mScore[0], "\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f"}};
    // Highest score first, the order in which the table must list them.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // The same game again, as it is or written again by another program version, is a duplicate.
    SReplay again = small;
    // Changes the bytes of the replay but not the game in it, so a check that merely compared the
    // files would let this copy through.
    again.mVersion = "9.9-other";
    for (const std::string& copy : {kept, again.Encode()})
    {
        answer = Submit(server.mPort, copy, "Thief");
        ASSERT_EQ(answer.mStatus, 409) << answer.mBody;
        EXPECT_EQ(answer.Json()["error"], "duplicate");
    }
    answer = Submit(server.mPort, kept, "Thief");
    // The refusal carries the entry already there, and its name shows that a later sender does not
    // take over the credit.
    EXPECT_EQ(answer.Json()["entry"]["id"], id);
    EXPECT_EQ(answer.Json()["entry"]["name"], "J\xc3\xbcrgen");

    const std::vector<nlohmann::json> table = Table(server.mPort, 1);
    ASSERT_EQ(table.size(), 3u);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(table[i]["rank"], i + 1);
        EXPECT_EQ(table[i]["score"], expected[i].first);
        EXPECT_EQ(table[i]["name"], expected[i].second);
    }
    // The games were all for one player, so the table for two must stay empty.
    EXPECT_TRUE(Table(server.mPort, 2).empty());

    answer = Http(server.mPort, "GET", "/api/replay/" + std::to_string(id));
    EXPECT_EQ(answer.mStatus, 200);
    EXPECT_EQ(answer.mBody, kept) << "the replay comes back as it was sent";
    answer = Http(server.mPort, "GET", "/api/entry/" + std::to_string(id));
    EXPECT_EQ(answer.Json()["name"], "J\xc3\xbcrgen");
    // The first answer said rank 1; asked again now, the rank has to take in the two games added
    // since.
    EXPECT_EQ(answer.Json()["rank"], 1 + (small.mScore[0] > sKeptScore ? 1 : 0) + (big.mScore[0] > sKeptScore ? 1 : 0));

    answer = Http(server.mPort, "GET", "/");
    EXPECT_EQ(answer.mStatus, 200);
    EXPECT_NE(answer.mBody.find("<td>J\xc3\xbcrgen</td><td>" + std::to_string(sKeptScore) + "</td>"), std::string::npos)
        << answer.mBody;
    EXPECT_NE(answer.mBody.find("/index.html?replay=/api/replay/" + std::to_string(id)), std::string::npos);
    // ReadAnswer puts header names in lower case, so they have to be looked up that way.
    EXPECT_NE(answer.mHeaders["content-security-policy"].find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(answer.mHeaders["x-content-type-options"], "nosniff");

    // The upload form answers with a page.
    answer = Http(server.mPort, "POST", "/upload",
                  FormBody({{"replay", mGames.Bytes(300), "g.qrp"}, {"name", "Form", ""}}), FormType());
    EXPECT_EQ(answer.mStatus, 201) << answer.mBody;
    EXPECT_NE(answer.mHeaders["content-type"].find("text/html"), std::string::npos);
    std::int64_t formRank = 0;
    // Picks the rank out of the row named "Form". It stays 0 when there is no such row, and the
    // assertion below catches that.
    for (const nlohmann::json& row : Table(server.mPort, 1))
        formRank = row["name"] == "Form" ? row["rank"].get<std::int64_t>() : formRank;
    ASSERT_GT(formRank, 0);
    EXPECT_NE(answer.mBody.find("Rank " + std::to_string(formRank) + " with"), std::string::npos) << answer.mBody;
}

// Sends requests that are each wrong in some way and checks the status of every one. Many of them
// carry the valid replay good with a single fault around it, so had one been stored, the tables
// would not be empty and the last submission would be a duplicate instead of a 201.
TEST_P(CServerTest, HostileRequestsAreAnsweredWithTheirCodeAndNothingIsStored)
{
    CServerProcess server;
    // Two seconds instead of the default keep the requests that never finish from holding up the
    // test.
    Start(server, {"--request-timeout", "2"});
    const std::string good = mGames.Bytes(300);

    // A replay whose start and inputs inflate far past what it says they hold:
    // 64 MiB of zeros in 65 kB.
    const std::string bomb = sWithDeflated(mGames.Game(300), sDeflate(std::string(64u << 20, '\0')));
    ASSERT_FALSE(bomb.empty()) << "the deflated section was not found";
    // Keeps the bomb under the bound on a replay's size, so that it is refused for what it
    // inflates to and not with a 413.
    ASSERT_LT(bomb.size(), 256u * 1024);
    // The same section cut short: it inflates to less than it says.
    const SReplay cutGame = mGames.Game(300);
    // Only the first half of mStart is packed, while the vars in front still give the full
    // lengths.
    const std::string cut = sWithDeflated(cutGame, sDeflate(cutGame.mStart.substr(0, cutGame.mStart.size() / 2)));
    ASSERT_FALSE(cut.empty());
    // The score edited, its CRC put right: the end no longer matches.
    SReplay forged = mGames.Game(300);
    forged.mScore[0] += 1000;
    // A mouse motion edited: the ship turns otherwise, and the game parts at the next checksum.
    SReplay edited = mGames.Game(300);
    const auto motion = std::find_if(edited.mEvents.begin(), edited.mEvents.end(),
                                     [](const SReplayEvent& e) { return e.mKind == EREPLAYEVENT_MOUSEREL; });
    // Without a mouse motion in the recording there would be nothing to edit, and the iterator
    // could not be used.
    ASSERT_NE(motion, edited.mEvents.end());
    motion->mA += 50;
    std::string newer = good;
    // This byte lies ahead of what the CRC covers, so the CRC still matches and the refusal has to
    // come from the byte itself.
    newer[8] = 9;
    std::string flipped = good;
    // One bit is turned over in the middle and the CRC is left as it was, unlike in the replays
    // edited above.
    flipped[good.size() / 2] ^= 0x20;
    // A game of more frames than any may have.
    SReplay endless = mGames.Game(300);
    endless.mEndFrame = SReplay::sMaxFrames + 50;
    // The list is made as long as the new number of frames calls for, so that the replay does not
    // already fail on a count that disagrees.
    endless.mChecksums.assign(endless.mEndFrame / SReplay::sChecksumPeriod, 0);

    struct SCase
    {
        const char* mWhat;
        std::string mRequest; // the whole request, sent as it is
        // ReadAnswer also gives 0 when its own time runs out, so a case with 0 needs the clock as
        // well, see the loop below.
        int mStatus;          // 0: closed without an answer
    };
    // Writes the request out by hand, with the length taken from the body, so that the table can
    // hold it as plain bytes beside the malformed ones.
    const auto post = [](const std::string& target, const std::string& body, const std::string& type) {
        return "POST " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const auto submit = [&](const std::string& replay, const std::string& name) {
        return post("/api/submit", FormBody({{"replay", replay, "r.qrp"}, {"name", name, ""}}), FormType());
    };
    const auto get = [](const std::string& target) {
        return "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    };
    // 413 stands for too many bytes, 400 for a request or field that is malformed, 422 for a
    // well-formed submission whose replay or token does not hold up. The first two cases hit
    // different bounds: 400 KiB is over the one on the body, while 270 KiB passes that and is over
    // the one on the replay. Where a hex escape comes before a letter the literal is split, since
    // "\x01b" would be read as the single character 1B.
    const SCase cases[] = {
        {"a body over the bound", post("/api/submit", std::string(400 * 1024, 'x'), FormType()), 413},
        {"a replay over 256 kB", submit(std::string(270 * 1024, 'x'), "A"), 413},
        {"a zip bomb", submit(bomb, "Bomb"), 422},
        {"inputs cut short", submit(cut, "Cut"), 422},
        {"a replay of format 1", submit(sFile(std::string(QUORIX_SOURCE_DIR) + "/tests/server/format1-game.qrp"), "Old"),
         422},
        {"a forged score", submit(forged.Encode(), "Forger"), 422},
        {"an edited input", submit(edited.Encode(), "Editor"), 422},
        {"a newer format", submit(newer, "Newer"), 422},
        {"a flipped bit", submit(flipped, "Flip"), 422},
        {"not a replay", submit("GIF89a and more", "Gif"), 422},
        {"a game of more frames than any", submit(endless.Encode(), "Endless"), 422},
        {"markup in the name", submit(good, "<script>x</script>"), 400},
        {"a quote in the name", submit(good, "a\"b"), 400},
        {"a control in the name", submit(good, "a\x01" "b"), 400},
        {"a bidi override in the name", submit(good, "\xe2\x80\xae" "abc"), 400},
        {"an overlong name", submit(good, "seventeen chars!!"), 400},
        {"overlong UTF-8", submit(good, "\xc0\xaf"), 400},
        {"invalid UTF-8", submit(good, "ab\xff"), 400},
        {"an empty name", submit(good, ""), 400},
        {"no name", post("/api/submit", FormBody({{"replay", good, "r.qrp"}}), FormType()), 400},
        {"no replay", post("/api/submit", FormBody({{"name", "A", ""}}), FormType()), 400},
        {"not a form", post("/api/submit", good, "application/octet-stream"), 400},
        {"a malformed token",
         post("/api/submit", FormBody({{"replay", good, "r"}, {"name", "A", ""}, {"token", "../../x", ""}}), FormType()),
         400},
        {"an unknown token",
         post("/api/submit", FormBody({{"replay", good, "r"}, {"name", "A", ""}, {"token", std::string(32, 'a'), ""}}),
              FormType()),
         422},
        {"GET on the submission", get("/api/submit"), 405},
        {"a path out of the site", get("/../../../etc/passwd"), 404},
        {"an escaped path out of the site", get("/%2e%2e/%2e%2e/etc/passwd"), 404},
        {"a bad escape", get("/%zz"), 400},
        {"no such replay", get("/api/replay/0"), 404},
        {"a replay by name", get("/api/replay/..%2fscores.sqlite"), 404},
        {"a table of three players", get("/api/scores?players=3"), 400},
        {"a header over the bound", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"not HTTP", "HELLO\r\n\r\n", 400},
        {"a body that never comes", "POST /api/submit HTTP/1.1\r\nHost: x\r\nContent-Type: " + std::string(FormType()) +
                                        "\r\nContent-Length: 5000\r\n\r\n--", 0},
        {"a header that never ends", "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: a", 0},
    };
    for (const SCase& c : cases)
    {
        const int fd = ConnectTo(server.mPort);
        ASSERT_GE(fd, 0);
        // The result is not checked: the server may refuse and close before it has taken all the
        // bytes, as with a body that is too large. The answer read next decides.
        SendAll(fd, c.mRequest);
        const auto start = std::chrono::steady_clock::now();
        const SAnswer answer = ReadAnswer(fd, 30);
        close(fd);
        EXPECT_EQ(answer.mStatus, c.mStatus) << c.mWhat << ": " << answer.mBody;
        if (c.mStatus == 0)
        {
            // Tells a connection the server closed from one where ReadAnswer gave up: both give
            // status 0, but giving up would take the full 30 s.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
                << c.mWhat << ": the server closes a slow request after its 2 s";
        }
        // The reason is looked at only when the answer really is a 422; another answer need not
        // have that field, and reading it as a string would throw and end the test.
        if (c.mStatus == 422 && answer.mStatus == 422)
        {
            EXPECT_FALSE(answer.Json()["reason"].get<std::string>().empty()) << c.mWhat;
        }
    }
    EXPECT_TRUE(Table(server.mPort, 1).empty());
    EXPECT_TRUE(Table(server.mPort, 2).empty());
    // The server is still whole: the good game goes on.
    EXPECT_EQ(Submit(server.mPort, good, "Good").mStatus, 201);
}

// Takes one token through its life: refused while less time has passed than the game lasts,
// accepted after that, then used up. A refusal for being too soon must leave the token valid, or
// the later tries with it could not succeed.
TEST_P(CServerTest, ALiveGameCountsOnlyAfterItsOwnLengthAndItsTokenOnce)
{
    CServerProcess server;
    Start(server);
    SAnswer answer = Http(server.mPort, "POST", "/api/token");
    ASSERT_EQ(answer.mStatus, 201) << answer.mBody;
    const std::string token = answer.Json()["token"];
    // Read once the token has arrived; the waiting below is measured from here.
    const auto issued = std::chrono::steady_clock::now();
    // A game of about 8 s, played with the token: long enough that sending it
    // at once is too soon even on a loaded machine (2 s once were not).
    const SReplay game = mGames.Game(440, 0, token);
    // The recorder handed the token to the game at frame 0, and the replay must carry it for the
    // server to find.
    ASSERT_EQ(game.mLiveToken, token);
    // A frame lasts 0.02 s, so the 7.5 s asked for below are 375 frames.
    const double seconds = game.mEndFrame * 0.02;
    ASSERT_GT(seconds, 7.5);
    // Sent at once, it is too soon: refused, the token kept for the real game.
    answer = Submit(server.mPort, game.Encode(), "Speedy");
    EXPECT_EQ(answer.mStatus, 422) << answer.mBody;
    // Other refusals are 422 as well, so the wording of the reason shows that it was the time that
    // was too short.
    EXPECT_NE(answer.Json()["reason"].get<std::string>().find("sooner"), std::string::npos) << answer.mBody;
    // Sent again until taken: it is taken once the game's length has passed, live.
    while (answer.mStatus == 422 && std::chrono::steady_clock::now() - issued < std::chrono::seconds(30))
    {
        // Tries ten times a second for up to 30 s. Any status but 422 ends the loop, and the
        // assertion after it tells success from another error.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answer = Submit(server.mPort, game.Encode(), "Speedy");
    }
    ASSERT_EQ(answer.mStatus, 201) << answer.mBody;
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - issued).count(), seconds);
    EXPECT_EQ(answer.Json()["live"], true);
    // The token is used up: another game with it is refused, in the replay or in the form.
    answer = Submit(server.mPort, mGames.Game(141, 0, token).Encode(), "Again");
    EXPECT_EQ(answer.mStatus, 422) << answer.mBody;
    EXPECT_EQ(answer.Json()["error"], "token");
    answer = Submit(server.mPort, mGames.Bytes(142), "Again", token);
    EXPECT_EQ(answer.mStatus, 422) << answer.mBody;
    // The same game with another live token is still the one on the table.
    const std::string other = Http(server.mPort, "POST", "/api/token").Json()["token"];
    // The token is part of the replay's bytes but not of what makes a game the same. Sent right
    // after its token was issued, the copy is still answered as a duplicate and not as too soon.
    EXPECT_EQ(Submit(server.mPort, mGames.Game(440, 0, other).Encode(), "Copy").mStatus, 409);
    const std::vector<nlohmann::json> table = Table(server.mPort, 1);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]["live"], true);
    EXPECT_NE(Http(server.mPort, "GET", "/").mBody.find("<td>live</td>"), std::string::npos);
}

// The game lasts longer than its token lives, so there is no moment at which it could be accepted:
// at first too little time has passed, and later the token has expired.
TEST_P(CServerTest, AnExpiredTokenProvesNothing)
{
    CServerProcess server;
    Start(server, {"--token-lifetime", "1"});
    const std::string token = Http(server.mPort, "POST", "/api/token").Json()["token"];
    const std::string game = mGames.Game(140, 0, token).Encode(); // 2 s: longer than the token lives
    SAnswer answer;
    const auto start = std::chrono::steady_clock::now();
    do
    {
        answer = Submit(server.mPort, game, "Late");
        // Any answer but a refusal ends the test at once, an acceptance above all.
        ASSERT_EQ(answer.mStatus, 422) << answer.mBody;
    } while (answer.Json()["reason"].get<std::string>().find("expired") == std::string::npos &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(20));
    // The loop may also have ended because its 20 s were over, so the reason is checked once more.
    EXPECT_NE(answer.Json()["reason"].get<std::string>().find("expired"), std::string::npos);
    EXPECT_TRUE(Table(server.mPort, 1).empty());
}

// Shows that a server with no room left says so at once and says when to come back, and that games
// refused in this way do not reach the table.
TEST_P(CServerTest, AFullQueueAnswers503WithRetryAfter)
{
    CServerProcess server;
    Start(server, {"--verifiers", "1", "--queue", "1"});
    // Sixteen games sent at once to one verifier with one place in its queue.
    std::vector<std::string> slow;
    // The variant shifts the moves so that the games differ, and 1200 frames give the verifier
    // some work. All are recorded before a thread starts, because recording sets globals of the
    // game.
    for (int i = 0; i < 16; ++i)
        slow.push_back(mGames.Bytes(1200, i));
    // Sized beforehand, so that each thread writes an element of its own and no lock is needed;
    // the answers are read after the joins.
    std::vector<SAnswer> answers(slow.size());
    std::vector<std::thread> clients;
    // i is captured by value, since the loop goes on changing it while the thread runs.
    for (std::size_t i = 0; i < slow.size(); ++i)
        clients.emplace_back([&, i] { answers[i] = Submit(server.mPort, slow[i], "Slow"); });
    for (std::thread& client : clients)
        client.join();
    int busy = 0;
    for (const SAnswer& answer : answers)
    {
        if (answer.mStatus == 503)
        {
            ++busy;
            // The answer is const here, so at is used; it throws when the header is not there,
            // which fails the test.
            EXPECT_EQ(answer.mHeaders.at("retry-after"), "5");
        }
        else
            EXPECT_TRUE(answer.mStatus == 201 || answer.mStatus == 409) << answer.mStatus << " " << answer.mBody;
    }
    EXPECT_GE(busy, 1) << "one verifier and one place in the queue cannot take sixteen at once";
    // An upper bound and not an exact number, as duplicates among the games that got through are
    // allowed above.
    EXPECT_LE(Table(server.mPort, 1).size(), slow.size() - static_cast<std::size_t>(busy));
}

// Kills the server in the middle of its work and checks what its answers were worth: a game
// answered with 201 must be in the database afterwards, once and under the same id.
TEST_P(CServerTest, SigkillDuringSubmissionsKeepsEveryAnsweredGameOnce)
{
    std::vector<std::string> games;
    // 48 games that end at frames 200 to 247, so they differ in length. They are recorded first,
    // both because recording uses globals and so that the clients have nothing to do but send.
    for (int i = 0; i < 48; ++i)
        games.push_back(mGames.Bytes(200 + static_cast<std::uint32_t>(i)));
    CServerProcess server;
    Start(server);
    std::mutex mutex;
    std::map<std::string, std::int64_t> answered; // name -> id
    // Hands out the indices: next++ is one atomic step, so no two clients get the same game.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c)
    {
        clients.emplace_back([&] {
            for (std::size_t i = next++; i < games.size(); i = next++)
            {
                const std::string name = "g" + std::to_string(i);
                const SAnswer answer = Submit(server.mPort, games[i], name);
                // After the kill no connection can be made and Submit gives status 0, so the
                // clients run quickly through the remaining games and end by themselves.
                if (answer.mStatus == 201)
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    answered[name] = answer.Json()["id"];
                }
            }
        });
    }
    // Killed once a third have been answered, while the rest are on their way.
    for (int wait = 0; wait < 3000; ++wait)
    {
        {
            // The lock is held for the look alone and given up before the sleep, or the clients
            // could not enter their answers. The loop waits up to 30 s for 16 of the 48.
            std::lock_guard<std::mutex> lock(mutex);
            if (answered.size() >= games.size() / 3)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // KILL gives the server no chance to write anything more, so whatever it had promised must
    // have been in the database already.
    server.Stop(SIGKILL);
    for (std::thread& client : clients)
        client.join();
    // These two assertions guard the test itself: enough answers must have come before the kill,
    // and not all of them.
    ASSERT_GE(answered.size(), games.size() / 3);
    ASSERT_LT(answered.size(), games.size()) << "the kill came after every answer: nothing was tested";

    // Started on the same database, since Start passes the same mStore. The destructor of the
    // killed server has nothing left to do.
    CServerProcess again;
    Start(again);
    const std::vector<nlohmann::json> table = Table(again.mPort, 1);
    std::map<std::string, std::int64_t> stored;
    // emplace reports false when the name is in the map already, which would be a second entry for
    // one game.
    for (const nlohmann::json& entry : table)
        EXPECT_TRUE(stored.emplace(entry["name"], entry["id"]).second) << "twice: " << entry["name"];
    // Checked in this direction only: a game may also be stored whose answer was cut off by the
    // kill, and that is no error.
    for (const auto& [name, id] : answered)
    {
        ASSERT_EQ(stored.count(name), 1u) << name << " was answered 201 and is gone";
        EXPECT_EQ(stored[name], id);
    }
    // Every game sent again is either new or a duplicate of its one entry.
    for (std::size_t i = 0; i < games.size(); ++i)
    {
        const std::string name = "g" + std::to_string(i);
        const SAnswer answer = Submit(again.mPort, games[i], name);
        // The table read after the restart decides what to expect: 409 for a game that was in it,
        // 201 for one the kill had lost.
        EXPECT_EQ(answer.mStatus, stored.count(name) != 0 ? 409 : 201) << name << ": " << answer.mBody;
    }
    // However the kill fell, all 48 games end up in the table, and none of them twice.
    EXPECT_EQ(Table(again.mPort, 1).size(), games.size());
}

// Two processes share one database, so no lock inside one of them can keep a game from being
// entered twice; the check has to hold in the database itself.
TEST_P(CServerTest, TwoServersOnOneDatabaseTakeSubmissionsAtOnce)
{
    CServerProcess first, second;
    Start(first);
    Start(second);
    std::vector<std::string> games;
    for (int i = 0; i < 24; ++i)
        games.push_back(mGames.Bytes(200 + static_cast<std::uint32_t>(i)));
    std::vector<int> status(games.size());
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c)
    {
        clients.emplace_back([&, c] {
            // Each client takes every fourth game from its own number on, client 1 for instance 1,
            // 5, 9 and so on. Those numbers are all odd or all even, so a client stays with one
            // server, and two clients go to each.
            for (std::size_t i = static_cast<std::size_t>(c); i < games.size(); i += 4)
                status[i] = Submit((i % 2 == 0 ? first : second).mPort, games[i], "g" + std::to_string(i)).mStatus;
        });
    }
    // The same game sent to both at once, several times: one entry, the rest duplicates.
    const std::string shared = mGames.Bytes(500);
    std::vector<int> sharedStatus(6);
    // Six more clients, three to a server, send the same bytes while the others are still busy.
    for (std::size_t i = 0; i < sharedStatus.size(); ++i)
        clients.emplace_back([&, i] { sharedStatus[i] = Submit((i % 2 == 0 ? first : second).mPort, shared, "s").mStatus; });
    for (std::thread& client : clients)
        client.join();
    for (std::size_t i = 0; i < games.size(); ++i)
        EXPECT_EQ(status[i], 201) << "g" << i;
    // Whichever submission comes first, exactly one may be accepted; the other five must be told
    // of the duplicate.
    EXPECT_EQ(std::count(sharedStatus.begin(), sharedStatus.end(), 201), 1);
    EXPECT_EQ(std::count(sharedStatus.begin(), sharedStatus.end(), 409), 5);
    const std::vector<nlohmann::json> fromFirst = Table(first.mPort, 1);
    // The 24 separate games and the one shared game make 25 entries.
    EXPECT_EQ(fromFirst.size(), games.size() + 1);
    EXPECT_EQ(Table(second.mPort, 1), fromFirst) << "both servers show one table";
}

// Runs every TEST_P above with SQLite. The string is compared with "postgres" in SetUp, and any
// other value selects SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, CServerTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, CServerTest, ::testing::Values("postgres"));

// Starts the server directly and not through the fixture, whose generous limits would get in the
// way. Asking for a token counts as a submission here: a burst of two lets two through, and at six
// a minute the next is allowed about ten seconds later, so the third is refused.
TEST(ServerLimits, SubmissionsPastTheRateAre429WithRetryAfter)
{
    CTempDir state;
    CServerProcess server;
    ASSERT_TRUE(server.Start({"--state", state.mPath.string(), "--submits-per-minute", "6", "--submit-burst", "2"}));
    EXPECT_EQ(Http(server.mPort, "POST", "/api/token").mStatus, 201);
    EXPECT_EQ(Http(server.mPort, "POST", "/api/token").mStatus, 201);
    const SAnswer slow = Http(server.mPort, "POST", "/api/token");
    EXPECT_EQ(slow.mStatus, 429);
    EXPECT_EQ(slow.mHeaders.count("retry-after"), 1u);
    // At least one second, so that a client which obeys the header does not come back at once.
    EXPECT_GE(std::atoi(slow.mHeaders.at("retry-after").c_str()), 1);
    EXPECT_EQ(Http(server.mPort, "GET", "/").mStatus, 200) << "reading the table is not a submission";
}

// Fills the server with connections that stay open and checks that the next one gets an answer
// instead of being left to wait, and that the room comes back afterwards.
TEST(ServerLimits, ConnectionsPastTheBoundAreAnswered503)
{
    CTempDir state;
    CServerProcess server;
    // The request timeout is long, so that the server does not close the held connections while
    // the test still needs them.
    ASSERT_TRUE(server.Start({"--state", state.mPath.string(), "--max-connections", "3", "--request-timeout", "20"}));
    std::vector<int> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(ConnectTo(server.mPort));
        // The blank line that would end the head is left out, so the server goes on waiting for
        // the rest and keeps the connection.
        SendAll(held.back(), "GET / HTTP/1.1\r\nHost: x\r\n"); // a request begun, not finished
    }
    // Each held connection is counted once the server has accepted it: the fourth waits for that.
    SAnswer answer;
    // A try made before the server has accepted all three may still be served, so up to 100 are
    // made. The status starts at 0, which lets the loop begin.
    for (int attempt = 0; attempt < 100 && answer.mStatus != 503; ++attempt)
    {
        const int fd = ConnectTo(server.mPort);
        SendAll(fd, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        answer = ReadAnswer(fd, 10);
        close(fd);
    }
    EXPECT_EQ(answer.mStatus, 503);
    for (int fd : held)
        close(fd);
    // Once they are gone there is room again.
    for (int attempt = 0; attempt < 100 && answer.mStatus != 200; ++attempt)
        answer = Http(server.mPort, "GET", "/");
    EXPECT_EQ(answer.mStatus, 200);
}

// Uses the server binary as a command: with --remove it works on the state folder and exits. The
// new database gives its first entry the id 1, and the rest of the test counts on that.
TEST(ServerLimits, RemoveTakesAnEntryOffTheTable)
{
    CTempDir state;
    CGameRecorder games;
    {
        CServerProcess server;
        ASSERT_TRUE(server.Start({"--state", state.mPath.string()}));
        // The block ends right after this, and with it the server, so that the command has the
        // database to itself.
        ASSERT_EQ(Submit(server.mPort, games.Bytes(300), "Cheat").mStatus, 201);
    }
    // Ends in the option's name and a space, so that the id and the redirection can be added
    // behind it.
    const std::string command = std::string(QUORIX_SERVER_BINARY) + " --state " + state.mPath.string() + " --remove ";
    EXPECT_EQ(std::system((command + "1 >/dev/null").c_str()), 0);
    EXPECT_NE(std::system((command + "1 2>/dev/null").c_str()), 0) << "it is gone already";
    CServerProcess server;
    ASSERT_TRUE(server.Start({"--state", state.mPath.string()}));
    // Asked of a server started anew, so the entry must be gone from the database and not just
    // from the memory of a process.
    EXPECT_EQ(Http(server.mPort, "GET", "/api/entry/1").mStatus, 404);
}
} // namespace

namespace
{
// The site holds files that must be served and things that must not be, and the paths asked for
// cover both, sent as they stand without being tidied first.
TEST(ServerSite, TheSiteIsServedByExactPathAndNothingOutsideIt)
{
    CTempDir state;
    CTempDir site;
    site.Write("index.html", "<html><body><p>game</p></body></html>");
    std::filesystem::create_directory(site.mPath / "sub");
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end.
    site.Write("sub/quorix.wasm", std::string("\0asm", 4));
    site.Write(".hidden", "secret");
    // A link inside the site that leads to a file outside it; following it would give away that
    // file.
    std::filesystem::create_symlink("/etc/passwd", site.mPath / "passwd");
    CServerProcess server;
    ASSERT_TRUE(server.Start({"--state", state.mPath.string(), "--site", site.mPath.string()}));
    SAnswer answer = Http(server.mPort, "GET", "/index.html");
    ASSERT_EQ(answer.mStatus, 200);
    // The server adds the attribute to the body tag of the page and leaves the rest as it is; the
    // wasm file below must come back byte for byte.
    EXPECT_EQ(answer.mBody, "<html><body data-quorix-table><p>game</p></body></html>") << "marked for table.js";
    EXPECT_NE(answer.mHeaders["content-security-policy"].find("frame-ancestors 'none'"), std::string::npos);
    answer = Http(server.mPort, "GET", "/sub/quorix.wasm");
    EXPECT_EQ(answer.mStatus, 200);
    EXPECT_EQ(answer.mHeaders["content-type"], "application/wasm");
    EXPECT_EQ(answer.mBody, std::string("\0asm", 4));
    // In turn a hidden file, the link, a path with "..", a directory, a slash behind a file name
    // and a doubled slash. Three of them would lead to index.html if the path were tidied up, so
    // the 404 shows that paths are matched exactly.
    for (const char* outside : {"/.hidden", "/passwd", "/sub/../index.html", "/sub/", "/index.html/", "//index.html"})
        EXPECT_EQ(Http(server.mPort, "GET", outside).mStatus, 404) << outside;
    site.Write("late.html", "made after the start");
    EXPECT_EQ(Http(server.mPort, "GET", "/late.html").mStatus, 404) << "the site is what was there at start";
}

// The server's own pages name the site's icon; /favicon.ico, which browsers ask
// for whatever names none, is the site's own file when it has one, else sent on
// to the icon the pages name when the site has it, else missing.
TEST(ServerSite, ThePagesNameTheSiteIconAndFaviconIcoFindsIt)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><path d=\"M0 0h8v8z\"/></svg>";
    // The length 6 keeps the zero bytes, which would otherwise end the string at its first
    // character.
    const std::string ico = std::string("\0\0\1\0\1\0", 6) + "icon";
    const std::string link = "<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">";
    struct SCase
    {
        const char* mName;
        bool mSite;
        bool mSvg;
        bool mIco;
        int mIcoStatus;
        // A null pointer means that the answer must carry no Location header at all.
        const char* mLocation;
        // A null pointer means that the type and the body of the answer are not compared.
        const char* mIcoType;
    };
    const SCase cases[] = {
        {"the web build's site (favicon.svg)", true, true, false, 301, "/favicon.svg", nullptr},
        {"a site with a favicon.ico of its own", true, true, true, 200, nullptr, "image/x-icon"},
        {"a site without an icon", true, false, false, 404, nullptr, nullptr},
        {"the table alone, no site", false, false, false, 404, nullptr, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Adds the name of the case to every failure inside the loop, as the same lines run for
        // all four.
        SCOPED_TRACE(c.mName);
        CTempDir state;
        CTempDir site;
        site.Write("index.html", "<html><body></body></html>");
        if (c.mSvg)
            site.Write("favicon.svg", svg);
        if (c.mIco)
            site.Write("favicon.ico", ico);
        std::vector<std::string> options = {"--state", state.mPath.string()};
        // The site folder is filled in every case, but the server is told of it only here; the
        // last case runs without a site.
        if (c.mSite)
            options.insert(options.end(), {"--site", site.mPath.string()});
        CServerProcess server;
        ASSERT_TRUE(server.Start(options)) << server.mSaid;

        SAnswer answer = Http(server.mPort, "GET", "/");
        ASSERT_EQ(answer.mStatus, 200);
        // The link is expected in all four cases, so the pages name the icon whether or not the
        // site has one.
        EXPECT_NE(answer.mBody.find(link), std::string::npos) << answer.mBody;
        // The upload form's answer is a page of the table's too (a file that is no replay here).
        answer = Http(server.mPort, "POST", "/upload",
                      FormBody({{"replay", "not a replay", "g.qrp"}, {"name", "Icon", ""}}), FormType());
        // The status is printed for help but not checked, since this part is about the page that
        // carries the refusal.
        EXPECT_NE(answer.mHeaders["content-type"].find("text/html"), std::string::npos) << answer.mStatus;
        EXPECT_NE(answer.mBody.find(link), std::string::npos) << answer.mBody;

        answer = Http(server.mPort, "GET", "/favicon.svg");
        // In the case without a site mSvg is false, so the expected 404 covers a site without the
        // icon and no site at all.
        EXPECT_EQ(answer.mStatus, c.mSvg ? 200 : 404);
        if (c.mSvg)
        {
            EXPECT_EQ(answer.mHeaders["content-type"], "image/svg+xml");
            EXPECT_EQ(answer.mBody, svg);
        }
        answer = Http(server.mPort, "GET", "/favicon.ico");
        EXPECT_EQ(answer.mStatus, c.mIcoStatus);
        // Http does not follow a redirect, so the 301 and its target can be seen here as the
        // server sent them.
        if (c.mLocation != nullptr)
            EXPECT_EQ(answer.mHeaders["location"], c.mLocation);
        else
            EXPECT_EQ(answer.mHeaders.count("location"), 0u);
        if (c.mIcoType != nullptr)
        {
            EXPECT_EQ(answer.mHeaders["content-type"], c.mIcoType);
            EXPECT_EQ(answer.mBody, ico);
        }
    }
}
} // namespace
