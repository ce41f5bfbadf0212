#include "sound/CSampleReadAhead.h"

#include <memory>
#include <system_error>
#include <thread>

#include "sound/CSdlWavSound.h"

namespace
{

struct SRead
{
    std::string mPath;
    std::unique_ptr<CSdlWavSound> mSample; // null once taken
    bool mRead = false;
};

struct SAhead
{
    std::vector<SRead> mReads;
    std::thread mThread;

    void Wait()
    {
        if (mThread.joinable())
            mThread.join();
    }

    // Waits for the thread and frees what nobody took.
    void Finish()
    {
        Wait();
        mReads.clear();
    }

    // The process may end (exit) while the thread reads: it is waited for
    // before the libraries go, so SDL is still there for it.
    ~SAhead() { Finish(); }
};

SAhead& sTheAhead()
{
    static SAhead sAhead;
    return sAhead;
}

} // namespace

void CSampleReadAhead::Start(const std::vector<std::string>& paths)
{
    SAhead& ahead = sTheAhead();
    ahead.Finish();
    for (const std::string& path : paths)
        ahead.mReads.push_back({path, std::make_unique<CSdlWavSound>(), false});
    if (ahead.mReads.empty())
        return;
    // The thread writes mReads alone until Take waits for it. Without a thread
    // (the system has none to give) the mixer reads each file itself.
    // NOTE: classic SDL 1.2 keeps one error text for all threads it did not
    // make; a file failing here may overwrite it while the window opens. Only
    // a failing file sets it, and that one is read again by the mixer.
    try
    {
        ahead.mThread = std::thread([&ahead] {
            for (SRead& read : ahead.mReads)
                read.mRead = read.mSample->ReadWav(read.mPath.c_str());
        });
    }
    catch (const std::system_error&)
    {
        ahead.mReads.clear();
    }
}

bool CSampleReadAhead::Take(const std::string& path, CSdlWavSound* sample)
{
    SAhead& ahead = sTheAhead();
    for (SRead& read : ahead.mReads)
    {
        if (read.mPath != path || read.mSample == nullptr)
            continue;
        ahead.Wait();
        const bool ok = read.mRead;
        if (ok)
            sample->Swap(*read.mSample);
        read.mSample.reset();
        return ok;
    }
    return false;
}
