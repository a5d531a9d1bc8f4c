// Answers the modal windows that a call opens, one after another, from inside the event loops
// they run. A modal window nobody expected fails the test and is closed, so no test hangs. Keep one
// alive at a time, but for one made inside an answer, for the windows that answer opens.
#pragma once

#include <QTimer>
#include <QWidget>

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
