#pragma once

#include <cstdint>
#include <string>

#include "support/PlayerFolder.h"
#include "tests/game/GameFixture.h"
#include "tests/server/RecordGame.h"

// Games recorded as the program records them, through its input handlers and
// without a screen, each variant another game: the replays players send.
class CGameRecorder
{
public:
    CGameRecorder() { SetPlayerFolder(mDir.mPath.string()); }
    ~CGameRecorder() { SetPlayerFolder(""); }
    CGameRecorder(const CGameRecorder&) = delete;
    CGameRecorder& operator=(const CGameRecorder&) = delete;

    // A one-player game started at frame 30 and left with Escape at frame
    // escapeAt, turning, thrusting and shooting on the way (variant shifts the moves).
    // token, when given, is the live token the page would hand the game.
    SReplay Game(std::uint32_t escapeAt, int variant = 0, const std::string& token = "")
    {
        const std::string bytes = RecordGame(mDir.mPath, escapeAt, [&](CSdlQuorix& game, std::uint32_t frame) {
            if (frame == 0 && !token.empty())
            {
                EXPECT_TRUE(game.SetLiveToken(token.c_str()));
            }
            const std::uint32_t f = frame + static_cast<std::uint32_t>(variant);
            if (frame == 30 || frame == 33)
                game.DeliverKey(SDLK_1, frame == 30);
            else if (frame > 40 && frame < escapeAt && f % 20 == 0)
                game.DeliverKey(SDLK_LEFT, f % 80 == 0);
            else if (frame > 40 && frame < escapeAt && f % 20 == 5)
                game.DeliverKey(SDLK_DELETE, true);
            else if (frame > 40 && frame < escapeAt && f % 20 == 9)
                game.DeliverKey(SDLK_DELETE, false);
            else if (frame > 40 && frame < escapeAt && f % 20 == 13)
                game.DeliverMouseRel(static_cast<int>(f % 37) - 18, 3);
            else if (frame == escapeAt)
                game.DeliverKey(SDLK_ESCAPE, true); // the game ends here: nothing is recorded after it
        });
        EXPECT_FALSE(bytes.empty()) << "one game, one replay";
        SReplay written;
        std::string why;
        EXPECT_TRUE(SReplay::Decode(bytes, &written, &why)) << why;
        return written;
    }

    std::string Bytes(std::uint32_t escapeAt, int variant = 0) { return Game(escapeAt, variant).Encode(); }

private:
    CGameDir mDir;
};
