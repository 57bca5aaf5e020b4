#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QOffscreenSurface;

// A software GL driver (Mesa's llvmpipe) compiles each combination of
// drawing state the canvas uses the first time it is drawn, at tens of
// milliseconds each, on the thread that draws; its shader cache on disk makes
// the later starts cheap, but a first start would wait for every one of them
// before the first collage appears. This draws the same combinations, on
// threads of their own and into pictures nobody sees, while the window is
// still being built, so that the driver finds them in its cache when the
// canvas asks. It changes nothing the canvas draws; a combination it misses
// is only compiled where it would have been anyway.
//
// Once it has drawn everything, it leaves a mark in the application's cache
// folder, and a later start of the same version, whose driver cache already
// holds the programs, draws nothing (the drawing would only take cores from
// that start). Made on the GUI thread once the application object exists;
// the destructor waits for the drawing to end.
class QKCanvasWarmUp {
public:
    QKCanvasWarmUp();
    ~QKCanvasWarmUp();
    QKCanvasWarmUp(const QKCanvasWarmUp&) = delete;
    QKCanvasWarmUp& operator=(const QKCanvasWarmUp&) = delete;

private:
    void partDone();

    struct Part {
        std::unique_ptr<QOffscreenSurface> surface;
        std::thread thread;
    };
    std::vector<Part> m_parts;
    QString m_mark;
    std::atomic<int> m_running{0};
    std::atomic<bool> m_complete{true};
};
