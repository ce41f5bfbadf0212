#include "support/GlobalDebug.h"

#include <fstream>
#include <string>

#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"

static std::string sDebugFile0;
static std::string sDebugFile1;
static EInitStage sInitStage = EINITSTAGE_NONE;

namespace
{

// One entry: open for appending, write the texts and a newline, flush, close.
// A null text fails the stream at that point, so nothing after it is written.
void writeEntry(const std::string& fileName, const char* text1, const char* text2, bool twoTexts, int level)
{
    if (level != 0)
        return;
    // Binary, so every platform writes the same bytes: one line feed per entry.
    std::ofstream file(Utf8Path(fileName), std::ios::out | std::ios::app | std::ios::binary);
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
    sDebugFile0 = PlayerFile("debug0.txt");
    sDebugFile1 = PlayerFile("debug1.txt");
}

void GlobalDebugEmpty()
{
    std::ofstream file(Utf8Path(sDebugFile0), std::ios::out | std::ios::app | std::ios::binary);
}

void GlobalDebug(const char* text, int level)
{
    writeEntry(sDebugFile0, text, nullptr, false, level);
}

void GlobalDebug(const char* text1, const char* text2, int level)
{
    writeEntry(sDebugFile0, text1, text2, true, level);
}

void GlobalDebug(const std::stringstream& text, int level)
{
    if (level != 0)
        return;
    const std::string content = text.str();
    writeEntry(sDebugFile0, content.c_str(), nullptr, false, level);
}

void GlobalDebug1(const char* text, int level)
{
    writeEntry(sDebugFile1, text, nullptr, false, level);
}

void GlobalDebug1(const char* text1, const char* text2, int level)
{
    writeEntry(sDebugFile1, text1, text2, true, level);
}

void GlobalDebug1(const std::stringstream& text, int level)
{
    if (level != 0)
        return;
    const std::string content = text.str();
    writeEntry(sDebugFile1, content.c_str(), nullptr, false, level);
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
