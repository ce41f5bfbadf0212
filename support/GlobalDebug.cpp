#include "support/GlobalDebug.h"

#include <cstdio>
#include <fstream>
#include <string>

// NOLINTBEGIN(readability-identifier-naming): the log's own historic names.
static char DebugFile0[256] = "";
static char DebugFile1[256] = "";
// NOLINTEND(readability-identifier-naming)
static EInitStage sInitStage = EINITSTAGE_NONE;

namespace
{
void copyName(char* target, const char* name)
{
    std::snprintf(target, 256, "%s", name);
}

// One entry: open for appending, write the texts and a newline, flush, close.
// A null text fails the stream at that point, so nothing after it is written.
void writeEntry(const char* fileName, const char* text1, const char* text2, bool twoTexts, int level)
{
    if (level != 0)
        return;
    std::ofstream file(fileName, std::ios::out | std::ios::app);
    if (!file)
        return;
    if (text1 == nullptr)
        return;
    file << text1;
    if (twoTexts)
    {
        if (text2 == nullptr)
            return;
        file << text2;
    }
    file << "\n";
    file.flush();
}
} // namespace

void GlobalDebugInit()
{
    copyName(DebugFile0, "debug0.txt");
    copyName(DebugFile1, "debug1.txt");
}

void GlobalDebugEmpty()
{
    std::ofstream file(DebugFile0, std::ios::out | std::ios::app);
}

void GlobalDebug(const char* text, int level)
{
    writeEntry(DebugFile0, text, nullptr, false, level);
}

void GlobalDebug(const char* text1, const char* text2, int level)
{
    writeEntry(DebugFile0, text1, text2, true, level);
}

void GlobalDebug(const std::stringstream& text, int level)
{
    if (level != 0)
        return;
    const std::string content = text.str();
    writeEntry(DebugFile0, content.c_str(), nullptr, false, level);
}

void GlobalDebug1(const char* text, int level)
{
    writeEntry(DebugFile1, text, nullptr, false, level);
}

void GlobalDebug1(const char* text1, const char* text2, int level)
{
    writeEntry(DebugFile1, text1, text2, true, level);
}

void GlobalDebug1(const std::stringstream& text, int level)
{
    if (level != 0)
        return;
    const std::string content = text.str();
    writeEntry(DebugFile1, content.c_str(), nullptr, false, level);
}

void GlobalShowError(const char* /*text*/)
{
}

void GlobalShowError(const std::stringstream& text)
{
    const std::string discarded = text.str();
    (void)discarded;
}

void GlobalShowOpenGLError(const char* /*where*/)
{
}

void GlobalSetInitStage(EInitStage stage)
{
    sInitStage = stage;
}

EInitStage GlobalGetInitStage()
{
    return sInitStage;
}
