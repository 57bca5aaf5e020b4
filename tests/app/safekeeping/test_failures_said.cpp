// Commands that used to fail in silence: each failure is shown on the main
// window with its reason, where the user started the command.
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include "app/QKBackgroundViewCtrl.h"
#include "app/QKClipArtCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "app/QKOpenPanelInterface.h"
#include "app/QKOutImageFormatCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "model/vocabulary/QKPasteboard.h"
#include "platform/Paths.h"
#include "tests/app/collage/CollageWindow.h"
#include "tests/app/safekeeping/SafekeepingFixture.h"
#include "tests/support/PeakMemory.h"

#include <array>

TEST_F(Safekeeping, OutputCommandsThatFailSayWhy)
{
    storeCategories({"Said"});
    addUserTemplate("SaidU", "Said");
    const QString resources = qEnvironmentVariable("TESSALY_RESOURCES");
    tessaly::test::writeFile(resources + "/Tessaly.pdf", "%PDF help");
    // The picture folder cannot be made: a file stands where it goes.
    const QString pictures = tessaly::test::freshDir("said-pictures");
    tessaly::test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs",
                             QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    tessaly::test::writeFile(platform::picturesPath(), "in the way");
    const QString exports = tessaly::test::freshDir("said-exports");

    makeWindow();
    choose("Said", "SaidU");
    const struct {
        const char* path;
        QAction* action;
        std::function<void()> arrange;
        const char* reason;
        // Told in a note, not a warning: the command itself succeeded.
        bool note = false;
    } cases[] = {
        {"export, no program to show the file", window->savePhotoAction(),
         [&] {
             side->folder = exports;
             d->outImageFormatCtrl()->setOutFilename("Shown");
             bridge->busAnswers = false;
             bridge->urlsOpen = false;
         },
         "No file manager", true},
        {"export, name too long with its extension", window->savePhotoAction(),
         [&] { d->outImageFormatCtrl()->setOutFilename(QString(252, QLatin1Char('n'))); }, "cannot be used as a file name"},
        {"desktop picture that cannot be written", window->setImageTodesktopAction(), [] {}, "desktop picture"},
        {"mail without a mail program", window->saveWithEmailAction(),
         [&] {
             bridge->busAnswers = false;
             bridge->programsSucceed = false;
         },
         "No mail program"},
        {"help without a program for PDF", window->helpAction(), [&] { bridge->urlsOpen = false; }, "PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        side->alerts.clear();
        side->notices.clear();
        bridge->busAnswers = true;
        bridge->programsSucceed = true;
        bridge->urlsOpen = true;
        c.arrange();
        c.action->trigger();
        const QStringList& told = c.note ? side->notices : side->alerts;
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(side->alerts.size() + side->notices.size(), 1);
        EXPECT_TRUE(told.first().contains(QLatin1String(c.reason))) << told.first().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(exports + "/Shown.png")) << "the export itself was written";
}

// A thumbnail change of the open template: the open collage follows its new
// identify, so Save goes into it with the new thumbnail, and deleting it
// still asks. A refused file (gone, or not a picture) changes nothing.
TEST_F(Safekeeping, ThumbnailChangeOfTheOpenTemplate)
{
    storeCategories({"Thumb"});
    addUserTemplate("ThumbU", "Thumb");
    makeWindow();
    choose("Thumb", "ThumbU");
    QStringList notices;
    panel->setNotice([&notices](const QString& message) { notices.append(message); });
    const QString folder = tessaly::test::freshDir("thumb-files");
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder + "/new.png"));
    tessaly::test::writeFile(folder + "/notes.txt", "not a picture");
    tessaly::test::writeFile(folder + "/broken.png", "\x89PNG\r\n\x1a\n cut short");
    // Another template's thumbnail, the last one added: a refused file must
    // not hand it to this template.
    ASSERT_TRUE(picture.save(folder + "/other.png"));
    ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addTemplateThumbnailResource_userDefined(folder + "/other.png", true));
    // The context menu's command opens the file panel; the test answers it.
    auto changeThumbnail = [this](const QString& file) {
        panel->modifyThumbnailMenu();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                QObject::disconnect(dialog, &QFileDialog::finished, nullptr, nullptr);
                dialog->close();
            }
        panel->importPanelDidEnd(true, {QUrl::fromLocalFile(file)});
    };
    for (const QString& refused : {folder + "/missing.png", folder + "/notes.txt", folder + "/broken.png"}) {
        SCOPED_TRACE(refused.toStdString());
        changeThumbnail(refused);
        EXPECT_EQ(openIdentify(), "ThumbU");
        EXPECT_EQ(countOf(*reread(), "ThumbU"), 1);
    }
    EXPECT_EQ(notices.size(), 3);

    changeThumbnail(folder + "/new.png");
    EXPECT_EQ(openIdentify(), "ThumbU_1");
    EXPECT_EQ(d->templateID(), "ThumbU_1");
    const QString thumbnail = d->getPresentTemplate()->thumbnailID();
    EXPECT_NE(thumbnail, "defaultthumbailID");
    EXPECT_FALSE(d->canRemoveTemplateByIdentify("ThumbU_1")) << "deleting the open template asks";

    dragOnCanvas({250, 200}, {350, 260});
    window->saveTemplateAction()->trigger();
    const auto read = reread();
    EXPECT_EQ(countOf(*read, "ThumbU"), 0) << "the old identify does not come back";
    ASSERT_EQ(countOf(*read, "ThumbU_1"), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<QKTemplate>(read->getTemplateByIdentify("ThumbU_1"))->thumbnailID(), thumbnail);
}

// On a display without OpenGL the program says so, on its standard error and
// in an alert, and ends with a failure status instead of vanishing. The
// program runs on an X server of its own: the Return that answers its alert
// is real X input, which on the display the other tests share would go to
// whichever of their windows has the focus.
TEST(StartUpWithoutOpenGL, SaysSoAndExitsWithAFailure)
{
#ifndef TESSALY_APP
    GTEST_SKIP() << "the program is not part of this build";
#else
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    const auto stopServer = qScopeGuard([&server] {
        server.terminate();
        server.waitForFinished(10000);
    });
    QByteArray number;
    ASSERT_TRUE(waitUntil(
        [&] {
            server.waitForReadyRead(50);
            number += server.readAllStandardOutput();
            return number.contains('\n') || server.state() == QProcess::NotRunning;
        },
        20000));
    bool isNumber = false;
    number.trimmed().toInt(&isNumber);
    ASSERT_TRUE(isNumber) << "the X server for this test did not start";
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // xdotool on that server only.
    auto xdotool = [&display](const QStringList& args, QByteArray* out = nullptr) {
        return tessaly::test::runProgram(QStringLiteral("env"),
                                         QStringList{QStringLiteral("DISPLAY=") + display, QStringLiteral("xdotool")} + args,
                                         out);
    };

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.remove("XAUTHORITY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(TESSALY_APP), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(waitUntil(
        [&] {
            app.waitForReadyRead(50);
            said += app.readAllStandardError();
            // Qt's own warning names OpenGL first; the program's line follows.
            return said.contains("cannot start") || app.state() == QProcess::NotRunning;
        },
        20000))
        << said.toStdString();
    EXPECT_TRUE(said.contains("cannot start")) << said.toStdString();
    // The alert is up; Return answers it, as the user's OK does.
    QByteArray windows;
    ASSERT_TRUE(waitUntil(
        [&] {
            windows.clear();
            xdotool({"search", "--onlyvisible", "--pid", QString::number(app.processId())}, &windows);
            return !windows.trimmed().isEmpty() || app.state() == QProcess::NotRunning;
        },
        20000));
    const QString window = QString::fromLatin1(windows.trimmed()).section(QLatin1Char('\n'), -1);
    xdotool({"windowfocus", window});
    xdotool({"key", "--window", window, "Return"});
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
#endif
}

// Photos that do not decode are refused at import with the alert an empty
// file gets, whether chosen in the open panel or dropped on the browser.
TEST_F(Safekeeping, PhotosThatDoNotDecodeAreRefusedAtImport)
{
    storeCategories({"Decode"});
    addUserTemplate("DecodeU", "Decode");
    makeWindow();
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    QStringList reported;
    photos->setUnreadableReport([&reported](QWidget*, const QStringList& paths) { reported += paths; });
    const QString folder = tessaly::test::freshDir("decode");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(folder + "/good.jpg"));
    const QByteArray jpeg = tessaly::test::readFile(folder + "/good.jpg");
    tessaly::test::writeFile(folder + "/empty.jpg", QByteArray());
    tessaly::test::writeFile(folder + "/corrupt.jpg", QByteArray("\xff\xd8\xff") + QByteArray(200, '\x13'));
    tessaly::test::writeFile(folder + "/truncated.jpg", jpeg.left(24));
    const QStringList refused = {folder + "/empty.jpg", folder + "/corrupt.jpg", folder + "/truncated.jpg"};

    photos->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                             std::function<void(bool, const QList<QUrl>&)> done) {
        QList<QUrl> urls;
        for (const QString& path : refused + QStringList{folder + "/good.jpg"})
            urls.append(QUrl::fromLocalFile(path));
        done(true, urls);
    });
    const int before = QKResourceMgr::shareResourceMgr()->getMatterCount();
    photos->addMatter();
    EXPECT_EQ(QKResourceMgr::shareResourceMgr()->getMatterCount(), before + 1) << "only the good photo";
    EXPECT_EQ(reported, refused);
}

namespace {

// The zlib stream of `n` zero bytes, written straight in the fixed codes of
// deflate (a zero, then copies of the 258 bytes before): about 13 bits for
// every 258 bytes, with no buffer of the bytes themselves.
QByteArray zlibOfZeros(qint64 n)
{
    QByteArray out("\x78\x01", 2);
    quint32 acc = 0;
    int held = 0;
    const auto put = [&](quint32 value, int count) {
        acc |= value << held;
        held += count;
        while (held >= 8) {
            out.append(char(acc & 0xff));
            acc >>= 8;
            held -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](quint32 value, int count) {
        quint32 reversed = 0;
        for (int i = 0; i < count; ++i)
            reversed |= ((value >> i) & 1) << (count - 1 - i);
        put(reversed, count);
    };
    put(1, 1); // the last block
    put(1, 2); // fixed codes
    qint64 left = n;
    if (left > 0) {
        code(0x30, 8); // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        code(0xc5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (held > 0)
        out.append(char(acc & 0xff));
    // Adler-32 of zeros: A stays 1, B adds 1 for every byte.
    const quint32 adler = (quint32(n % 65521) << 16) | 1u;
    const char trailer[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    out.append(trailer, 4);
    return out;
}

QByteArray le16(quint32 v)
{
    const char bytes[2] = {char(v), char(v >> 8)};
    return QByteArray(bytes, 2);
}

QByteArray le32(quint32 v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}

// The bytes of the rows of an Adam7-interlaced picture of `rowBytes(width)`
// bytes a row before filtering: seven passes, each a smaller picture whose
// rows begin with a filter byte; an empty pass has no rows.
qint64 adam7Bytes(quint32 width, quint32 height, const std::function<qint64(qint64)>& rowBytes)
{
    const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    qint64 total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const qint64 cols = width > quint32(x0[pass]) ? (qint64(width) - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
        const qint64 rows = height > quint32(y0[pass]) ? (qint64(height) - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
        if (cols > 0)
            total += rows * (1 + rowBytes(cols));
    }
    return total;
}

// A PNG of `width` x `height` clear RGBA pixels (8 bits a channel), written
// chunk by chunk: big pictures cost the test little. With `cutShort`, the
// pixel data stops after a few bytes; `interlaced` gives its rows in the
// seven passes of Adam7.
QByteArray clearPng(quint32 width, quint32 height, bool cutShort = false, bool interlaced = false)
{
    static const auto crcTable = [] {
        std::array<quint32, 256> table{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        quint32 crc = 0xffffffffu;
        for (const char ch : body)
            crc = crcTable[(crc ^ quint8(ch)) & 0xff] ^ (crc >> 8);
        return be32(quint32(data.size())) + body + be32(crc ^ 0xffffffffu);
    };
    // 8 bits, RGBA.
    const QByteArray header =
        be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00", 4) + QByteArray(1, interlaced ? '\x01' : '\x00');
    // Every row: filter type 0, then zeros.
    const auto rowBytes = [](qint64 pixels) { return pixels * 4; };
    const qint64 bytes = interlaced ? adam7Bytes(width, height, rowBytes) : qint64(height) * (1 + rowBytes(width));
    const QByteArray pixels = cutShort ? zlibOfZeros(1024).left(8) : zlibOfZeros(bytes);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) + chunk("IEND", {});
}

// A black BMP of 8 bits a pixel, run-length coded: every row is runs of 255
// pixels and a row end, so that a picture of any size is small.
QByteArray blackRleBmp(quint32 width, quint32 height)
{
    QByteArray rows;
    QByteArray row;
    for (quint32 left = width; left > 0; left -= std::min<quint32>(left, 255))
        row += QByteArray(1, char(std::min<quint32>(left, 255))) + QByteArray(1, '\0');
    row += QByteArray(2, '\0'); // row end
    for (quint32 y = 0; y < height; ++y)
        rows += row;
    rows += QByteArray("\x00\x01", 2); // picture end
    const QByteArray palette = le32(0) + le32(0xffffff);
    const quint32 offset = 14 + 40 + quint32(palette.size());
    const QByteArray info = le32(40) + le32(width) + le32(height) + le16(1) + le16(8) + le32(1) // BI_RLE8
        + le32(quint32(rows.size())) + le32(2835) + le32(2835) + le32(2) + le32(0);
    return "BM" + le32(offset + quint32(rows.size())) + le32(0) + le32(offset) + info + palette + rows;
}

// A GIF whose logical screen is `width` x `height` but whose one image is a
// single pixel: a decoder makes the whole screen's picture.
QByteArray screenGif(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    gif += le16(width) + le16(height) + QByteArray("\x80\x00\x00", 3); // two colours in the table
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += QByteArray("\x2c", 1) + le16(0) + le16(0) + le16(1) + le16(1) + QByteArray(1, '\0');
    // Code size 2; codes of 3 bits: clear (4), colour 0, end (5).
    gif += QByteArray("\x02\x02\x44\x01\x00", 5);
    return gif + ";";
}

// A black TIFF of 8 bits a pixel, deflated in strips of 256 rows that all
// point at the one strip of zeros stored: small for any size.
QByteArray blackTiff(quint32 width, quint32 height)
{
    const quint32 rowsPerStrip = 256;
    const quint32 strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const QByteArray strip = zlibOfZeros(qint64(width) * rowsPerStrip);
    const quint16 entries = 10;
    const quint32 ifd = 8;
    const quint32 offsets = ifd + 2 + entries * 12 + 4;
    const quint32 counts = offsets + 4 * strips;
    const quint32 data = counts + 4 * strips;
    const auto entry = [](quint16 tag, quint16 type, quint32 count, quint32 value) {
        return le16(tag) + le16(type) + le32(count) + (type == 3 && count == 1 ? le16(value) + le16(0) : le32(value));
    };
    // A single value is held in the entry itself, more go where it points.
    const bool one = strips == 1;
    QByteArray tiff = QByteArray("II*\0", 4) + le32(ifd) + le16(entries);
    tiff += entry(256, 4, 1, width);
    tiff += entry(257, 4, 1, height);
    tiff += entry(258, 3, 1, 8); // bits a sample
    tiff += entry(259, 3, 1, 8); // deflate
    tiff += entry(262, 3, 1, 1); // black is zero
    tiff += entry(273, 4, strips, one ? data : offsets);
    tiff += entry(277, 3, 1, 1); // one sample a pixel
    tiff += entry(278, 4, 1, rowsPerStrip);
    tiff += entry(279, 4, strips, one ? quint32(strip.size()) : counts);
    tiff += entry(284, 3, 1, 1); // samples together
    tiff += le32(0);
    for (quint32 i = 0; i < strips; ++i)
        tiff += le32(data);
    for (quint32 i = 0; i < strips; ++i)
        tiff += le32(quint32(strip.size()));
    return tiff + strip;
}

} // namespace

// Large photos are checked at import without being decoded whole: a picture
// declaring more pixels than the drawing ever makes is refused before its
// data is read, with the alert an unreadable file gets, and one within bounds
// is checked row by row at a small size. Memory is read from the process.
TEST_F(Safekeeping, LargePhotosAreCheckedAtImportWithoutDecodingThemWhole)
{
    storeCategories({"Large"});
    addUserTemplate("LargeU", "Large");
    makeWindow();
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    QStringList reported;
    photos->setUnreadableReport([&reported](QWidget*, const QStringList& paths) { reported += paths; });
    const QString folder = tessaly::test::freshDir("large");
    // The decoder's limit as the application sets it.
    const int savedLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    const auto restoreLimit = qScopeGuard([savedLimit] { QImageReader::setAllocationLimit(savedLimit); });
    const struct {
        const char* name;
        QByteArray bytes;
        bool added;
    } cases[] = {
        // 3.6 billion pixels declared in a few bytes.
        {"absurd.png", clearPng(60000, 60000, true), false},
        // Just beyond the bound, whole and sound in 10 MB: decoding it would
        // hold the window for many seconds.
        {"beyond.png", clearPng(20001, 20000), false},
        // 144 MB when decoded whole.
        {"large.png", clearPng(6000, 6000), true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = folder + "/" + tc.name;
        ASSERT_TRUE(tessaly::test::writeFile(path, tc.bytes));
        photos->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                                 std::function<void(bool, const QList<QUrl>&)> done) {
            done(true, {QUrl::fromLocalFile(path)});
        });
        reported.clear();
        const int before = QKResourceMgr::shareResourceMgr()->getMatterCount();
        ASSERT_TRUE(tessaly::test::PeakMemory::resetPeak());
        const qint64 resident = tessaly::test::PeakMemory::resident();
        photos->addMatter();
        const qint64 took = tessaly::test::PeakMemory::peak() - resident;
        EXPECT_LT(took, 64 << 20) << took / (1 << 20) << " MB";
        EXPECT_EQ(QKResourceMgr::shareResourceMgr()->getMatterCount(), before + (tc.added ? 1 : 0));
        EXPECT_EQ(reported, tc.added ? QStringList() : QStringList{path});
    }
}

namespace {

// The background panel's open panel, answered by the test.
class ChosenFiles : public QKOpenPanelInterface {
public:
    void beginOpenPanel(QWidget*, const QStringList&, std::function<void(bool, const QList<QUrl>&)> done) override
    {
        done(true, files);
    }
    void reportUnreadableFiles(QWidget*, const QStringList& paths) override { reported += paths; }
    QList<QUrl> files;
    QStringList reported;
};

} // namespace

// Pictures that every decode reads whole (an interlaced PNG, BMP, GIF, TIFF)
// are refused from their header beyond what a whole read takes in sane
// memory, with the alert an unreadable file gets; so is any picture too large
// to be read whole added as a frame, clip art or background, which are drawn
// from their whole picture. The rest are checked at a small size. Memory is
// read from the process.
TEST_F(Safekeeping, PicturesReadWholeAreBoundedAtImport)
{
    storeCategories({"Whole"});
    addUserTemplate("WholeU", "Whole");
    makeWindow();
    choose("Whole", "WholeU");
    QKMatterCtrl* photos = photoPanelOf(d);
    QKLayoutViewCtrl* frames = d->layoutCtrl();
    QKClipArtCtrl* clipArt = d->clipArtCtrl();
    QKBackgroundViewCtrl* backgrounds = d->bgCtrl();
    ASSERT_TRUE(photos && frames && clipArt && backgrounds);
    ASSERT_TRUE(frames->view() && clipArt->view() && backgrounds->view());
    QStringList reported;
    const auto report = [&reported](QWidget*, const QStringList& paths) { reported += paths; };
    photos->setUnreadableReport(report);
    frames->setUnreadableReporter(report);
    clipArt->setUnreadableReporter(report);
    const auto chosen = std::make_shared<ChosenFiles>();
    backgrounds->setOpenPanel(chosen);
    const QString folder = tessaly::test::freshDir("whole");
    // The decoder's limit as the application sets it.
    const int savedLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    const auto restoreLimit = qScopeGuard([savedLimit] { QImageReader::setAllocationLimit(savedLimit); });

    enum Panel { Photos, Frames, ClipArt, Backgrounds };
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    const std::function<int()> countOf[] = {
        [catalogue] { return catalogue->getMatterCount(); },
        [catalogue] { return catalogue->getFrameCount(); },
        [catalogue] { return catalogue->getClipArtCount(); },
        [catalogue] { return catalogue->getBackgroundCount(); },
    };
    // 288 MB read whole; a photo reads it row by row.
    const QByteArray wide = clearPng(9000, 8000);
    const struct {
        const char* name;
        QByteArray bytes;
        Panel panel;
        bool added;
    } cases[] = {
        // Each declares 225 million pixels, 900 MB read whole (within the
        // decoder's limit), in a few MB or less.
        {"interlaced.png", clearPng(15000, 15000, false, true), Photos, false},
        {"runs.bmp", blackRleBmp(15000, 15000), Photos, false},
        {"screen.gif", screenGif(15000, 15000), Photos, false},
        {"strips.tif", blackTiff(15000, 15000), Photos, false},
        // 12 MB read whole.
        {"small-interlaced.png", clearPng(2000, 1500, false, true), Photos, true},
        {"wide.png", wide, Photos, true},
        {"wide-frame.png", wide, Frames, false},
        {"wide-clipart.png", wide, ClipArt, false},
        {"wide-background.png", wide, Backgrounds, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = folder + "/" + tc.name;
        ASSERT_TRUE(tessaly::test::writeFile(path, tc.bytes));
        const QList<QUrl> urls{QUrl::fromLocalFile(path)};
        photos->setOpenPanel([&urls](QWidget*, const QString&, const QStringList&,
                                     std::function<void(bool, const QList<QUrl>&)> done) { done(true, urls); });
        const auto answer = [&urls](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) {
            done(true, urls);
        };
        frames->setOpenPanel(answer);
        clipArt->setOpenPanel(answer);
        chosen->files = urls;
        reported.clear();
        chosen->reported.clear();
        const int before = countOf[tc.panel]();
        ASSERT_TRUE(tessaly::test::PeakMemory::resetPeak());
        const qint64 resident = tessaly::test::PeakMemory::resident();
        switch (tc.panel) {
        case Photos: photos->addMatter(); break;
        case Frames: frames->addFrameBtn()->click(); break;
        case ClipArt: clipArt->btnAddClipArt()->click(); break;
        case Backgrounds: backgrounds->bgAddBtn()->click(); break;
        }
        const qint64 took = tessaly::test::PeakMemory::peak() - resident;
        EXPECT_LT(took, 64 << 20) << took / (1 << 20) << " MB";
        EXPECT_EQ(countOf[tc.panel](), before + (tc.added ? 1 : 0));
        EXPECT_EQ(reported + chosen->reported, tc.added ? QStringList() : QStringList{path});
    }
}

namespace {

// Export, print, desktop picture and mail, each in turn: every one is
// refused with one alert naming `picture`, and none writes a file (the
// exports folder, the desktop picture, the mail attachment).
void expectEveryOutputRefused(MainWindow& window, AppDelegate& d, FakeOutputSide& side, const QString& picture)
{
    const QString exports = tessaly::test::freshDir("refused-exports");
    side.folder = exports;
    side.printToPdf = exports + "/printed.pdf";
    d.outImageFormatCtrl()->setOutFilename("Refused");
    d.outImageFormatCtrl()->setChooseFormat(QStringLiteral("PNG"));
    const QString pictures = platform::picturesPath();
    const QStringList picturesBefore = QDir(pictures).entryList(QDir::Files);
    for (QAction* action : {window.savePhotoAction(), window.printImageAction(), window.setImageTodesktopAction(),
                            window.saveWithEmailAction()}) {
        SCOPED_TRACE(action->text().toStdString());
        side.alerts.clear();
        action->trigger();
        ASSERT_EQ(side.alerts.size(), 1);
        EXPECT_TRUE(side.alerts[0].contains(picture)) << side.alerts[0].toStdString();
    }
    EXPECT_TRUE(QDir(exports).isEmpty()) << QDir(exports).entryList().join(", ").toStdString();
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), picturesBefore) << "no desktop picture was written";
    EXPECT_FALSE(QFile::exists(platform::cachesPath() + "/Collage.jpeg")) << "no attachment was written";
}

} // namespace

// Pictures whose files went away (or were damaged) after they were added:
// placing one says so, and so does every output of a collage that shows one,
// which writes nothing rather than an output without it.
TEST_F(Safekeeping, PicturesWhoseFilesWentAwaySayWhyWhenUsed)
{
    storeCategories({"Gone"});
    addUserTemplate("GoneU", "Gone");
    makeWindow();
    choose("Gone", "GoneU");
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    const QString folder = tessaly::test::freshDir("gone");
    auto add = [&](const QString& name, std::int32_t type) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(folder + "/" + name));
        EXPECT_TRUE(catalogue->addResource_resourceType_userDefined(folder + "/" + name, type, true));
        return catalogue->getResource_atIndex(type, type == 0 ? catalogue->getMatterCount() - 1
                                                              : catalogue->getFrameCount() - 1)
            ->resourceIdentify();
    };
    const QString shown = add("shown.png", 0);
    const QString damaged = add("damaged.png", 0);
    const QString frame = add("goneframe.png", 3);
    auto storeFile = [store](const QString& identify, std::int32_t type) {
        return store->getUserResourcePath(type) + "/" + identify;
    };

    QKPasteboard first = QKPasteboard::dragPasteboard();
    first.setMatterIdentifies({shown});
    collage_test::dropOnCanvas(*window, *d, first, {250, 200});
    ASSERT_TRUE(slotPhoto(*d));
    ASSERT_EQ(slotPhoto(*d)->resourceID(), shown);
    EXPECT_TRUE(side->alerts.isEmpty()) << side->alerts.join("\n").toStdString();

    // Placing: the photo's file is damaged, the frame's is gone.
    ASSERT_TRUE(tessaly::test::writeFile(storeFile(damaged, 0), "no longer a picture"));
    ASSERT_TRUE(QFile::remove(storeFile(frame, 3)));
    QKPasteboard second = QKPasteboard::dragPasteboard();
    second.setMatterIdentifies({damaged});
    collage_test::dropOnCanvas(*window, *d, second, {250, 200});
    ASSERT_EQ(side->alerts.size(), 1);
    EXPECT_TRUE(side->alerts[0].contains("\"damaged\" could not be placed")) << side->alerts[0].toStdString();
    EXPECT_EQ(slotPhoto(*d)->resourceID(), shown) << "the slot is as it was";
    side->alerts.clear();
    const qint64 elements = d->collageInstance()->borderCountOfTemplate();
    QKPasteboard third = QKPasteboard::dragPasteboard();
    third.setFrameIdentify(frame);
    collage_test::dropOnCanvas(*window, *d, third, {500, 400});
    ASSERT_EQ(side->alerts.size(), 1);
    EXPECT_TRUE(side->alerts[0].contains("could not be placed")) << side->alerts[0].toStdString();
    EXPECT_EQ(d->collageInstance()->borderCountOfTemplate(), elements);

    // Outputs: the placed photo's file goes away.
    ASSERT_TRUE(QFile::remove(storeFile(shown, 0)));
    expectEveryOutputRefused(*window, *d, *side, "the photo \"shown\"");
    EXPECT_EQ(side->folderPanels, 0) << "no folder is asked for an export that cannot be made";
}

// A photo whose file was cut short after it was added still has a header
// that reads, so the check before an output passes; the output's drawing
// cannot decode it, says so as the check does, and writes nothing rather than
// a collage without it.
TEST_F(Safekeeping, OutputsSayWhichPicturesTheirDrawingCouldNotDecode)
{
    storeCategories({"Cut"});
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    const QString folder = tessaly::test::freshDir("cut");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(folder + "/cut.png"));
    ASSERT_TRUE(catalogue->addResource_resourceType_userDefined(folder + "/cut.png", 0, true));
    const QString identify = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1)->resourceIdentify();
    auto templ = makeTemplate("CutU", "Cut");
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(templ->getBorderLayoutAtIndex(0));
    ASSERT_TRUE(slot);
    slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(identify, {100, 100, 300, 200}));
    ASSERT_TRUE(catalogue->addTemplateByTemplate(templ));
    // Everything up to the pixel data stays; the pixels are cut short.
    const QString stored = store->getUserResourcePath(0) + "/" + identify;
    const QByteArray bytes = tessaly::test::readFile(stored);
    const qsizetype pixels = bytes.indexOf("IDAT");
    ASSERT_GT(pixels, 0);
    ASSERT_TRUE(tessaly::test::writeFile(stored, bytes.left(pixels + 4 + 16)));
    ASSERT_EQ(store->pictureSize(identify, 0), QSize(400, 300));

    makeWindow();
    choose("Cut", "CutU");
    ASSERT_TRUE(slotPhoto(*d));
    expectEveryOutputRefused(*window, *d, *side, "the photo \"cut\"");
}
