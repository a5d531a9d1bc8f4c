// The rules' number: it changes whenever a rule of play or a draw of the generator changes, so
// that a recorded game is only ever re-run by the rules it was played by.
#pragma once

enum { kRulesVersion = 1 };
