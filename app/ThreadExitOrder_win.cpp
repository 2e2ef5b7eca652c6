// Linked into every Windows executable of the project (cmake/Quillmark.cmake).
//
// mingw-w64's GCC has no native thread-local storage: `thread_local`
// variables live in blocks that libgcc's emulated TLS allocates per thread
// and frees in a thread-exit clean-up of its own (a winpthreads key
// destructor). The destructors of `thread_local` objects run in another
// such clean-up, registered by libstdc++ the first time a thread registers
// one (__cxa_thread_atexit). winpthreads runs the clean-ups of an ending
// thread in the order their keys were made. Normally the TLS key is made
// first (by the first `thread_local` access, long before any destructor is
// registered), so an ending thread frees its TLS blocks and then runs the
// `thread_local` destructors, which read the freed blocks (GCC bug 80816).
// Qt 6.4 has such destructors in Qt6Core (its regular-expression JIT stack
// among them): every thread that used one and ends (the database's worker
// thread when the station closes) reads freed memory, which crashed the
// program now and then and faults every time under a heap that checks
// freed blocks.
//
// Registering one do-nothing destructor before anything else touches a
// `thread_local` makes libstdc++'s key first: from then on each ending
// thread runs its destructors while its TLS blocks still exist. It must run
// before every other static initializer of the program, hence the priority.
//
// A toolchain with native TLS (mingw-w64 with GCC 13's native TLS on
// Windows, or LLVM/MSVC) keeps thread_local storage in the thread's own TLS
// block, which the loader frees after every destructor has run; there this
// file does nothing harmful and could go.
#include <cstdio>

extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dsoHandle);
extern "C" void* __dso_handle;

namespace {

void doNothing(void*)
{
}

[[gnu::constructor(101)]] void registerThreadExitFirst()
{
    if (__cxa_thread_atexit(&doNothing, nullptr, &__dso_handle) != 0)
        std::fputs("quillmark: thread-exit order could not be fixed\n", stderr);
}

} // namespace
