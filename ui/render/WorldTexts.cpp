/*
 * Finds the form in which a world text is drawn through Qt's translator and remembers the answer.
 * The switch and the cache are plain globals without a lock, so calls belong on one thread.
 */
#include "ui/render/WorldTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <unordered_map>

namespace {

bool g_bTranslated = false;
// Drawn every tick: each text is looked up once. Score pop-ups are ASCII and never kept.
std::unordered_map<std::string, std::string> g_known;
constexpr std::size_t kMaxKnown = 256;

QString Translate(const QString& source)
{
    return QCoreApplication::translate("CWorldTexts", source.toUtf8().constData());
}

}  // namespace

void SetWorldTextsTranslated(bool bTranslated)
{
    g_bTranslated = bTranslated;
    // Remembered answers came from the translator in place at the time, so they are dropped with
    // each setting.
    g_known.clear();
}

bool WorldTextsTranslated()
{
    return g_bTranslated;
}

// The result refers to the argument itself or into the cache: use it before the argument goes or
// another call clears the cache.
const std::string& WorldText(const std::string& text)
{
    if (!g_bTranslated ||
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return text;
    }
    const auto known = g_known.find(text);
    if (known != g_known.end()) {
        return known->second;
    }
    const QString source = QString::fromStdString(text);
    QString shown = Translate(source);
    // An unchanged result means no translation was found. For a text containing 12, the form with
    // %1 is tried and 12 put back.
    if (shown == source) {
        static const QRegularExpression s_number(QStringLiteral("\\d+"));
        const QRegularExpressionMatch number = s_number.match(source);
        if (number.hasMatch()) {
            QString form = source;
            form.replace(number.capturedStart(), number.capturedLength(), QStringLiteral("%1"));
            const QString translated = Translate(form);
            if (translated != form) {
                shown = translated.arg(number.captured());
            }
        }
    }
    if (g_known.size() >= kMaxKnown) {
        g_known.clear();
    }
    return g_known.emplace(text, shown.toStdString()).first->second;
}
