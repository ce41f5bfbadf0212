// Replaces every plain operator new and delete of the program (the executable's
// definitions take precedence over those of the shared libraries) with one that
// counts the block and hands on to the operator it replaces, found with
// dlsym(RTLD_NEXT): the C++ library's, or the address sanitizer's, whose checks
// so stay in force. One operator may call another of the family (the C++
// library's array new calls plain new); only the outermost call counts.
#include "tests/game/CountedNew.h"

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> sHeldBytes{0};
thread_local int sDepth = 0;

// Marks the calls of one operator; Outermost() tells whether this is the first.
class CCallDepth
{
public:
    CCallDepth() { ++sDepth; }
    ~CCallDepth() { --sDepth; }
    CCallDepth(const CCallDepth&) = delete;
    CCallDepth& operator=(const CCallDepth&) = delete;
    bool Outermost() const { return sDepth == 1; }
};

template <typename TFunction>
TFunction sNext(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr)
        std::abort();
    return reinterpret_cast<TFunction>(symbol);
}

void* sCount(const CCallDepth& depth, void* block)
{
    if (block != nullptr && depth.Outermost())
        sHeldBytes += malloc_usable_size(block);
    return block;
}

void sUncount(const CCallDepth& depth, void* block)
{
    if (block != nullptr && depth.Outermost())
        sHeldBytes -= malloc_usable_size(block);
}

using TNew = void* (*)(std::size_t);
using TNewNoThrow = void* (*)(std::size_t, const std::nothrow_t&);
using TDelete = void (*)(void*);
using TDeleteSized = void (*)(void*, std::size_t);
using TDeleteNoThrow = void (*)(void*, const std::nothrow_t&);
} // namespace

std::size_t CountedNewBytes()
{
    return sHeldBytes.load();
}

void* operator new(std::size_t size)
{
    static const TNew sNextNew = sNext<TNew>("_Znwm");
    CCallDepth depth;
    return sCount(depth, sNextNew(size));
}

void* operator new[](std::size_t size)
{
    static const TNew sNextNew = sNext<TNew>("_Znam");
    CCallDepth depth;
    return sCount(depth, sNextNew(size));
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    static const TNewNoThrow sNextNew = sNext<TNewNoThrow>("_ZnwmRKSt9nothrow_t");
    CCallDepth depth;
    return sCount(depth, sNextNew(size, tag));
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    static const TNewNoThrow sNextNew = sNext<TNewNoThrow>("_ZnamRKSt9nothrow_t");
    CCallDepth depth;
    return sCount(depth, sNextNew(size, tag));
}

void operator delete(void* block) noexcept
{
    static const TDelete sNextDelete = sNext<TDelete>("_ZdlPv");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block);
}

void operator delete[](void* block) noexcept
{
    static const TDelete sNextDelete = sNext<TDelete>("_ZdaPv");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block);
}

void operator delete(void* block, std::size_t size) noexcept
{
    static const TDeleteSized sNextDelete = sNext<TDeleteSized>("_ZdlPvm");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block, size);
}

void operator delete[](void* block, std::size_t size) noexcept
{
    static const TDeleteSized sNextDelete = sNext<TDeleteSized>("_ZdaPvm");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block, size);
}

void operator delete(void* block, const std::nothrow_t& tag) noexcept
{
    static const TDeleteNoThrow sNextDelete = sNext<TDeleteNoThrow>("_ZdlPvRKSt9nothrow_t");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block, tag);
}

void operator delete[](void* block, const std::nothrow_t& tag) noexcept
{
    static const TDeleteNoThrow sNextDelete = sNext<TDeleteNoThrow>("_ZdaPvRKSt9nothrow_t");
    CCallDepth depth;
    sUncount(depth, block);
    sNextDelete(block, tag);
}
