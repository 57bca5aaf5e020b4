/*
 * Cuts the rows into consecutive bands for the pool, or makes one direct call when there is a
 * single thread or fewer than 65536 pixels.
 */
#include "platform/image/RowBands.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace platform {

void RowBands::run(int height, int pixelsPerRow, const std::function<void(int, int)>& band)
{
    if (height <= 0)
        return;
    const long long pixels = static_cast<long long>(height) * std::max(1, pixelsPerRow);
    const int threads = std::max(1, QThread::idealThreadCount());
    if (threads == 1 || pixels < 64 * 1024) {
        band(0, height);
        return;
    }
    // A few bands per thread keeps the threads busy when one is slowed down.
    const int bandCount = std::min(height, threads * 4);
    // Rounding up keeps the number of bands within bandCount: 1000 rows on 8 threads give 31 bands
    // of 32 rows and a last one of 8.
    const int rows = (height + bandCount - 1) / bandCount;
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < height; y += rows)
        bands.emplace_back(y, std::min(height, y + rows));
    QtConcurrent::blockingMap(bands, [&band](const std::pair<int, int>& b) { band(b.first, b.second); });
}

} // namespace platform
