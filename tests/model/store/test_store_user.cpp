// User copies, fetching images and identifies that try to leave their folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include "model/QKResourceFlyWeight.h"
#include "platform/Log.h"
#include "tests/model/store/StoreFixture.h"
#include "tests/support/TestSupport.h"

using tessaly::test::readFile;
using tessaly::test::writeFile;

namespace {

constexpr std::int32_t kFrame = 3;
constexpr std::int32_t kTemplateThumbnail = 5;

// A JPEG whose EXIF orientation says "turn 90 degrees": the store hands
// out the picture upright, as the camera meant it.
QByteArray jpegWithOrientation6(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(image);
    // APP1 "Exif", little-endian TIFF with one IFD entry: Orientation = 6.
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) + QByteArray("\x01\0", 2)
        + QByteArray("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12) + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff)).append(payload);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

TEST_F(StoreTest, UserCopiesTakeTheFirstFreeName)
{
    QKResourceFlyWeight store;
    struct Case {
        QString source;
        QString identify;
    };
    const QString a = makeImageFile("a.png", 4, 4, qRgb(1, 2, 3));
    const QString sunset = makeImageFile("sunset.jpg", 4, 4, qRgb(200, 100, 0));
    // A name that looks like a format marker stays as it is.
    const QString percent = makeImageFile("50%1 off.png", 4, 4, qRgb(0, 100, 0));
    const std::vector<Case> cases = {
        {a, "User_Frame_a.png"},
        {a, "User_Frame_a 1.png"},
        {a, "User_Frame_a 2.png"},
        {sunset, "User_Frame_sunset.jpg"},
        {percent, "User_Frame_50%1 off.png"},
        {percent, "User_Frame_50%1 off 1.png"},
        {percent, "User_Frame_50%1 off 2.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.addFlyWeightToUser_resourceType(c.source, kFrame), c.identify);
    QStringList files = QDir(userFolder("frame")).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"User_Frame_50%1 off 1.png", "User_Frame_50%1 off 2.png", "User_Frame_50%1 off.png",
                                  "User_Frame_a 1.png", "User_Frame_a 2.png", "User_Frame_a.png",
                                  "User_Frame_sunset.jpg"}));
    EXPECT_EQ(readFile(userFolder("frame") + "/User_Frame_a 1.png"), readFile(a));

    // A freed name is taken again first.
    store.removeFlyWeight_resourceType("User_Frame_a.png", kFrame);
    EXPECT_EQ(store.addFlyWeight_resourceType_useDefined(a, kFrame, true), "User_Frame_a.png");
}

TEST_F(StoreTest, UserFolderThatCannotBeMadeGivesNoIdentify)
{
    // A file where the application's folder should be stops every user folder.
    const QString bundleFolder = userFolder("").chopped(1);
    ASSERT_TRUE(writeFile(bundleFolder, "in the way"));

    QKResourceFlyWeight store;
    platform::LogCapture log;
    EXPECT_TRUE(store.addFlyWeightToUser_resourceType(makeImageFile("a.png", 2, 2, 0), kFrame).isEmpty());
    EXPECT_TRUE(log.contains("Failed to create use directory: " + userFolder("frame")));
}

TEST_F(StoreTest, FetchPrefersTheUserCopyThenTheStoreThenTheDefault)
{
    QKResourceFlyWeight store;
    const QString red = makeImageFile("red.png", 6, 3, qRgb(255, 0, 0));
    const QString systemId = store.addFlyWeightToSystem_resourceType(red, kFrame);
    const QString userId = store.addFlyWeightToUser_resourceType(makeImageFile("blue.png", 2, 5, qRgb(0, 0, 255)), kFrame);

    const QImage fromStore = store.getFlyWeight_resourceType(systemId, kFrame);
    EXPECT_EQ(fromStore.size(), QSize(6, 3));
    EXPECT_EQ(fromStore.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(store.getFlyWeight_resourceType(userId, kFrame).size(), QSize(2, 5));

    // A user copy shadows a store entry of the same name, even when it does
    // not decode.
    ASSERT_TRUE(QDir().mkpath(userFolder("frame")));
    ASSERT_TRUE(writeFile(userFolder("frame") + "/" + systemId, "not an image"));
    EXPECT_TRUE(store.getFlyWeight_resourceType(systemId, kFrame).isNull());

    EXPECT_TRUE(store.getFlyWeight_resourceType("Frame_missing.png", kFrame).isNull());
    const QImage preview = store.getFlyWeight_resourceType("templateThumbnail_missing.png", kTemplateThumbnail);
    EXPECT_FALSE(preview.isNull());
    EXPECT_EQ(preview, QKResourceFlyWeight::defaultPreviewImage());
}

// A picture decoded ahead is handed out once, as a fetch would have made it;
// a change to the store or the user folder drops what was decoded before it.
TEST_F(StoreTest, PrefetchedPicturesAreTakenOnceAndNeverStale)
{
    QKResourceFlyWeight store;
    const QString redId = store.addFlyWeightToSystem_resourceType(makeImageFile("red.png", 6, 3, qRgb(255, 0, 0)), kFrame);
    const QString userId = store.addFlyWeightToUser_resourceType(makeImageFile("blue.png", 2, 5, qRgb(0, 0, 255)), kFrame);

    store.prefetch({{redId, kFrame}, {"Frame_missing.png", kFrame}, {redId, kTemplateThumbnail}});
    EXPECT_EQ(store.getFlyWeight_resourceType(redId, kFrame).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(store.getFlyWeight_resourceType(redId, kFrame).pixel(0, 0), qRgb(255, 0, 0)) << "taken once, then decoded";
    EXPECT_TRUE(store.getFlyWeight_resourceType("Frame_missing.png", kFrame).isNull());
    EXPECT_EQ(store.getFlyWeight_resourceType(redId, kTemplateThumbnail), QKResourceFlyWeight::defaultPreviewImage())
        << "the type is part of what was asked";

    // The user copy is replaced after it was decoded ahead.
    store.prefetch({{userId, kFrame}});
    ASSERT_TRUE(store.removeUserFile(userId, kFrame));
    const QString green = makeImageFile("green.png", 2, 5, qRgb(0, 255, 0));
    ASSERT_TRUE(QFile::copy(green, userFolder("frame") + "/" + userId));
    EXPECT_EQ(store.getFlyWeight_resourceType(userId, kFrame).pixel(0, 0), qRgb(0, 255, 0));

    // Pictures nobody took are dropped.
    store.prefetch({{userId, kFrame}});
    store.dropPrefetched();
    ASSERT_TRUE(QFile::remove(userFolder("frame") + "/" + userId));
    EXPECT_TRUE(store.getFlyWeight_resourceType(userId, kFrame).isNull());
}

TEST_F(StoreTest, ImagesAreHandedOutUpright)
{
    QKResourceFlyWeight store;
    const QString path = sourceDir() + "/turned.jpg";
    ASSERT_TRUE(writeFile(path, jpegWithOrientation6(8, 4)));
    EXPECT_EQ(QKResourceFlyWeight::CGImageCreateWithPath(path).size(), QSize(4, 8));
    const QString systemId = store.addFlyWeightToSystem_resourceType(path, kFrame);
    const QString userId = store.addFlyWeightToUser_resourceType(path, kFrame);
    EXPECT_EQ(store.getFlyWeight_resourceType(systemId, kFrame).size(), QSize(4, 8));
    EXPECT_EQ(store.getFlyWeight_resourceType(userId, kFrame).size(), QSize(4, 8));
    EXPECT_TRUE(QKResourceFlyWeight::CGImageCreateWithPath(sourceDir() + "/none.png").isNull());
}

TEST_F(StoreTest, IdentifiesThatAreNotPlainNamesReachNoFile)
{
    QKResourceFlyWeight store;
    // Files beside and above the user folder that a path-like identify would reach.
    ASSERT_TRUE(QDir().mkpath(userFolder("frame")));
    const QString outside = userFolder("x");
    ASSERT_TRUE(QImage(3, 3, QImage::Format_RGB32).save(outside, "PNG"));
    const QString inFolder = userFolder("frame") + "/inner.png";
    ASSERT_TRUE(QImage(3, 3, QImage::Format_RGB32).save(inFolder, "PNG"));

    for (const QString& identify : {QString("../x"), QString(".."), QString("."), QString("./inner.png"),
                                    QString("sub/../inner.png"), userFolder("x"), QString("")}) {
        SCOPED_TRACE(identify.toStdString());
        EXPECT_TRUE(store.getFlyWeight_resourceType(identify, kFrame).isNull());
        store.removeFlyWeight_resourceType(identify, kFrame);
        EXPECT_TRUE(QFile::exists(outside));
        EXPECT_TRUE(QFile::exists(inFolder));
    }
    EXPECT_FALSE(store.getFlyWeight_resourceType("inner.png", kFrame).isNull());
}
