// A pointer movement over a widget as the window system reports it. QTest's widget form would
// also ask to move the pointer itself, which a Wayland compositor refuses, and says so.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline void MovePointer(QWidget* widget, QPoint p)
{
    QWidget* top = widget->window();
    QTest::mouseMove(top->windowHandle(), widget->mapTo(top, p));
}
