/*
 * Keeps one file stream per object and offers path and name helpers beside it. An open function
 * replaces the stream and sets mReadOpen or mWriteOpen; block reads and writes test those flags,
 * while line, character and position calls only need a stream to exist. That difference matters
 * because a failed open still leaves a stream behind. CloseFile clears both flags and the stream,
 * after which the reading calls behave as at end of file. The text helpers work on std::string and
 * hand char* results out through newCopy.
 */
#include "support/CFileIO.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "support/PlatformFiles.h"

// Result of the two-argument Fill0. NOTE: one buffer for every caller; it grows
// with the width asked for, so no width can overflow it.
static std::string strbuffer; // NOLINT(readability-identifier-naming): the helper's historic name.

namespace
{
char* newCopy(const std::string& text)
{
    // The extra byte holds the terminating zero, which the copy below takes along from c_str().
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string upperCase(const char* text)
{
    std::string result(text);
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// Whether name ends with suffix, compared without regard to letter case.
bool endsWithNoCase(const char* name, const std::string& suffix, CFileIO& names)
{
    const std::size_t length = std::strlen(name);
    if (length < suffix.size())
        return false;
    // Compares only the tail: for "LEVEL.DAT" (9 characters) and ".dat" (4) it starts at character
    // 5. The length test above keeps this subtraction from wrapping.
    return names.Strcmpx(name + length - suffix.size(), suffix.c_str());
}

// "*.dat" becomes ".dat", and "*" alone becomes an empty suffix that matches every entry. A star
// further on is an ordinary character to compare.
std::string wildcardSuffix(const char* wildcard)
{
    return wildcard[0] == '*' ? std::string(wildcard + 1) : std::string(wildcard);
}

void announceWildCard(const char* directory, const char* wildcard)
{
    std::printf("CFileIO::ResolveWildCard Dir=%s Wildcard=%s\n", directory, wildcard);
    // Flushed so that the line shows at once even when stdout is buffered.
    std::fflush(stdout);
}

// Matching entry names of a directory in directory order; false if it cannot be opened.
bool matchingEntries(const char* directory, const std::string& suffix, std::vector<std::string>* names,
                     CFileIO& helper)
{
    std::vector<std::string> entries;
    // On failure names is left as it was, so a caller's cleared list stays empty.
    if (!ListFolder(directory, &entries))
        return false;
    for (const std::string& entry : entries)
    {
        if (endsWithNoCase(entry.c_str(), suffix, helper))
            names->push_back(entry);
    }
    return true;
}
} // namespace

CFileIO::~CFileIO()
{
    delete mStream;
}

bool CFileIO::OpenStream(const char* name, std::ios_base::openmode mode)
{
    // Destroying the old stream closes its file, so an object can go from one file to the next
    // without CloseFile.
    delete mStream;
    // The new stream is kept even when the open fails, so a non-null mStream does not mean an open
    // file.
    mStream = new std::fstream(Utf8Path(name), mode);
    return mStream->is_open();
}

bool CFileIO::OpenFileRead(const char* name, std::ios_base::openmode mode)
{
    mReadOpen = OpenStream(name, mode | std::ios::in);
    return mReadOpen;
}

bool CFileIO::OpenFileWrite(const char* name, std::ios_base::openmode mode)
{
    std::ios_base::openmode full = mode | std::ios::out;
    // Without std::ios::in the old contents are dropped. OpenFileChange passes it to keep them,
    // and the open then fails if the file does not exist.
    if (!(mode & std::ios::in))
        full |= std::ios::trunc;
    mWriteOpen = OpenStream(name, full);
    return mWriteOpen;
}

bool CFileIO::OpenFileAppend(const char* name, std::ios_base::openmode mode)
{
    // With std::ios::app each write goes to the end of the file, wherever SetWritePos has moved
    // the position.
    mWriteOpen = OpenStream(name, mode | std::ios::out | std::ios::app);
    return mWriteOpen;
}

bool CFileIO::OpenFileChange(const char* name, int pos)
{
    if (!OpenFileWrite(name, std::ios::binary | std::ios::in))
        return false;
    // A file stream has one joint position for reading and writing, so both seeks must name the
    // same place.
    mStream->seekg(pos);
    mStream->seekp(pos);
    return true;
}

void CFileIO::CloseFile()
{
    // A second call returns here, as does one after a failed open, whose stream then waits for the
    // next open or the destructor.
    if (!mReadOpen && !mWriteOpen)
        return;
    mStream->close();
    mReadOpen = false;
    mWriteOpen = false;
    delete mStream;
    mStream = nullptr;
}

char* CFileIO::ReadBytes(int n)
{
    if (!mReadOpen || n < 0)
        return nullptr;
    char* block = new char[static_cast<std::size_t>(n)];
    // A short read sets the stream's end and fail states, so later reads give nothing until Clear.
    // With n of 0 the block is empty but not null.
    mStream->read(block, n);
    return block;
}

bool CFileIO::ReadBytes(void* buf, int n)
{
    if (!mReadOpen || n < 0)
        return false;
    // True says only that the file was open for reading; IsEof tells whether the read ran past the
    // end.
    mStream->read(static_cast<char*>(buf), n);
    return true;
}

bool CFileIO::ReadLine(std::string* line)
{
    line->clear();
    if (mStream == nullptr)
        return false;
    // A last line without LF returns false with its text in *line: for "one\ntwo" the first call
    // gives true and "one", the second false and "two".
    for (;;)
    {
        const int byte = mStream->get();
        // A failed stream ends the line as end of file does, so no caller can loop on it.
        if (byte == std::char_traits<char>::eof() || !mStream->good())
            return false;
        // CR is dropped wherever it stands, so "AB\r\n" and "AB\n" both give "AB".
        if (byte == '\r')
            continue;
        if (byte == '\n')
            return true;
        line->push_back(static_cast<char>(byte));
    }
}

bool CFileIO::ReadLine(std::vector<char>* line)
{
    line->clear();
    if (mStream == nullptr)
        return true;
    // Same loop as the string version, but the end of the file looks like an empty or unfinished
    // line, so callers must ask IsEof to stop.
    for (;;)
    {
        const int byte = mStream->get();
        if (byte == std::char_traits<char>::eof() || !mStream->good())
            return true;
        if (byte == '\r')
            continue;
        if (byte == '\n')
            return true;
        line->push_back(static_cast<char>(byte));
    }
}

int CFileIO::GetChar()
{
    if (mStream == nullptr)
        return -1;
    const int byte = mStream->get();
    if (byte == std::char_traits<char>::eof())
        return -1;
    // Bytes from 128 up come back negative: 233 gives -23. Byte 255 gives -1, the same as the end
    // of the file, and IsEof tells them apart.
    return static_cast<signed char>(static_cast<unsigned char>(byte));
}

bool CFileIO::IsEof()
{
    // The end state is set only when a read tries to pass the last byte, not on reaching it. A
    // missing stream counts as ended so that read loops stop.
    return mStream == nullptr || mStream->eof();
}

void CFileIO::Clear()
{
    if (mStream != nullptr)
        mStream->clear();
}

int CFileIO::GetInt(const char* text)
{
    if (text == nullptr)
        return 0;
    int value = 0;
    // Text after the number is ignored, so "12abc" gives 12. Empty text makes sscanf return EOF
    // rather than 0, which this test also catches.
    if (std::sscanf(text, "%d", &value) != 1)
        return 0;
    return value;
}

bool CFileIO::WriteBytes(const void* data, int n)
{
    if (!mWriteOpen || n < 0)
        return false;
    mStream->write(static_cast<const char*>(data), n);
    return true;
}

bool CFileIO::WriteString(const char* text)
{
    // The terminating zero is not written; text must not be null.
    return WriteBytes(text, static_cast<int>(std::strlen(text)));
}

int CFileIO::GetReadPos()
{
    if (mStream == nullptr)
        return -1;
    // tellg gives -1 on a failed stream, so -1 means either no stream or a failed one.
    return static_cast<int>(mStream->tellg());
}

bool CFileIO::SetReadPos(int pos)
{
    if (mStream == nullptr)
        return false;
    mStream->seekg(pos, std::ios::beg);
    // Reads the position back, because seekg itself reports failure only through the stream's
    // state.
    return GetReadPos() == pos;
}

bool CFileIO::SetReadPos2(int offset, std::ios_base::seekdir direction)
{
    if (mStream == nullptr)
        return false;
    mStream->seekg(offset, direction);
    return GetReadPos() == offset;
}

void CFileIO::SkipBytes(int n)
{
    if (mStream != nullptr)
        mStream->seekg(n, std::ios::cur);
}

int CFileIO::GetWritePos()
{
    if (mStream == nullptr)
        return -1;
    return static_cast<int>(mStream->tellp());
}

void CFileIO::SetWritePos(unsigned int pos)
{
    if (mStream != nullptr)
        mStream->seekp(pos, std::ios::beg);
}

void CFileIO::SetWritePosEnd()
{
    if (mStream != nullptr)
        mStream->seekp(0, std::ios::end);
}

std::streamoff CFileIO::GetFileSize(const char* name, bool* ok)
{
    // Uses a stream of its own, so a file this object has open keeps its position.
    std::ifstream file(Utf8Path(name), std::ios::in | std::ios::binary);
    if (ok != nullptr)
        *ok = file.is_open();
    if (!file.is_open())
        return 0;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 when the seek failed; callers get 0 instead of a negative size.
    return size < 0 ? 0 : size;
}

char* CFileIO::ReadFile(const char* name, int* size)
{
    const std::streamoff fileSize = GetFileSize(name, nullptr);
    // NOTE: callers hold sizes in an int; a larger file is refused rather than cut.
    *size = fileSize > 0x7ffffffe ? 0 : static_cast<int>(fileSize);
    char* block = nullptr;
    if (fileSize <= 0x7ffffffe && OpenFileRead(name, std::ios::binary))
    {
        block = new char[static_cast<std::size_t>(*size) + 1];
        mStream->read(block, *size);
        // The file may give fewer bytes than were measured, so the terminating zero and *size
        // follow the count really read. An empty file gives a one-byte block and size 0, not null.
        const std::streamsize got = mStream->gcount();
        block[got] = 0;
        *size = static_cast<int>(got);
    }
    else
    {
        *size = 0;
    }
    // The read goes through the object's own stream, so a file the caller had open on it is closed
    // as well.
    CloseFile();
    return block;
}

bool CFileIO::WriteFile(const char* name, const void* data, int n)
{
    // Refused before the open, since opening would already truncate an existing file.
    if (n <= 0)
        return false;
    if (!OpenFileWrite(name, std::ios::binary))
        return false;
    WriteBytes(data, n);
    CloseFile();
    return true;
}

bool CFileIO::FileExists(const char* name)
{
    // Folders and other kinds of entry count as existing too; FileType tells them apart.
    return GetPathKind(name) != EPATHKIND_MISSING;
}

int CFileIO::FileType(const char* name)
{
    switch (GetPathKind(name))
    {
    case EPATHKIND_MISSING: return 0;
    case EPATHKIND_FILE: return 1;
    case EPATHKIND_FOLDER: return 2;
    default: return -1;
    }
}

char* CFileIO::NewString(const char* text)
{
    return newCopy(text);
}

char* CFileIO::ExtractPath(const char* name)
{
    const std::string text(name);
    std::string::size_type cut = text.rfind('\\');
    if (cut == std::string::npos)
        cut = text.rfind('/');
    if (cut == std::string::npos)
        return newCopy(text);
    // Keeps the separator, so a file name can be appended directly: "data\maps\a.lev" gives
    // "data\maps\".
    return newCopy(text.substr(0, cut + 1));
}

char* CFileIO::ExtractFilename(const char* name)
{
    const std::string text(name);
    std::string::size_type cut = text.rfind('/');
    if (cut == std::string::npos)
        cut = text.rfind('\\');
    // Without a separator the whole text is the file name.
    if (cut == std::string::npos)
        return newCopy(text);
    return newCopy(text.substr(cut + 1));
}

std::string CFileIO::StripExtension(const char* name)
{
    const std::string text(name);
    // Only the last extension goes: "wall.old.png" gives "wall.old".
    const std::string::size_type dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

char* CFileIO::ReplaceApp(const char* name, const char* extension)
{
    // The extension must bring its own dot: "wall.png" with ".tga" gives "wall.tga".
    return newCopy(StripExtension(name) + extension);
}

int CFileIO::GuessFileFormat(const char* name)
{
    // The order must match EFileType, since index + 1 is the result: ".PNG" at index 2 gives
    // EFILETYPE_PNG, 3.
    static const char* const sExtensions[] = {".JPG", ".TIF", ".PNG", ".TGA", ".RAW", ".GIF"};
    const std::string upper = upperCase(name);
    // A bare ".PNG" has no name before it and is no picture. The test also keeps size() - 4 below
    // from wrapping.
    if (upper.size() <= 4)
        return EFILETYPE_NONE;
    for (int i = 0; i < 6; ++i)
    {
        if (upper.compare(upper.size() - 4, 4, sExtensions[i]) == 0)
            return i + 1;
    }
    return EFILETYPE_NONE;
}

bool CFileIO::Strcmpx(const char* a, const char* b)
{
    // Null equals nothing here, not even another null.
    if (a == nullptr || b == nullptr)
        return false;
    return upperCase(a) == upperCase(b);
}

char** CFileIO::ResolveWildCard(const char* directory, const char* wildcard, int* count)
{
    announceWildCard(directory, wildcard);
    *count = 0;
    // Null stands for both an unreadable directory and no match. The vector version tells them
    // apart: it returns true with an empty list when nothing matches.
    std::vector<std::string> names;
    if (!matchingEntries(directory, wildcardSuffix(wildcard), &names, *this) || names.empty())
        return nullptr;
    *count = static_cast<int>(names.size());
    char** list = new char*[names.size() + 1];
    for (std::size_t i = 0; i < names.size(); ++i)
        list[i] = newCopy(names[i]);
    // DeleteStringList finds the end of the list by this null, which *count leaves out.
    list[names.size()] = nullptr;
    return list;
}

bool CFileIO::ResolveWildCard(const char* directory, const char* wildcard, std::vector<std::string>* names)
{
    announceWildCard(directory, wildcard);
    names->clear();
    return matchingEntries(directory, wildcardSuffix(wildcard), names, *this);
}

bool CFileIO::CreateDir(const char* path)
{
    MakeFolder(path);
    return true;
}

bool CFileIO::CreateDir(const std::string& path)
{
    return CreateDir(path.c_str());
}

char* CFileIO::Fill0(char* buffer, int value, int width)
{
    const std::string text = Fill0str(value, width);
    // A number longer than width is copied whole, so the buffer must have room for it: 1234 at
    // width 3 takes 5 bytes.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

const char* CFileIO::Fill0(int value, int width)
{
    strbuffer = Fill0str(value, width);
    return strbuffer.c_str();
}

std::string CFileIO::Fill0str(int value, int width)
{
    std::string text = std::to_string(value);
    // 7 at width 3 becomes "007"; a number already wide enough is left uncut.
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

void CFileIO::DeleteStringList(char** list)
{
    if (list == nullptr)
        return;
    for (char** entry = list; *entry != nullptr; ++entry)
        delete[] *entry;
    delete[] list;
}
