/*
 * Does nothing, since files written here are already on the disk.
 */
#include "support/posix/KeepFiles.h"

void KeepWrittenFiles()
{
}
