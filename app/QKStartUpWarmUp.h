#pragma once

#include <future>

// Set-up of the toolkit that the first frame waits for but that needs
// nothing of the window, done on worker threads while the main thread builds
// the window: the font list (fontconfig reads its configuration, tens of
// milliseconds, and the toolkit lists every font) and the image format
// plugins (the first reading of a picture file, the menu bar's first icon,
// loads every one of them to ask whether it reads the file).
//
// Needs the application object and must go before it: the destructor waits
// for the workers.
class QKStartUpWarmUp {
public:
    QKStartUpWarmUp();
    ~QKStartUpWarmUp();

    QKStartUpWarmUp(const QKStartUpWarmUp&) = delete;
    QKStartUpWarmUp& operator=(const QKStartUpWarmUp&) = delete;

private:
    std::future<void> m_fonts;
    std::future<void> m_imageFormats;
};
