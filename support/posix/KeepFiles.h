#pragma once

// Makes the files written so far outlast the program where the platform keeps
// them elsewhere than in its file system (the browser's storage); called after
// every completed replacement of a file's content. Nothing to do on a disk.
void KeepWrittenFiles();
