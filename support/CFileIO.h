#pragma once

#include <fstream>
#include <string>
#include <vector>

// Picture file types, guessed from a name's extension.
enum EFileType
{
    EFILETYPE_NONE = 0,
    EFILETYPE_JPG = 1,
    EFILETYPE_TIF = 2,
    EFILETYPE_PNG = 3,
    EFILETYPE_TGA = 4,
    EFILETYPE_RAW = 5,
    EFILETYPE_GIF = 6
};

// A small file object around one heap-allocated file stream, plus name and
// directory helpers. Callers close their files with CloseFile; destruction
// still releases a stream that is left over (open, or from a failed open).
// Memory it hands out is array-new'd and belongs to the caller.
class CFileIO
{
public:
    CFileIO() = default;
    ~CFileIO();
    CFileIO(const CFileIO&) = delete;
    CFileIO& operator=(const CFileIO&) = delete;

    // Opening: each replaces the held stream and returns whether the file is open.
    bool OpenFileRead(const char* name, std::ios_base::openmode mode);
    bool OpenFileWrite(const char* name, std::ios_base::openmode mode);
    bool OpenFileAppend(const char* name, std::ios_base::openmode mode);
    // Opens an existing file for reading and writing in place, both positions at pos.
    bool OpenFileChange(const char* name, int pos);
    // Closes and destroys the stream when a read or write open succeeded.
    void CloseFile();

    // n bytes from the read stream as a new block (tail unspecified on a short read); null if not open.
    char* ReadBytes(int n);
    // Reads up to n bytes into buf; false if not open for reading.
    bool ReadBytes(void* buf, int n);
    // One text line without CR and LF; false at end of file or on a failed stream.
    bool ReadLine(std::string* line);
    // One text line into a character vector; always true (use IsEof).
    bool ReadLine(std::vector<char>* line);
    // One byte as a signed char widened to int; -1 at end of file.
    int GetChar();
    bool IsEof();
    void Clear();
    // The decimal integer at the start of text, like scanf "%d"; 0 for null or no number.
    int GetInt(const char* text);

    bool WriteBytes(const void* data, int n);
    bool WriteString(const char* text);

    int GetReadPos();
    bool SetReadPos(int pos);
    bool SetReadPos2(int offset, std::ios_base::seekdir direction);
    void SkipBytes(int n);
    int GetWritePos();
    void SetWritePos(unsigned int pos);
    void SetWritePosEnd();

    // Size of a file in bytes, 0 if it cannot be opened; *ok tells which.
    std::streamoff GetFileSize(const char* name, bool* ok);
    // The whole file plus a terminating zero as a new block, or null; *size gets its size.
    char* ReadFile(const char* name, int* size);
    // Writes n > 0 bytes to a new or truncated file.
    bool WriteFile(const char* name, const void* data, int n);
    bool FileExists(const char* name);
    // 0 missing, 1 regular file, 2 directory, -1 anything else.
    int FileType(const char* name);
    char* NewString(const char* text);

    // Name helpers; char* results are new blocks that belong to the caller.
    char* ExtractPath(const char* name);
    char* ExtractFilename(const char* name);
    std::string StripExtension(const char* name);
    char* ReplaceApp(const char* name, const char* extension);
    int GuessFileFormat(const char* name);
    bool Strcmpx(const char* a, const char* b);
    // Entries of directory ending with wildcard (one leading '*' dropped), case-insensitive.
    char** ResolveWildCard(const char* directory, const char* wildcard, int* count);
    bool ResolveWildCard(const char* directory, const char* wildcard, std::vector<std::string>* names);
    // Creates the directory (mode 0775); always true.
    bool CreateDir(const char* path);
    bool CreateDir(const std::string& path);
    // value in decimal, left-padded with '0' to width characters, into buffer (width + 1 bytes).
    char* Fill0(char* buffer, int value, int width);
    // The same into one shared buffer that the next call overwrites.
    const char* Fill0(int value, int width);
    std::string Fill0str(int value, int width);
    void DeleteStringList(char** list);

private:
    bool OpenStream(const char* name, std::ios_base::openmode mode);

    std::fstream* mStream = nullptr;
    bool mWriteOpen = false;
    bool mReadOpen = false;
};
