// The game's language: Chinese, its own, or English from the translation built into it. A
// switch takes effect at once: every window is told and redraws its texts.
#pragma once

#include "app/Settings.h"

#include <QTranslator>

class CQtChineseTexts;

class CLanguage {
public:
    explicit CLanguage(CQtChineseTexts& qtTexts) : m_qtTexts(qtTexts) {}
    ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    void Apply(CSettings::ELanguage language);
    CSettings::ELanguage Current() const { return m_current; }

private:
    CQtChineseTexts& m_qtTexts;
    QTranslator m_english;
    CSettings::ELanguage m_current = CSettings::ELanguage::Chinese;
};
