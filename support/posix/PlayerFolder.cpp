#include "support/PlayerFolder.h"

bool MakeDefaultPlayerFolder(std::string* /*why*/)
{
    // The launcher starts the game in the player's own folder: nothing to make.
    SetPlayerFolder(std::string());
    return true;
}
