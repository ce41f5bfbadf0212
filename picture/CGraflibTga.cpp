#include "picture/CGraflibTga.h"

bool CGraflibTga::Read(const char*, SFileReadInfo*) { return false; }
int CGraflibTga::Write(const char*, CFileIO*) { return 0; }
bool CGraflibTga::OpenReadLine(const char*) { return false; }
void CGraflibTga::ReadLine(void*) {}
void CGraflibTga::CloseReadLine() {}
bool CGraflibTga::OpenWriteLine(const char*) { return false; }
void CGraflibTga::WriteLine(void*) {}
void CGraflibTga::CloseWriteLine() {}
