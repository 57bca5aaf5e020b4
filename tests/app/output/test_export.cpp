/*
 * Exports collages to image files and checks the whole path, from the name and format fields to
 * the bytes on disk. Four tests drive an OutputController: they set side->folder as the user's
 * answer, call savePhoto() or beginExportPanel(), then look at the folder and at what `side` and
 * `bridge` recorded. Those records pile up on a controller, so the loops clear them between
 * passes. The last two tests use the accessory and the flattening step directly, with no
 * controller.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QComboBox>
#include <QLineEdit>

#include "OutputFakes.h"
#include "app/QKOutImageFormatCtrl.h"
#include "platform/image/ImageWriter.h"
#include "tests/support/TestSupport.h"

namespace {

QImage readBack(const QString& path)
{
    // A file that cannot be decoded gives a null image of size 0 x 0, so callers compare the size
    // before they look at a pixel.
    QImageReader reader(path);
    return reader.read();
}

} // namespace

// A transparent collage keeps its transparency where the format has an
// alpha channel and comes out white where it has none; every format lands in
// the chosen folder under the typed name and is revealed there.
TEST(Export, EachFormatIntoTheChosenFolder)
{
    // `description` is the text the format pop-up knows, `ext` the suffix expected on disk without
    // its dot. With `qtReads` false a case ends after the signature check, before any pixel is
    // read.
    struct Case {
        const char* description;
        const char* ext;
        bool keepsAlpha;
        bool qtReads;
    };
    const Case cases[] = {
        {"JPEG", "jpeg", false, true}, {"JPEG-2000", "jp2", true, false}, {"PNG", "png", true, true},
        {"Bitmap", "bmp", false, true}, {"TIFF", "tiff", true, true},     {"GIF", "gif", true, true},
    };
    // One controller serves all six formats, so the folder and the typed name must survive each
    // export; only the format changes between passes.
    OutputController controller;
    controller.openCollage(collage(40, 30));
    controller.side->folder = tessaly::test::freshDir("formats");
    QKOutImageFormatCtrl* accessory = controller.outImageFormatCtrl();
    accessory->setOutFilename(QStringLiteral("Holiday"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        accessory->setChooseFormat(QString::fromLatin1(c.description));
        // Without these two clears the second format would find two bus calls where exactly one is
        // expected, and an old error would be blamed on the wrong format.
        controller.side->errors.clear();
        controller.bridge->busCalls.clear();
        controller.savePhoto();
        const QString path = controller.side->folder + "/Holiday." + c.ext;
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(controller.side->errors.isEmpty());
        // Revealed in the file manager.
        ASSERT_EQ(controller.bridge->busCalls.size(), 1);
        EXPECT_EQ(controller.bridge->busCalls[0].method, QStringLiteral("ShowItems"));
        // value(0) gives an invalid variant when the call has no arguments, so a missing list
        // fails the comparison instead of stopping the program.
        EXPECT_EQ(controller.bridge->busCalls[0].args.value(0).toStringList(),
                  QStringList{QUrl::fromLocalFile(path).toString()});
        if (!c.qtReads) {
            // JPEG 2000 file signature box.
            EXPECT_TRUE(tessaly::test::readFile(path).startsWith(QByteArray::fromHex("0000000c6a5020200d0a870a")));
            continue;
        }
        const QImage image = readBack(path);
        ASSERT_EQ(image.size(), QSize(40, 30));
        // The centre of the 40 x 30 picture, away from any edge effects of the encoder.
        const QColor pixel = image.pixelColor(20, 15);
        if (c.keepsAlpha) {
            EXPECT_EQ(pixel.alpha(), 0);
        } else {
            EXPECT_EQ(pixel.alpha(), 255);
            // 250 rather than 255 leaves room for the small colour errors of lossy JPEG; alpha has
            // no such slack.
            EXPECT_GE(pixel.red(), 250);
            EXPECT_GE(pixel.green(), 250);
            EXPECT_GE(pixel.blue(), 250);
        }
    }
}

TEST(Export, CancelWritesNothingAndOkRunsTheFollowUp)
{
    OutputController controller;
    controller.openCollage(collage(20, 20));
    const QString folder = tessaly::test::freshDir("cancel");
    int followUps = 0;
    // No folder is set yet, which the fake side treats as a cancelled panel: the follow-up must
    // not run at all, not even with false.
    controller.beginExportPanel([&](bool) { ++followUps; });
    EXPECT_EQ(followUps, 0);
    EXPECT_TRUE(QDir(folder).isEmpty());

    controller.side->folder = folder;
    // The sum tells the outcomes apart: 1 is one successful run, 2 would be a double run and 100 a
    // run that reported failure.
    controller.beginExportPanel([&](bool written) { followUps += written ? 1 : 100; });
    EXPECT_EQ(followUps, 1);
    // An empty name field exports as "Untitled", the format starts as PNG.
    EXPECT_TRUE(QFile::exists(folder + "/Untitled.png"));
}

TEST(Export, NamesAreSingleComponents)
{
    OutputController controller;
    controller.openCollage(collage(20, 20));
    // `chosen` sits one level below the fresh root so that "../escape" would land in the root,
    // where the listing after the loop would show it.
    const QString root = tessaly::test::freshDir("names");
    QDir(root).mkpath("chosen");
    controller.side->folder = root + "/chosen";
    for (const QString& name : {QStringLiteral("../escape"), QStringLiteral("sub/name"), QStringLiteral("/tmp/absolute")}) {
        SCOPED_TRACE(name.toStdString());
        // Each bad name must raise its own alert, so the count starts from zero for every name.
        controller.side->alerts.clear();
        controller.outImageFormatCtrl()->setOutFilename(name);
        controller.savePhoto();
        EXPECT_EQ(controller.side->alerts.size(), 1);
    }
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"});
    EXPECT_TRUE(QDir(root + "/chosen").isEmpty());
    EXPECT_TRUE(controller.bridge->busCalls.isEmpty());
}

TEST(Export, SecondExportReplacesTheFileAndAFailedOneKeepsIt)
{
    OutputController controller;
    const QString folder = tessaly::test::freshDir("replace");
    controller.side->folder = folder;
    // Name and format are set once, before any collage is open, and must hold for all three
    // exports below.
    controller.outImageFormatCtrl()->setOutFilename(QStringLiteral("Same"));
    controller.outImageFormatCtrl()->setChooseFormat(QStringLiteral("JPEG"));
    const QString path = folder + "/Same.jpeg";

    controller.openCollage(collage(10, 10, platform::Color::deviceRGB(1, 0, 0)));
    controller.savePhoto();
    // Size and colour both differ from the first picture, so a leftover 10 x 10 red file cannot
    // pass for the new one.
    controller.openCollage(collage(12, 8, platform::Color::deviceRGB(0, 0, 1)));
    controller.savePhoto();
    QImage second = readBack(path);
    ASSERT_EQ(second.size(), QSize(12, 8));
    EXPECT_GT(second.pixelColor(5, 4).blue(), 200);

    // Wider than any JPEG can be: the encoder refuses, the earlier file stays
    // and nothing is revealed.
    const QByteArray before = tessaly::test::readFile(path);
    // The two successful exports above have already recorded their reveal calls; they must go
    // before the check that the failed one adds none.
    controller.bridge->busCalls.clear();
    // JPEG stores width and height in 16 bits, so 65535 is the upper bound and 70000 cannot be
    // encoded.
    controller.openCollage(collage(70000, 1, platform::Color::deviceRGB(0, 1, 0)));
    controller.savePhoto();
    EXPECT_EQ(tessaly::test::readFile(path), before);
    EXPECT_TRUE(controller.bridge->busCalls.isEmpty());
    // A single entry also shows that the failed attempt left no partial file under another visible
    // name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Same.jpeg"});

    // No collage at all: nothing written, nothing revealed.
    OutputController empty;
    empty.side->folder = tessaly::test::freshDir("no-collage");
    empty.savePhoto();
    EXPECT_TRUE(QDir(empty.side->folder).isEmpty());
    // The save step itself refuses a null image and reports it through its return value, apart
    // from the check savePhoto() makes.
    EXPECT_FALSE(empty.saveImage_toDisk_usingFormat(QImage(), empty.side->folder + "/x.png", "PNG"));
}

TEST(Export, AccessoryKeepsNameAndFormat)
{
    QKOutImageFormatCtrl accessory;
    EXPECT_EQ(accessory.supportFormats(),
              (QStringList{"JPEG", "JPEG-2000", "PNG", "Bitmap", "TIFF", "GIF"}));
    EXPECT_EQ(accessory.chooseFormat(), QStringLiteral("PNG"));
    EXPECT_EQ(accessory.outFilename(), QStringLiteral("Untitled"));

    // Typing reaches the name at once, without leaving the field.
    QWidget* view = accessory.view();
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("outFilename"));
    auto* popUp = view->findChild<QComboBox*>(QStringLiteral("chooseFormat"));
    ASSERT_TRUE(field && popUp);
    field->setFocus();
    // insert() edits at the cursor as typing does, so the result is "Typed" alone only if the
    // field did not really contain "Untitled".
    field->insert(QStringLiteral("Typed"));
    EXPECT_EQ(accessory.outFilename(), QStringLiteral("Typed"));
    popUp->setCurrentText(QStringLiteral("GIF"));
    EXPECT_EQ(accessory.chooseFormat(), QStringLiteral("GIF"));
    // Unknown descriptions are no choice.
    accessory.setChooseFormat(QStringLiteral("jpg"));
    // GIF, not PNG: an unknown description leaves the current choice alone instead of going back
    // to the default.
    EXPECT_EQ(accessory.chooseFormat(), QStringLiteral("GIF"));
    field->clear();
    // "Untitled" is the answer for an empty field, so clearing it brings the default name back.
    EXPECT_EQ(accessory.outFilename(), QStringLiteral("Untitled"));
}

TEST(Export, FlattenedOnWhiteOnlyForBmpAndJpeg)
{
    // A fully transparent source makes the two outcomes easy to tell apart: opaque white if
    // flattened, alpha 0 if left alone.
    QImage clear(4, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        const QImage out = AppDelegate::disposeImageData_withType(clear, type);
        const bool flattened = type == platform::ImageFileTypeBMP || type == platform::ImageFileTypeJPEG;
        EXPECT_EQ(out.pixelColor(1, 1), flattened ? QColor(Qt::white) : QColor(Qt::transparent));
        EXPECT_EQ(out.size(), clear.size());
    }
}
