/*
 * A timer polls every 5 ms, also inside the event loop of an open modal window. The first poll to
 * see a window marks it with the time and gives it to the next queued answer, or fails the test
 * and closes it when none is left. Later polls pass over a marked window until 2000 ms have gone
 * by.
 */
#include "ModalAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

namespace {
const char s_szAnswered[] = "answeredByTest";

// Milliseconds on a monotonic clock, which no change of the system's time moves.
qint64 Now()
{
    static QElapsedTimer s_clock;
    if (!s_clock.isValid()) {
        s_clock.start();
    }
    return s_clock.elapsed();
}
}  // namespace

CModalAnswers::CModalAnswers()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

CModalAnswers::~CModalAnswers() = default;

CModalAnswers& CModalAnswers::Then(Answer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

void CModalAnswers::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        return;
    }
    const qint64 now = Now();
    const QVariant answeredAt = modal->property(s_szAnswered);
    if (answeredAt.isValid()) {
        // An answer that should have closed its window but did not.
        if (now - answeredAt.toLongLong() > 2000) {
            ADD_FAILURE() << "still open after its answer: " << modal->windowTitle().toStdString();
            // A new mark gives the close another 2000 ms before the next failure.
            modal->setProperty(s_szAnswered, now);
            modal->close();
        }
        return;
    }
    // Marked before the answer runs: the mark is on the window, so a second CModalAnswers made
    // inside the answer leaves this one alone.
    modal->setProperty(s_szAnswered, now);
    if (m_nNext < m_answers.size()) {
        m_answers[m_nNext++](modal);
        return;
    }
    ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
    modal->close();
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(widget, &commit);
    }
}
