// Dialog forms are laid out in dialog units, as their templates give them. One rule turns them
// into pixels for every dialog: the base units of the dialogs' 9-point CJK font, measured as the
// dialog manager measures them (the mean width of the Latin letters, rounded, and the height of
// a line). A dialog unit is a quarter of the base width across and an eighth of the base height
// down, so the texts keep their room whichever CJK font the system supplies.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QtMath>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

// a * b / c, rounded half away from zero as the dialog manager rounds.
constexpr int MulDiv(int a, int b, int c)
{
    const std::int64_t n = static_cast<std::int64_t>(a) * b;
    const std::int64_t q = ((n < 0 ? -n : n) + c / 2) / c;
    return static_cast<int>(n < 0 ? -q : q);
}

// 宋体 at 9 points, or the CJK font that stands in for it.
inline QFont DialogFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    return font;
}

inline QSize DialogBaseUnits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const int letters = qRound(metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    // A laid-out line takes its ascent and descent each in whole pixels.
    return QSize((letters / 26 + 1) / 2, qCeil(metrics.ascent()) + qCeil(metrics.descent()));
}

inline QRect DialogUnitsToPixels(const QRect& units, const QSize& base)
{
    return QRect(MulDiv(units.x(), base.width(), 4), MulDiv(units.y(), base.height(), 8),
                 MulDiv(units.width(), base.width(), 4), MulDiv(units.height(), base.height(), 8));
}

// Converts a form made by setupUi from dialog units: it takes the dialog font, its client size
// becomes fixed (a modal frame does not resize) and every control gets its rectangle in pixels.
inline void ApplyDialogUnits(QWidget* dialog)
{
    const QFont font = DialogFont();
    const QSize base = DialogBaseUnits(font);
    dialog->setFont(font);
    for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setGeometry(DialogUnitsToPixels(control->geometry(), base));
    }
    const QRect client = DialogUnitsToPixels(QRect(QPoint(0, 0), dialog->size()), base);
    dialog->setFixedSize(client.size());
}
