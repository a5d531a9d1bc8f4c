// Qt's own texts (the standard buttons of message boxes and dialogs, an edit field's menu, the
// command line's help and errors) in Chinese like the rest of the game, whatever the user's
// locale: the game has no other language.
#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

class CQtChineseTexts {
public:
    // Installs Qt's Chinese catalogue from dir, and under it the few texts the game shows, for a
    // system without the catalogue. Needs the application object; lives no longer than it.
    explicit CQtChineseTexts(
        const QString& dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    CQtChineseTexts(const CQtChineseTexts&) = delete;
    CQtChineseTexts& operator=(const CQtChineseTexts&) = delete;

    // Out while the game speaks another language, back with Chinese.
    void SetInstalled(bool bInstalled);

    // Whether Qt's catalogue was found.
    bool HasQtCatalogue() const { return m_bQtCatalogue; }

private:
    class CStandardTexts : public QTranslator {
    public:
        QString translate(const char* context, const char* sourceText,
                          const char* disambiguation, int n) const override;
        bool isEmpty() const override { return false; }
    };

    // Translators are asked last installed first, so Qt's catalogue goes in after ours.
    CStandardTexts m_standard;
    QTranslator m_qt;
    bool m_bQtCatalogue = false;
    bool m_bInstalled = true;
};
