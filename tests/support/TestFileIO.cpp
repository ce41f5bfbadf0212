/*
 * Checks CFileIO against real files in a temporary directory: reading by line, by byte and as a
 * whole, and writing, changing and appending. The two forms of ReadLine report the end
 * differently. The string form returns false, while the vector form returns true with an empty
 * line even when the stream has failed, so its callers need another way to stop. Several tests
 * reuse one CFileIO for a second open, with CloseFile in between where a stream was open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/CFileIO.h"
#include "tests/common/TempDir.h"

namespace
{
// Every line ReadLine(string) delivers, and the text left after the final false.
struct SLines
{
    std::vector<std::string> mLines;
    std::string mRest;
};

SLines readAllLines(const std::string& path)
{
    CFileIO file;
    SLines result;
    // Binary mode keeps the platform from translating line ends, so ReadLine itself has to deal
    // with the carriage returns.
    EXPECT_TRUE(file.OpenFileRead(path.c_str(), std::ios::binary));
    std::string line;
    while (file.ReadLine(&line))
        result.mLines.push_back(line);
    // The call that returned false has still stored the characters after the last newline, and
    // this is the only place to pick them up.
    result.mRest = line;
    file.CloseFile();
    return result;
}

TEST(FileIO, ReadLineHandlesLineEndsAndUnterminatedLastLine)
{
    struct SCase
    {
        const char* mName;
        std::string mBytes;
        std::vector<std::string> mLines;
        std::string mRest;
    };
    // A carriage return is dropped wherever it stands, not just before a newline: "ab\rc\n" gives
    // "abc". The zero-byte case passes explicit lengths, because a string built from a plain
    // literal would end at the zero.
    const SCase cases[] = {
        {"crlf", "OBJECT\tplayer1\r\nPOLY\n", {"OBJECT\tplayer1", "POLY"}, ""},
        {"no final newline", "OBJECT\tplayer1\r\nPOLY", {"OBJECT\tplayer1"}, "POLY"},
        {"empty", "", {}, ""},
        {"cr inside", "ab\rc\n", {"abc"}, ""},
        {"zero byte kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, ""},
        {"empty lines", "\n\n", {"", ""}, ""},
    };
    CTempDir dir;
    for (const SCase& c : cases)
    {
        const SLines got = readAllLines(dir.Write("lines.txt", c.mBytes));
        EXPECT_EQ(got.mLines, c.mLines) << c.mName;
        EXPECT_EQ(got.mRest, c.mRest) << c.mName;
    }
}

TEST(FileIO, VectorReadLineReportsEndThroughIsEof)
{
    CTempDir dir;
    CFileIO file;
    ASSERT_TRUE(file.OpenFileRead(dir.Write("empty.txt", "").c_str(), std::ios::binary));
    // The old content shows that ReadLine clears the vector even when there is nothing to read.
    std::vector<char> line = {'x'};
    EXPECT_TRUE(file.ReadLine(&line));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(file.IsEof());
    file.CloseFile();
}

TEST(FileIO, LineReadersNeverLoopOnAFailedStream)
{
    // A stream opened for writing only fails every read without reaching end of file.
    CTempDir dir;
    CFileIO file;
    ASSERT_TRUE(file.OpenFileWrite(dir.File("out.txt").c_str(), std::ios::binary));
    std::string line;
    EXPECT_FALSE(file.ReadLine(&line));
    std::vector<char> chars;
    // True here does not mean that a line was read. A loop that waits for false from this form
    // would never end.
    EXPECT_TRUE(file.ReadLine(&chars));
    EXPECT_TRUE(chars.empty());
    file.CloseFile();

    EXPECT_FALSE(file.OpenFileRead(dir.File("missing.txt").c_str(), std::ios::binary));
    EXPECT_FALSE(file.ReadLine(&line));
}

TEST(FileIO, MissingFileLeavesAFailedStreamInPlace)
{
    CFileIO file;
    EXPECT_FALSE(file.OpenFileRead("/nonexistent/quorix/file", std::ios::binary));
    EXPECT_EQ(file.ReadBytes(16), nullptr);
    char buffer[4];
    EXPECT_FALSE(file.ReadBytes(buffer, 4));
    // A failed open is not an end of file, so a loop that tests only IsEof would run forever on a
    // missing file.
    EXPECT_FALSE(file.IsEof());
    file.CloseFile();
    EXPECT_FALSE(file.IsEof()) << "CloseFile must leave a stream whose open failed";
}

TEST(FileIO, WholeFileReadAndWrite)
{
    CTempDir dir;
    CFileIO file;
    // A size of 0 counts as failure, and no file is created.
    EXPECT_FALSE(file.WriteFile(dir.File("zero.bin").c_str(), "x", 0));
    EXPECT_FALSE(std::filesystem::exists(dir.File("zero.bin")));

    ASSERT_TRUE(file.WriteFile(dir.File("ten.bin").c_str(), "0123456789", 10));
    // A start value that no file can have shows that ReadFile sets the size itself.
    int size = -1;
    char* block = file.ReadFile(dir.File("ten.bin").c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 10);
    // Comparing 11 bytes includes the zero that ReadFile puts behind the content. The reported
    // size of 10 does not count it.
    EXPECT_EQ(std::memcmp(block, "0123456789", 11), 0);
    // The block belongs to the caller and must be released with the array form of delete.
    delete[] block;

    EXPECT_EQ(file.ReadFile(dir.File("missing.bin").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0);
    bool ok = true;
    // A length of 0 could also mean an empty file; only the flag tells the two apart.
    EXPECT_EQ(file.GetFileSize(dir.File("missing.bin").c_str(), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.GetFileSize(dir.File("ten.bin").c_str(), &ok), 10);
    EXPECT_TRUE(ok);
}

TEST(FileIO, ChangeKeepsContentAndPositionsBothWays)
{
    CTempDir dir;
    CFileIO file;
    EXPECT_FALSE(file.OpenFileChange(dir.File("missing.bin").c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.bin")));

    const std::string path = dir.Write("data.bin", "abcdefgh");
    ASSERT_TRUE(file.OpenFileChange(path.c_str(), 3));
    EXPECT_EQ(file.GetReadPos(), 3);
    EXPECT_EQ(file.GetWritePos(), 3);
    // Writing replaces bytes in place from position 3: "de" becomes "XY", and the length stays 8.
    EXPECT_TRUE(file.WriteString("XY"));
    file.CloseFile();
    EXPECT_EQ(CTempDir::Read(path), "abcXYfgh");
}

TEST(FileIO, PositionsAndBytes)
{
    CTempDir dir;
    const std::string path = dir.Write("bytes.bin", std::string("\x01\x02\xc8\x04\x05", 5));
    CFileIO file;
    ASSERT_TRUE(file.OpenFileRead(path.c_str(), std::ios::binary));
    EXPECT_TRUE(file.SetReadPos(2));
    // The byte 0xC8 is 200, and 200 - 256 = -56. Reading it moves the position from 2 to 3, so
    // skipping -2 below ends at 1.
    EXPECT_EQ(file.GetChar(), -56) << "byte 200 reads as a signed char";
    file.SkipBytes(-2);
    EXPECT_EQ(file.GetReadPos(), 1);
    EXPECT_TRUE(file.SetReadPos2(4, std::ios::beg));
    // The result tells whether the position reached equals the offset passed in, so an offset from
    // the end reports false even when the move worked.
    EXPECT_FALSE(file.SetReadPos2(-1, std::ios::end)) << "end - 1 is 4, not -1";
    // From position 4 of a 5-byte file only one byte is left, yet asking for two still returns a
    // block.
    char* block = file.ReadBytes(2);
    ASSERT_NE(block, nullptr);
    delete[] block;
    file.CloseFile();
}

TEST(FileIO, AppendAddsToTheEnd)
{
    CTempDir dir;
    const std::string path = dir.Write("log.txt", "one\n");
    CFileIO file;
    ASSERT_TRUE(file.OpenFileAppend(path.c_str(), std::ios::binary));
    EXPECT_TRUE(file.WriteString("two\n"));
    file.CloseFile();
    EXPECT_EQ(CTempDir::Read(path), "one\ntwo\n");
    EXPECT_FALSE(file.WriteString("three")) << "writing after close must fail";
}

TEST(FileIO, FileTypesAndInts)
{
    CTempDir dir;
    CFileIO file;
    EXPECT_EQ(file.FileType(dir.mPath.u8string().c_str()), 2);
    EXPECT_EQ(file.FileType(dir.Write("f", "x").c_str()), 1);
    EXPECT_EQ(file.FileType(dir.File("missing").c_str()), 0);
#ifndef _WIN32
    // A device is neither file nor folder (Windows has no such name that every version agrees on).
    EXPECT_EQ(file.FileType("/dev/null"), -1);
#endif
    // FileExists accepts a folder as well as a file; FileType has to be used to tell them apart.
    EXPECT_TRUE(file.FileExists(dir.mPath.u8string().c_str()));
    EXPECT_FALSE(file.FileExists(dir.File("missing").c_str()));
    EXPECT_EQ(file.GetInt(nullptr), 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(file.GetInt("  -42abc"), -42);
    EXPECT_EQ(file.GetInt("+7"), 7);
    char* copy = file.NewString("text");
    EXPECT_STREQ(copy, "text");
    delete[] copy;
}
} // namespace
