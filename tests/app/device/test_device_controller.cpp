// The controller's side of a device download: where the photos go once the
// device window has them.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

#include "app/QKDeviceViewCtrl/QKDeviceDownloadAlter.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "canvas/AppDelegate.h"
#include "model/QKMatter.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Paths.h"
#include "tests/app/device/FakeCameraReader.h"
#include "tests/support/TestSupport.h"

using devicetest::FakeCameraReader;
using devicetest::waitFor;

namespace {

// Records the photos a finished canvas download drops.
class ProbeController : public AppDelegate {
public:
    void dropImageToBorder_sender_withMouseLoction(const QStringList& identifies, QKCanvasViewInterface*,
                                                   const platform::Point& point) override
    {
        dropped.append(identifies);
        droppedAt = point;
    }
    QList<QStringList> dropped;
    platform::Point droppedAt;
};

class DeviceControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture folder goes to a scratch folder, never the real one.
        const QString pictures = tessaly::test::freshDir(QStringLiteral("pictures"));
        ASSERT_TRUE(tessaly::test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs",
                                             "XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n"));
        ASSERT_TRUE(platform::picturesPath().startsWith(pictures));

        reader = std::make_shared<FakeCameraReader>();
        reader->devices = {{"Camera", {"first.jpg", "note.txt", "second.jpg"}}};
        // Saved images are real files, so that the photo list can add them.
        reader->onSaved = [](const QString& path) {
            QImage image(12, 9, QImage::Format_RGB32);
            image.fill(Qt::gray);
            image.save(path, "JPEG");
        };
        QKDeviceWindowController::setReaderMaker([r = reader] { return r; });

        // Stands in for the photo panel: adds the downloaded files that decode
        // to the photo list and refuses the rest.
        token = QKNotificationCenter().addObserver<QStringList>(
            QString::fromLatin1(QKCollageViewAddMatterNotification), [this](const QStringList& paths) {
                posted.append(paths);
                postedOffMain = postedOffMain || QThread::currentThread() != qApp->thread();
                for (const QString& path : paths)
                    if (QImageReader(path).canRead())
                        QKResourceMgr::shareResourceMgr()->addMatterResource_userDefined(path, true);
            });
    }
    void TearDown() override
    {
        QKNotificationCenter().removeObserver(token);
        QKDeviceWindowController::setReaderMaker({});
    }

    std::shared_ptr<FakeCameraReader> reader;
    platform::ObserverToken token;
    QList<QStringList> posted;
    bool postedOffMain = false;
};

} // namespace

TEST_F(DeviceControllerTest, PhotoPanelDropAddsTheDownloadedPhotosToThePhotoList)
{
    ProbeController app;
    app.deviceCtrler()->window();
    app.dragDeviceImageAsMetter(platform::IndexSet::fromIndexes({0, 1, 2}));
    ASSERT_TRUE(waitFor([&] { return !posted.isEmpty(); }));
    const QString folder = AppDelegate::getAppPath();
    EXPECT_EQ(posted.first(), (QStringList{folder + "/first.jpg", folder + "/second.jpg"}));
    EXPECT_FALSE(postedOffMain);
    EXPECT_TRUE(app.dropped.isEmpty());
    EXPECT_FALSE(app.downLoadAlter()->isVisible());
}

TEST_F(DeviceControllerTest, CanvasDropPlacesTheNewestDownloadedPhotoFirstAtTheDropPoint)
{
    ProbeController app;
    app.deviceCtrler()->window();
    const platform::Point point{120, 80};
    app.dropDeviceImageToBorder_sender_withMouseLoction(platform::IndexSet::fromIndexes({0, 2}), nullptr, point);
    ASSERT_TRUE(waitFor([&] { return !app.dropped.isEmpty(); }));

    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const qint64 count = mgr->getMatterCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(app.dropped.first(), (QStringList{mgr->getMatterAtIndex(count - 1)->resourceIdentify(),
                                                mgr->getMatterAtIndex(count - 2)->resourceIdentify()}));
    EXPECT_EQ(app.droppedAt, point);
}

// A downloaded file the photo panel refuses adds no photo: only the photos the
// download added are placed, never older photos of the photo list in their stead.
TEST_F(DeviceControllerTest, CanvasDropPlacesOnlyThePhotosTheDownloadAdded)
{
    const QString older = tessaly::test::freshDir(QStringLiteral("older")) + "/older.jpg";
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(older, "JPEG"));
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    ASSERT_TRUE(mgr->addMatterResource_userDefined(older, true));
    const auto save = reader->onSaved;
    reader->onSaved = [save](const QString& path) {
        if (path.contains("/second"))
            tessaly::test::writeFile(path, "not a picture");
        else
            save(path);
    };

    ProbeController app;
    app.deviceCtrler()->window();
    const qint64 before = mgr->getMatterCount();
    app.dropDeviceImageToBorder_sender_withMouseLoction(platform::IndexSet::fromIndexes({0, 2}), nullptr, {5, 6});
    ASSERT_TRUE(waitFor([&] { return !posted.isEmpty(); }));
    ASSERT_EQ(mgr->getMatterCount(), before + 1);
    EXPECT_EQ(app.dropped, QList<QStringList>{{mgr->getMatterAtIndex(before)->resourceIdentify()}});

    // Every downloaded file refused: nothing is placed.
    posted.clear();
    app.dropped.clear();
    app.dropDeviceImageToBorder_sender_withMouseLoction(platform::IndexSet::fromIndexes({2}), nullptr, {5, 6});
    ASSERT_TRUE(waitFor([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(mgr->getMatterCount(), before + 1);
    EXPECT_TRUE(app.dropped.isEmpty());
}
