// Photos are decoded for the canvas on worker threads: a large photo dropped
// on a slot leaves the main thread free, the slot shows what it has until
// the picture comes, and a picture that comes for a photo or a size no
// longer shown is dropped. Outputs still draw the finished picture.

#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/image/ImageDecode.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Point;
using platform::Rect;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// A JPEG of `w` x `h`, its left half red and its right half blue, written row
// by row: a big picture costs the test one row of memory.
bool writeHalvesJpeg(const QString& path, int w, int h)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 3, 0);
    for (int x = 0; x < w; ++x)
        row[size_t(x) * 3 + (x < w / 2 ? 0 : 2)] = 255;
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < h; ++y)
        jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(file) == 0;
}

// Every picture decode of the process while one lives: which file, on which
// thread, at what size.
class DecodesNoted {
public:
    struct Decode {
        QString file;
        bool onMainThread;
        QSize wanted;
    };

    DecodesNoted()
    {
        const QMutexLocker lock(&s_mutex);
        s_decodes.clear();
        platform::ImageDecode::setReadObserver(note);
    }
    ~DecodesNoted() { platform::ImageDecode::setReadObserver(nullptr); }

    // The decodes of a photo's picture (its copy in the user's folder is
    // named by its identify).
    QList<Decode> of(const QString& identify) const
    {
        const QMutexLocker lock(&s_mutex);
        QList<Decode> found;
        for (const Decode& decode : s_decodes)
            if (decode.file == identify)
                found.append(decode);
        return found;
    }
    int onMainThread(const QString& identify) const
    {
        int n = 0;
        for (const Decode& decode : of(identify))
            n += decode.onMainThread ? 1 : 0;
        return n;
    }

private:
    static void note(const platform::EncodedPicture& picture, QSize wanted)
    {
        const bool main = QThread::currentThread() == QCoreApplication::instance()->thread();
        const QMutexLocker lock(&s_mutex);
        s_decodes.append({QFileInfo(picture.path).fileName(), main, wanted});
    }

    static inline QMutex s_mutex;
    static inline QList<Decode> s_decodes;
};

// The posts that tell the canvas a picture has come.
struct ArrivalsCounted {
    ArrivalsCounted()
        : token(QKNotificationCenter().addObserver(QString::fromLatin1(QKPhotoPictureDidArriveNotification),
                                                   std::function<void()>([this] { ++count; })))
    {
    }
    ~ArrivalsCounted() { QKNotificationCenter().removeObserver(token); }
    int count = 0;
    platform::ObserverToken token;
};

struct PhotoDecode : ::testing::Test {
    CollageWindow w;
    // The slot the photos go in, 400 x 300 like the big photo's 4:3.
    const Rect slot{100, 100, 400, 300};

    void SetUp() override
    {
        w.open({800, 600}, [this](QKTemplate& t) { CollageWindow::addPlainSlot(t, slot); });
        ASSERT_TRUE(w.slotAt(0));
    }

    std::shared_ptr<QKResourceLayout> photo() const { return w.slotAt(0)->resourceLayout(); }

    // 108 million pixels; read at the slot's size through JPEG's scaling.
    static QString addBigPhoto()
    {
        const QString path = tessaly::test::freshDir(QStringLiteral("big")) + "/big.jpg";
        EXPECT_TRUE(writeHalvesJpeg(path, 12000, 9000));
        return CollageWindow::addPhotoFile(path);
    }

    // Lets the decodes on worker threads end and hands their pictures to the
    // canvas, as the main loop would.
    void settle() const
    {
        for (int round = 0; round < 100 && photo() && (photo()->pictureAwaited() || photo()->pictureArrived());
             ++round) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            QApplication::processEvents();
        }
    }

    QColor shownAt(const Point& p) const
    {
        const QImage shot = w.view()->grabFramebuffer();
        return shot.pixelColor((w.widgetPointOfTemplate(p) * shot.devicePixelRatio()).toPoint());
    }
    // The slot's left quarter and right quarter, on the canvas and in the
    // export.
    const Point left{slot.minX() + slot.width() / 4, slot.midY()};
    const Point right{slot.maxX() - slot.width() / 4, slot.midY()};
};

} // namespace

// A 12000 x 9000 photo dropped on a slot is decoded on a worker thread: the
// drop returns with the slot drawn empty, an export meanwhile still draws
// the photo, and the canvas shows it once its picture has come.
TEST_F(PhotoDecode, LargePhotoDroppedIsDecodedOffTheMainThreadAndShownWhenItComes)
{
    const QString big = addBigPhoto();
    const DecodesNoted decodes;
    w.dropPhotoOnCanvas(big, {slot.midX(), slot.midY()});
    ASSERT_TRUE(photo());
    ASSERT_EQ(photo()->resourceID(), big);
    EXPECT_EQ(decodes.onMainThread(big), 0) << "the drop decoded the photo on the main thread";
    EXPECT_TRUE(photo()->pictureAwaited());
    EXPECT_FALSE(near(shownAt(left), kRed)) << "the slot shows the photo before its picture came";

    // An output does not wait for the canvas: it decodes what it draws.
    const QImage out = w.exported();
    EXPECT_TRUE(near(pixelAt(out, left.x, left.y), kRed)) << describe(pixelAt(out, left.x, left.y));
    EXPECT_TRUE(near(pixelAt(out, right.x, right.y), kBlue)) << describe(pixelAt(out, right.x, right.y));

    settle();
    EXPECT_FALSE(photo()->pictureAwaited());
    EXPECT_TRUE(near(shownAt(left), kRed)) << describe(shownAt(left));
    EXPECT_TRUE(near(shownAt(right), kBlue)) << describe(shownAt(right));
    // Read at the slot's size, not whole.
    EXPECT_EQ(photo()->cacheImage().size(), QSize(400, 300));
}

// A picture that comes for a photo the slot no longer shows, or for a size
// it is no longer shown at, is dropped: one picture reaches the canvas, the
// one of what the slot shows now.
TEST_F(PhotoDecode, PicturesThatComeTooLateAreDropped)
{
    const QString big = addBigPhoto();
    const QString green = CollageWindow::addPhoto(twoColours(400, 300, Qt::green, Qt::green));
    const struct {
        const char* name;
        // Done right after the big photo's drop, before the main loop runs.
        std::function<void()> change;
        QColor left, right;
        QSize decoded;
    } cases[] = {
        {"another photo dropped on the slot", [&] { w.dropPhotoOnCanvas(green, {slot.midX(), slot.midY()}); },
         Qt::green, Qt::green, {400, 300}},
        // Its bottom-right corner dragged from (500, 100) to (600, 50): the
        // slot becomes 500 x 350 and its photo 500 x 375, asked for at each
        // step of the drag.
        {"the slot resized",
         [&] { w.drag(w.widgetPointOfTemplate({slot.maxX(), slot.minY()}), w.widgetPointOfTemplate({600, 50})); },
         kRed, kBlue, {500, 375}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.open({800, 600}, [this](QKTemplate& t) { CollageWindow::addPlainSlot(t, slot); });
        const DecodesNoted decodes;
        const ArrivalsCounted arrivals;
        w.dropPhotoOnCanvas(big, {slot.midX(), slot.midY()});
        c.change();
        settle();
        EXPECT_EQ(arrivals.count, 1);
        EXPECT_EQ(decodes.onMainThread(big) + decodes.onMainThread(green), 0);
        ASSERT_TRUE(photo());
        EXPECT_EQ(photo()->cacheImage().size(), c.decoded);
        const Rect shown = w.slotAt(0)->resourcePos();
        const Point l{shown.minX() + shown.width() / 4, shown.midY()};
        const Point r{shown.maxX() - shown.width() / 4, shown.midY()};
        EXPECT_TRUE(near(shownAt(l), c.left)) << describe(shownAt(l));
        EXPECT_TRUE(near(shownAt(r), c.right)) << describe(shownAt(r));
    }
}
