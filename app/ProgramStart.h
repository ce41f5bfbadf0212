#pragma once

class CSdlApp;

// Readies the process before SDL starts, as its platform needs it: where the
// game's texts go, the working folder its data is read from, and the player's
// folder its files are written to (support/PlayerFolder.h). On Linux the
// launcher has done all of that: only the player's folder is chosen (the
// working directory). On Windows the texts go to the standard output the
// program inherited or the console it was started from (UTF-8), the working
// folder becomes the program's own, the process is made DPI-aware, and
// %APPDATA%\QUORIX is made. In the browser the page has loaded the player's
// folder from the browser's storage. false, after printing the reason, when
// the game cannot run.
bool PrepareProgram();

// Starts loading the graphics driver the window's GL context will take, on a
// thread of its own, so that it loads while SDL starts rather than when the
// window opens (on Linux: Mesa's driver library, where the GL libraries have it
// beside them; on Windows and in the browser the window loads what it needs).
// Changes nothing the program shows or prints; nothing when it cannot be found.
void LoadGraphicsDriverAhead();

// Waits until the driver LoadGraphicsDriverAhead started loading has loaded;
// nothing when none is loading. Called before the program ends ahead of its
// window (-version, -help, a failed start): the end of the process runs the
// destructors the driver's libraries registered, and those must not run while
// the libraries' constructors still run on the loading thread (it hung there).
// Once the window's GL context is made the driver has loaded anyway.
void FinishGraphicsDriverAhead();

// Runs the game's passes for the rest of the program's life: natively one
// paced pass after another; in the browser one pass per display frame that
// completes 20 ms, driven by the browser (this call never returns either way).
[[noreturn]] void RunMainLoop(CSdlApp& app);

// Whether the program may run work on a thread of its own beside the main
// one (natively yes; a page without shared memory cannot).
bool ProgramCanRunThreads();

// Whether the program may end itself (Escape on the title, the window closed);
// a page cannot close itself.
bool ProgramCanQuit();
