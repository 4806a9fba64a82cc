// The counting replacements behind RealtimeWatch.h: the C allocator, operator new/delete and
// pthread_mutex_lock of the whole program, forwarded to glibc's own implementation. Allocation is
// caught at operator new/delete and at the C allocator (JUCE's HeapBlock uses malloc directly).

#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    // AddressSanitizer's own allocator (weak: absent from other builds). Its free is reached by
    // name: with the runtime linked into the program (clang), the next "free" after the program
    // is glibc's.
    int __sanitizer_get_ownership (const volatile void*) __attribute__ ((weak));
    void __interceptor_free (void*) __attribute__ ((weak));
}

namespace
{
    thread_local bool watching = false;
}

namespace realtimewatch
{
    std::atomic<long> allocations { 0 };
    std::atomic<long> frees { 0 };
    std::atomic<long> locks { 0 };

    Watch::Watch() noexcept
    {
        allocations = 0;
        frees = 0;
        locks = 0;
        watching = true;
    }

    Watch::~Watch() { watching = false; }
}

namespace
{
    using realtimewatch::allocations;
    using realtimewatch::frees;
    using realtimewatch::locks;

    void noteAllocation() noexcept
    {
        if (watching)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void noteFree (void* p) noexcept
    {
        if (watching && p != nullptr)
            frees.fetch_add (1, std::memory_order_relaxed);
    }
}

//==============================================================================
// The C allocator, forwarded to glibc's own implementation.
extern "C"
{
    void* malloc (size_t size)                  { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)    { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size)        { noteAllocation(); return __libc_realloc (p, size); }
    void free (void* p)
    {
        noteFree (p);

        // Under AddressSanitizer the libraries' own strdup and the like allocate from the
        // sanitizer (Xlib opening a display does): such a block goes back to it.
        if (p != nullptr && __sanitizer_get_ownership != nullptr && __sanitizer_get_ownership (p) != 0)
        {
            using Free = void (*) (void*);
            static const auto sanitizerFree = __interceptor_free != nullptr ? &__interceptor_free
                                                                            : (Free) dlsym (RTLD_NEXT, "free");
            sanitizerFree (p);
            return;
        }

        __libc_free (p);
    }
    void* memalign (size_t alignment, size_t size)      { noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const auto real = (Lock) dlsym (RTLD_NEXT, "pthread_mutex_lock");

        if (watching)
            locks.fetch_add (1, std::memory_order_relaxed);

        return real (mutex);
    }
}

// C++ allocation, counted on its own so that a change of the standard library's forwarding
// cannot hide it.
void* operator new (std::size_t size)
{
    noteAllocation();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)                           { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

void operator delete (void* p) noexcept                           { noteFree (p); __libc_free (p); }
void operator delete[] (void* p) noexcept                         { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept              { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept            { operator delete (p); }
void operator delete (void* p, std::align_val_t) noexcept         { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept       { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }

