# The game's maths (support/CExactMath) gives the same bits everywhere only when
# every double operation rounds once, as IEEE says: no contraction of a*b+c into
# a fused multiply-add (which g++ does under -mfma even in strict C++ modes), no
# fast-math reassociation, and on 32- or 64-bit x86 SSE2 arithmetic, never the
# x87's extended precision. Added after the toolchain's and the user's flags
# (CMAKE_CXX_FLAGS, dpkg-buildflags' CXXFLAGS), so these win in every flavour:
# plain, sanitizers, fuzz, the Debian package, Windows and the web.
# scripts/check-maths-flags.sh checks every compile command of a build.
set(QUORIX_MATHS_FLAGS -ffp-contract=off -fno-fast-math)
if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  list(APPEND QUORIX_MATHS_FLAGS -msse2 -mfpmath=sse)
endif()
add_compile_options(${QUORIX_MATHS_FLAGS})
