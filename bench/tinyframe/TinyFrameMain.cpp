// The least a drawing client can cost its display server: a window of the play field's size
// that changes one strip of rows every 35 ms, as the game ticks, drawn by Qt's own path. Set
// beside the floor (which draws nothing) and the game, it shows what a frame costs the server
// whatever the client does.
//
//   brinefall_tinyframe [--rows n]
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace {

class CStripWindow : public QRasterWindow {
public:
    explicit CStripWindow(int rows) : m_nRows(rows)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_nTick;
            update(QRect(0, 0, width(), m_nRows));
        });
        m_timer.start(35);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_nTick % 2 ? Qt::darkBlue : Qt::darkCyan);
    }

private:
    int m_nRows;
    int m_nTick = 0;
    QTimer m_timer;
};

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("Rows changed a tick."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    parser.addOption(rows);
    parser.process(app);

    CStripWindow window(qBound(1, parser.value(rows).toInt(), 350));
    window.setTitle(QStringLiteral("tiny frame"));
    window.resize(500, 350);
    window.show();
    return app.exec();
}
