#include "ui/pad/LateLibrary.h"

#include <dlfcn.h>

bool OpenLateLibrary(const char* szSoname)
{
    // Global, so that the functions are found by name below; never closed, as a linked library
    // would not be either.
    return dlopen(szSoname, RTLD_NOW | RTLD_GLOBAL) != nullptr;
}

void* LateFunction(const char* szName)
{
    return dlsym(RTLD_DEFAULT, szName);
}
