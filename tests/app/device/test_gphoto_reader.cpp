// The libgphoto2 reader on its "Directory Browse" camera, which shows a
// folder as a camera.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <mutex>

#include <gphoto2/gphoto2-result.h>

#include "app/QKDeviceViewCtrl/RZCameraReaderDelegate.h"
#include "app/QKDeviceViewCtrl/RZGPhotoCameraReader.h"
#include "tests/app/device/FakeCameraReader.h"
#include "tests/support/TestSupport.h"

using devicetest::waitFor;

namespace {

// Collects what the reader reports. The reader may call from its own thread while the test polls
// from the main one, so the counters are atomic and the map of end statuses is reached through the
// mutex.
class Recorder : public RZCameraReaderDelegate {
public:
    void thumnailDidBecomeReady_item(qint64, qint64) override { ++thumbnails; }
    void devicesDidBecomeReady() override { ++ready; }
    void addCamera() override { ++added; }
    void downloadProgress_firstParam_secondParam(std::int32_t event, std::int32_t status, qint64 ticket) override
    {
        std::lock_guard lock(mutex);
        if (event == RZCameraReader::kDownloadEndEvent)
            ends.insert(ticket, status);
    }
    bool ended(qint64 ticket)
    {
        std::lock_guard lock(mutex);
        return ends.contains(ticket);
    }
    std::int32_t status(qint64 ticket)
    {
        std::lock_guard lock(mutex);
        // The fallback marks a ticket that has not ended yet and is no success status, so a
        // missing end cannot pass for a saved file.
        return ends.value(ticket, -99999);
    }

    std::atomic<int> thumbnails{0};
    std::atomic<int> ready{0};
    std::atomic<int> added{0};
    std::mutex mutex;
    QHash<qint64, std::int32_t> ends;
};

void writePicture(const QString& path, int w, int h, Qt::GlobalColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    // ASSERT_TRUE leaves only this function, so after a failed save the test is marked as failed
    // but SetUp runs on.
    ASSERT_TRUE(image.save(path));
}

class DirectoryCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        card = tessaly::test::freshDir(QStringLiteral("card"));
        target = tessaly::test::freshDir(QStringLiteral("target"));
        ASSERT_TRUE(QDir(card).mkpath(QStringLiteral("DCIM/100")));
        writePicture(card + "/DCIM/100/one.jpg", 64, 48, Qt::red);
        writePicture(card + "/DCIM/100/two.png", 30, 20, Qt::blue);
        ASSERT_TRUE(tessaly::test::writeFile(card + "/DCIM/100/movie.mov", "not a picture"));
        reader = std::make_unique<RZGPhotoCameraReader>(
            QList<RZGPhotoCameraReader::Address>{{QStringLiteral("Directory Browse"), "disk:" + card}});
        reader->setDelegate(&recorder);
        reader->setDownloadPath(target);
        // Three files give three calls: movie.mov is reported too, although it has no thumbnail.
        // After that the list is complete and the tests can look items up.
        ASSERT_TRUE(waitFor([this] { return recorder.thumbnails.load() == 3; }))
            << "libgphoto2's directory camera did not list the folder";
    }
    void TearDown() override { reader.reset(); }

    // Tests find items by name so that they do not depend on the order in which the camera lists
    // its files. Without a match the answer is -1.
    qint64 itemNamed(const QString& name)
    {
        for (qint64 i = 0; i < reader->getItemCount(0); ++i)
            if (reader->getItemName_item(0, i) == name)
                return i;
        return -1;
    }
    // Downloads and answers the end status.
    std::int32_t download(qint64 item, const QString& saveName)
    {
        // A refused start gives ticket 0, for which no end comes, so the wait would run its full
        // five seconds. Tests that expect a refusal therefore call the reader directly.
        const qint64 ticket = reader->downloadItem_item_saveName(0, item, saveName);
        EXPECT_GT(ticket, 0);
        EXPECT_TRUE(waitFor([&] { return recorder.ended(ticket); }));
        return recorder.status(ticket);
    }
    QStringList targetEntries() const
    {
        // Hidden files are included so that a leftover temporary file whose name starts with a dot
        // shows up as well.
        return QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString card;
    QString target;
    // Declared before the reader, which was given its address, so that it is destroyed after the
    // reader.
    Recorder recorder;
    std::unique_ptr<RZGPhotoCameraReader> reader;
};

} // namespace

TEST_F(DirectoryCameraTest, ListsImagesOfSubfoldersWithThumbnailsAndSizes)
{
    EXPECT_EQ(reader->getCameraCount(), 1);
    EXPECT_EQ(reader->getCameraName(0), "Directory Browse");
    EXPECT_EQ(recorder.added.load(), 1);
    EXPECT_GE(recorder.ready.load(), 1);
    ASSERT_EQ(reader->getItemCount(0), 3);
    const qint64 one = itemNamed("one.jpg");
    ASSERT_GE(one, 0);
    EXPECT_GE(itemNamed("movie.mov"), 0);
    EXPECT_FALSE(reader->getItemThumbnail_item(0, one).isNull());
    EXPECT_EQ(reader->getItemPixelWidth_item(0, one), 64);
    EXPECT_EQ(reader->getItemPixelHeight_item(0, one), 48);
    // The file holds plain text, so no picture can be made from it. The item stays in the list and
    // answers a null image.
    EXPECT_TRUE(reader->getItemThumbnail_item(0, itemNamed("movie.mov")).isNull());
    // Out of range answers nothing.
    EXPECT_EQ(reader->getItemCount(3), 0);
    EXPECT_TRUE(reader->getItemName_item(0, 99).isNull());
}

TEST_F(DirectoryCameraTest, SavesACopyUnderTheGivenName)
{
    // With an empty save name the copy keeps the name it has on the device.
    EXPECT_EQ(download(itemNamed("one.jpg"), QString()), RZCameraReader::kStatusSuccess);
    EXPECT_EQ(download(itemNamed("two.png"), "renamed.png"), RZCameraReader::kStatusSuccess);
    EXPECT_EQ(targetEntries(), (QStringList{"one.jpg", "renamed.png"}));
    // Compares the bytes, so a picture that was decoded and encoded again would not pass.
    EXPECT_EQ(tessaly::test::readFile(target + "/one.jpg"), tessaly::test::readFile(card + "/DCIM/100/one.jpg"));
}

TEST_F(DirectoryCameraTest, FailuresLoseNothingAndLeaveNoTemporaryFiles)
{
    // An existing file of that name is kept as it is.
    ASSERT_TRUE(tessaly::test::writeFile(target + "/one.jpg", "mine"));
    // The reader fails on a taken name and does not look for another one. Finding a free name is
    // left to freeFileName in the controller.
    EXPECT_FALSE(RZCameraReader::isSuccessStatus(download(itemNamed("one.jpg"), QString())));
    EXPECT_EQ(tessaly::test::readFile(target + "/one.jpg"), "mine");

    // The image vanished from the device after it was listed.
    ASSERT_TRUE(QFile::remove(card + "/DCIM/100/two.png"));
    // The item is still in the list, so the download starts and gets a ticket; the failure arrives
    // as its end status.
    EXPECT_FALSE(RZCameraReader::isSuccessStatus(download(itemNamed("two.png"), "two.png")));
    EXPECT_EQ(targetEntries(), QStringList{"one.jpg"});

    // Names that are not one safe component never start.
    for (const QString& name : {QStringLiteral("../escape.jpg"), QStringLiteral("a/b.jpg"), QStringLiteral("..")})
        EXPECT_EQ(reader->downloadItem_item_saveName(0, itemNamed("one.jpg"), name), 0) << name.toStdString();
    // An item number past the list is refused at the start, like the names above, and gets no
    // ticket.
    EXPECT_EQ(reader->downloadItem_item_saveName(0, 99, QString()), 0);
    EXPECT_EQ(targetEntries(), QStringList{"one.jpg"});
    // From the target folder ../escape.jpg leads to its parent, so that is where a stray file
    // would be.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).dir().filePath("escape.jpg")));
}

// A symbolic link that points out of the folder, to nothing: the download
// neither follows it nor reports success.
TEST_F(DirectoryCameraTest, ADanglingLinkInTheFolderIsNotFollowed)
{
    const QString outside = tessaly::test::freshDir(QStringLiteral("outside")) + "/planted.jpg";
    ASSERT_TRUE(QFile::link(outside, target + "/one.jpg"));
    EXPECT_FALSE(RZCameraReader::isSuccessStatus(download(itemNamed("one.jpg"), QString())));
    EXPECT_FALSE(QFileInfo::exists(outside));
    // isSymLink looks at the link itself, so it holds although the link points at nothing. The
    // link must be neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(target + "/one.jpg").isSymLink());
    // QDir counts a link to nothing as a system entry, which targetEntries would not list, so this
    // listing asks for those too.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"one.jpg"});
}

TEST_F(DirectoryCameraTest, ACancelledDownloadEndsAsAFailure)
{
    // No download is open yet, so there is nothing to stop. If the cancel left a lasting mark, the
    // next download would fail.
    reader->cancelDownload();
    // Cancelling covers the downloads already asked for, not later ones.
    EXPECT_EQ(download(itemNamed("one.jpg"), QString()), RZCameraReader::kStatusSuccess);

    // Downloads queued, then cancelled: whichever had finished stays, every
    // other one ends as a failure and leaves no file, not even a partial one.
    const qint64 two = itemNamed("two.png");
    // Downloads may finish while others are still being queued, so how many beat the cancel
    // differs from run to run. The test accepts either outcome for a ticket and then compares the
    // files in the folder with the statuses.
    QList<qint64> tickets;
    for (int i = 0; i < 20; ++i)
        tickets.append(reader->downloadItem_item_saveName(0, two, QStringLiteral("c%1.png").arg(i)));
    reader->cancelDownload();
    QStringList saved;
    for (int i = 0; i < tickets.size(); ++i) {
        // A cancelled ticket must get its end event too, or whoever waits for it would never go
        // on.
        ASSERT_TRUE(waitFor([&] { return recorder.ended(tickets[i]); }));
        if (RZCameraReader::isSuccessStatus(recorder.status(tickets[i])))
            saved.append(QStringLiteral("c%1.png").arg(i));
        else
            EXPECT_EQ(recorder.status(tickets[i]), GP_ERROR_CANCEL);
    }
    for (const QString& name : std::as_const(saved))
        EXPECT_EQ(tessaly::test::readFile(target + "/" + name), tessaly::test::readFile(card + "/DCIM/100/two.png"));
    QStringList expected = saved + QStringList{QStringLiteral("one.jpg")};
    // The saved names are in number order, with c2.png before c10.png, while the folder is listed
    // by name, with c10.png first. Sorting brings both into the same order; one.jpg is left from
    // the first download.
    expected.sort();
    EXPECT_EQ(targetEntries(), expected);
}
