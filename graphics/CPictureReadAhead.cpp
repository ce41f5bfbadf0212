#include "graphics/CPictureReadAhead.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <thread>

#include "app/ProgramStart.h"
#include "picture/CGraflib.h"
#include "support/CFileIO.h"

namespace
{

struct SAhead
{
    std::vector<std::string> mPaths;
    std::map<std::string, CPictureReadAhead::SRead> mReads;
    std::thread mThread;

    // Waits for the thread and frees what nobody took.
    void Finish()
    {
        if (mThread.joinable())
            mThread.join();
        for (auto& entry : mReads)
        {
            if (entry.second.mPicture != nullptr)
                entry.second.mPicture->FreeBlocks();
            delete entry.second.mPicture;
        }
        mReads.clear();
        mPaths.clear();
    }

    // The process may end (exit) while the thread reads.
    ~SAhead() { Finish(); }
};

SAhead& sTheAhead()
{
    static SAhead sAhead;
    return sAhead;
}

} // namespace

void CPictureReadAhead::Start(const std::vector<std::string>& paths)
{
    SAhead& ahead = sTheAhead();
    ahead.Finish();
    if (!ProgramCanRunThreads())
        return;
    ahead.mPaths = paths;
    // The thread writes mReads alone until Take joins it. Without a thread
    // (the system has none to give) the loader reads each file itself.
    try
    {
        ahead.mThread = std::thread([&ahead] {
            for (const std::string& path : ahead.mPaths)
                ahead.mReads[path] = Read(path);
        });
    }
    catch (const std::system_error&)
    {
        ahead.mPaths.clear();
    }
}

bool CPictureReadAhead::Take(const std::string& path, SRead* read)
{
    SAhead& ahead = sTheAhead();
    if (std::find(ahead.mPaths.begin(), ahead.mPaths.end(), path) == ahead.mPaths.end())
        return false;
    if (ahead.mThread.joinable())
        ahead.mThread.join();
    const auto found = ahead.mReads.find(path);
    if (found == ahead.mReads.end())
        return false;
    *read = found->second;
    ahead.mReads.erase(found);
    return true;
}

CPictureReadAhead::SRead CPictureReadAhead::Read(const std::string& path)
{
    SRead read;
    CFileIO names;
    read.mType = names.GuessFileFormat(path.c_str());
    read.mPicture = CGraflib::NewShownReader(read.mType);
    if (read.mPicture == nullptr)
        return read;
    // The PNG reader's exception counts as failure; the picture's GetReadError says why.
    try
    {
        read.mRead = read.mPicture->Read(path.c_str(), nullptr);
    }
    catch (const CGraflibException&)
    {
        read.mRead = false;
    }
    read.mRead = read.mRead && read.mPicture->mData != nullptr && read.mPicture->mWidth > 0 &&
                 read.mPicture->mHeight > 0;
    return read;
}
