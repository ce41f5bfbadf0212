#include "picture/CGraflib.h"

void CGraflib::ShowInfo() {}
void CGraflib::ShowError(CGraflibException) {}
void CGraflib::Yflip() {}
void CGraflib::SwapRedBlue() {}
void CGraflib::SwapWords() {}
void CGraflib::SwapWords(void*, int) {}
void CGraflib::ShiftWordsSigned() {}
void CGraflib::ShiftWordsUnsigned() {}
void CGraflib::SplitBitplanes(char**, char**, char**) {}
void CGraflib::JoinBitplanes(char*, char*, char*) {}
bool CGraflib::InterleaveAlpha(CGraflib*) { return false; }
void CGraflib::Rotate90() {}
void CGraflib::DownScaleLine2(void*, void*, int, int, int) {}
void CGraflib::DownScaleLine2(void*, void*, int) {}
void CGraflib::DownScaleLine4(void*, void*, int, int, int) {}
void CGraflib::DownScaleLine4(void*, void*, int) {}
bool CGraflib::CopyScaled2(CGraflib*, const char*, const char*) { return false; }
unsigned char* CGraflib::DownScaleFix2(int, int) { return nullptr; }
