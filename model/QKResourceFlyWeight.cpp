/*
 * Stores, finds, decodes and removes the pictures of library items. A picture lives either as a
 * user copy in a folder per type or as an entry of a packed store file, and lookups try the user
 * copy first. Store reads go through the shared StoreIndex, which gives the record's location and
 * size; changes write a whole new store file and then make the index forget the path. Additions
 * and removals first call dropPrefetched(), so that no background decode is reading while files
 * change. Two mutexes guard the prefetched pictures and the list of failed decodes, and neither is
 * held during a decode or a file read.
 */
#include "model/QKResourceFlyWeight.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

#include "platform/Log.h"
#include "platform/Paths.h"

// Qt resources of a static library are registered by hand; the macro has to
// be used outside any namespace.
static void initModelResources()
{
    Q_INIT_RESOURCE(model);
}

namespace {

// 1 MiB, the upper bound of one read, so that copying a large store or picture does not need all
// of it in memory.
constexpr qint64 kCopyChunk = 1 << 20;

// The texts that name one type's pictures and files. The prefix begins new identifies, and the
// store file name without its extension is also the name of the user folder.
struct TypeNames {
    const char* prefix;
    const char* storeFile;
};

// Indexed by resource type 0 ... 10.
constexpr TypeNames kTypeNames[] = {
    {"Matter", "sMatter.tsy"},
    {"Background", "background.tsy"},
    {"pattern", "pattern.tsy"},
    {"Frame", "frame.tsy"},
    {"FillPix", "fillPix.tsy"},
    {"templateThumbnail", "templateThumbnail.tsy"},
    {"clipArt", "clipArt.tsy"},
    {"textThumbnail", "textThumbnail.tsy"},
    {"themesLayoutThumbnail", "themesLayoutThumbnail.tsy"},
    {"", ""},
    {"", ""},
};

// Types 9 and 10 have rows in kTypeNames but empty ones, so this test is narrower than the 0 to 10
// range check of the name getters. Paths must be built only for types that pass here.
bool hasStore(std::int32_t type)
{
    return type >= 0 && type <= 8;
}

// Copies `length` bytes from `from` at its current position to `to`.
bool copyBytes(QIODevice& from, QIODevice& to, qint64 length)
{
    // The length is a demand, not a limit: an early end of the source or a read error gives an
    // empty buffer and fails the copy. For 2.5 MiB the loop reads 1, 1 and 0.5 MiB. A length of
    // zero succeeds without reading.
    QByteArray buffer;
    while (length > 0) {
        buffer = from.read(qMin(length, kCopyChunk));
        if (buffer.isEmpty())
            return false;
        if (to.write(buffer) != buffer.size())
            return false;
        length -= buffer.size();
    }
    return true;
}

// Both decoding paths, from a file and from store bytes, end here, so that they treat orientation
// and pixel ratio alike. The result is null when the reader cannot decode.
QImage decodeFirstImage(QImageReader& reader)
{
    // A camera's orientation tag is applied here, once: every user of the
    // store (slots, export, red-eye, the slot fit) sees the upright picture
    // the browser shows.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // A ratio of 1 keeps one image pixel equal to one logical unit, whatever the reader set from
    // the file name or its contents.
    if (!image.isNull())
        image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace

QKResourceFlyWeight* QKResourceFlyWeight::resourceFlyWeight()
{
    // Created on first use and not deleted, so the pointer stays valid for background decodes and
    // FailedDecodes objects until the process ends.
    static QKResourceFlyWeight* const shared = new QKResourceFlyWeight();
    return shared;
}

QKResourceFlyWeight::QKResourceFlyWeight() = default;

QString QKResourceFlyWeight::getResourcePrefix(std::int32_t type) const
{
    // Keeps the index inside the eleven rows of kTypeNames. Outside it the result is a null
    // string, while types 9 and 10 give an empty string that is not null; callers can tell the two
    // apart.
    if (type < 0 || type > 10)
        return QString();
    return QString::fromLatin1(kTypeNames[type].prefix);
}

QString QKResourceFlyWeight::getSystemResourcePathFilename(std::int32_t type) const
{
    if (type < 0 || type > 10)
        return QString();
    return QString::fromLatin1(kTypeNames[type].storeFile);
}

// Gives the path whether or not the file exists, because the first addition to a type creates its
// store. Readers use getSystemResourcePathFileInBundle instead, which also requires the file to be
// there.
QString QKResourceFlyWeight::storeWritePath(std::int32_t type) const
{
    if (!hasStore(type))
        return QString();
    const QString folder = platform::bundleResourcesPath();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + getSystemResourcePathFilename(type);
}

QString QKResourceFlyWeight::getSystemResourcePathFileInBundle(std::int32_t type) const
{
    const QString path = storeWritePath(type);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return path;
}

QString QKResourceFlyWeight::getSystemResourcePathFile(std::int32_t type) const
{
    return getSystemResourcePathFileInBundle(type);
}

QString QKResourceFlyWeight::getUserResourcePath(std::int32_t type) const
{
    if (!hasStore(type))
        return QString();
    // The folder takes the store's name up to the last dot: type 3 has "frame.tsy", so its copies
    // go into "frame" under Application Support.
    const QString storeName = getSystemResourcePathFilename(type);
    return platform::applicationSupportPath() + QLatin1Char('/')
        + storeName.left(storeName.lastIndexOf(QLatin1Char('.')));
}

QString QKResourceFlyWeight::userFilePath(std::int32_t type, const QString& identify) const
{
    // The identify is joined to a folder path below, so it has to pass as a plain file name first.
    // One that does not pass is treated as having no user copy, and lookups go on to the store.
    if (!platform::isSafeFileName(identify))
        return QString();
    const QString folder = getUserResourcePath(type);
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + identify;
    return QFileInfo(path).isFile() ? path : QString();
}

// The head is zero-filled, with "Tessaly" at byte 0 and "2.0.0" at byte 64. The end-table offset
// equals the header size, which describes a store without entries: the table would begin right
// where the header stops.
QByteArray QKResourceFlyWeight::defaultFileHead()
{
    QByteArray head(StoreIndex::kHeaderSize, '\0');
    std::memcpy(head.data(), "Tessaly", 7);
    std::memcpy(head.data() + 64, "2.0.0", 5);
    StoreIndex::writeU64(head.data() + StoreIndex::kEndTableOffsetField, StoreIndex::kHeaderSize);
    return head;
}

QByteArray QKResourceFlyWeight::getEndTabData(std::int32_t type)
{
    // A table that starts at or past the end of the file has no bytes to give, and the test also
    // keeps the unsigned subtraction below from wrapping.
    const std::shared_ptr<const StoreIndex::Table> table = m_index.table(getSystemResourcePathFileInBundle(type));
    if (!table || table->fileLength <= table->endTableOffset)
        return QByteArray();
    QFile file(getSystemResourcePathFileInBundle(type));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(table->endTableOffset)))
        return QByteArray();
    return file.read(static_cast<qint64>(table->fileLength - table->endTableOffset));
}

std::optional<StoreIndex::Record> QKResourceFlyWeight::findRecord(std::int32_t type, const QString& identify)
{
    const std::shared_ptr<const StoreIndex::Table> table = m_index.table(getSystemResourcePathFileInBundle(type));
    if (!table)
        return std::nullopt;
    return table->find(identify);
}

QVariantMap QKResourceFlyWeight::imageInfoInfile_identify(std::int32_t type, const QString& identify)
{
    const std::optional<StoreIndex::Record> record = findRecord(type, identify);
    if (!record)
        return QVariantMap();
    return QVariantMap{
        {QStringLiteral("imageLocation"), QVariant::fromValue<qulonglong>(record->location)},
        {QStringLiteral("imageSize"), QVariant::fromValue<qulonglong>(record->size)},
    };
}

// A free name comes back as it is, apart from the cut. If "Frame_oak.png" is taken the result is
// "Frame_oak.png 1", then "Frame_oak.png 2", with the number after the extension. Without a table
// there is nothing to collide with, so only the cut applies.
QString QKResourceFlyWeight::getFinalResourceID_withOriginID(std::int32_t type, const QString& candidate)
{
    const std::shared_ptr<const StoreIndex::Table> table = m_index.table(getSystemResourcePathFileInBundle(type));
    QString name = StoreIndex::cutToUtf8Bytes(candidate, StoreIndex::kMaxNameBytes);
    if (!table)
        return name;
    // Names are tried until one is free, so a name freed by a removal in the
    // middle of a run cannot hand out a taken one; the number is kept whole
    // by cutting the base instead.
    for (qint64 n = 1; table->hasName(name); ++n) {
        const QString suffix = QStringLiteral(" %1").arg(n);
        // The cut starts again from the candidate each time, so suffixes do not pile up. With the
        // 63-byte limit, " 1" leaves 61 bytes for the base and " 10" leaves 60. Bytes are counted
        // in UTF-8, since that is what the record field holds.
        name = StoreIndex::cutToUtf8Bytes(candidate, StoreIndex::kMaxNameBytes - static_cast<int>(suffix.toUtf8().size()))
            + suffix;
    }
    return name;
}

QString QKResourceFlyWeight::addFlyWeightToSystem_resourceType(const QString& path, std::int32_t type)
{
    // Comes before the checks, so prefetched pictures are given up even when the addition then
    // fails.
    dropPrefetched();
    const QString storePath = storeWritePath(type);
    if (storePath.isEmpty()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("No image store for resource type %1").arg(type));
        return QString();
    }
    QFile source(path);
    if (path.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot read image file %1: %2").arg(path, source.errorString()));
        return QString();
    }
    const QByteArray image = source.readAll();
    source.close();

    std::shared_ptr<const StoreIndex::Table> table;
    QByteArray header = defaultFileHead();
    const bool exists = QFileInfo::exists(storePath);
    // A missing store is normal and leads to a new one with the default header. A store that
    // exists but cannot be parsed stops the addition, because rewriting it from a wrong table
    // could lose entries.
    if (exists) {
        table = m_index.table(storePath);
        if (!table || !table->wellFormed) {
            platform::logWarning(platform::lcModel(), QStringLiteral("Image store %1 is damaged; nothing added").arg(storePath));
            return QString();
        }
    }
    const QString name = getFinalResourceID_withOriginID(
        type, getResourcePrefix(type) + QLatin1Char('_') + QFileInfo(path).fileName());

    // The new store is written beside the old one and renamed over it, so an
    // interruption leaves the old store whole. The bytes are those of
    // appending the entry in place and moving the end table behind it.
    QFile old(storePath);
    // When false, the new file consists of the default header, this one entry and a table of one
    // record; nothing is copied from the old file.
    const bool hasEntries = exists && table && table->fileLength > 0;
    if (hasEntries) {
        // The old header replaces the default one, so its other bytes carry over and only the
        // end-table offset is changed below.
        if (!old.open(QIODevice::ReadOnly) || old.read(header.data(), StoreIndex::kHeaderSize) != StoreIndex::kHeaderSize) {
            platform::logWarning(platform::lcModel(), QStringLiteral("Cannot read image store %1: %2").arg(storePath, old.errorString()));
            return QString();
        }
    }
    // The new entry takes the place where the end table stood: its record first, then the image.
    // With header size H, record size R and a first image of 1000 bytes, the image lies at H + R,
    // the new end table at H + R + 1000, and the file ends at H + 2R + 1000.
    const std::uint64_t endTable = hasEntries ? table->endTableOffset : StoreIndex::kHeaderSize;
    StoreIndex::Record record{name, endTable + StoreIndex::kRecordSize, static_cast<std::uint64_t>(image.size())};
    const QByteArray recordBytes = StoreIndex::encodeRecord(record);
    StoreIndex::writeU64(header.data() + StoreIndex::kEndTableOffsetField,
                         endTable + StoreIndex::kRecordSize + record.size);

    QSaveFile out(storePath);
    bool ok = out.open(QIODevice::WriteOnly) && out.write(header) == header.size();
    // This leaves the old file positioned at its end table, and the later copyBytes relies on
    // that: it moves the table behind the new image without another seek.
    if (ok && hasEntries) {
        ok = old.seek(StoreIndex::kHeaderSize)
            && copyBytes(old, out, static_cast<qint64>(endTable) - StoreIndex::kHeaderSize);
    }
    ok = ok && out.write(recordBytes) == recordBytes.size() && out.write(image) == image.size();
    if (ok && hasEntries)
        ok = copyBytes(old, out, static_cast<qint64>(table->fileLength - endTable));
    // The same record is written a second time as the last row of the end table; the first copy
    // stands directly before the image bytes.
    ok = ok && out.write(recordBytes) == recordBytes.size();
    if (!ok || !out.commit()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot write image store %1: %2").arg(storePath, out.errorString()));
        out.cancelWriting();
        // The index forgets the path after a failure as well as after a success, so the next
        // lookup does not depend on the table fetched before the attempt.
        m_index.forget(storePath);
        return QString();
    }
    m_index.forget(storePath);
    return name;
}

// The copy is named from the type's prefix and the source's base name: type 3 and "oak.png" give
// "User_Frame_oak.png", and if that exists "User_Frame_oak 1.png". Unlike store names, the number
// goes before the extension.
QString QKResourceFlyWeight::addFlyWeightToUser_resourceType(const QString& path, std::int32_t type)
{
    dropPrefetched();
    const QString folder = getUserResourcePath(type);
    if (folder.isEmpty())
        return QString();
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Failed to create use directory: %1").arg(folder));
        return QString();
    }
    if (path.isEmpty())
        return QString();
    const QFileInfo sourceInfo(path);
    // completeBaseName() stops at the last dot, so "a.b.png" splits into "a.b" and "png" and no
    // part of the name is lost.
    const QString base = QStringLiteral("User_%1_%2").arg(getResourcePrefix(type), sourceInfo.completeBaseName());
    const QString extension = sourceInfo.suffix();
    QString name = QStringLiteral("%1.%2").arg(base, extension);
    for (qint64 n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = QStringLiteral("%1 %2.%3").arg(base, QString::number(n), extension);
    // Checked on the finished name, since prefix and number add to its length. A copy stored under
    // a refused name could not be found again, because userFilePath() applies the same test.
    if (!platform::isSafeFileName(name)) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot copy %1 into %2: the name %3 is too long").arg(path, folder, name));
        return QString();
    }

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot read image file %1: %2").arg(path, source.errorString()));
        return QString();
    }
    // Written to a temporary file that takes the final name only at commit(), so a copy that
    // breaks off is not mistaken for a picture. An empty source skips the loop and gives an empty
    // copy.
    QSaveFile copy(folder + QLatin1Char('/') + name);
    bool ok = copy.open(QIODevice::WriteOnly);
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        ok = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    if (!ok || !copy.commit()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot copy %1 into %2: %3").arg(path, folder, copy.errorString()));
        copy.cancelWriting();
        return QString();
    }
    return name;
}

QString QKResourceFlyWeight::addFlyWeight_resourceType_useDefined(const QString& path, std::int32_t type, bool user)
{
    return user ? addFlyWeightToUser_resourceType(path, type) : addFlyWeightToSystem_resourceType(path, type);
}

QImage QKResourceFlyWeight::CGImageCreateWithPath(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    return decodeFirstImage(reader);
}

QImage QKResourceFlyWeight::defaultPreviewImage()
{
    // The resources are registered once, on the first call. Initialisation of a function-level
    // static is thread-safe, which matters because background decodes of template thumbnails can
    // arrive here too.
    static const bool registered = (initModelResources(), true);
    Q_UNUSED(registered);
    return QImage(QStringLiteral(":/model/defaultPreviewImage.png"));
}

QImage QKResourceFlyWeight::getFlyWeight_resourceType(const QString& identify, std::int32_t type)
{
    QFuture<QImage> prefetched;
    {
        const QMutexLocker lock(&m_prefetchMutex);
        // take() removes the entry, so a prefetched picture serves one call and the next one
        // decodes again. A missing key gives a default future, whose isValid() is false.
        prefetched = m_prefetched.take({identify, type});
    }
    // result() waits when the background decode is still running. It happens after the lock is
    // released, so other threads can use the prefetch table meanwhile.
    QImage image = prefetched.isValid() ? prefetched.result() : decodeFlyWeight(identify, type);
    noteDecode(image, identify, type);
    return image;
}

// Lifetimes may overlap: only the step from zero to one clears the list, so a nested object also
// reports what was noted since the outermost one began.
QKResourceFlyWeight::FailedDecodes::FailedDecodes()
{
    QKResourceFlyWeight* store = resourceFlyWeight();
    const QMutexLocker lock(&store->m_failedMutex);
    if (store->m_failedNoting++ == 0)
        store->m_failed.clear();
}

QKResourceFlyWeight::FailedDecodes::~FailedDecodes()
{
    QKResourceFlyWeight* store = resourceFlyWeight();
    const QMutexLocker lock(&store->m_failedMutex);
    // The list itself stays until the next first object clears it; only the noting stops once the
    // count is back at zero.
    --store->m_failedNoting;
}

QList<std::pair<QString, std::int32_t>> QKResourceFlyWeight::FailedDecodes::failures() const
{
    QKResourceFlyWeight* store = resourceFlyWeight();
    const QMutexLocker lock(&store->m_failedMutex);
    return store->m_failed;
}

void QKResourceFlyWeight::noteDecode(const QImage& image, const QString& identify, std::int32_t type)
{
    if (!image.isNull() || identify.isEmpty())
        return;
    {
        // With nobody collecting, the return here spares the second read of the picture below. The
        // lock is released before that read and taken again afterwards.
        const QMutexLocker lock(&m_failedMutex);
        if (m_failedNoting == 0)
            return;
    }
    // A picture that is not there at all draws nothing by design (an item
    // with no picture); only one that is there and does not decode is noted.
    if (encodedPicture(identify, type).isNull())
        return;
    const QMutexLocker lock(&m_failedMutex);
    const std::pair<QString, std::int32_t> picture{identify, type};
    // The count is tested again because the last FailedDecodes may have gone while the picture was
    // being read. The contains() test keeps one entry per picture, in the order of first failure.
    if (m_failedNoting > 0 && !m_failed.contains(picture))
        m_failed.append(picture);
}

void QKResourceFlyWeight::prefetch(const QList<std::pair<QString, std::int32_t>>& pictures)
{
    const QMutexLocker lock(&m_prefetchMutex);
    for (const std::pair<QString, std::int32_t>& picture : pictures) {
        // Skips pictures that are already waiting to be taken, including repeats within the same
        // list, so that one picture is not decoded twice.
        if (picture.first.isEmpty() || m_prefetched.contains(picture))
            continue;
        // The task holds its own copy of the pair but only a pointer to this object, which must
        // therefore outlive the decode. Failures are not noted here but when
        // getFlyWeight_resourceType() takes the result.
        m_prefetched.insert(picture, QtConcurrent::run([this, picture] { return decodeFlyWeight(picture.first, picture.second); }));
    }
}

void QKResourceFlyWeight::dropPrefetched()
{
    // The table is swapped out under the lock and waited on outside it, so a long decode does not
    // block threads that only need the mutex.
    QHash<std::pair<QString, std::int32_t>, QFuture<QImage>> dropped;
    {
        const QMutexLocker lock(&m_prefetchMutex);
        dropped.swap(m_prefetched);
    }
    // A decode still running reads the store: it ends before the store changes.
    for (QFuture<QImage>& future : dropped)
        future.waitForFinished();
}

QImage QKResourceFlyWeight::decodeFlyWeight(const QString& identify, std::int32_t type)
{
    const QString userPath = userFilePath(type, identify);
    // An existing user copy settles the matter: if it cannot be decoded the result is null, and a
    // store entry of the same name is not tried.
    if (!userPath.isEmpty())
        return CGImageCreateWithPath(userPath);

    if (const std::optional<StoreIndex::Record> record = findRecord(type, identify)) {
        QFile store(getSystemResourcePathFileInBundle(type));
        if (store.open(QIODevice::ReadOnly) && store.seek(static_cast<qint64>(record->location))) {
            QByteArray bytes = store.read(static_cast<qint64>(record->size));
            // A short read means the file ends before the record says it should. Such an entry
            // yields a null image, not a partly decoded one.
            if (static_cast<std::uint64_t>(bytes.size()) == record->size) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                // Store bytes carry no file name, so the format is decided from the contents
                // alone. The buffer only points at the byte array, which has to stay alive until
                // the read is done.
                reader.setDecideFormatFromContent(true);
                return decodeFirstImage(reader);
            }
        }
        return QImage();
    }
    // Reached only when neither a user copy nor a record exists. A template thumbnail that is
    // present but damaged gives a null image above, not the default preview.
    if (type == 5)
        return defaultPreviewImage();
    return QImage();
}

// Looks in the same order as decodeFlyWeight() but hands over undecoded data: a path for a user
// copy, the bytes for a store entry. There is no default preview here, so a null result means that
// no picture data could be found or read, which noteDecode() relies on.
platform::EncodedPicture QKResourceFlyWeight::encodedPicture(const QString& identify, std::int32_t type)
{
    const QString userPath = userFilePath(type, identify);
    if (!userPath.isEmpty())
        return {userPath, {}};
    if (const std::optional<StoreIndex::Record> record = findRecord(type, identify)) {
        QFile store(getSystemResourcePathFileInBundle(type));
        if (store.open(QIODevice::ReadOnly) && store.seek(static_cast<qint64>(record->location))) {
            QByteArray bytes = store.read(static_cast<qint64>(record->size));
            if (static_cast<std::uint64_t>(bytes.size()) == record->size)
                return {{}, bytes};
        }
    }
    return {};
}

QImage QKResourceFlyWeight::getFlyWeight_resourceType_fittingSize(const QString& identify, std::int32_t type,
                                                                  QSize wanted, QSize* fullSize)
{
    // Decodes afresh on each call; a prefetched picture is neither used nor taken out by it.
    QImage image = platform::ImageDecode::read(encodedPicture(identify, type), wanted, fullSize);
    noteDecode(image, identify, type);
    return image;
}

QSize QKResourceFlyWeight::pictureSize(const QString& identify, std::int32_t type)
{
    return platform::ImageDecode::uprightSize(encodedPicture(identify, type));
}

void QKResourceFlyWeight::removeFlyWeight_resourceType(const QString& identify, std::int32_t type)
{
    // Both places are tried regardless of each other's result. Removing only the user copy would
    // bring a store entry of the same name back into view.
    removeUserFile(identify, type);
    removeSystemRecord(identify, type);
}

QStringList QKResourceFlyWeight::systemRecordNames(std::int32_t type)
{
    const std::shared_ptr<const StoreIndex::Table> table = m_index.table(getSystemResourcePathFileInBundle(type));
    QStringList names;
    if (!table || !table->wellFormed)
        return names;
    for (const StoreIndex::Record& record : table->records)
        names.append(record.name);
    return names;
}

QStringList QKResourceFlyWeight::userFileNames(std::int32_t type) const
{
    const QString folder = getUserResourcePath(type);
    if (folder.isEmpty())
        return {};
    // Hidden and system entries are asked for as well, since QDir leaves them out by default. The
    // answer holds bare names, usable as identifies, and is empty when the folder does not exist.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

bool QKResourceFlyWeight::removeUserFile(const QString& identify, std::int32_t type)
{
    dropPrefetched();
    const QString userPath = userFilePath(type, identify);
    return !userPath.isEmpty() && QFile::remove(userPath);
}

bool QKResourceFlyWeight::removeSystemRecord(const QString& identify, std::int32_t type)
{
    dropPrefetched();
    const QString storePath = getSystemResourcePathFileInBundle(type);
    const std::shared_ptr<const StoreIndex::Table> table = m_index.table(storePath);
    if (!table)
        return false;
    const std::optional<StoreIndex::Record> found = table->find(identify);
    if (!found)
        return false;
    // Tested after the lookup, so the warning appears only when there was a record to remove. The
    // offsets of a damaged table cannot be used to cut the file.
    if (!table->wellFormed) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Image store %1 is damaged; nothing removed").arg(storePath));
        return false;
    }

    // The result is what dropping the entry in place would leave: the later
    // entries and the end table move down over it, the record leaves the
    // table, and the records whose bytes lay after it point lower by the
    // bytes removed (the table need not list entries in file order).
    const std::uint64_t removed = found->size + StoreIndex::kRecordSize;
    const std::uint64_t entryStart = found->location - StoreIndex::kRecordSize;
    // The position in the parsed table serves as the row number in the raw table bytes, so both
    // must list the same records in the same order.
    const qsizetype position = table->firstByName.value(identify);
    QFile old(storePath);
    QByteArray header(StoreIndex::kHeaderSize, '\0');
    QByteArray endTableBytes;
    bool readOk = old.open(QIODevice::ReadOnly)
        && old.read(header.data(), StoreIndex::kHeaderSize) == StoreIndex::kHeaderSize
        && old.seek(static_cast<qint64>(table->endTableOffset));
    if (readOk) {
        endTableBytes = old.read(static_cast<qint64>(table->fileLength - table->endTableOffset));
        // Requires one raw row per parsed record; otherwise the row arithmetic below could remove
        // or change the wrong bytes.
        readOk = static_cast<size_t>(endTableBytes.size()) == table->records.size() * StoreIndex::kRecordSize;
    }
    // Goes back to the first entry, because the copy of the leading entries below starts from the
    // current position.
    if (!readOk || !old.seek(StoreIndex::kHeaderSize)) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot read image store %1: %2").arg(storePath, old.errorString()));
        return false;
    }
    // Records are carried over byte for byte; only the locations change.
    endTableBytes.remove(position * StoreIndex::kRecordSize, StoreIndex::kRecordSize);
    // The removed row is already gone, so the loop sees only the remaining ones. The location
    // follows the name field within a row, and rows pointing before the removed entry keep their
    // value.
    for (qsizetype i = 0; i * StoreIndex::kRecordSize < endTableBytes.size(); ++i) {
        char* field = endTableBytes.data() + i * StoreIndex::kRecordSize + StoreIndex::kNameFieldSize;
        const std::uint64_t location = StoreIndex::readU64(field);
        if (location > found->location)
            StoreIndex::writeU64(field, location - removed);
    }

    StoreIndex::writeU64(header.data() + StoreIndex::kEndTableOffsetField, table->endTableOffset - removed);
    QSaveFile out(storePath);
    // The order of this chain is the layout of the file: header, entries before the removed one, a
    // seek past its image, entries up to the old end table, then the shortened table. The first
    // failure stops the rest, and the old store stays in place.
    bool ok = out.open(QIODevice::WriteOnly) && out.write(header) == header.size()
        && copyBytes(old, out, static_cast<qint64>(entryStart) - StoreIndex::kHeaderSize)
        && old.seek(static_cast<qint64>(found->location + found->size))
        && copyBytes(old, out, static_cast<qint64>(table->endTableOffset - found->location - found->size))
        && out.write(endTableBytes) == endTableBytes.size();
    if (!ok || !out.commit()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot write image store %1: %2").arg(storePath, out.errorString()));
        out.cancelWriting();
        ok = false;
    }
    m_index.forget(storePath);
    return ok;
}
