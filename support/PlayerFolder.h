#pragma once

#include <string>

// The player's own folder: where the files the game writes for its player go
// (the high score, the trace log). Empty means the working directory, which is
// where they go until the program chooses another.

// Makes the platform's usual folder for the player's files and chooses it. On
// Linux that is the working directory (the launcher has entered the player's
// folder); on Windows %APPDATA%\QUORIX, made if it is missing. false, with the
// reason in *why, when it cannot be had.
bool MakeDefaultPlayerFolder(std::string* why);

// Chooses the folder (UTF-8 name, empty for the working directory) for later files.
void SetPlayerFolder(const std::string& folder);
const std::string& GetPlayerFolder();

// The UTF-8 name under which the player's file called name is written and read.
std::string PlayerFile(const std::string& name);
