#include <gtest/gtest.h>

#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <mutex>

#include "app/QKiPhoto/QKMatterBrowserModel.h"
#include "tests/support/TestSupport.h"

namespace {

// Rows 0 to n - 1 whose pictures a test decodes itself.
class ScriptedModel : public QKCatalogueBrowserModel {
public:
    explicit ScriptedModel(qint64 rows) { setCount([rows] { return rows; }); }
    std::function<QImage(qint64 row)> decode;

protected:
    RowSource rowSourceAt(qint64 row) const override
    {
        RowSource source;
        source.exists = true;
        source.identify = QStringLiteral("p%1").arg(row);
        source.decode = [this, row](int) { return decode(row); };
        return source;
    }
};

QList<std::pair<int, int>> changedRows(const QSignalSpy& spy)
{
    QList<std::pair<int, int>> rows;
    for (const QList<QVariant>& call : spy)
        rows.append({call.at(0).toModelIndex().row(), call.at(1).toModelIndex().row()});
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(BrowserThumbnails, AnArrivedPictureRepaintsOnlyTheRowsThatShowedIt)
{
    // A photo list of 5,000: telling every row about each arrival made the
    // view measure every row's cell per picture, and the panel stalled.
    const QString dir = tessaly::test::freshDir(QStringLiteral("thumbnail-rows"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir + "/a.png"));
    ASSERT_TRUE(picture.save(dir + "/b.png"));
    QKMatterBrowserModel model;
    model.setDataSource([] { return 5000; }, [&dir](qint64 row) {
        // Rows 3 and 4000 show the same photo.
        const QString name = row == 3 || row == 4000 ? QStringLiteral("a") : QStringLiteral("b%1").arg(row);
        return QKMatterBrowserModel::Item{name, name, dir + "/" + (name == "a" ? "a.png" : "b.png"), {}};
    });
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.thumbnailAt(3).isNull());
    EXPECT_TRUE(model.thumbnailAt(4000).isNull()); // same photo, already decoding
    EXPECT_TRUE(model.thumbnailAt(17).isNull());
    EXPECT_EQ(model.pendingThumbnails(), 2);
    model.waitForThumbnails();
    EXPECT_EQ(changedRows(spy), (QList<std::pair<int, int>>{{3, 3}, {17, 17}, {4000, 4000}}));
    EXPECT_FALSE(model.thumbnailAt(4000).isNull());
}

TEST(BrowserThumbnails, NewestRequestsDecodeFirst)
{
    // While a long list scrolls by, the rows on screen now must not wait for
    // every row that was scrolled past.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->waitForDone();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    ScriptedModel model(10);
    QSemaphore started, release;
    std::mutex mutex;
    QList<qint64> order;
    model.decode = [&](qint64 row) {
        if (row == 0) {
            started.release();
            release.acquire();
        }
        std::lock_guard lock(mutex);
        order.append(row);
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    };
    model.thumbnailAt(0);
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    for (int row = 1; row <= 4; ++row)
        model.thumbnailAt(row);
    release.release();
    model.waitForThumbnails();
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(order, (QList<qint64>{0, 4, 3, 2, 1}));
}
