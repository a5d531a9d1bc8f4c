// Puts the play field into Wayland surfaces of its own, subsurfaces of the window's, one per
// band of rows: our own shared-memory buffers, only the changed rectangles damaged, and no
// more frames drawn than the compositor has asked for, so a hidden or covered window costs
// nothing. A buffer the compositor may still read is never written; another one is taken
// instead. A replaced buffer is not waited for by its release but let go of at once, and taken
// again once the compositor has answered a later frame: no answer per band and frame.
//
// Its events go to a queue of its own, read and dispatched between ticks; only the answer a
// held-back frame waits for is left to Qt's queue, so that the frame goes up without a tick.
// Qt's painting of the window stays as it is, under the field's surfaces.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <memory>

class QWindow;

class CWaylandPresent {
public:
    // Every answer on the connection wakes Qt's reader thread and then the GUI thread, ours
    // too: the compositor is asked only with every fourth frame whether it shows them, and
    // the frames after the fourth wait for its answer.
    static constexpr int kFramesPerCallback = 4;
    // Buffers a band may make: the one up, those let go since the compositor's last answer,
    // and one to draw the next frame in.
    static constexpr int kMaxBuffers = kFramesPerCallback + 1;

    // Null where the application is not on Wayland, Qt does not say what its connection and
    // the window's surface are, or the compositor lacks subsurfaces or 32-bit shared memory.
    // view gives the field as it is to be shown now (32-bit RGB). commitWindow asks Qt to
    // commit the window's surface: a subsurface's place and its existence take effect only then.
    static std::unique_ptr<CWaylandPresent> Create(QWindow* window, std::function<QImage()> view,
                                                   std::function<void()> commitWindow);
    ~CWaylandPresent();
    CWaylandPresent(const CWaylandPresent&) = delete;
    CWaylandPresent& operator=(const CWaylandPresent&) = delete;

    // Region (field coordinates) of the view changed; each pixel is shown as scale x scale
    // window pixels, the field's top-left corner at at (window coordinates). False where this
    // path cannot show it (a screen scale that is not a whole number).
    bool Put(const QRegion& region, int scale, const QPoint& at);
    // The window's surface is gone (the window was hidden): the field's goes with it and is
    // made again on the next surface.
    void Detach();

    // Whether a frame put now would reach the compositor at once: reads what it has said.
    bool Ready();

    // For tests and benchmarks: what a compositor that re-reads only the damaged pixels
    // shows, kept once asked for; the whole of the buffer that went up last, which one that
    // re-reads everything shows; and the counts of frames committed and asked for.
    void KeepMirror();
    // Each buffer is then taken again only after n more frames have gone up, released or not,
    // as a compositor that holds buffers longer would have it.
    void HoldBuffers(int n) { m_nHold = n; }
    const QImage& Mirror() const { return m_mirror; }
    QImage LastBuffer() const;
    int Commits() const { return m_nCommits; }
    int FramesDone() const { return m_nFramesDone; }
    // The most buffers any band has made.
    int Buffers() const;
    int BufferScale() const { return m_nBufferScale; }

private:
    struct CState;
    struct CBuffer;
    struct CBand;
    explicit CWaylandPresent(std::unique_ptr<CState> state);
    bool Attach(QWindow* window);
    bool Free(const CBuffer& b) const;
    bool MakeBuffer(CBuffer& b);
    CBuffer* FreeBuffer(CBand& band, int width, int height, const QRect& rows);
    // False where a band has no buffer free: the frame then goes up with a release.
    bool Commit(const QImage& view, int scale);

    std::unique_ptr<CState> m_state;
    QImage m_mirror;
    bool m_bMirror = false;
    int m_nCommits = 0;
    int m_nFramesDone = 0;
    int m_nBufferScale = 1;
    int m_nHold = 0;
    friend struct CState;
};
