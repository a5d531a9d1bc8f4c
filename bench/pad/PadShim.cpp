// Preloaded into the game for measuring it with a pad attached: the first start of SDL's
// joystick layer also attaches one virtual controller, which then stays plugged in, idle.
//
//   LD_PRELOAD=build/bench/pad/libbrinefall_pad_shim.so build/app/brinefall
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
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "measuring pad";
        SDL_JoystickAttachVirtualEx(&desc);
    }
    return result;
}
