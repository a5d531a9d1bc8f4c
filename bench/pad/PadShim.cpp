// Preloaded into the game for measuring it with a pad attached: the first start of SDL's
// joystick layer also attaches one virtual controller, which then stays plugged in, idle.
//
//   LD_PRELOAD=build/bench/pad/libbrinefall_pad_shim.so build/app/brinefall
#include "tools/pad/VirtualPad.h"

#include <SDL.h>

#include <dlfcn.h>

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    using Init = int (*)(Uint32);
    static const Init real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    static bool attached = false;
    const int result = real(flags);
    if (result == 0 && (flags & (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER)) && !attached) {
        attached = true;
        AttachVirtualPad("measuring pad");
    }
    return result;
}
