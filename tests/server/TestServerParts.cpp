// The server's parts that judge outside input on their own: the player name
// rule, the request target and form readers, the verifier's verdict line and
// the rate limit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/CRateLimit.h"
#include "server/HttpForm.h"
#include "server/PlayerName.h"
#include "server/ReplayVerdict.h"

namespace
{
// Each pair holds the raw input and the name expected back. Spaces are trimmed at the ends only,
// so "  Bob  " becomes "Bob" while the inner space of "a b" stays.
TEST(PlayerName, KeepsNamesOfThePrintableCharactersAndTrimsSpaces)
{
    // Some literals are split because a hex escape in C++ takes every hex digit that follows:
    // without the break, \x9f and the letter e would be read as one escape, too large for a char.
    const std::pair<const char*, const char*> cases[] = {
        {"Anna", "Anna"},
        {"  Bob  ", "Bob"},
        {"J\xc3\xbcrgen Stra\xc3\x9f" "e", "J\xc3\xbcrgen Stra\xc3\x9f" "e"},
        {"\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f", "\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f"}, // Cyrillic
        {"0123456789abcdef", "0123456789abcdef"},                              // 16, the most
        {"\xc5\x81\xc3\xb3" "d\xc5\xba", "\xc5\x81\xc3\xb3" "d\xc5\xba"},          // Latin Extended-A
        {"a b", "a b"},
    };
    for (const auto& c : cases)
    {
        // Fresh strings for each case, so a result left by one case can't satisfy the next.
        std::string name, why;
        EXPECT_TRUE(CheckPlayerName(c.first, &name, &why)) << c.first << ": " << why;
        EXPECT_EQ(name, c.second);
    }
}

TEST(PlayerName, RefusesMarkupControlsBidiAndBrokenText)
{
    // The second value is a fragment that the reason must contain, which leaves the rest of the
    // wording free. The input is a std::string because a C string would end at the zero byte of
    // the "nul" case, which needs all five of its bytes.
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"    ", "empty"},
        {"0123456789abcdefg", "longer"},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
         "longer"}, // 17 characters in 34 bytes
        {"<script>", "character"},
        {"a\"b", "character"},
        {"it's", "character"},
        {"a&b", "character"},
        {"back\\slash", "character"},
        {"tab\there", "character"},
        {std::string("nul\0x", 5), "character"},
        {"del\x7f", "character"},
        {"\xc2\x85next line", "character"},      // U+0085, a C1 control
        {"\xe2\x80\xae" "evil", "character"},    // U+202E right-to-left override
        {"zero\xe2\x80\x8bwidth", "character"}, // U+200B
        {"e\xcc\x81", "character"},              // a combining acute: not NFC-safe
        {"\xc2\xa0nbsp", "character"},           // U+00A0
        {"soft\xc2\xadhyphen", "character"},
        {"\xc0\xaf", "UTF-8"},                   // overlong '/'
        {"\xe0\x80\xaf", "UTF-8"},               // overlong '/' in three bytes
        {"\xed\xa0\x80", "UTF-8"},               // a surrogate
        {"\xff", "UTF-8"},
        {"\x80", "UTF-8"},                       // a lone continuation byte
        {"ab\xc3", "UTF-8"},                     // cut short
        {"\xf4\x90\x80\x80", "UTF-8"},           // above U+10FFFF
    };
    for (const auto& c : cases)
    {
        // The preset value shows that a refusal leaves the caller's name as it was; an empty
        // string could not tell that from a cleared one.
        std::string name = "unchanged", why;
        EXPECT_FALSE(CheckPlayerName(c.first, &name, &why)) << c.first;
        EXPECT_NE(why.find(c.second), std::string::npos) << c.first << ": " << why;
        EXPECT_EQ(name, "unchanged");
    }
}

TEST(PlayerName, EscapesEveryHtmlSpecialCharacter)
{
    // The ampersands of the replacements must not be escaped again: '<' has to give "&lt;", not
    // "&amp;lt;".
    EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(HttpForm, SplitsTargetsAndRefusesMalformedOnes)
{
    std::string path;
    std::map<std::string, std::string> query;
    // Percent escapes are decoded in the path and in the values, and a key without '=' is kept
    // with an empty value.
    ASSERT_TRUE(ParseTarget("/a%20b?players=2&page=3&x=%3Cy%3E&flag", &path, &query));
    EXPECT_EQ(path, "/a b");
    EXPECT_EQ(query, (std::map<std::string, std::string>{{"players", "2"}, {"page", "3"}, {"x", "<y>"}, {"flag", ""}}));
    // Seventeen different keys, k0 to k16, so no refusal here can be blamed on a repeated key.
    std::string many = "/?";
    for (int i = 0; i < 17; ++i)
        many += "k" + std::to_string(i) + "=1&";
    // The first three don't start with a slash, "/%" and "/%4" stop inside an escape, and the last
    // two hold digits that aren't hex, once in the path and once in a query value.
    for (const char* bad : {"", "relative", "http://host/", "/%", "/%4", "/%zz", "/?a=%g0"})
        EXPECT_FALSE(ParseTarget(bad, &path, &query)) << bad;
    EXPECT_FALSE(ParseTarget(many, &path, &query));
}

TEST(HttpForm, ReadsMultipartFieldsAndRefusesBrokenForms)
{
    const std::string type = "multipart/form-data; boundary=XyZ";
    // The file part holds "--XY", which differs from the delimiter "--XyZ" by case and length. The
    // line break before a delimiter belongs to the delimiter, so "Anna" comes back without one.
    const std::string good = "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnna\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"replay\"; filename=\"a.qrp\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\nQX\r\n--XY\r\n--XyZ--\r\n";
    std::map<std::string, std::string> fields;
    std::string why;
    ASSERT_TRUE(ParseMultipart(type, good, &fields, &why)) << why;
    EXPECT_EQ(fields["name"], "Anna");
    EXPECT_EQ(fields["replay"], "QX\r\n--XY") << "a line like the boundary's is the file's";
    // Nine parts with different names, closed properly in the table below, so their number is the
    // only thing left to refuse.
    std::string parts;
    for (int i = 0; i < 9; ++i)
        parts += "--XyZ\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) + "\"\r\n\r\nv\r\n";
    // Each case pairs a content type with a body.
    const std::pair<std::string, std::string> cases[] = {
        {"text/plain", good},
        {"multipart/form-data", good}, // no boundary
        {type, ""},
        {type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end"},
        {type, "--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--"},         // a part without a name
        {type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
               "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n2\r\n--XyZ--"}, // a name twice
        {type, parts + "--XyZ--"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseMultipart(c.first, c.second, &fields, &why)) << c.first << " | " << c.second;
}

TEST(HttpForm, AFileFieldKeepsItsBytesExactly)
{
    // Every byte value once, including zero, CR and LF, so a reader that stops at a zero byte or
    // changes line ends fails the comparison.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    // "--XyY" differs from the delimiter in its last letter and "--Xy" is only its beginning. The
    // block ends in its own line break, and the body adds another before the closing delimiter;
    // just that second one may be removed.
    bytes += "\r\n--XyY\r\n--Xy\r\n"; // near the boundary, not it
    const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"replay\"; filename=\"r\"\r\n\r\n" +
                             bytes + "\r\n--XyZ--\r\n";
    std::map<std::string, std::string> fields;
    std::string why;
    // The boundary is quoted here and bare in the test above; the quotes are not part of it.
    ASSERT_TRUE(ParseMultipart("multipart/form-data; boundary=\"XyZ\"", body, &fields, &why)) << why;
    EXPECT_EQ(fields["replay"], bytes);
}

TEST(ReplayVerdict, ALineReadsBackAndHostileLinesAreRefused)
{
    // Writing a verdict and reading it back must keep the values, the negative score included.
    SReplayVerdict proven;
    proven.mKind = EVERDICT_PROVEN;
    proven.mPlayers = 2;
    proven.mScore[0] = 1250;
    proven.mScore[1] = -5;
    proven.mFrames = 1798;
    proven.mEnd = 1;
    proven.mInputHash = std::string(64, 'a');
    SReplayVerdict read;
    ASSERT_TRUE(ParseVerdict(FormatVerdict(proven), &read));
    EXPECT_EQ(read.mPlayers, 2);
    EXPECT_EQ(read.mScore[1], -5);
    EXPECT_EQ(read.mFrames, 1798u);
    EXPECT_EQ(read.mInputHash, proven.mInputHash);
    const std::string hash = "\"hash\":\"" + std::string(64, 'a') + "\"";
    // The fields other than kind and hash, shared by the cases so that each can spoil a single
    // thing.
    const std::string rest = "\"frame\":0,\"players\":1,\"score1\":5,\"score2\":0,\"frames\":10,\"end\":0,"
                             "\"reason\":\"\",\"token\":\"\"";
    // The "players":3 case is spliced together: rest is cut before its players field and resumed
    // at the comma before score1. A score of 5e0 is refused although it equals 5. In the last case
    // the parser receives a backslash and an n, the JSON escape for a line break, inside the
    // reason.
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        "{\"kind\":0," + rest + "}",                                  // proven without a hash
        "{\"kind\":0,\"hash\":\"xyz\"," + rest + "}",                  // a hash that is not one
        "{\"kind\":4," + hash + "," + rest + "}",                      // the server's own kind
        "{\"kind\":0," + hash + "," + rest.substr(0, rest.find("\"players\"")) + "\"players\":3" +
            rest.substr(rest.find(",\"score1\"")) + "}",
        "{\"kind\":0," + hash + ",\"frame\":0,\"players\":1,\"score1\":5e0,\"score2\":0,\"frames\":10,\"end\":0,"
                               "\"reason\":\"\",\"token\":\"\"}",
        "{\"kind\":2," + hash + ",\"frame\":0,\"players\":1,\"score1\":5,\"score2\":0,\"frames\":10,\"end\":0,"
                               "\"reason\":\"line\\nbreak\",\"token\":\"\"}",
    };
    for (const std::string& line : cases)
        EXPECT_FALSE(ParseVerdict(line, &read)) << line;
    // The counterpart of the refusals: the same hash and rest with kind 0 are accepted, so it is
    // the changed part that gets a line above refused.
    EXPECT_TRUE(ParseVerdict("{\"kind\":0," + hash + "," + rest + "}", &read));
}

TEST(RateLimit, ABurstThenOneRequestPerIntervalForEachAddress)
{
    // Times are passed in as milliseconds, so the test needs no waiting. At 60 a minute one
    // request is regained every 1000 ms.
    CRateLimit limit(60, 3); // one a second, three at once
    int retry = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limit.Allow("10.0.0.1", 1000, &retry));
    // The burst of three is used up at the same instant; the next request is regained at 2000,
    // hence a retry value of one second.
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1000, &retry));
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limit.Allow("10.0.0.2", 1000, &retry)) << "another address has its own bucket";
    // After 500 ms only half a request has been regained. This refusal must not restart the wait,
    // or the call at 2000 would fail as well.
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1500, &retry));
    EXPECT_TRUE(limit.Allow("10.0.0.1", 2000, &retry));
    // The call just before spent the one request regained since 1000, so nothing is left at the
    // same instant.
    EXPECT_FALSE(limit.Allow("10.0.0.1", 2000, &retry));
    EXPECT_TRUE(limit.Allow("10.0.0.1", 600000, &retry));
}
} // namespace
