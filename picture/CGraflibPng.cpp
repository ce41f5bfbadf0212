#include "picture/CGraflibPng.h"

bool CGraflibPng::Read(const char*, SFileReadInfo*) { return false; }
int CGraflibPng::Write(const char*, CFileIO*) { return 0; }
bool CGraflibPng::OpenReadLine(const char*) { return false; }
void CGraflibPng::ReadLine(void*) {}
void CGraflibPng::CloseReadLine() {}
bool CGraflibPng::OpenWriteLine(const char*) { return false; }
void CGraflibPng::WriteLine(void*) {}
void CGraflibPng::CloseWriteLine() {}
