/*
 * Switches the texts between the Chinese of the source and the built-in English translator,
 * keeping Qt's own Chinese texts and the world's texts in step with it.
 */
#include "app/Language.h"

#include "dialogs/QtChineseTexts.h"
#include "ui/render/WorldTexts.h"

#include <QCoreApplication>
#include <QString>

CLanguage::~CLanguage()
{
    QCoreApplication::removeTranslator(&m_english);
    SetWorldTextsTranslated(false);
}

void CLanguage::Apply(CSettings::ELanguage language)
{
    if (language == m_current) {
        return;
    }
    const bool english = language == CSettings::ELanguage::English;
    // Built in, so it is always there; a build without it stays Chinese.
    if (english && (!m_english.isEmpty() || m_english.load(QStringLiteral(":/i18n/brinefall_en.qm")))) {
        m_qtTexts.SetInstalled(false);
        QCoreApplication::installTranslator(&m_english);
        SetWorldTextsTranslated(true);
        // Set only once the translation has loaded, so a failed load is tried again at the next
        // call.
        m_current = language;
    } else if (!english) {
        QCoreApplication::removeTranslator(&m_english);
        m_qtTexts.SetInstalled(true);
        SetWorldTextsTranslated(false);
        m_current = language;
    }
}
