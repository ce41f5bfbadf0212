#pragma once

// Readies the process before SDL starts, as its platform needs it: where the
// game's texts go, the working folder its data is read from, and the player's
// folder its files are written to (support/PlayerFolder.h). On Linux the
// launcher has done all of that: only the player's folder is chosen (the
// working directory). On Windows the texts go to the standard output the
// program inherited or the console it was started from (UTF-8), the working
// folder becomes the program's own, the process is made DPI-aware, and
// %APPDATA%\QUORIX is made. false, after printing the reason, when the game
// cannot run.
bool PrepareProgram();
