// CExactMath built for WebAssembly and run on node (tests/web/exact_math_node.sh):
// prints the digests of tests/support/ExactMathSamples.h as exactcheck digest does.
#include <cinttypes>
#include <cstdio>

#include "tests/support/ExactMathSamples.h"

int main()
{
    const SExactMathDigests d = ExactMathDigests();
    std::printf("sin digest 0x%016" PRIx64 "\ncos digest 0x%016" PRIx64 "\natan2 digest 0x%016" PRIx64
                "\npow digest 0x%016" PRIx64 "\n",
                d.mSin, d.mCos, d.mAtan2, d.mPow);
    return 0;
}
