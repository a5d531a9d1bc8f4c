// The window scale the player chose, remembered in the profile in a group of its own, next to
// and apart from the honor roll's section.
#pragma once

#include <QString>

// 1 where nothing usable is stored.
int LoadWindowScale();
// False when the profile could not be written.
bool SaveWindowScale(int n);
// The profile's file: ~/.config/Quillmoss/brinefall.conf.
QString WindowScaleProfile();
