#pragma once

#include <cstddef>

// Bytes the program holds through operator new at this moment: everything the
// game allocates itself (units, list nodes, shapes, vertex lists, texts), but
// nothing the C libraries beneath it allocate with malloc (the GL driver, X11,
// SDL), whose holdings follow the scene on screen rather than the game's state.
// Linking CountedNew.cpp replaces the program's operator new and delete.
std::size_t CountedNewBytes();
