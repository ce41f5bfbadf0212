#pragma once

#include <sstream>

// The trace log: one line per entry, appended to "debug0.txt" (GlobalDebug) or
// "debug1.txt" (GlobalDebug1) in the player's folder (support/PlayerFolder.h: the
// working directory unless the program chose another). Only level 0 reaches a
// file; the game itself logs at levels 2 and 10, so normally nothing is written.

// How far start-up has come; stored for whoever wants to know, read by nobody yet.
enum EInitStage
{
    EINITSTAGE_NONE = 0,
    EINITSTAGE_SDL = 1,
    EINITSTAGE_SCREEN = 2,
    EINITSTAGE_GAME = 3,
    EINITSTAGE_RUNNING = 4
};

// Sets the two log file names in the player's folder as chosen now; creates no file.
void GlobalDebugInit();
// Creates debug0.txt if it is missing; keeps its content.
void GlobalDebugEmpty();

// Appends text and a newline to debug0.txt when level is 0.
void GlobalDebug(const char* text, int level);
// Appends text1, text2 and a newline to debug0.txt when level is 0.
void GlobalDebug(const char* text1, const char* text2, int level);
// Appends the stream's whole text and a newline to debug0.txt when level is 0.
void GlobalDebug(const std::stringstream& text, int level);

// As GlobalDebug, into debug1.txt.
void GlobalDebug1(const char* text, int level);
void GlobalDebug1(const char* text1, const char* text2, int level);
void GlobalDebug1(const std::stringstream& text, int level);

// Error display hooks: accept a message and show nothing on this platform.
void GlobalShowError(const char* text);
void GlobalShowError(const std::stringstream& text);
void GlobalShowOpenGLError(const char* where);

void GlobalSetInitStage(EInitStage stage);
EInitStage GlobalGetInitStage();
