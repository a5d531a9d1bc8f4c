// Answers the modal windows that a call opens, one after another, from inside the event loops
// they run. A modal window nobody expected fails the test and is closed, so no test hangs. Keep one
// alive at a time, but for one made inside an answer, for the windows that answer opens.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class CModalAnswers {
public:
    using Answer = std::function<void(QWidget* modal)>;

    CModalAnswers();
    ~CModalAnswers();

    CModalAnswers& Then(Answer answer);
    int Pending() const { return static_cast<int>(m_answers.size() - m_nNext); }

private:
    void Poll();

    QTimer m_timer;
    std::vector<Answer> m_answers;
    std::size_t m_nNext = 0;
};

// Types text as a person would: ASCII on the keyboard, any other character through the input
// method, which commits it whole.
void TypeText(QWidget* widget, const QString& text);

// Finds a dialog's control by its id (its object name).
template <class T>
T* ControlOf(QWidget* dialog, const QString& name)
{
    return dialog ? dialog->findChild<T*>(name) : nullptr;
}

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
