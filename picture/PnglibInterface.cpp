#include "picture/PnglibInterface.h"

void (*PngStatusFunction)(int) = nullptr; // NOLINT(readability-identifier-naming): the adapter's public name

void read_png(FILE* file, int, SPngReadState*) { std::fclose(file); }
void finish_read(SPngReadState*) {}
int write_png(const char*, int, int, void*) { return 0; }
int write_pngGrayscale(const char*, int, int, void*, int) { return 0; }
int write_pngRgba(const char*, int, int, void*) { return 0; }
