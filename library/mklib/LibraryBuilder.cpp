/*
 * Builds a whole library in a staging folder and moves it over the resources folder at the end.
 * build() runs the add steps in a fixed order: the picture steps fill maps from file name to
 * identify, addTemplates() uses those maps and fills m_templates, and addLayouts() reads
 * m_templates. Most add steps write pictures into the scratch folder, hand the bare file names to
 * the catalogue behind m_catalogue, and then have it write the list for that type. A step that
 * returns false stops the chain, with the reason in m_error. checkStaged() then reads the result
 * back through a second catalogue before install() renames the files into place.
 */
#include "library/mklib/LibraryBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "library/mklib/ArtKit.h"
#include "library/mklib/ClipArtDrawing.h"
#include "library/mklib/FrameArt.h"
#include "library/mklib/HelpDocument.h"
#include "library/mklib/SceneArt.h"
#include "library/mklib/TileArt.h"
#include "model/QKLayout.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "platform/KeyedArchive.h"

namespace {

// These are the type numbers passed to the catalogue, and the summary lines print the same
// numbers. lastItem() has cases for 1 to 8; templates and theme names go through other calls.
constexpr std::int32_t kBackground = 1, kPattern = 2, kFrame = 3, kFillPix = 4, kThumbnail = 5, kClipArt = 6,
                       kTextStyle = 7, kLayout = 8, kTemplate = 9, kCategory = 10;

// The suffix alone picks the format, and the test is case sensitive: "a.jpg" is written as JPEG,
// while a name with any other ending is written as PNG.
bool saveImage(const QImage& image, const QString& path)
{
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(88);
    else
        // For PNG, Qt turns a lower quality into stronger zlib compression;
        // 40 keeps the stores small without slowing the build much.
        writer.setQuality(40);
    // JPEG has no alpha channel, so the image is brought to plain RGB first. A PNG keeps its
    // transparency, which art drawn to lie over other pictures needs.
    return writer.write(jpeg ? image.convertToFormat(QImage::Format_RGB32) : image);
}

// The last item of a type in the catalogue: the one just added.
QKResourceMgr::Item lastItem(QKResourceMgr& catalogue, std::int32_t type)
{
    // Must be called right after a successful add of the same type, because the newest item is
    // found by position: with 12 backgrounds the index is 11. A type without a case counts as 0
    // and would ask for index -1, so a new type needs its own case here before an add step can use
    // it.
    const int count = [&] {
        switch (type) {
        case kBackground: return catalogue.getBackgroundCount();
        case kPattern: return catalogue.getPatternArrCount();
        case kFrame: return catalogue.getFrameCount();
        case kFillPix: return catalogue.getFillPixCount();
        case kThumbnail: return catalogue.getTemplateThumbnailCount();
        case kClipArt: return catalogue.getClipArtCount();
        case kTextStyle: return catalogue.getTextThumbnailCount();
        case kLayout: return catalogue.getThemesLayoutCount();
        default: return 0;
        }
    }();
    return catalogue.getResource_atIndex(type, count - 1);
}

// A picture of a layout: its rectangles as light cards on a dark canvas.
QImage layoutThumbnail(const QKTemplate& t)
{
    const platform::Size canvas = t.canvasSize();
    // The longer side becomes 150 pixels and the shorter one follows: a 600 by 400 canvas gives a
    // scale of 0.25 and a picture of 150 by 100.
    const double scale = 150.0 / std::max(canvas.width, canvas.height);
    const int w = int(canvas.width * scale + 0.5), h = int(canvas.height * scale + 0.5);
    QImage img = ArtKit::filled(w, h, QColor(70, 76, 88));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& element : t.getBoderLayout()) {
        const platform::Rect r = element->resourcePos();
        // Template rectangles are y up; the picture is y down.
        const QRectF box(r.origin.x * scale, (canvas.height - r.origin.y - r.size.height) * scale, r.size.width * scale,
                         r.size.height * scale);
        // The rectangle is drawn around its own centre, so it turns in place. The angle is negated
        // because flipping the y axis also reverses the direction of rotation. save() and
        // restore() keep one element's shift and turn from adding to the next one's.
        p.save();
        p.translate(box.center());
        p.rotate(-element->resourceRotateDegree());
        // Elements that are TSYBorderLayout get a blue card and any other kind a yellow one, which
        // tells them apart at thumbnail size.
        const bool slot = std::dynamic_pointer_cast<TSYBorderLayout>(element) != nullptr;
        p.setPen(QPen(QColor(255, 255, 255), 1.5));
        p.setBrush(slot ? QColor(150, 196, 230) : QColor(250, 214, 120));
        p.drawRect(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()));
        p.restore();
    }
    return img;
}

QImage textStyleThumbnail(QKText& style)
{
    // A light grey card, so that white styles still show.
    QImage img = ArtKit::filled(300, 80, QColor(230, 234, 240));
    // The style's own drawing, so the thumbnail shows what the style gives.
    QKText sample;
    // The style's text and shadow are carried over to a separate object, so the 300 by 80 frame
    // and the scaling set here stay out of the style that was passed in. A further property that
    // affects the drawing must be carried over here too, or the thumbnail won't show it.
    sample.setTextStorage(style.textStorage());
    sample.setResourcePos(platform::Rect(0, 0, 300, 80));
    sample.setImageScaling(1);
    sample.setTextShadowColor(style.textShadowColor());
    sample.setTextShadowOffset(style.textShadowOffset());
    sample.setTextShaowBlurRadius(style.textShaowBlurRadius());
    const QImage text = sample.borderImage();
    QPainter p(&img);
    p.drawImage(0, 0, text);
    return img;
}

} // namespace

// cleanPath() drops a trailing slash before the suffix is added, so "out/res/" gives
// "out/res.library-staging", a sibling of the resources folder and not a folder inside it.
// install() depends on this, since a rename cannot cross file systems.
LibraryBuilder::LibraryBuilder(const QString& resources, const QString& descriptions, const QString& work)
    : m_resources(QDir::cleanPath(resources))
    , m_staging(QDir::cleanPath(resources) + QStringLiteral(".library-staging"))
    , m_descriptions(descriptions)
    , m_work(work)
{
}

// Keeps the first reason and ignores later ones, so a precise message from a deeper call survives
// the general one its caller adds. For example, when fillTextStyle() has already filled m_error,
// "bad text style" is dropped. It returns false so that callers can write `return fail(...)`.
bool LibraryBuilder::fail(const QString& why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

// The scratch folder is also the current directory while the add steps run, so the same bare file
// name leads the catalogue to the file just written. Two pictures with one name would overwrite
// each other here.
bool LibraryBuilder::writePicture(const LibraryPicture& picture)
{
    if (!saveImage(picture.image, QDir(m_work).filePath(picture.fileName)))
        return fail(QStringLiteral("cannot write %1").arg(picture.fileName));
    return true;
}

// Changes two things for the whole process, the TESSALY_RESOURCES variable and the current
// directory, and does not restore them. After the directory change, relative paths are resolved
// against the scratch folder, which also concerns the preview folder and the help source.
bool LibraryBuilder::build()
{
    if (!m_templateDescriptions.load(m_descriptions, &m_error))
        return false;
    // A run that was broken off may have left files here. They would be moved into place with the
    // new ones, since install() takes whatever the folder holds.
    QDir(m_staging).removeRecursively();
    if (!QDir().mkpath(m_staging) || !QDir().mkpath(m_resources))
        return fail(QStringLiteral("cannot create %1").arg(m_staging));
    // The catalogue and the image store write where the resources are.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(m_staging));
    // Items are made from bare file names, so their original paths name no
    // folder of the machine that built them.
    if (!QDir::setCurrent(m_work))
        return fail(QStringLiteral("cannot enter %1").arg(m_work));

    QKRegisterModelClasses();
    QKResourceMgr catalogue;
    // Borrowed, not owned: the catalogue lives on this stack frame. The pointer is set only while
    // the add steps run and is cleared before checking and installing.
    m_catalogue = &catalogue;

    TemplateDescriptions::Identifies ids;
    // The order matters. Templates refer to backgrounds, patterns, frames and clip art by file
    // name, so those maps must be full before addTemplates() runs, and addLayouts() needs the
    // finished templates. Fill pictures pass no map because the templates are not given one for
    // them. The && chain skips the remaining steps after the first failure.
    const bool made = addPictures(kBackground, SceneArt::backgrounds(), &ids.backgrounds)
        && addPictures(kPattern, TileArt::patterns(), &ids.patterns)
        && addPictures(kFillPix, TileArt::fillPictures(), nullptr) && addFrames(&ids.frames)
        && addPictures(kClipArt, ClipArtDrawing::clipArt(), &ids.clipArt) && addTextStyles() && addTemplates(ids)
        && addLayouts() && addSamplePhotos() && addHelp();
    m_catalogue = nullptr;
    if (!made || !checkStaged() || !install()) {
        QDir(m_staging).removeRecursively();
        return false;
    }
    return true;
}

// Adds the pictures one at a time and writes the type's list once, after the loop. The themes are
// set before that, so that the written list can carry them. `identifies` may be null; otherwise it
// receives file name to identify.
bool LibraryBuilder::addPictures(int type, const std::vector<LibraryPicture>& pictures,
                                 QMap<QString, QString>* identifies)
{
    for (const LibraryPicture& picture : pictures) {
        if (!writePicture(picture))
            return false;
        if (!m_catalogue->addResource_resourceType_userDefined(picture.fileName, type, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(picture.fileName));
        const QKResourceMgr::Item item = lastItem(*m_catalogue, type);
        item->setThemesArr(picture.themes);
        if (identifies)
            identifies->insert(picture.fileName, item->resourceIdentify());
    }
    if (!m_catalogue->updateDataInfo(type))
        return fail(QStringLiteral("cannot write the list of type %1").arg(type));
    m_summary << QStringLiteral("type %1: %2 items").arg(type).arg(pictures.size());
    return true;
}

// Both files of a frame are written before either is added. The art's item is fetched between the
// two adds, while the art is still the last addition, and only the art's identify goes into the
// map, so templates name a frame by its art file.
bool LibraryBuilder::addFrames(QMap<QString, QString>* identifies)
{
    const std::vector<FramePicture> frames = FrameArt::frames();
    for (const FramePicture& frame : frames) {
        if (!writePicture(frame.art) || !writePicture(frame.mask))
            return false;
        if (!m_catalogue->addFrameResource_userDefined(frame.art.fileName, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(frame.art.fileName));
        const QKResourceMgr::Item item = lastItem(*m_catalogue, kFrame);
        item->setThemesArr(frame.art.themes);
        identifies->insert(frame.art.fileName, item->resourceIdentify());
        // A mask is stored with the frames; the catalogue keeps it out of the frame list.
        if (!m_catalogue->addFrameResource_userDefined(frame.mask.fileName, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(frame.mask.fileName));
    }
    if (!m_catalogue->updateDataInfo(kFrame))
        return fail(QStringLiteral("cannot write the frame list"));
    m_summary << QStringLiteral("type 3: %1 frames, each with its mask").arg(frames.size());
    return true;
}

bool LibraryBuilder::addTextStyles()
{
    for (const QJsonObject& d : m_templateDescriptions.textStyles()) {
        const QString file = d.value(QLatin1String("file")).toString();
        // Each style is filled twice from the same description. This first object exists only to
        // draw the thumbnail, because the catalogue needs a picture file before it can make an
        // item; the catalogue's own item is filled afterwards.
        QKText style;
        if (file.isEmpty() || !TemplateDescriptions::fillTextStyle(style, d, &m_error))
            return fail(QStringLiteral("bad text style %1").arg(file));
        if (!writePicture({file, {}, textStyleThumbnail(style)}))
            return false;
        if (!m_catalogue->addTextThumbnailResource_userDefined(file, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(file));
        auto item = std::dynamic_pointer_cast<QKText>(lastItem(*m_catalogue, kTextStyle));
        if (!item || !TemplateDescriptions::fillTextStyle(*item, d, &m_error))
            return fail(QStringLiteral("text style %1 cannot be filled").arg(file));
        // A description without a "name" string leaves the name the item already has.
        item->setResourceName(d.value(QLatin1String("name")).toString(item->resourceName()));
        item->setThemesArr(QStringList{QStringLiteral("All")});
    }
    if (!m_catalogue->updateDataInfo(kTextStyle))
        return fail(QStringLiteral("cannot write the text style list"));
    m_summary << QStringLiteral("type 7: %1 text styles").arg(m_templateDescriptions.textStyles().size());
    return true;
}

bool LibraryBuilder::stagePreviewPhotos()
{
    for (const LibraryPicture& photo : SceneArt::samplePhotos()) {
        // The photo is fitted into a 480 pixel square with its proportions kept, so 1200 by 900
        // becomes 480 by 360. The "preview_" prefix gives the small copy a name of its own.
        const QImage small = photo.image.scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString file = QStringLiteral("preview_") + photo.fileName;
        if (!writePicture({file, {}, small}))
            return false;
        const QString identify = QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(file, 0);
        if (identify.isEmpty())
            return fail(QStringLiteral("cannot stage the preview photo %1").arg(file));
        // The size recorded is that of the scaled copy, not 480 by 480. withPreviewPhotos() needs
        // the true proportions to choose a photo and to cover the slot.
        m_previewPhotos.push_back({identify, small.size()});
    }
    return true;
}

// Works on a clone, so the template that is later archived stays free of sample photos. Slots that
// hold clip art are left alone, and without any preview photos the clone is returned unchanged.
std::shared_ptr<QKTemplate> LibraryBuilder::withPreviewPhotos(const QKTemplate& t) const
{
    auto copy = t.clone();
    size_t next = 0;
    for (const auto& element : copy->getBoderLayout()) {
        auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
        if (!slot || slot->isClipArt() || m_previewPhotos.empty())
            continue;
        const platform::Rect frame = slot->resourcePos();
        // Landscape photos for wide slots, portrait ones for tall slots, in turn.
        const bool tall = frame.size.height > frame.size.width;
        const PreviewPhoto* photo = nullptr;
        // Searches once round the list from `next` for a photo of the right shape. With five
        // photos, the last two tall, and next at 3, a wide slot tries 3, 4 and then 0; next
        // becomes 6, so the following search starts at photo 1. A square photo or slot counts as
        // wide.
        for (size_t tries = 0; tries < m_previewPhotos.size() && !photo; ++tries) {
            const PreviewPhoto& candidate = m_previewPhotos[(next + tries) % m_previewPhotos.size()];
            if ((candidate.size.height() > candidate.size.width()) == tall) {
                photo = &candidate;
                next += tries + 1;
            }
        }
        if (!photo)
            photo = &m_previewPhotos[next++ % m_previewPhotos.size()];
        // The photo covers the slot, centred on it.
        const double scale = std::max(frame.size.width / photo->size.width(), frame.size.height / photo->size.height());
        const double w = photo->size.width() * scale, h = photo->size.height() * scale;
        const platform::Rect cover(frame.origin.x - (w - frame.size.width) / 2, frame.origin.y - (h - frame.size.height) / 2,
                                   w, h);
        slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo->identify, cover));
    }
    return copy;
}

// Makes each template, checks that it renders both empty and with photos, and gives it a
// thumbnail. The list of templates is written after the loop, when each one already has its
// thumbnail's identify.
bool LibraryBuilder::addTemplates(const TemplateDescriptions::Identifies& identifies)
{
    if (!stagePreviewPhotos())
        return false;
    for (const QString& theme : QKResourceMgr::supportTemplateThemesCategory())
        if (!m_catalogue->addThemesTemplateCategory_userDefined(theme, false))
            return fail(QStringLiteral("cannot add the theme %1").arg(theme));

    for (const QJsonObject& d : m_templateDescriptions.templates()) {
        QString why;
        auto t = m_templateDescriptions.makeTemplate(d, identifies, &why);
        if (!t)
            return fail(why);
        if (t->templateImage().isNull())
            return fail(QStringLiteral("%1 does not render").arg(t->resourceIdentify()));
        // The thumbnail shows the template as it looks with photos in it.
        const QImage whole = withPreviewPhotos(*t)->templateImage();
        if (whole.isNull())
            return fail(QStringLiteral("%1 does not render").arg(t->resourceIdentify()));
        if (!m_previewFolder.isEmpty()
            && !(QDir().mkpath(m_previewFolder)
                 && saveImage(whole, QDir(m_previewFolder).filePath(t->resourceIdentify() + QStringLiteral(".png")))))
            return fail(QStringLiteral("cannot write the preview of %1").arg(t->resourceIdentify()));
        // The thumbnail fits a square of kThumbnailSide: a 1200 by 600 template becomes 200 by
        // 100.
        const QImage thumbnail = whole.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString file = t->resourceIdentify() + QStringLiteral(".png");
        if (!writePicture({file, {}, thumbnail}))
            return false;
        if (!m_catalogue->addTemplateThumbnailResource_userDefined(file, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(file));
        const QKResourceMgr::Item item = lastItem(*m_catalogue, kThumbnail);
        item->setThemesArr(QStringList{QStringLiteral("All")});
        // Ties the template to its thumbnail. This must come before the templates are archived
        // below, or the shipped list would not carry the link.
        t->setThumbnailID(item->resourceIdentify());
        m_templates.push_back(t);
    }
    if (!m_catalogue->updateDataInfo(kThumbnail))
        return fail(QStringLiteral("cannot write the thumbnail list"));

    // The catalogue adds templates to the user's list only; the shipped list
    // is the same keyed archive of the templates, written here.
    const QByteArray data =
        platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue::arrayOfObjects(m_templates));
    // QSaveFile puts the final name in place only on commit(), so a short write leaves no partial
    // list behind. install() looks for this exact file name to move it last, so the two must stay
    // the same.
    QSaveFile file(QDir(m_staging).filePath(QStringLiteral("template_info")));
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("cannot write the template list"));
    m_summary << QStringLiteral("type 9: %1 templates, type 5: as many thumbnails, type 10: %2 theme names")
                     .arg(m_templates.size())
                     .arg(QKResourceMgr::supportTemplateThemesCategory().size());
    return true;
}

bool LibraryBuilder::addLayouts()
{
    int count = 0;
    for (const auto& t : m_templates) {
        // The layout templates' arrangements are the layouts the border panel offers.
        if (!t->templateCategory().startsWith(QLatin1String("Layout")))
            continue;
        // A layout named "Two Up" gets the file "layout_two_up.png". Names that differ only in
        // case, or in a space against an underscore, would share one file.
        const QString file = QStringLiteral("layout_") + t->resourceName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'))
            + QStringLiteral(".png");
        if (!writePicture({file, {}, layoutThumbnail(*t)}))
            return false;
        if (!m_catalogue->addThemesLayoutResource_userDefined(file, false))
            return fail(QStringLiteral("the catalogue refused %1").arg(file));
        auto layout = std::dynamic_pointer_cast<QKLayout>(lastItem(*m_catalogue, kLayout));
        if (!layout)
            return fail(QStringLiteral("layout %1 is not a layout").arg(file));
        // The two lists run in parallel: entry i of the angles belongs to entry i of the
        // rectangles. Rectangles stay in the template's own y-up canvas units, which is why the
        // canvas size is stored with them. The single angle of an element fills both coordinates
        // of its point.
        QList<QRectF> rects;
        QList<QPointF> angles;
        for (const auto& element : t->getBoderLayout()) {
            const platform::Rect r = element->resourcePos();
            rects << QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
            angles << QPointF(element->resourceRotateDegree(), element->resourceRotateDegree());
        }
        layout->setRectArr(rects);
        layout->setAngleArr(angles);
        layout->setCanvasSize(QSizeF(t->canvasSize().width, t->canvasSize().height));
        layout->setResourceName(t->resourceName());
        layout->setThemesArr(QStringList{QStringLiteral("All")});
        ++count;
    }
    if (!m_catalogue->updateDataInfo(kLayout))
        return fail(QStringLiteral("cannot write the layout list"));
    m_summary << QStringLiteral("type 8: %1 layouts").arg(count);
    return true;
}

// These go straight into a folder in staging as ordinary files, at full size and without a
// catalogue entry, unlike the small copies made for the thumbnails.
bool LibraryBuilder::addSamplePhotos()
{
    const QString folder = QDir(m_staging).filePath(samplePhotosFolderName());
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    const std::vector<LibraryPicture> photos = SceneArt::samplePhotos();
    for (const LibraryPicture& photo : photos)
        if (!saveImage(photo.image, QDir(folder).filePath(photo.fileName)))
            return fail(QStringLiteral("cannot write %1").arg(photo.fileName));
    m_summary << QStringLiteral("%1 sample photos in %2").arg(photos.size()).arg(samplePhotosFolderName());
    return true;
}

bool LibraryBuilder::checkStaged()
{
    // What the application will see: a catalogue read afresh from the staged files.
    QKResourceMgr fresh;
    // A type that reads back empty fails the build, and the name beside the count goes into the
    // message. A new type of item needs a row here to be checked as well.
    const std::pair<const char*, int> counts[] = {
        {"backgrounds", fresh.getBackgroundCount()},       {"patterns", fresh.getPatternArrCount()},
        {"frames", fresh.getFrameCount()},                 {"fill pictures", fresh.getFillPixCount()},
        {"thumbnails", fresh.getTemplateThumbnailCount()}, {"clip art", fresh.getClipArtCount()},
        {"text styles", fresh.getTextThumbnailCount()},    {"layouts", fresh.getThemesLayoutCount()},
        {"templates", fresh.getTemplateCount()},           {"theme names", fresh.getThemesCategoryCount()},
    };
    for (const auto& [name, count] : counts)
        if (count == 0)
            return fail(QStringLiteral("the staged library reads back without %1").arg(QLatin1String(name)));
    // Templates are archived by this class and not by the catalogue, so their number is compared
    // exactly with what was made.
    if (fresh.getTemplateCount() != int(m_templates.size()))
        return fail(QStringLiteral("the staged template list reads back incomplete"));
    return true;
}

bool LibraryBuilder::addHelp()
{
    HelpDocument help;
    if (!help.load(m_helpSource))
        return fail(help.error());
    const QByteArray pdf = help.pdf();
    QSaveFile file(QDir(m_staging).filePath(HelpDocument::fileName()));
    // The "%PDF" signature opens every PDF file, so an empty or foreign result is refused before
    // anything is written.
    if (!pdf.startsWith("%PDF") || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(HelpDocument::fileName()));
    if (!m_previewFolder.isEmpty()
        && !(QDir().mkpath(m_previewFolder)
             && help.drawPreview(QDir(m_previewFolder).filePath(QStringLiteral("help.png")), 800)))
        return fail(QStringLiteral("cannot write the help preview"));
    m_summary << QStringLiteral("help: %1 bytes").arg(pdf.size());
    return true;
}

bool LibraryBuilder::install()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path staging = QFile::encodeName(m_staging).toStdString();
    const fs::path resources = QFile::encodeName(m_resources).toStdString();
    // Stores first and list files last, so that a list never names pictures
    // its store does not hold yet.
    std::vector<fs::path> stores, lists;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, ec)) {
        if (entry.is_directory())
            continue;
        (entry.path().extension() == ".tsy" ? stores : lists).push_back(entry.path());
    }
    if (ec)
        return fail(QStringLiteral("cannot list %1").arg(m_staging));
    // A directory is read in no particular order, so sorting makes the order of the moves the same
    // on each run. The stable partition below keeps that order while it sends "template_info" to
    // the end.
    std::sort(stores.begin(), stores.end());
    std::sort(lists.begin(), lists.end());
    // The template list goes last: the build treats it as the mark of a whole library.
    std::stable_partition(lists.begin(), lists.end(), [](const fs::path& p) { return p.filename() != "template_info"; });
    for (const auto* group : {&stores, &lists}) {
        for (const fs::path& from : *group) {
            // A rename replaces a file of the same name in one step, so a reader finds the old
            // file or the new one. The loop stops at the first failure, before any later list is
            // moved.
            fs::rename(from, resources / from.filename(), ec);
            if (ec)
                return fail(QStringLiteral("cannot move %1 into place: %2")
                                .arg(QString::fromStdString(from.string()), QString::fromStdString(ec.message())));
        }
    }
    // The photo folder is swapped whole: the old one is moved aside, then removed.
    const fs::path photos = resources / samplePhotosFolderName().toStdString();
    const fs::path old = resources / (samplePhotosFolderName().toStdString() + ".old");
    // A folder cannot be renamed onto one that has files in it, so a leftover ".old" folder from
    // an earlier run must go first. On a first install there is no photo folder yet, and the move
    // aside is skipped.
    fs::remove_all(old, ec);
    if (fs::exists(photos))
        fs::rename(photos, old, ec);
    fs::rename(staging / samplePhotosFolderName().toStdString(), photos, ec);
    if (ec)
        return fail(QStringLiteral("cannot move the sample photos into place"));
    fs::remove_all(old, ec);
    fs::remove_all(staging, ec);
    return true;
}
