#include "app/QKStartUpWarmUp.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>

#include <system_error>

namespace {

std::future<void> onWorker(void (*work)())
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // No thread to spare: the first use does the work, as without this.
        return {};
    }
}

void loadFonts()
{
    QFontDatabase::families();
    // Resolving the application's font also finds its fallback fonts, which
    // the font list keeps for every thread.
    QFontMetricsF(QGuiApplication::font()).height();
}

void loadImageFormats()
{
    // A reader given a format name asks every plugin whether it reads that
    // format, which loads each of them.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader(&empty, "png").canRead();
}

} // namespace

QKStartUpWarmUp::QKStartUpWarmUp() : m_fonts(onWorker(loadFonts)), m_imageFormats(onWorker(loadImageFormats)) {}

QKStartUpWarmUp::~QKStartUpWarmUp()
{
    for (std::future<void>* work : {&m_fonts, &m_imageFormats})
        if (work->valid())
            work->wait();
}
