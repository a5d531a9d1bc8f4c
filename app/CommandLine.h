// The game's command line. It is read before any window system is asked for, so that --help,
// --version and a mistyped option are answered from a text console too.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What a run of the game was asked for.
struct CStartOptions {
    std::optional<unsigned int> oSeed;
    std::optional<int> oScale;  // none: the size the player chose last time
    // Qt's own options, which the display check needs before Qt reads them; empty if not given.
    QString strPlatform;
    QString strDisplay;
};

class CCommandLine {
    Q_DECLARE_TR_FUNCTIONS(CCommandLine)

public:
    enum class EResult { Run, Help, Version, Error };

    // The texts are in the language of the translators installed at the time of the call.
    EResult Parse(const QStringList& arguments);

    // After Run.
    const CStartOptions& Options() const { return m_options; }
    // After Help, Version or Error: what to print, ending in a line feed. An error is one line.
    const QString& Text() const { return m_strText; }

private:
    CStartOptions m_options;
    QString m_strText;
};
