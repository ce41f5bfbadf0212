#pragma once

#include "app/CSdlApp.h"

// The game object. For now a thin frame that clears the screen every frame.
class CSdlQuorix : public CSdlApp
{
public:
    void GameLoop() override;
};
