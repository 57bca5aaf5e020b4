/*
 * Pins the preset table of QKCanvasSize and the lookups over it: by description, by size, and by
 * tag. Pixel presets are fixed, while inch and millimetre presets are converted with the density
 * held by platform::DisplayDensity, which the whole process shares. The fixture therefore sets 72
 * dots per inch around each of its tests. Order in the table matters, because size lookups take
 * the first match and several lists are slices of it. The last test covers DisplayDensity itself
 * and how it falls back to 72.
 */
#include <gtest/gtest.h>

#include "model/QKCanvasSize.h"
#include "platform/DisplayDensity.h"
#include "platform/Log.h"

#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace {

class CanvasSizeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::DisplayDensity::setDotsPerInch(72); }
    // One test raises the density to 144, so it is put back here for whatever runs next.
    void TearDown() override { platform::DisplayDensity::setDotsPerInch(72); }

    // A reference to the shared table, not a copy, so a density change made during a test shows in
    // the next lookup.
    QKCanvasSize& table = *QKCanvasSize::canvasSize();
};

// One expected row. The sizes are in pixels, also for presets defined in inches or millimetres.
struct Preset {
    const char* description;
    QStringList tags;
    double width; // in pixels at 72 dpi
    double height;
};

TEST_F(CanvasSizeTest, TableHoldsTheFortyTwoPresetsInOrder)
{
    // One millimetre is about 2.83 pixels at 72 dpi, so A4's 210 mm comes to about 595.3 pixels.
    const double mm = 72 / 25.4;
    const QList<Preset> expected = {
        {"Facebook & iPhone: 640*960 pixel", {"Device", "3:2"}, 640, 960},
        {"iPhone5: 640*1136 pixel", {"Device"}, 640, 1136},
        {"iPad: 2048*1536 pixel", {"Device", "4:3"}, 2048, 1536},
        {"Android: 480*800 pixel", {"Device", "5:3"}, 480, 800},
        {"Mac Air 11: 1366*768 pixel", {"Device"}, 1366, 768},
        {"Mac Air 13: 1400*900 pixel", {"Device", "14:9"}, 1400, 900},
        {"Macbook 13 Retina: 2560*1600 pixel", {"Device", "16:10"}, 2560, 1600},
        {"Macbook 15 Retina: 2880*1800 pixel", {"Device", "16:10"}, 2880, 1800},
        {"IMac 21.5: 1920*1080 pixel", {"Device", "16:9"}, 1920, 1080},
        {"IMac 27: 2560*1440 pixel", {"Device", "16:9"}, 2560, 1440},
        {"Iphone 6 Plus: 1920*1080 pixel", {"Device", "16:9"}, 1920, 1080},
        {"Iphone 6: 1334*750 pixel", {"Device"}, 1334, 750},
        {"Iphone5&Iphone5s&Iphone5c: 1136*640 pixel", {"Device"}, 1136, 640},
        {"ipad air & ipad mini retina & ipad retina: 2048*1536 pixel", {"Device"}, 2048, 1536},
        {"Ipad Mini: 1024*768 pixel", {"Device"}, 1024, 768},
        {"800*800 pixel", {"1:1"}, 800, 800},
        {"1600*1600 pixel", {"1:1"}, 1600, 1600},
        {"2400*2400 pixel", {"1:1"}, 2400, 2400},
        {"3600*3600 pixel", {"1:1"}, 3600, 3600},
        {"1000*800 pixel", {"5:4"}, 1000, 800},
        {"2000*1600 pixel", {"5:4"}, 2000, 1600},
        {"3000*2400 pixel", {"5:4"}, 3000, 2400},
        {"800*600 pixel", {"4:3"}, 800, 600},
        {"1024*768 pixel", {"4:3"}, 1024, 768},
        {"1600*1200 pixel", {"4:3"}, 1600, 1200},
        {"2400*1800 pixel", {"4:3"}, 2400, 1800},
        {"3200*2400 pixel", {"4:3"}, 3200, 2400},
        {"720*480 pixel", {"3:2"}, 720, 480},
        {"1080*720 pixel", {"3:2"}, 1080, 720},
        {"2400*1600 pixel", {"3:2"}, 2400, 1600},
        {"3600*2400 pixel", {"3:2"}, 3600, 2400},
        {"1600*900 pixel", {"16:9"}, 1600, 900},
        {"2048*1280 pixel", {"16:10"}, 2048, 1280},
        {"1169*827 pixel", {"Others"}, 1169, 827},
        {"2338*1654 pixel", {"Others"}, 2338, 1654},
        {"3507*2481 pixel", {"Others"}, 3507, 2481},
        {"Website: 800*600 pixel", {"Others"}, 800, 600},
        {"US Letter: 8\"*11\"", {"Others"}, 612, 792},
        {"A4: 210*297 mm", {"Others"}, 210 * mm, 297 * mm},
        {"Scrapbook: 12\"*12\"", {"Others", "1:1"}, 864, 864},
        {"Greeting Card: 216*279 mm", {"Others"}, 216 * mm, 279 * mm},
        {"Postcard: 100*150 mm", {"Others", "15:10"}, 100 * mm, 150 * mm},
    };
    // US Letter is 612 pixels wide, which is 8.5 inches at 72 dpi, though its text says 8.
    // Descriptions drop the fraction and the stored size keeps it.
    const auto& presets = table.canvasSizeArr();
    // Stops here on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(presets.size(), expected.size());
    QStringList descriptions;
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(presets[i].description().toStdString(), expected[i].description);
        EXPECT_EQ(presets[i].propertyList(), expected[i].tags);
        EXPECT_NEAR(presets[i].widthInPixes(), expected[i].width, 1e-9);
        EXPECT_NEAR(presets[i].heightInPixes(), expected[i].height, 1e-9);
        descriptions.append(QString::fromUtf8(expected[i].description));
    }
    EXPECT_EQ(table.allSupportSizedescription(), descriptions);
    // The first 15 rows are the device presets and the other 27 follow them. Inserting a row in
    // the wrong half breaks both slices.
    EXPECT_EQ(table.supportSizeDescription(), descriptions.mid(0, 15));
    EXPECT_EQ(table.allPixelArr(), descriptions.mid(15));
    EXPECT_EQ(table.childSizeDescription("15:10"), QStringList{"Postcard: 100*150 mm"});
    EXPECT_EQ(table.childSizeDescription("2:1"), QStringList{});
}

TEST_F(CanvasSizeTest, InchAndMillimetreSizesFollowTheDisplayDensity)
{
    EXPECT_EQ(table.sizeFromDescription("US Letter: 8\"*11\""), QSizeF(612, 792));
    platform::DisplayDensity::setDotsPerInch(144);
    // 8.5 and 11 inches at 144 dpi give 1224 and 1584, twice the values at 72.
    EXPECT_EQ(table.sizeFromDescription("US Letter: 8\"*11\""), QSizeF(1224, 1584));
    EXPECT_DOUBLE_EQ(QKCanvasSizeInternal::pixesFromMM(25.4), 144);
    // A size given in pixels does not move with the density, even while 144 is in force.
    EXPECT_EQ(table.sizeFromDescription("800*800 pixel"), QSizeF(800, 800));
}

TEST_F(CanvasSizeTest, SizeFromDescription)
{
    EXPECT_EQ(table.sizeFromDescription("IMac 27: 2560*1440 pixel"), QSizeF(2560, 1440));
    EXPECT_EQ(table.sizeFromDescription("3507*2481 pixel"), QSizeF(3507, 2481));
    // An unknown, differently cased or null description falls back to 640 × 960, the size that
    // defaultSupportSize gives. Callers cannot tell this from a match on the first preset.
    EXPECT_EQ(table.sizeFromDescription("no such preset"), QSizeF(640, 960));
    EXPECT_EQ(table.sizeFromDescription("imac 27: 2560*1440 pixel"), QSizeF(640, 960));
    EXPECT_EQ(table.sizeFromDescription(QString()), QSizeF(640, 960));
    EXPECT_EQ(table.defaultSupportSize(), QSizeF(640, 960));
}

TEST_F(CanvasSizeTest, DeviceNameFromSizeTakesTheFirstMatchInEitherOrientation)
{
    // Sides are cut to whole numbers and compared in either order. 1080 × 1920 fits both "IMac
    // 21.5" and "Iphone 6 Plus", and the earlier row wins. 799.9 is cut to 799 and matches
    // nothing. The last two rows must be caught before any conversion to an integer, which C++
    // leaves undefined for values that do not fit.
    const struct {
        QSizeF size;
        QString expected;
    } cases[] = {
        {{1080, 1920}, "IMac 21.5: 1920*1080 pixel"},
        {{1920, 1080}, "IMac 21.5: 1920*1080 pixel"},
        {{768, 1366}, "Mac Air 11: 1366*768 pixel"},
        {{800, 600}, "800*600 pixel"},
        {{800.9, 600.2}, "800*600 pixel"}, // truncated, not rounded
        {{612, 792}, "US Letter: 8\"*11\""},
        {{2048, 1536}, "iPad: 2048*1536 pixel"},
        {{799.9, 600}, QString()},
        {{1, 1}, QString()},
        {{std::nan(""), 600}, QString()},
        {{1e300, 1e300}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const QString name = table.deviceNameFromSize(c.size);
        EXPECT_EQ(name, c.expected);
        // QString treats null and empty as equal, so the line above would accept an empty string
        // where null is promised.
        EXPECT_EQ(name.isNull(), c.expected.isNull());
    }
}

// The same preset, named with the sides the size has.
TEST_F(CanvasSizeTest, SizeNameFromSizeNamesThePresetAsTheSizeStands)
{
    // The match is the same as for deviceNameFromSize, but the numbers in the text follow the size
    // given. 792 × 612 finds US Letter lying on its side and names it 11"*8".
    const struct {
        QSizeF size;
        QString expected;
    } cases[] = {
        {{1920, 1080}, "IMac 21.5: 1920*1080 pixel"},
        {{1080, 1920}, "IMac 21.5: 1080*1920 pixel"},
        {{600, 800}, "600*800 pixel"},
        {{800.9, 600.2}, "800*600 pixel"},
        {{792, 612}, "US Letter: 11\"*8\""},
        {{799.9, 600}, QString()},
        {{std::nan(""), 600}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const QString name = table.sizeNameFromSize(c.size);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(name.isNull(), c.expected.isNull());
    }
}

TEST_F(CanvasSizeTest, SizesByTag)
{
    // Results keep the table's order, so the 12-inch scrapbook page, 864 pixels at 72 dpi, comes
    // last.
    EXPECT_EQ(table.supportSizeWithCategory("1:1"),
              (QList<QSizeF>{{800, 800}, {1600, 1600}, {2400, 2400}, {3600, 3600}, {864, 864}}));
    EXPECT_EQ(table.supportSizeWithCategory("16:10"),
              (QList<QSizeF>{{2560, 1600}, {2880, 1800}, {2048, 1280}}));
    // "Size" is not a tag of any row. It stands for the 27 presets after the devices, so index 21
    // here is row 36 of the whole table, counted from 0. Case matters, as the lowercase spelling
    // below finds nothing.
    const QList<QSizeF> all = table.supportSizeWithCategory("Size");
    ASSERT_EQ(all.size(), 27);
    EXPECT_EQ(all.first(), QSizeF(800, 800));
    EXPECT_EQ(all[21], QSizeF(800, 600)); // Website
    EXPECT_TRUE(table.supportSizeWithCategory("size").isEmpty());
    EXPECT_EQ(QKCanvasSize::supportClassProperties(),
              (QStringList{"1:1", "5:4", "4:3", "3:2", "16:9", "16:10", "Device", "Others"}));
}

TEST_F(CanvasSizeTest, PresetPieces)
{
    // With no name the text is the size alone, without a "name: " in front, and 8.9 and 11.99 are
    // cut rather than rounded.
    const QKCanvasSizeInternal unnamedInch(8.9, 11.99, QKCanvasSizeInternal::UnitInch, QString(), {"x"});
    EXPECT_EQ(unnamedInch.description(), "8\"*11\"");
    EXPECT_TRUE(unnamedInch.propertyIsName("x"));
    EXPECT_FALSE(unnamedInch.propertyIsName("X"));

    // An unknown unit counts as pixels and is named "Unknown".
    const QKCanvasSizeInternal odd(30, 40, 7, "Odd", {});
    EXPECT_EQ(odd.description(), "Odd: 30*40 Unknown");
    EXPECT_EQ(odd.widthInPixes(), 30);
    EXPECT_EQ(QKCanvasSizeInternal::unitDescription(0), "inch");
    EXPECT_EQ(QKCanvasSizeInternal::unitDescription(1), "pixel");
    EXPECT_EQ(QKCanvasSizeInternal::unitDescription(2), "mm");
    // Started only now, so the captured message can come only from the call with -1 and not from
    // the preset with unit 7 above.
    platform::LogCapture log;
    EXPECT_EQ(QKCanvasSizeInternal::unitDescription(-1), "Unknown");
    EXPECT_TRUE(log.contains("Unsupport unit type."));
}

TEST(DisplayDensity, ImplausibleScreensGiveSeventyTwoDpi)
{
    // Density is pixels / mm × 25.4. The first row gives 1920 / 508 × 25.4 = 96, the fifth about
    // 48768 and the sixth about 4.9, so the check has an upper and a lower bound.
    const struct {
        double pixels, mm;
        bool plausible;
    } cases[] = {
        {1920, 508, true},    // 96 dpi
        {2880, 331, true},    // 221 dpi
        {1280, 0, false},     // no physical size
        {1280, -10, false},
        {1920, 1, false},     // tens of thousands of dpi
        {1920, 10000, false}, // a few dpi
        {std::numeric_limits<double>::infinity(), 300, false},
        {1920, std::nan(""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DisplayDensity::isPlausible(c.pixels, c.mm), c.plausible) << c.pixels << "/" << c.mm;

    platform::DisplayDensity::setPixelsPerMillimetre(5);
    EXPECT_EQ(platform::DisplayDensity::pixelsPerMillimetre(), 5);
    // Zero is not stored. It brings back the default of 72 dpi, so later conversions never
    // multiply by zero.
    platform::DisplayDensity::setPixelsPerMillimetre(0);
    EXPECT_DOUBLE_EQ(platform::DisplayDensity::pixelsPerMillimetre(), 72 / 25.4);

    // The test's offscreen screen invents its physical size.
    platform::DisplayDensity::setPixelsPerMillimetre(5);
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_FALSE(platform::DisplayDensity::fillFromPrimaryScreen());
    EXPECT_DOUBLE_EQ(platform::DisplayDensity::pixelsPerMillimetre(), 72 / 25.4);
}

} // namespace
