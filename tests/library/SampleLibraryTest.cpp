/*
 * Checks the resource library that the build tool produces, by loading it through the model
 * classes and testing its identifiers, pictures, templates and documents. The fixture copies a
 * prebuilt library once for the suite, and points TESSALY_RESOURCES at that copy around each test,
 * before making a new catalogue. The rebuild test runs the tool into the same copy, so a test run
 * after it would read the rebuilt files. The last test works without the fixture and checks that
 * failed builds leave no output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include "model/QKLayout.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::readFile;
using tessaly::test::runProgram;

namespace {

const QString kDescriptions = QStringLiteral(TESSALY_SOURCE_DIR "/library/templates");

// Runs the tool with TESSALY_RESOURCES set for the child only.
int buildLibrary(const QString& resources, QByteArray* err = nullptr)
{
    // A child process by default takes its environment from this one, so the variable is changed
    // here for the length of the run and then put back.
    const QByteArray old = qgetenv("TESSALY_RESOURCES");
    qputenv("TESSALY_RESOURCES", QFile::encodeName(resources));
    const int code = runProgram(QStringLiteral(TESSALY_MKLIB), {kDescriptions}, nullptr, err);
    qputenv("TESSALY_RESOURCES", old);
    return code;
}

// Every file below a folder, by path relative to it.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    // QMap keeps its keys sorted, so the listings of two folders can be compared key by key. The
    // iterator runs without QDir::Hidden, so entries with a leading dot are left out.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readFile(path));
    }
    return files;
}

// Copies a folder's files, keeping their relative paths.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        // The folder is made first, since QFile::copy does not create it; copy also refuses to
        // overwrite, so the destination must not hold the same files yet.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

// One library for the whole suite: the tool builds it once before the suite
// runs (a test of its own), and each test program reads a private copy of it
// through a fresh catalogue, the way the application reads its bundle resources.
class SampleLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_resources = freshDir(QStringLiteral("library")) + QStringLiteral("/resources");
        // Looks for template_info first, so a library that was not built counts as not copied. The
        // outcome is only recorded here and is asserted in SetUp, where a failure stops the test
        // body.
        s_copied = QFileInfo::exists(QStringLiteral(TESSALY_BUILT_LIBRARY "/template_info"))
            && copyTree(QStringLiteral(TESSALY_BUILT_LIBRARY), s_resources);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_copied) << "the library built before the suite is missing: " TESSALY_BUILT_LIBRARY;
        m_oldResources = qgetenv("TESSALY_RESOURCES");
        // The folder and the model classes are in place before the catalogue is made, so loading
        // finds both.
        qputenv("TESSALY_RESOURCES", QFile::encodeName(s_resources));
        QKRegisterModelClasses();
        m_catalogue = std::make_unique<QKResourceMgr>();
    }

    void TearDown() override { qputenv("TESSALY_RESOURCES", m_oldResources); }

    // Shared by the suite and filled before a fixture object exists, hence static; the two m_
    // members belong to a single test.
    static QString s_resources;
    static bool s_copied;
    QByteArray m_oldResources;
    std::unique_ptr<QKResourceMgr> m_catalogue;
};

QString SampleLibrary::s_resources;
bool SampleLibrary::s_copied = false;

std::vector<std::shared_ptr<QKTemplate>> templatesOf(const QKResourceMgr& catalogue)
{
    std::vector<std::shared_ptr<QKTemplate>> out;
    // An entry of another class becomes a null pointer and stays in the list, so positions still
    // match the catalogue's.
    for (int i = 0; i < catalogue.getTemplateCount(); ++i)
        out.push_back(std::dynamic_pointer_cast<QKTemplate>(catalogue.getTemplateByIndex(i)));
    return out;
}

} // namespace

TEST_F(SampleLibrary, EveryTypeReadsBackAsShippedItemsWithPictures)
{
    // One resource type: its number, how many entries the catalogue's own getter reports, and the
    // form its identifiers must have.
    struct TypeCase {
        std::int32_t type;
        int count;
        QString identifyPattern;
    };
    const QKResourceMgr& c = *m_catalogue;
    const TypeCase cases[] = {
        {1, c.getBackgroundCount(), QStringLiteral("^Background_[a-z_]+\\.jpg$")},
        {2, c.getPatternArrCount(), QStringLiteral("^pattern_[a-z_]+\\.png$")},
        {3, c.getFrameCount(), QStringLiteral("^Frame_[a-z_]+\\.png$")},
        {4, c.getFillPixCount(), QStringLiteral("^FillPix_[a-z_]+\\.png$")},
        {5, c.getTemplateThumbnailCount(), QStringLiteral("^templateThumbnail_(Themes|Layout)_[A-Za-z]+_[A-Za-z]+\\.png$")},
        {6, c.getClipArtCount(), QStringLiteral("^clipArt_[a-z_]+\\.png$")},
        {7, c.getTextThumbnailCount(), QStringLiteral("^textThumbnail_[a-z_]+\\.png$")},
        {8, c.getThemesLayoutCount(), QStringLiteral("^themesLayoutThumbnail_layout_[a-z_]+\\.png$")},
    };
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.type);
        // Without this an empty type would pass, as the loop below would not run.
        EXPECT_GT(tc.count, 0);
        const QRegularExpression format(tc.identifyPattern);
        // Started anew for each type, so identifiers must be unique within a type only.
        QSet<QString> seen;
        for (int i = 0; i < tc.count; ++i) {
            const QKResourceMgr::Item item = c.getResource_atIndex(tc.type, i);
            ASSERT_TRUE(item);
            EXPECT_TRUE(item->isSystemResource());
            EXPECT_EQ(item->resourceType(), tc.type);
            // The pattern is anchored at both ends and, except for type 5, allows just lower case
            // letters and underscores after the prefix: Background_blue_sky.jpg passes,
            // Background_Blue1.jpg does not.
            EXPECT_TRUE(format.match(item->resourceIdentify()).hasMatch()) << qPrintable(item->resourceIdentify());
            EXPECT_FALSE(seen.contains(item->resourceIdentify())) << qPrintable(item->resourceIdentify());
            seen.insert(item->resourceIdentify());
            // Built from bare file names: nothing of the building machine's folders.
            EXPECT_FALSE(item->resourceOriPath().contains(QLatin1Char('/')));
            EXPECT_TRUE(item->themeArr() && !item->themeArr()->isEmpty());
            EXPECT_FALSE(store->getFlyWeight_resourceType(item->resourceIdentify(), tc.type).isNull())
                << qPrintable(item->resourceIdentify());
        }
    }
    EXPECT_EQ(c.getThemesCategoryCount(), QKResourceMgr::supportTemplateThemesCategory().size());
    // The order must agree too, not just the number.
    for (int i = 0; i < c.getThemesCategoryCount(); ++i)
        EXPECT_EQ(c.getThemesTemplateCategoryAtIndex(i), QKResourceMgr::supportTemplateThemesCategory().at(i));
}

TEST_F(SampleLibrary, EveryFrameHasItsMaskAndMasksAreNotListed)
{
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    for (int i = 0; i < m_catalogue->getFrameCount(); ++i) {
        const QString id = m_catalogue->getFrameAtIndex(i)->resourceIdentify();
        SCOPED_TRACE(qPrintable(id));
        // Needed on its own, because the pattern for frame identifiers would also accept a name
        // ending in _mask.png.
        EXPECT_FALSE(id.contains(QLatin1String("_mask")));
        auto slot = TSYBorderLayout::initWithBorder_position(id, platform::Rect(0, 0, 100, 100));
        const QImage frame = store->getFlyWeight_resourceType(id, 3);
        // The slot supplies the mask's identifier for the frame it was given. The mask is fetched
        // under the same type number, 3, although the frame list omits it.
        const QImage mask = store->getFlyWeight_resourceType(slot->imageMaskID(), 3);
        ASSERT_FALSE(mask.isNull());
        EXPECT_EQ(mask.size(), frame.size());
        // A window of black where the photo shows, white frame around it.
        const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(qGray(grey.pixel(grey.width() / 2, grey.height() / 2)), 0);
        EXPECT_EQ(qGray(grey.pixel(1, 1)), 255);
    }
}

TEST_F(SampleLibrary, TemplatesCoverEveryCategoryAndRender)
{
    const auto templates = templatesOf(*m_catalogue);
    ASSERT_FALSE(templates.empty());
    EXPECT_EQ(m_catalogue->getSysTemplateCount(), int(templates.size()));
    QSet<QString> categories;
    QSet<QString> identifies;
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    for (const auto& t : templates) {
        ASSERT_TRUE(t);
        SCOPED_TRACE(qPrintable(t->resourceIdentify()));
        categories.insert(t->templateCategory());
        // Category and a name joined by an underscore, as in Themes_Baby_X for the category
        // Themes_Baby.
        EXPECT_TRUE(t->resourceIdentify().startsWith(t->templateCategory() + QLatin1Char('_')));
        EXPECT_FALSE(identifies.contains(t->resourceIdentify()));
        identifies.insert(t->resourceIdentify());
        // The numeric category follows from the prefix: 1 for Themes_, 2 otherwise.
        EXPECT_EQ(t->category(), t->templateCategory().startsWith(QLatin1String("Themes_")) ? 1 : 2);
        EXPECT_GT(t->borderCount(), 0);

        // The thumbnail is the library's own, not the default preview.
        const QImage thumbnail = store->getFlyWeight_resourceType(t->thumbnailID(), 5);
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_NE(thumbnail, QKResourceFlyWeight::defaultPreviewImage());
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 200);

        const QImage whole = t->templateImage();
        ASSERT_FALSE(whole.isNull());
        // The casts drop any fraction, so a canvas 600.5 high must give an image of 600 rows.
        EXPECT_EQ(whole.size(), QSize(int(t->canvasSize().width), int(t->canvasSize().height)));
        // The background covers the canvas: no transparent corner.
        EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 255);
        EXPECT_EQ(qAlpha(whole.pixel(whole.width() - 1, whole.height() - 1)), 255);

        // Every slot's picture exists in the store it names.
        for (const auto& element : t->getBoderLayout()) {
            auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
            if (!slot || slot->borderCategory() != TSYBorderLayout::kArtFrame)
                continue;
            // Clip art and frames are separate resource types, so the right number is needed to
            // find the picture.
            const std::int32_t type = slot->isClipArt() ? 6 : 3;
            EXPECT_FALSE(store->getFlyWeight_resourceType(slot->borderID(), type).isNull())
                << qPrintable(slot->borderID());
        }
    }
    // The supported lists hold bare names, so the prefix is added before the lookup: Baby would be
    // sought as Themes_Baby.
    for (const QString& theme : QKResourceMgr::supportTemplateThemesCategory())
        EXPECT_TRUE(categories.contains(QStringLiteral("Themes_") + theme)) << qPrintable(theme);
    for (const QString& layout : QKResourceMgr::supportTemplateLayoutCategory())
        EXPECT_TRUE(categories.contains(QStringLiteral("Layout_") + layout)) << qPrintable(layout);
}

TEST_F(SampleLibrary, LayoutsAndTextStylesCarryTheirContent)
{
    for (int i = 0; i < m_catalogue->getThemesLayoutCount(); ++i) {
        auto layout = std::dynamic_pointer_cast<QKLayout>(m_catalogue->getThemesLayoutAtIndex(i));
        ASSERT_TRUE(layout);
        ASSERT_TRUE(layout->rectArr());
        EXPECT_FALSE(layout->rectArr()->isEmpty());
        // The two lists run in parallel, with one angle for each rectangle.
        EXPECT_EQ(layout->angleArr()->size(), layout->rectArr()->size());
        EXPECT_GT(layout->canvasSize().width(), 0);
        // Overlap is enough: on a 100 by 100 canvas a rectangle at -10, -10 of size 30 by 30
        // passes, while one starting at x = 100 only touches the edge and fails.
        for (const QRectF& r : *layout->rectArr())
            EXPECT_TRUE(QRectF(QPointF(0, 0), layout->canvasSize()).intersects(r));
    }
    for (int i = 0; i < m_catalogue->getTextThumbnailCount(); ++i) {
        auto style = std::dynamic_pointer_cast<QKText>(m_catalogue->getTextThumbnailAtIndex(i));
        ASSERT_TRUE(style);
        ASSERT_TRUE(style->textStorage());
        EXPECT_FALSE(style->textStorage()->string.isEmpty());
        EXPECT_FALSE(style->bEditingText());
        EXPECT_FALSE(style->borderImage().isNull());
    }
}

TEST_F(SampleLibrary, SamplePhotosAreThere)
{
    const QDir photos(s_resources + QStringLiteral("/samplePhotos"));
    const QStringList names = photos.entryList(QDir::Files);
    EXPECT_GE(names.size(), 3);
    bool portrait = false, landscape = false;
    for (const QString& name : names) {
        const QImage photo(photos.filePath(name));
        ASSERT_FALSE(photo.isNull()) << qPrintable(name);
        // Collected over all photos: a square one sets neither flag, so the folder needs at least
        // one of each orientation.
        portrait |= photo.height() > photo.width();
        landscape |= photo.width() > photo.height();
    }
    EXPECT_TRUE(portrait && landscape);
}

TEST_F(SampleLibrary, HelpIsAPdfOfSeveralPages)
{
    const QByteArray pdf = readFile(s_resources + QStringLiteral("/Tessaly.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).constData();
    // Page objects, not the page tree ("/Type /Pages").
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    // Latin-1 turns each byte into one character, so the binary parts of the file do not upset the
    // conversion. The count sees only page dictionaries stored uncompressed.
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++pages;
    EXPECT_GE(pages, 2);
    // A fixed creation time lets a second build give the same bytes, which the rebuild test
    // demands of this file too.
    EXPECT_TRUE(pdf.contains("/CreationDate (D:20260101000000"));
    // pdftotext is not among the build's packages; when it is there, the
    // guide's words must come out of the file.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return;
    QByteArray text;
    // The dash makes pdftotext write to standard output, which is captured in text.
    ASSERT_EQ(runProgram(pdftotext, {s_resources + QStringLiteral("/Tessaly.pdf"), QStringLiteral("-")}, &text), 0);
    for (const char* words : {"Choosing a template", "photo mode", "Red-eye", "Ctrl+V"})
        EXPECT_TRUE(text.contains(words)) << words;
}

TEST_F(SampleLibrary, RebuildingReplacesTheLibraryWithTheSameContent)
{
    const QMap<QString, QByteArray> first = filesBelow(s_resources);
    // Something of somebody else's in the folder stays; a stale staging folder goes.
    ASSERT_TRUE(tessaly::test::writeFile(s_resources + QStringLiteral("/other.qm"), "x"));
    ASSERT_TRUE(QDir().mkpath(s_resources + QStringLiteral(".library-staging/leftover")));
    ASSERT_EQ(buildLibrary(s_resources), 0);
    QMap<QString, QByteArray> second = filesBelow(s_resources);
    // take() also removes the entry, so the key lists can be compared as they are; a missing file
    // would give an empty value and fail here.
    EXPECT_EQ(second.take(QStringLiteral("other.qm")), QByteArray("x"));
    // Asked for directly, because the listing skips hidden folders and would not show it.
    EXPECT_FALSE(QFileInfo::exists(s_resources + QStringLiteral(".library-staging")));
    ASSERT_EQ(first.keys(), second.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        // The binary property list writer may merge equal data values
        // differently from run to run; the template list is compared by content below.
        if (it.key() == QLatin1String("template_info"))
            continue;
        EXPECT_EQ(it.value(), second.value(it.key())) << qPrintable(it.key());
    }
    // This catalogue was made in SetUp, before the rebuild, and the temporary one below after it.
    // Shared pointers keep the temporary's templates alive once it is gone.
    const auto before = templatesOf(*m_catalogue);
    const auto after = templatesOf(QKResourceMgr());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Matched by position, so the rebuild must keep the order of the templates as well.
        EXPECT_EQ(after[i]->resourceIdentify(), before[i]->resourceIdentify());
        EXPECT_EQ(after[i]->templateImage(), before[i]->templateImage()) << qPrintable(before[i]->resourceIdentify());
    }
}

TEST(SampleLibraryTool, RefusesToRunWithoutADestinationAndLeavesNothing)
{
    const QString root = freshDir(QStringLiteral("refused"));
    const QByteArray old = qgetenv("TESSALY_RESOURCES");
    // Removed just for this run: the tool must fail when it is given no destination.
    qunsetenv("TESSALY_RESOURCES");
    EXPECT_NE(runProgram(QStringLiteral(TESSALY_MKLIB), {kDescriptions}), 0);
    qputenv("TESSALY_RESOURCES", old);
    // Descriptions that name a picture the library lacks: the build fails and
    // the resources folder is not touched.
    const QString bad = root + QStringLiteral("/descriptions");
    ASSERT_TRUE(QDir().mkpath(bad));
    ASSERT_TRUE(tessaly::test::writeFile(
        bad + QStringLiteral("/bad.json"),
        R"({"templates": [{"identify": "Themes_Baby_X", "name": "X", "category": "Themes_Baby", "size": [800, 600],
            "elements": [{"frame": "no_such_frame.png", "rect": [0, 0, 10, 10]}]}]})"));
    const QString resources = root + QStringLiteral("/resources");
    qputenv("TESSALY_RESOURCES", QFile::encodeName(resources));
    QByteArray err;
    EXPECT_NE(runProgram(QStringLiteral(TESSALY_MKLIB), {bad}, nullptr, &err), 0);
    qputenv("TESSALY_RESOURCES", old);
    // Checks the reason as well, so a build that failed for some other cause does not pass.
    EXPECT_TRUE(err.contains("unknown frame")) << err.constData();
    // Listing a folder that does not exist gives an empty list, so both an absent and an empty
    // folder are accepted.
    EXPECT_TRUE(QDir(resources).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(resources + QStringLiteral(".library-staging")));
}
