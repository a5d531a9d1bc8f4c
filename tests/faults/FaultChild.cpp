// A run of the game's honor roll in a process of its own, for the tests that kill it or race it.
//   enter <profile> <name> <points> hold|close   a game over with a qualifying result, the name
//                                                typed; "hold" prints "shown" once the honor roll
//                                                shows and waits there to be killed
//   race <profile> <gate> <name> <points>...     prints "ready" with the FIFO gate open, and
//                                                once its writer closes enters and saves each
//                                                result
//   churn <profile> <name> <first-points>        enters and saves ever higher results, printing
//                                                "saved <points>" after each save that held
#include "ModalAnswers.h"

#include "honor/HonorServices.h"
#include "honor/HonorStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int Enter(int argc, char** argv)
{
    if (argc != 6) {
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool hold = std::strcmp(argv[5], "hold") == 0;
    CHonorServices services(QString::fromLocal8Bit(argv[2]));
    CGameHost host;
    CGameWorld world(host);
    services.LoadHonorRoll(world);
    world.m_nScore = std::atoi(argv[4]);
    world.m_nStage = 4;

    const QString name = QString::fromUtf8(argv[3]);
    CModalAnswers answers;
    answers
        .Then([&name](QWidget* entry) {
            QLineEdit* field = ControlOf<QLineEdit>(entry, "IDC_1000");
            TypeText(field, name);
            QTest::keyClick(field, Qt::Key_Return);
        })
        .Then([hold](QWidget* roll) {
            if (hold) {
                std::printf("shown\n");
                std::fflush(stdout);
                QThread::sleep(60);
                std::_Exit(3);  // nobody came to kill us
            }
            ControlOf<QPushButton>(roll, "IDOK")->click();
        });
    services.OnGameOver(nullptr, world);
    services.SaveHonorRoll(world);
    return answers.Pending() == 0 ? 0 : 1;
}

int Race(int argc, char** argv)
{
    if (argc < 6) {
        return 2;
    }
    CHonorServices services(QString::fromLocal8Bit(argv[2]));
    CGameHost host;
    CGameWorld world(host);
    services.LoadHonorRoll(world);
    // Every run waits on the same FIFO and the parent's one close lets them all go at once; a
    // parent that never closes it kills the run.
    ::alarm(60);
    const int gate = ::open(argv[3], O_RDONLY | O_CLOEXEC);
    if (gate < 0) {
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    const ssize_t got = ::read(gate, &byte, 1);  // nothing is written: only the end comes
    ::close(gate);
    if (got != 0) {
        return 4;
    }
    ::alarm(0);
    for (int a = 5; a < argc; ++a) {
        const int points = std::atoi(argv[a]);
        const int r = FindHonorPlace(services.m_pHonorRoll, points);
        EnterHonorResult(services.m_pHonorRoll, r, argv[4], 3, points, "01/02/2024");
        world.m_bHonorDirty = 1;
        services.SaveHonorRoll(world);
    }
    return 0;
}

int Churn(int argc, char** argv)
{
    if (argc != 5) {
        return 2;
    }
    CHonorStore store(QString::fromLocal8Bit(argv[2]));
    CHonorRoll roll;
    store.Load(roll);
    for (int points = std::atoi(argv[4]);; ++points) {
        EnterHonorResult(roll, FindHonorPlace(roll, points), argv[3], 3, points, "01/02/2024");
        if (store.Save(roll)) {
            std::printf("saved %d\n", points);
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "enter") == 0) {
        return Enter(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "race") == 0) {
        return Race(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "churn") == 0) {
        return Churn(argc, argv);
    }
    std::fprintf(stderr, "usage: %s enter|race|churn ...\n", argv[0]);
    return 2;
}
