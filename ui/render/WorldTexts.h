// The world's texts keep their Chinese, which the rules and their tests read; they are put into
// the player's language where they are drawn.
#pragma once

#include <string>

// Whether the world's texts are drawn translated (English) or as they are (Chinese).
void SetWorldTextsTranslated(bool bTranslated);
bool WorldTextsTranslated();

// The text to draw for a text of the world: its translation (context CWorldTexts), or with its
// first number taken as %1 where only that form has one; the text itself otherwise.
const std::string& WorldText(const std::string& text);
