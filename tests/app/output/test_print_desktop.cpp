/*
 * Checks what leaves the application other than by export: printing, the desktop picture, mail and
 * the help file. An OutputController runs each command while its fake bridge records bus calls,
 * started programs and opened URLs, and its fake side records errors. Desktop picture and mail try
 * a portal first; setting busAnswers to false forces the fallback to a program. Pictures and
 * resources are found through the environment, so a test redirects them before it runs the
 * command.
 */
#include <gtest/gtest.h>

#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "OutputFakes.h"
#include "app/QKDesktopHandoff.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

// Points the user's Pictures folder at a fresh folder of this test.
QString usePicturesFolder(const QString& name)
{
    // QStandardPaths reads user-dirs.dirs from XDG_CONFIG_HOME and wants a quoted absolute path
    // there. The file is overwritten, so the variable has to point at a test directory, and this
    // must run before platform::picturesPath() is asked.
    const QString pictures = tessaly::test::freshDir(name);
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    tessaly::test::writeFile(config + "/user-dirs.dirs",
                             QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    return pictures;
}

} // namespace

TEST(Print, MarginsTakeTheLargerGapOnBothSides)
{
    struct Case {
        platform::Size paper;
        platform::Rect imageable;
        // The expected horizontal and vertical margin, then the width and height of the frame left
        // between them.
        double m, v, w, h;
    };
    // Second case: the area ends at 10 + 590 = 600, which leaves 12 on the right against 10 on the
    // left, so both sides take 12 and the width is 612 - 24 = 588. Vertically the gaps are 20 and
    // 792 - 780 = 12, so both take 20 and the height is 792 - 40 = 752. In the last case the gaps
    // are -5 and -15, and the margin stops at 0.
    const Case cases[] = {
        // Centred imageable area.
        {{612, 792}, {18, 18, 576, 756}, 18, 18, 576, 756},
        // Off-centre: 10 left, 12 right; 20 below, 12 above.
        {{612, 792}, {10, 20, 590, 760}, 12, 20, 588, 752},
        // Borderless printer.
        {{595, 842}, {0, 0, 595, 842}, 0, 0, 595, 842},
        // An area larger than the paper gives no negative margins.
        {{100, 100}, {-5, -5, 120, 120}, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        const AppDelegate::PreviewLayout layout = AppDelegate::previewLayoutForPaper(c.paper, c.imageable);
        EXPECT_DOUBLE_EQ(layout.horizontalMargin, c.m);
        EXPECT_DOUBLE_EQ(layout.verticalMargin, c.v);
        EXPECT_DOUBLE_EQ(layout.frame.width, c.w);
        EXPECT_DOUBLE_EQ(layout.frame.height, c.h);
    }
}

TEST(Print, PrintsTheCollageToOnePdfPage)
{
    OutputController controller;
    controller.openCollage(collage(300, 200, platform::Color::deviceRGB(0.2, 0.4, 0.8)));
    const QString folder = tessaly::test::freshDir("print");

    // Cancelled in the print panel: nothing printed.
    controller.printImage();
    EXPECT_TRUE(QDir(folder).isEmpty());

    // Setting a path makes the fake panel accept and print to that file; the empty path before it
    // counted as a cancel.
    controller.side->printToPdf = folder + "/collage.pdf";
    controller.printImage();
    // The file is searched as raw bytes. Latin-1 maps each byte to one character, so binary
    // streams do no harm, and [^s] in the pattern keeps the /Pages tree node from being counted as
    // a page.
    const QByteArray pdf = tessaly::test::readFile(controller.side->printToPdf);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The page holds the collage as a picture.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    EXPECT_GT(pdf.size(), 1000);
}

TEST(DesktopPicture, NextFreeNumberInThePicturesFolder)
{
    // The lowest free number wins, starting at 1: with 1 and 3 taken the answer is 2, not 4. Only
    // the exact form counts, so "desktopImage1.jpeg" and "desktopImage01.jpg" do not occupy 1.
    EXPECT_EQ(AppDelegate::nextDesktopImageNumber({}), 1);
    EXPECT_EQ(AppDelegate::nextDesktopImageNumber({"desktopImage1.jpg", "desktopImage3.jpg"}), 2);
    EXPECT_EQ(AppDelegate::nextDesktopImageNumber({"desktopImage1.jpeg", "desktopImage01.jpg", "desktopImage2.jpg"}), 1);

    const QString pictures = usePicturesFolder("pictures-numbering");
    const QString folder = platform::picturesPath();
    // Guards the writes below: if the redirection had not worked, they would go to the real
    // Pictures folder.
    ASSERT_TRUE(folder.startsWith(pictures));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"desktopImage1.jpg", "desktopImage3.jpg"})
        tessaly::test::writeFile(folder + "/" + name, "old");

    OutputController controller;
    controller.openCollage(collage(64, 48));
    controller.setImageTodesktop();
    const QString path = folder + "/desktopImage2.jpg";
    // Written as JPEG on white; earlier pictures stay.
    const QImage written(path);
    ASSERT_EQ(written.size(), QSize(64, 48));
    // The collage is transparent, so a near-white pixel shows it was flattened; 250 allows for
    // JPEG loss.
    EXPECT_GE(written.pixelColor(10, 10).red(), 250);
    EXPECT_EQ(tessaly::test::readFile(folder + "/desktopImage1.jpg"), "old");

    // The portal got the file itself, for the background only.
    ASSERT_EQ(controller.bridge->busCalls.size(), 1);
    // This refers into the recorded list, which the next command may grow and move, so it is not
    // used after the second setImageTodesktop().
    const FakeDesktopBridge::BusCall& call = controller.bridge->busCalls[0];
    EXPECT_EQ(call.service, QStringLiteral("org.freedesktop.portal.Desktop"));
    EXPECT_EQ(call.interface, QStringLiteral("org.freedesktop.portal.Wallpaper"));
    EXPECT_EQ(call.method, QStringLiteral("SetWallpaperFile"));
    ASSERT_EQ(call.args.size(), 3);
    EXPECT_TRUE(call.args[1].value<QDBusUnixFileDescriptor>().isValid());
    EXPECT_EQ(call.args[2].toMap().value("set-on").toString(), QStringLiteral("background"));
    EXPECT_TRUE(controller.side->errors.isEmpty());
    EXPECT_TRUE(controller.bridge->programs.isEmpty());

    // The next one takes the next free number.
    controller.setImageTodesktop();
    // Numbers 1 and 3 were there from the start and 2 was just written, so the next free one is 4.
    EXPECT_TRUE(QFile::exists(folder + "/desktopImage4.jpg"));
}

TEST(DesktopPicture, WithoutAPortalTheDesktopsOwnSettingOrAnError)
{
    usePicturesFolder("pictures-fallback");
    OutputController controller;
    controller.openCollage(collage(16, 16));
    controller.bridge->busAnswers = false;

    // The desktop name can be a colon-separated list; GNOME has to be recognised although it is
    // not the first entry.
    controller.bridge->desktop = QStringLiteral("ubuntu:GNOME");
    controller.setImageTodesktop();
    // The folder is fresh, so the first picture written is number 1.
    const QString uri = QUrl::fromLocalFile(platform::picturesPath() + "/desktopImage1.jpg").toString();
    // At least one call, since only the first is pinned down here; more settings may follow it.
    ASSERT_GE(controller.bridge->programs.size(), 1);
    EXPECT_EQ(controller.bridge->programs[0].program, QStringLiteral("gsettings"));
    EXPECT_EQ(controller.bridge->programs[0].args,
              (QStringList{"set", "org.gnome.desktop.background", "picture-uri", uri}));
    EXPECT_TRUE(controller.side->errors.isEmpty());

    // A desktop without a known setting: the user is told.
    controller.bridge->programs.clear();
    controller.bridge->desktop = QStringLiteral("XFCE");
    controller.setImageTodesktop();
    EXPECT_TRUE(controller.bridge->programs.isEmpty());
    // Errors are not cleared in this test: this is the first, and the MATE case below brings the
    // total to 2.
    EXPECT_EQ(controller.side->errors.size(), 1);

    // A known desktop whose setting refuses: told too.
    controller.bridge->desktop = QStringLiteral("MATE");
    // The program is still started and recorded but reports failure, so both the attempt and the
    // error can be checked.
    controller.bridge->programsSucceed = false;
    controller.setImageTodesktop();
    ASSERT_EQ(controller.bridge->programs.size(), 1);
    EXPECT_EQ(controller.bridge->programs[0].args.value(1), QStringLiteral("org.mate.background"));
    EXPECT_EQ(controller.side->errors.size(), 2);
}

TEST(Mail, PortalAttachmentOrXdgEmail)
{
    OutputController controller;
    controller.openCollage(collage(32, 24));
    controller.saveWithEmail();
    ASSERT_EQ(controller.bridge->busCalls.size(), 1);
    const FakeDesktopBridge::BusCall& call = controller.bridge->busCalls[0];
    EXPECT_EQ(call.interface, QStringLiteral("org.freedesktop.portal.Email"));
    EXPECT_EQ(call.method, QStringLiteral("ComposeEmail"));
    // A missing argument, key or wrong type ends up as an empty list here, which the size check
    // catches before fds[0] is read.
    const auto fds = call.args.value(1).toMap().value("attachment_fds").value<QList<QDBusUnixFileDescriptor>>();
    ASSERT_EQ(fds.size(), 1);
    EXPECT_TRUE(fds[0].isValid());
    EXPECT_TRUE(controller.bridge->programs.isEmpty());

    // The bridge stops answering on the bus, so the same command has to fall back to xdg-email and
    // pass a file path instead of a descriptor.
    controller.bridge->busAnswers = false;
    controller.saveWithEmail();
    ASSERT_EQ(controller.bridge->programs.size(), 1);
    const FakeDesktopBridge::Program& program = controller.bridge->programs[0];
    EXPECT_EQ(program.program, QStringLiteral("xdg-email"));
    ASSERT_EQ(program.args.size(), 2);
    EXPECT_EQ(program.args[0], QStringLiteral("--attach"));
    // Loading the attachment after the command has returned shows that the file still exists for
    // the mail program to pick up.
    EXPECT_EQ(QImage(program.args[1]).size(), QSize(32, 24));

    // No collage: no message.
    OutputController empty;
    empty.saveWithEmail();
    EXPECT_TRUE(empty.bridge->busCalls.isEmpty());
    EXPECT_TRUE(empty.bridge->programs.isEmpty());
}

TEST(Help, CopyReplacedEachTimeAndOpened)
{
    const QString resources = tessaly::test::freshDir("resources");
    // The variable belongs to the whole process, so it is unset further down; otherwise later
    // tests would look for resources in this folder.
    qputenv("TESSALY_RESOURCES", resources.toUtf8());
    const QString copy = AppDelegate::helpCopyFolder() + "/Tessaly.pdf";
    OutputController controller;

    tessaly::test::writeFile(resources + "/Tessaly.pdf", "%PDF first");
    controller.openHelpFiles();
    EXPECT_EQ(tessaly::test::readFile(copy), "%PDF first");
    // Changed content under the same name: the second opening has to overwrite the copy, not reuse
    // it because it exists.
    tessaly::test::writeFile(resources + "/Tessaly.pdf", "%PDF second");
    controller.openHelpFiles();
    EXPECT_EQ(tessaly::test::readFile(copy), "%PDF second");

    // Gone from the bundle: the earlier copy stays and is opened.
    QFile::remove(resources + "/Tessaly.pdf");
    controller.openHelpFiles();
    EXPECT_EQ(tessaly::test::readFile(copy), "%PDF second");
    // Three openings, the last without a source file, and all of them must lead to the copy, not
    // to the file in the resources.
    ASSERT_EQ(controller.bridge->opened.size(), 3);
    for (const QUrl& url : controller.bridge->opened)
        EXPECT_EQ(url, QUrl::fromLocalFile(copy));
    qunsetenv("TESSALY_RESOURCES");

    controller.feedbackAndSupport();
    // The list was not cleared, so the support page is the fourth entry; only its scheme is
    // checked.
    ASSERT_EQ(controller.bridge->opened.size(), 4);
    EXPECT_EQ(controller.bridge->opened.last().scheme(), QStringLiteral("https"));
}
