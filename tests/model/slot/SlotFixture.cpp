/*
 * Gives each slot test its own directory tree and points the resource and data environment
 * variables at it, putting the earlier values back afterwards. Test pictures are painted in
 * memory, saved as PNG under the sources folder and registered with the shared flyweight, whose id
 * is then used to build a placed layout. SetUp has to run first, since the picture and render
 * helpers build their paths from the root it sets. The free functions at the end check rendered
 * pixels.
 */
#include "tests/model/slot/SlotFixture.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>

#include "model/QKResourceFlyWeight.h"
#include "tests/support/TestSupport.h"

namespace {
// Incremented before use, so directories run slot-1, slot-2 and so on within one process.
int g_testNumber = 0;
}

void SlotTest::SetUp()
{
    TSYBorderLayout::registerArchiveClass();
    m_root = tessaly::test::freshDir(QStringLiteral("slot-%1").arg(++g_testNumber));
    QDir().mkpath(m_root + "/resources");
    QDir().mkpath(m_root + "/sources");
    QDir().mkpath(m_root + "/data");
    // Both old values must be read before the qputenv calls below overwrite them.
    m_oldResources = qgetenv("TESSALY_RESOURCES");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("TESSALY_RESOURCES", QFile::encodeName(m_root + "/resources"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + "/data"));
}

void SlotTest::TearDown()
{
    qputenv("TESSALY_RESOURCES", m_oldResources);
    qputenv("XDG_DATA_HOME", m_oldData);
}

QString SlotTest::addPicture(const QImage& picture, const QString& fileName, std::int32_t type)
{
    const QString path = m_root + "/sources/" + fileName;
    EXPECT_TRUE(picture.save(path, "PNG"));
    const QString id = QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToSystem_resourceType(path, type);
    EXPECT_FALSE(id.isEmpty());
    return id;
}

QImage SlotTest::quadrantPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // Odd sizes give the spare pixel to the right and bottom: width 5 makes a left half of 2 and a
    // right half of 3.
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, Qt::red);
    p.fillRect(hw, 0, width - hw, hh, Qt::green);
    p.fillRect(0, hh, hw, height - hh, Qt::blue);
    p.fillRect(hw, hh, width - hw, height - hh, Qt::yellow);
    return image;
}

QImage SlotTest::solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage SlotTest::ringMask(int width, int height, int ring)
{
    QImage image = solid(width, height, Qt::white);
    QPainter p(&image);
    // A 10x10 mask with ring 2 keeps a white border 2 pixels wide around a 6x6 black centre.
    p.fillRect(ring, ring, width - 2 * ring, height - 2 * ring, Qt::black);
    return image;
}

std::shared_ptr<QKResourceLayout> SlotTest::placedPhoto(const QImage& picture, const platform::Rect& pos)
{
    static int n = 0;
    const QString id = addPicture(picture, QStringLiteral("photo%1.png").arg(++n), 0);
    auto photo = QKResourceLayout::initWithResourceID_withPos(id, pos);
    // EXPECT doesn't stop the test, so the null check below is needed and callers can still
    // receive null.
    EXPECT_TRUE(photo);
    if (photo) {
        EXPECT_FALSE(photo->drawResourceLayout(0).isNull());
    }
    return photo;
}

QString SlotTest::renderDir() const
{
    const QByteArray keep = qgetenv("TESSALY_SLOT_RENDER_DIR");
    // An empty variable counts as unset and falls back to the per-test directory.
    if (!keep.isEmpty()) {
        QDir().mkpath(QFile::decodeName(keep));
        return QFile::decodeName(keep);
    }
    const QString dir = m_root + "/render";
    QDir().mkpath(dir);
    return dir;
}

QColor pixelYUp(const QImage& image, int x, int y)
{
    // Row 0 is the bottom here: in an image 10 high, y 0 reads QImage row 9.
    return image.pixelColor(x, image.height() - 1 - y);
}

::testing::AssertionResult colourNear(const QColor& actual, const QColor& expected, int tolerance)
{
    const int d[4] = {actual.red() - expected.red(), actual.green() - expected.green(),
                      actual.blue() - expected.blue(), actual.alpha() - expected.alpha()};
    // Each channel, alpha included, is compared separately, and a difference equal to the
    // tolerance passes.
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                << "got rgba(" << actual.red() << ", " << actual.green() << ", " << actual.blue() << ", "
                << actual.alpha() << ") expected rgba(" << expected.red() << ", " << expected.green() << ", "
                << expected.blue() << ", " << expected.alpha() << ")";
    return ::testing::AssertionSuccess();
}
