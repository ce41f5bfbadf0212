// quorix-fakepad: a gamepad for machines without one and without a kernel that
// could make one (no uinput, no joystick device). It mounts a FUSE file
// system holding two files:
//   pad      reads as the kernel's event device of an xpad-like gamepad: its
//            ioctls (EVIOCGBIT, EVIOCGABS, EVIOCGID, EVIOCGNAME, EVIOCGKEY...)
//            and read() and poll() of struct input_event, so that SDL (1.2 and
//            2) opens it as a pad when SDL_JOYSTICK_DEVICE names it
//   control  takes lines that move the pad: "button N 0|1", "axis N VALUE",
//            "hat X Y" (tools/fakepad/CFakePad.h)
// A recording aid (tools/corpus/record_corpus.py), never part of the game.
//   quorix-fakepad [-n NAME] MOUNTPOINT
// Runs in the foreground and prints "ready" once mounted; SIGTERM or SIGINT
// unmounts and ends it.
#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "CFakePad.h"

namespace
{

enum EInode
{
    EINODE_ROOT = FUSE_ROOT_ID,
    EINODE_PAD,
    EINODE_CONTROL
};

// A blocking read that waits for the pad to move.
struct SWaitingRead
{
    fuse_req_t mRequest;
    std::size_t mSize;
    int mReader;
};

// Bounds what one write to the control file may hold.
constexpr std::size_t sControlWriteLimit = 4096;

CFakePad* sPad = nullptr;
std::map<int, fuse_pollhandle*> sPolls;
std::deque<SWaitingRead> sWaiting;

void sFillAttributes(fuse_ino_t inode, struct stat* attributes)
{
    std::memset(attributes, 0, sizeof *attributes);
    attributes->st_ino = inode;
    attributes->st_uid = getuid();
    attributes->st_gid = getgid();
    if (inode == EINODE_ROOT)
    {
        attributes->st_mode = S_IFDIR | 0755;
        attributes->st_nlink = 2;
    }
    else
    {
        attributes->st_mode = S_IFREG | (inode == EINODE_PAD ? 0666 : 0222);
        attributes->st_nlink = 1;
    }
}

// Answers the waiting reads and polls of readers that now have events.
void sWake()
{
    for (auto at = sWaiting.begin(); at != sWaiting.end();)
    {
        if (sPad->Pending(at->mReader) == 0)
        {
            ++at;
            continue;
        }
        std::vector<char> bytes(at->mSize);
        const std::size_t moved = sPad->Read(at->mReader, bytes.data(), bytes.size());
        fuse_reply_buf(at->mRequest, bytes.data(), moved);
        at = sWaiting.erase(at);
    }
    for (auto at = sPolls.begin(); at != sPolls.end();)
    {
        if (sPad->Pending(at->first) == 0)
        {
            ++at;
            continue;
        }
        fuse_lowlevel_notify_poll(at->second);
        fuse_pollhandle_destroy(at->second);
        at = sPolls.erase(at);
    }
}

void sInterrupted(fuse_req_t request, void* /*data*/)
{
    for (auto at = sWaiting.begin(); at != sWaiting.end(); ++at)
    {
        if (at->mRequest == request)
        {
            sWaiting.erase(at);
            fuse_reply_err(request, EINTR);
            return;
        }
    }
}

void sLookup(fuse_req_t request, fuse_ino_t parent, const char* name)
{
    fuse_entry_param entry{};
    if (parent != EINODE_ROOT || (std::strcmp(name, "pad") != 0 && std::strcmp(name, "control") != 0))
    {
        fuse_reply_err(request, ENOENT);
        return;
    }
    entry.ino = std::strcmp(name, "pad") == 0 ? EINODE_PAD : EINODE_CONTROL;
    entry.attr_timeout = 1;
    entry.entry_timeout = 1;
    sFillAttributes(entry.ino, &entry.attr);
    fuse_reply_entry(request, &entry);
}

void sGetAttributes(fuse_req_t request, fuse_ino_t inode, fuse_file_info* /*file*/)
{
    if (inode != EINODE_ROOT && inode != EINODE_PAD && inode != EINODE_CONTROL)
    {
        fuse_reply_err(request, ENOENT);
        return;
    }
    struct stat attributes;
    sFillAttributes(inode, &attributes);
    fuse_reply_attr(request, &attributes, 1);
}

// Truncation (an open for writing with O_TRUNC) and the like change nothing.
void sSetAttributes(fuse_req_t request, fuse_ino_t inode, struct stat* /*wanted*/, int /*which*/,
                    fuse_file_info* file)
{
    sGetAttributes(request, inode, file);
}

void sReadDirectory(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info* /*file*/)
{
    if (inode != EINODE_ROOT)
    {
        fuse_reply_err(request, ENOTDIR);
        return;
    }
    const struct
    {
        const char* mName;
        fuse_ino_t mInode;
    } entries[] = {{".", EINODE_ROOT}, {"..", EINODE_ROOT}, {"pad", EINODE_PAD}, {"control", EINODE_CONTROL}};
    std::vector<char> buffer(size);
    std::size_t used = 0;
    for (off_t i = offset; i < static_cast<off_t>(sizeof entries / sizeof entries[0]); ++i)
    {
        struct stat attributes;
        sFillAttributes(entries[i].mInode, &attributes);
        const std::size_t need = fuse_add_direntry(request, buffer.data() + used, size - used, entries[i].mName,
                                                   &attributes, i + 1);
        if (need > size - used)
            break;
        used += need;
    }
    fuse_reply_buf(request, buffer.data(), used);
}

void sOpen(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file)
{
    if (inode == EINODE_PAD)
        file->fh = static_cast<uint64_t>(sPad->OpenReader());
    else if (inode == EINODE_CONTROL)
        file->fh = 0;
    else
    {
        fuse_reply_err(request, EISDIR);
        return;
    }
    // Every read and write comes here as it is made: no page cache, no file size.
    file->direct_io = 1;
    file->nonseekable = 1;
    fuse_reply_open(request, file);
}

void sRelease(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file)
{
    if (inode == EINODE_PAD)
    {
        const int reader = static_cast<int>(file->fh);
        const auto poll = sPolls.find(reader);
        if (poll != sPolls.end())
        {
            fuse_pollhandle_destroy(poll->second);
            sPolls.erase(poll);
        }
        sPad->CloseReader(reader);
    }
    fuse_reply_err(request, 0);
}

void sRead(fuse_req_t request, fuse_ino_t inode, std::size_t size, off_t /*offset*/, fuse_file_info* file)
{
    if (inode != EINODE_PAD)
    {
        fuse_reply_buf(request, nullptr, 0);
        return;
    }
    if (size < sizeof(input_event))
    {
        fuse_reply_err(request, EINVAL); // as the kernel answers a read shorter than one event
        return;
    }
    const int reader = static_cast<int>(file->fh);
    if (sPad->Pending(reader) == 0)
    {
        if (file->flags & O_NONBLOCK)
        {
            fuse_reply_err(request, EAGAIN);
            return;
        }
        sWaiting.push_back({request, size, reader});
        fuse_req_interrupt_func(request, sInterrupted, nullptr);
        return;
    }
    std::vector<char> bytes(size);
    const std::size_t moved = sPad->Read(reader, bytes.data(), bytes.size());
    fuse_reply_buf(request, bytes.data(), moved);
}

void sWrite(fuse_req_t request, fuse_ino_t inode, const char* data, std::size_t size, off_t /*offset*/,
            fuse_file_info* /*file*/)
{
    if (inode != EINODE_CONTROL || size > sControlWriteLimit)
    {
        fuse_reply_err(request, inode != EINODE_CONTROL ? EINVAL : EFBIG);
        return;
    }
    std::string why;
    const bool good = sPad->ApplyText(std::string(data, size), &why);
    sWake();
    if (!good)
    {
        std::fprintf(stderr, "quorix-fakepad: control: %s\n", why.c_str());
        fuse_reply_err(request, EINVAL);
        return;
    }
    fuse_reply_write(request, size);
}

void sPoll(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file, fuse_pollhandle* handle)
{
    if (inode != EINODE_PAD)
    {
        if (handle)
            fuse_pollhandle_destroy(handle);
        fuse_reply_poll(request, POLLIN | POLLOUT);
        return;
    }
    const int reader = static_cast<int>(file->fh);
    if (handle)
    {
        const auto old = sPolls.find(reader);
        if (old != sPolls.end())
            fuse_pollhandle_destroy(old->second);
        sPolls[reader] = handle;
    }
    fuse_reply_poll(request, sPad->Pending(reader) ? (POLLIN | POLLRDNORM) : 0);
}

void sIoctl(fuse_req_t request, fuse_ino_t inode, unsigned int command, void* /*argument*/, fuse_file_info* /*file*/,
            unsigned flags, const void* in, std::size_t inSize, std::size_t outSize)
{
    if (inode != EINODE_PAD || (flags & FUSE_IOCTL_COMPAT))
    {
        fuse_reply_err(request, ENOTTY);
        return;
    }
    std::vector<char> out;
    const int result = sPad->Ioctl(command, in, inSize, &out, outSize);
    if (result < 0)
        fuse_reply_err(request, -result);
    else
        fuse_reply_ioctl(request, result, out.data(), out.size());
}

int sUsage()
{
    std::fprintf(stderr, "usage: quorix-fakepad [-n NAME] MOUNTPOINT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = "QUORIX fake pad";
    int at = 1;
    if (at + 1 < argc && std::strcmp(argv[at], "-n") == 0)
    {
        name = argv[at + 1];
        at += 2;
    }
    if (at + 1 != argc || name.empty() || name.size() > 120)
        return sUsage();
    const char* mountPoint = argv[at];

    CFakePad pad(name);
    sPad = &pad;
    fuse_lowlevel_ops operations{};
    operations.lookup = sLookup;
    operations.getattr = sGetAttributes;
    operations.setattr = sSetAttributes;
    operations.readdir = sReadDirectory;
    operations.open = sOpen;
    operations.release = sRelease;
    operations.read = sRead;
    operations.write = sWrite;
    operations.poll = sPoll;
    operations.ioctl = sIoctl;

    char program[] = "quorix-fakepad";
    char* fuseArgv[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, fuseArgv);
    fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
    if (!session)
        return 1;
    int status = 1;
    if (fuse_set_signal_handlers(session) == 0)
    {
        if (fuse_session_mount(session, mountPoint) == 0)
        {
            std::printf("ready\n");
            std::fflush(stdout);
            status = fuse_session_loop(session) == 0 ? 0 : 1;
            fuse_session_unmount(session);
        }
        fuse_remove_signal_handlers(session);
    }
    fuse_session_destroy(session);
    return status;
}
