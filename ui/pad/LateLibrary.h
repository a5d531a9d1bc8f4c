// Libraries that the first frame does not need, opened after it rather than at exec: every
// library the executable links is loaded, relocated and bound before main() runs, the pad's and
// the sound's with their dozens of dependencies among them.
#pragma once

// Opens the library by its soname; false if this system cannot load it. Its functions are then
// found in the process's global scope, so that a library preloaded in front of it still stands
// in for them as it would for a linked one. The library stays loaded for the process's life.
bool OpenLateLibrary(const char* szSoname);

// The function of that name in the global scope, or null.
void* LateFunction(const char* szName);

// For a table of pointers declared as decltype(&::name) name: fills one and goes on only while
// each is found. Used as  OpenLateLibrary(soname) CALLS(BRINEFALL_LATE_FIND)  in a member of
// the table, where CALLS lists the names as X(name).
#define BRINEFALL_LATE_FIND(name) \
    && (name = reinterpret_cast<decltype(name)>(LateFunction(#name))) != nullptr
#define BRINEFALL_LATE_POINTER(name) decltype(&::name) name = nullptr;
