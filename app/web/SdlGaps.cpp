// Parts of SDL 1.2 the browser's SDL (JavaScript) gets wrong for the frame, as
// C definitions: linked with the program they take the place of the JavaScript ones.
#include <SDL.h>
#include <emscripten.h>

extern "C" {

// The browser's version does nothing, so pads started apart would send no
// events: the subsystem's flag is what its event loop asks for.
int SDL_InitSubSystem(Uint32 flags)
{
    EM_ASM({ SDL.initFlags |= $0; }, flags);
    return 0;
}

// The browser lists empty pad slots too: the pads are the slots up to the last
// one that holds a pad, so a pad keeps its slot's number.
int SDL_NumJoysticks(void)
{
    return EM_ASM_INT({
        var pads = SDL.getGamepads();
        var count = 0;
        for (var i = 0; i < pads.length; i++)
            if (pads[i]) count = i + 1;
        return count;
    });
}

} // extern "C"
