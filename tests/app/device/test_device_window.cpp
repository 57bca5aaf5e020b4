/*
 * Checks the device window controller against a scripted reader: what it downloads and under which
 * names, what it reports and on which thread, and how it reacts to a cancel or to devices coming
 * and going. The fixture installs its reader through setReaderMaker before make builds the
 * controller and loads the window. Downloads then reach the reader from a worker, and the reports
 * end up in the recording delegate, whose calls and counters the tests read while waitFor pumps
 * the main loop. Tests that must stop midway clear autoFinish and end requests by ticket.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QListView>
#include <QMimeData>
#include <QTableWidget>

#include <memory>
#include <thread>

#include "app/QKDeviceViewCtrl/QKDeviceBrowserModel.h"
#include "app/QKDeviceViewCtrl/QKDeviceReaderDelegate.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "tests/app/device/FakeCameraReader.h"
#include "tests/support/TestSupport.h"

using devicetest::FakeCameraReader;
using devicetest::waitFor;

namespace {

// Records the delegate calls in order, and whether any came off the main thread.
class RecordingDelegate : public QKDeviceReaderDelegate {
public:
    QStringList calls;
    bool offMainThread = false;
    int finished = 0;
    int countChanges = 0;

    void deviceCountDidChange() override
    {
        note(QStringLiteral("count"));
        ++countChanges;
    }
    void deviceDownloadFinished() override
    {
        note(QStringLiteral("finished"));
        ++finished;
    }
    void beginSheetWith(const QString& message) override { note("begin:" + message); }
    void setMessage(const QString& message) override { note(message); }
    void setProgress(double percent) override { note("progress:" + QString::number(percent)); }
    void endSheet() override { note(QStringLiteral("end")); }

    QStringList messages() const
    {
        QStringList out;
        // Drops progress values and device count changes, so that the rest can be compared as one
        // exact sequence of sheet, message and finish calls.
        for (const QString& call : calls)
            if (!call.startsWith(QLatin1String("progress:")) && call != QLatin1String("count"))
                out.append(call);
        return out;
    }

private:
    void note(const QString& call)
    {
        // Once true the flag stays true, so a single call from another thread is enough to fail a
        // check made at the end of the test.
        offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        calls.append(call);
    }
};

class DeviceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = std::make_shared<FakeCameraReader>();
        // The maker hands out the very reader the test holds, so what a test sets on reader later
        // also reaches the controller.
        QKDeviceWindowController::setReaderMaker([r = reader] { return r; });
        folder = tessaly::test::freshDir(QStringLiteral("download"));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so without this reset the
        // delegate would be gone before the controller that was given its address.
        ctrl.reset();
        QKDeviceWindowController::setReaderMaker({});
    }
    // The controller with its window loaded and the first device selected.
    QKDeviceWindowController& make()
    {
        ctrl = std::make_unique<QKDeviceWindowController>();
        ctrl->setDelegate(&delegate);
        // The table shows the devices known by now, so a test fills reader->devices before it
        // calls make.
        ctrl->window();
        return *ctrl;
    }
    static platform::IndexSet set(const QList<quint64>& indexes) { return platform::IndexSet::fromIndexes(indexes); }
    // Waits for a first finish only. The counter is not reset between downloads, so a second call
    // in the same test would return without waiting; tests with several downloads compare the
    // counter themselves.
    bool download(const QList<quint64>& indexes)
    {
        return ctrl->DownloadImage_toPath(set(indexes), folder)
               && waitFor([this] { return delegate.finished > 0; });
    }

    std::shared_ptr<FakeCameraReader> reader;
    std::unique_ptr<QKDeviceWindowController> ctrl;
    RecordingDelegate delegate;
    QString folder;
};

} // namespace

TEST_F(DeviceWindowTest, DownloadSkipsOtherFormatsAndReportsOnTheMainThreadFromAWorker)
{
    // The movie is skipped before the images are counted, so the messages run to 2 and not to 3,
    // while the requests keep the original item numbers 0 and 2. The upper-case PNG is accepted,
    // so the case of the extension does not matter.
    reader->devices = {{"Camera", {"a.jpg", "clip.mov", "b.PNG"}}};
    make();
    ASSERT_TRUE(download({0, 1, 2}));

    const QList<FakeCameraReader::Request> requests = reader->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].item, 0);
    EXPECT_EQ(requests[1].item, 2);
    EXPECT_FALSE(requests[0].onMainThread);
    EXPECT_FALSE(requests[1].onMainThread);
    EXPECT_FALSE(delegate.offMainThread);
    EXPECT_EQ(delegate.messages(),
              (QStringList{"begin:Dowload Image", "1/2 Is Downloading", "1/2 Is Download Success", "2/2 Is Downloading",
                           "2/2 Is Download Success", "end", "finished"}));
    // Progress is put back to 0 before the sheet opens. With two images, 50 and 100 are the shares
    // for one and for both.
    EXPECT_EQ(delegate.calls.first(), "progress:0");
    EXPECT_TRUE(delegate.calls.contains("progress:50"));
    EXPECT_TRUE(delegate.calls.contains("progress:100"));
    EXPECT_EQ(ctrl->getDownloadPaths(), (QStringList{folder + "/a.jpg", folder + "/b.PNG"}));
    EXPECT_EQ(reader->downloadPath(), folder);
}

TEST_F(DeviceWindowTest, EndStatusesDecideSuccessAndFailuresAreLeftOutWhileTheOthersGoOn)
{
    // Status by image: success, the second success status, failures, and a
    // start the reader refuses (no end event ever comes for it).
    const QList<std::int32_t> statuses = {0, 17, 3, -7, FakeCameraReader::kRefuse, 0};
    reader->devices = {{"Camera", {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}}};
    reader->statusFor = [statuses](qint64 item) { return statuses[item]; };
    make();
    ASSERT_TRUE(download({0, 1, 2, 3, 4, 5}));

    // Statuses 0 and 17 keep images 0, 1 and 5, while 3, -7 and the refusal drop images 2, 3 and
    // 4. The messages still count to 6, so a failure does not renumber the images after it.
    EXPECT_EQ(ctrl->getDownloadPaths(), (QStringList{folder + "/0.jpg", folder + "/1.jpg", folder + "/5.jpg"}));
    const QStringList messages = delegate.messages();
    for (const char* expected : {"1/6 Is Download Success", "2/6 Is Download Success", "3/6 Is Download Failed",
                                    "4/6 Is Download Failed", "5/6 Is Download Failed", "6/6 Is Download Success"})
        EXPECT_TRUE(messages.contains(expected)) << expected;
}

TEST_F(DeviceWindowTest, CancelDuringTheSecondImageKeepsTheFirstAndStartsNoMore)
{
    reader->devices = {{"Camera", {"a.jpg", "b.jpg", "c.jpg"}}};
    reader->autoFinish = false;
    make();
    ASSERT_TRUE(ctrl->DownloadImage_toPath(set({0, 1, 2}), folder));
    ASSERT_TRUE(waitFor([&] { return reader->requests().size() == 1; }));
    // Images are requested one at a time, so the first has to end before the second request can
    // appear. Were all three requested at once, the count of 2 further down would fail.
    reader->finish(reader->requests()[0].ticket, 0);
    ASSERT_TRUE(waitFor([&] { return reader->requests().size() == 2; }));
    // The second request is still open and gets no end event before the finish, so the download
    // has to finish on the cancel alone.
    QKNotificationCenter().post(QString::fromLatin1(QKDeviceDownloadCancel));
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 1; }));

    EXPECT_EQ(reader->requests().size(), 2);
    EXPECT_EQ(reader->cancels.load(), 1);
    EXPECT_EQ(ctrl->getDownloadPaths(), QStringList{folder + "/a.jpg"});
    EXPECT_TRUE(delegate.messages().contains("2/3 Is Download Failed"));
    // The last two messages show that the sheet is closed before the finish is reported, after a
    // cancel too.
    EXPECT_EQ(delegate.messages().mid(delegate.messages().size() - 2), (QStringList{"end", "finished"}));

    // The cancelled image's late end must not end the next download's image.
    const qint64 stale = reader->requests()[1].ticket;
    ASSERT_TRUE(ctrl->DownloadImage_toPath(set({2}), folder));
    ASSERT_TRUE(waitFor([&] { return reader->requests().size() == 3; }));
    reader->finish(stale, 0);
    // Gives a wrongly accepted late end the time to reach the main thread. Without these passes
    // the next check could hold merely because nothing had been delivered yet.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(delegate.finished, 1);
    reader->finish(reader->requests()[2].ticket, 0);
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 2; }));
    // The paths cover the latest download alone: a.jpg from the first one is gone.
    EXPECT_EQ(ctrl->getDownloadPaths(), QStringList{folder + "/c.jpg"});
}

TEST_F(DeviceWindowTest, RemovingTheSelectedDeviceStopsTheDownload)
{
    reader->devices = {{"Camera", {"a.jpg", "b.jpg"}}};
    reader->autoFinish = false;
    make();
    ASSERT_TRUE(ctrl->DownloadImage_toPath(set({0, 1}), folder));
    ASSERT_TRUE(waitFor([&] { return reader->requests().size() == 1; }));
    // The open request is never ended, so the finish has to come from the removal. The join only
    // proves that removeCamera has returned; what it causes on the main thread is still to come,
    // hence the wait.
    std::thread([this] { ctrl->removeCamera(0); }).join();
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 1; }));
    EXPECT_EQ(reader->requests().size(), 1);
    EXPECT_TRUE(ctrl->getDownloadPaths().isEmpty());
    EXPECT_EQ(delegate.countChanges, 1);
}

TEST_F(DeviceWindowTest, CameraNamesBecomeSafeFreeNamesInTheFolder)
{
    ASSERT_TRUE(tessaly::test::writeFile(folder + "/a.jpg", "keep"));
    reader->devices = {{"Camera", {"a.jpg", "a.jpg", "../evil.jpg", "sub/x.jpg", "..", "b.jpg", "noext"}}};
    make();
    ASSERT_TRUE(download({0, 1, 2, 3, 4, 5, 6}));

    QStringList names;
    for (const FakeCameraReader::Request& r : reader->requests())
        names.append(r.saveName);
    // The file on disk holds a.jpg, so the first image becomes a-2.jpg. The second may not take
    // that name either, although no such file exists yet, and becomes a-3.jpg. The names with a
    // slash, the two dots and the name without an extension lead to no request.
    EXPECT_EQ(names, (QStringList{"a-2.jpg", "a-3.jpg", "b.jpg"}));
    EXPECT_EQ(tessaly::test::readFile(folder + "/a.jpg"), "keep");

    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, "a.jpg", {}), "a-2.jpg");
    // The last argument holds names that are taken without being in the folder: a.jpg is on disk
    // and a-2.jpg is in the list, which leaves a-3.jpg.
    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, "a.jpg", {"a-2.jpg"}), "a-3.jpg");
    // A leading dot does not start an extension, so the number goes to the end of the name.
    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, ".hidden", {".hidden"}), ".hidden-2");
    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, "a/b.jpg", {}), QString());
    // A symbolic link takes its name, even one that points at nothing.
    ASSERT_TRUE(QFile::link(folder + "/nowhere/none.jpg", folder + "/c.jpg"));
    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, "c.jpg", {}), "c-2.jpg");
    // With its extension this name has 304 characters, more than the 255 bytes usual file systems
    // allow. The answer is empty, not a shortened name.
    EXPECT_EQ(QKDeviceWindowController::freeFileName(folder, QString(300, 'x') + ".jpg", {}), QString());
}

TEST_F(DeviceWindowTest, WithoutADeviceTheTableSaysSoAndADownloadStillOpensAndClosesTheSheet)
{
    make();
    EXPECT_FALSE(ctrl->hasDevice());
    // The one row is a notice and not a device, which is why hasDevice is false and the selection
    // is -1 although the table is not empty.
    ASSERT_EQ(ctrl->deviceView()->rowCount(), 1);
    EXPECT_EQ(ctrl->deviceView()->item(0, 0)->text(), "No Device");
    EXPECT_EQ(ctrl->browserModel()->rowCount(), 0);
    EXPECT_EQ(ctrl->selectedDevice(), -1);

    // Indexes 0 and 1 match nothing here. The download is accepted and finishes all the same, so
    // code that waits for the finish is not left hanging.
    ASSERT_TRUE(download({0, 1}));
    EXPECT_EQ(delegate.messages(), (QStringList{"begin:Dowload Image", "end", "finished"}));
    EXPECT_TRUE(ctrl->getDownloadPaths().isEmpty());
    EXPECT_TRUE(reader->requests().isEmpty());
}

TEST_F(DeviceWindowTest, DevicesListAndSelectionDrivesTheBrowser)
{
    reader->devices = {{"First", {"a.jpg"}}, {"Second", {"b.jpg", "c.jpg"}}};
    make();
    EXPECT_TRUE(ctrl->hasDevice());
    ASSERT_EQ(ctrl->deviceView()->rowCount(), 2);
    EXPECT_EQ(ctrl->deviceView()->item(1, 0)->text(), "Second");
    EXPECT_EQ(ctrl->selectedDevice(), 0);
    EXPECT_EQ(ctrl->browserModel()->rowCount(), 1);
    ctrl->setSelectedDevice(1);
    EXPECT_EQ(ctrl->browserModel()->rowCount(), 2);
    EXPECT_EQ(ctrl->browserModel()->items()[1]->imageUID(), "c.jpg");
    EXPECT_EQ(ctrl->browserModel()->items()[1]->imageSize(), QSizeF(1600, 1200));
    // A row the table does not have leaves the selection.
    ctrl->setSelectedDevice(5);
    EXPECT_EQ(ctrl->selectedDevice(), 1);

    // A device arriving from the reader's thread refreshes the table on the main thread.
    reader->devices.append(qMakePair(QStringLiteral("Third"), QStringList()));
    // The device is appended before the thread starts, so the thread sees it without a lock.
    std::thread([this] { ctrl->addCamera(); }).join();
    ASSERT_TRUE(waitFor([&] { return ctrl->deviceView()->rowCount() == 3; }));
    EXPECT_EQ(delegate.countChanges, 1);
    // The refresh keeps the second device selected and does not fall back to the first.
    EXPECT_EQ(ctrl->selectedDevice(), 1);
}

TEST_F(DeviceWindowTest, ThumbnailsReloadTheBrowserInBatchesOfEight)
{
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(QString::number(i) + ".jpg");
    reader->devices = {{"Camera", names}};
    make();
    int resets = 0;
    // Connected after make, so resets from the first loading are not counted.
    QObject::connect(ctrl->browserModel(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    std::thread([this] {
        for (qint64 i = 0; i < 20; ++i)
            ctrl->thumnailDidBecomeReady_item(0, i);
    }).join();
    // Twenty calls make two full batches of 8 and a rest of 4, hence three resets. The rest has to
    // be shown too, although it never fills a batch.
    ASSERT_TRUE(waitFor([&] { return resets >= 3; }));
    // Lets surplus resets arrive, because the wait above ends at the third and would not notice a
    // fourth.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(resets, 3);
}

TEST_F(DeviceWindowTest, DraggedThumbnailsCarryTheirIndexesForThisProcessOnly)
{
    reader->devices = {{"Camera", {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}}};
    make();
    QKDeviceBrowserModel* model = ctrl->browserModel();
    // The caller owns what mimeData returns, as with Qt's own models, so the pointer goes straight
    // into a unique_ptr.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(1), model->index(3)}));
    ASSERT_TRUE(data);
    const std::optional<platform::IndexSet> indexes = QKPasteboard::pasteboardWithMimeData(data.get()).deviceImageIndexes();
    ASSERT_TRUE(indexes.has_value());
    EXPECT_EQ(indexes->indexes(), (QList<quint64>{1, 3}));

    // The same bytes from elsewhere order nothing.
    QMimeData foreign;
    // The copy has the same formats and the same bytes, so a check of the content alone would
    // accept it and the expectation below would fail.
    for (const QString& format : data->formats())
        foreign.setData(format, data->data(format));
    EXPECT_FALSE(QKPasteboard::pasteboardWithMimeData(&foreign).deviceImageIndexes().has_value());
}
