// A program that crashes the way a faulty test program would: a write through
// a null pointer, after saying it started.
#include <cstdio>

int main()
{
    std::puts("crash probe: started");
    std::fflush(stdout);
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    std::puts("crash probe: still running");
    return 0;
}
