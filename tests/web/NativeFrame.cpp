// The game's frame of one pass, drawn natively as the program draws it, for the
// comparison with the page's (frame_compare.py): starts the game in a window of
// the given size in the working directory (which holds files/), runs that many
// passes without input, and writes the last pass's frame before the swap.
//   web_native_frame WIDTH HEIGHT PASSES OUT.rgba
// OUT.rgba: WIDTH * HEIGHT RGBA pixels, rows bottom first (glReadPixels' order).
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/ProgramStart.h"
#include "game/CSdlQuorix.h"
#include "support/GlobalDebug.h"

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cout << "usage: web_native_frame WIDTH HEIGHT PASSES OUT.rgba" << std::endl;
        return 2;
    }
    const std::string size = std::string("-w") + argv[1] + "x" + argv[2];
    const int passes = std::atoi(argv[3]);
    if (!PrepareProgram())
        return 1;
    CSdlQuorix game;
    GlobalDebugInit();
    if (!game.Init())
        return 1;
    char* args[] = {argv[0], const_cast<char*>(size.c_str())};
    game.ParseArgs(2, args);
    if (!game.InitScreen())
        return 1;
    for (int i = 1; i < passes; ++i)
    {
        game.EventLoop();
        game.GameLoop();
    }
    // The last pass is drawn and read before its swap.
    game.EventLoop();
    game.Draw2DObjects();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(game.mWidth) * game.mHeight * 4);
    glReadPixels(0, 0, game.mWidth, game.mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::FILE* out = std::fopen(argv[4], "wb");
    const bool written = out != nullptr && std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    if (out != nullptr && std::fclose(out) != 0)
        return 1;
    game.FinishGame();
    return written ? 0 : 1;
}
