// For tests of the window: answering a modal window that the code under test opens and runs.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs f on the next modal window once it is open and shown; fails the test if none comes
// within about ten seconds.
inline void AnswerModal(std::function<void(QWidget*)> f)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, f] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((!modal || !modal->isVisible()) && ++*waited < 1000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (modal) {
            f(modal);
        } else {
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start(10);
}
