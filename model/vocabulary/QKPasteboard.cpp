/*
 * Puts one read and write interface over three carriers of QMimeData: the system clipboard, a drag
 * being built and the data of a drop. Typed writes end in writeFormat(), which picks the carrier;
 * archived values are also checked for class and shape when read. Two marker subclasses record
 * which data this process made, and device indexes can be read only from its own drags. A drag
 * pasteboard is filled first and then gives its data away through makeDrag() or takeMimeData();
 * after that its reads find nothing and its writes fail.
 */
#include "model/vocabulary/QKPasteboard.h"

#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Log.h"

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace {

// Data this process made, for the clipboard.
class QKMimeData : public QMimeData {
};

// Data of a drag this process started. An in-process drop hands the drag's own
// QMimeData to the target, so its class tells a drag of ours from a foreign
// one, and from our own clipboard content handed over as drop data.
class QKDragMimeData final : public QKMimeData {
};

// types() and hasType() hide this type unless the data is a drag of this process. Its payload is a
// bare index set, which does not say what list it indexes.
bool isDeviceType(const QString& type)
{
    return type == QLatin1String(QKDeviceAddImageData);
}

// The kind of root value each archived type must decode to.
bool hasExpectedShape(const QString& type, const platform::ArchiveValue& value)
{
    using Type = platform::ArchiveValue::Type;
    // An empty array passes, as no element contradicts the type; a single element of another type
    // fails the whole value.
    auto isArrayOf = [&value](Type elementType) {
        if (value.type() != Type::Array)
            return false;
        for (const platform::ArchiveValue& element : value.toArray()) {
            if (element.type() != elementType)
                return false;
        }
        return true;
    };
    if (type == QLatin1String(QKMatterDragType) || type == QLatin1String(QKMatterIphotoDragType))
        return isArrayOf(Type::String);
    if (isDeviceType(type))
        return value.type() == Type::IndexSet;
    if (type == QLatin1String(QKTextDragType) || type == QLatin1String(QKTemplateCopyType))
        return value.type() == Type::Object;
    if (type == QLatin1String(QK_Border_type) || type == QLatin1String(QK_Texture_type)
        || type == QLatin1String(QK_Calendar_type))
        return isArrayOf(Type::Object);
    if (type == QLatin1String(QK_CopySpace_Size))
        return value.type() == Type::Size;
    // A type without a rule is refused, so a new archived type needs a branch here as well as its
    // allowed classes.
    return false;
}

QClipboard* systemClipboard()
{
    // The clipboard needs a QGuiApplication. Under a plain QCoreApplication, or before any
    // application exists, the cast gives null and callers treat the clipboard as unavailable.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

} // namespace

// Drop data is neither copied nor owned, so it must stay alive for as long as this object reads
// it.
QKPasteboard::QKPasteboard(Kind kind, const QMimeData* readData)
    : m_kind(kind), m_dropData(readData)
{
    if (kind == Kind::Drag)
        m_dragData = std::make_unique<QKDragMimeData>();
}

// Moving a drag pasteboard hands over its pending data and leaves the source spent, as after
// makeDrag().
QKPasteboard::QKPasteboard(QKPasteboard&&) noexcept = default;
QKPasteboard& QKPasteboard::operator=(QKPasteboard&&) noexcept = default;
QKPasteboard::~QKPasteboard() = default;

QKPasteboard QKPasteboard::generalPasteboard()
{
    return QKPasteboard(Kind::General, nullptr);
}

QKPasteboard QKPasteboard::dragPasteboard()
{
    return QKPasteboard(Kind::Drag, nullptr);
}

// The result is read-only: writes and clearContents() answer false. Null data is accepted and
// reads as empty.
QKPasteboard QKPasteboard::pasteboardWithMimeData(const QMimeData* data)
{
    return QKPasteboard(Kind::Drop, data);
}

QSet<QString> QKPasteboard::stringsOnOwnClipboard()
{
    QSet<QString> strings;
    QClipboard* clipboard = systemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // The cast fails for null as well as for foreign data, so both answer an empty set.
    if (!dynamic_cast<const QKMimeData*>(data))
        return strings;
    for (const QString& format : data->formats()) {
        if (const auto found = platform::KeyedUnarchiver::stringsInArchive(data->data(format)))
            strings.unite(*found);
    }
    return strings;
}

// Looked up afresh for each read, because the clipboard's object is replaced by every write and by
// other programs. Don't keep the pointer across a write or a return to the event loop.
const QMimeData* QKPasteboard::readableData() const
{
    switch (m_kind) {
    case Kind::General:
        if (QClipboard* clipboard = systemClipboard())
            return clipboard->mimeData();
        return nullptr;
    case Kind::Drag:
        return m_dragData.get();
    case Kind::Drop:
        return m_dropData;
    }
    return nullptr;
}

bool QKPasteboard::isOwnDragData(const QMimeData* data) const
{
    // The kind is tested too, so clipboard content never counts as a drag, whatever its class.
    return m_kind != Kind::General && dynamic_cast<const QKDragMimeData*>(data) != nullptr;
}

QStringList QKPasteboard::types() const
{
    const QMimeData* data = readableData();
    if (!data)
        return {};
    QStringList out;
    const bool own = isOwnDragData(data);
    for (const QString& format : data->formats()) {
        // Left out here so that the list agrees with hasType().
        if (isDeviceType(format) && !own)
            continue;
        out.append(format);
    }
    return out;
}

bool QKPasteboard::hasType(const QString& type) const
{
    const QMimeData* data = readableData();
    if (!data || type.isEmpty())
        return false;
    if (isDeviceType(type) && !isOwnDragData(data))
        return false;
    return data->hasFormat(type);
}

// The caller's order sets the priority: with A and B both present, {B, A} answers B. No match
// answers a null string.
QString QKPasteboard::availableTypeFromArray(const QStringList& wanted) const
{
    for (const QString& type : wanted) {
        if (hasType(type))
            return type;
    }
    return {};
}

bool QKPasteboard::clearContents()
{
    switch (m_kind) {
    case Kind::General:
        if (QClipboard* clipboard = systemClipboard()) {
            // An empty marked object is set instead of calling clear(), so the clipboard counts as
            // ours and the next write builds on it. The clipboard takes ownership.
            clipboard->setMimeData(new QKMimeData);
            return true;
        }
        return false;
    case Kind::Drag:
        // Data already given away is not replaced, so clearing does not revive a spent drag
        // pasteboard.
        if (!m_dragData)
            return false;
        m_dragData = std::make_unique<QKDragMimeData>();
        return true;
    case Kind::Drop:
        return false;
    }
    return false;
}

// Adds one format or replaces it, keeping the others this process wrote: with A on our clipboard,
// writing B leaves A and B. Over foreign content, only B remains.
bool QKPasteboard::writeFormat(const QString& format, const QByteArray& bytes)
{
    if (format.isEmpty())
        return false;
    switch (m_kind) {
    case Kind::General: {
        QClipboard* clipboard = systemClipboard();
        if (!clipboard)
            return false;
        // Some clipboards take a snapshot of the formats when the data is set,
        // so every write sets a whole new copy: what this process wrote since
        // the last clear, plus the new type. Foreign content is not carried on.
        auto* next = new QKMimeData;
        const QMimeData* current = clipboard->mimeData();
        if (dynamic_cast<const QKMimeData*>(current)) {
            for (const QString& existing : current->formats())
                next->setData(existing, current->data(existing));
        }
        next->setData(format, bytes);
        // Must follow the copy loop: the clipboard deletes its old object here, which leaves
        // current dangling.
        clipboard->setMimeData(next);
        return true;
    }
    case Kind::Drag:
        if (!m_dragData)
            return false;
        // Changed in place, since nobody else holds the drag's data until it is released.
        m_dragData->setData(format, bytes);
        return true;
    case Kind::Drop:
        return false;
    }
    return false;
}

bool QKPasteboard::setData_forType(const QByteArray& data, const QString& type)
{
    return writeFormat(type, data);
}

QByteArray QKPasteboard::dataForType(const QString& type) const
{
    if (!hasType(type))
        return {};
    // No null check is needed, because hasType() has just found data and applied the device rule.
    return readableData()->data(type);
}

bool QKPasteboard::setString_forType(const QString& string, const QString& type)
{
    return writeFormat(type, string.toUtf8());
}

QString QKPasteboard::stringForType(const QString& type) const
{
    if (!hasType(type))
        return {};
    const QString text = QString::fromUtf8(readableData()->data(type));
    // Null means the type is absent, so a type that is present with empty text must answer a
    // non-null empty string.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

bool QKPasteboard::setArchivedValue_forType(const platform::ArchiveValue& root, const QString& type)
{
    const QByteArray bytes = platform::KeyedArchiver::archivedDataWithRootObject(root);
    // A failed encoding stops before the write, so what the pasteboard held stays.
    if (bytes.isEmpty())
        return false;
    return writeFormat(type, bytes);
}

// Each failed step answers a null value. Absent or empty data is passed over silently, while data
// that is there but cannot be decoded, or has the wrong shape, is logged.
platform::ArchiveValue QKPasteboard::archivedValueForType(const QString& type) const
{
    const QStringList allowed = QKPasteboardAllowedClasses(type);
    if (allowed.isEmpty() || !hasType(type))
        return {};
    const QByteArray bytes = readableData()->data(type);
    if (bytes.isEmpty())
        return {};
    QString error;
    const platform::ArchiveValue value =
        platform::KeyedUnarchiver::unarchiveObjectWithData(bytes, allowed, &error);
    if (value.isNull()) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Pasteboard data of type %1 could not be read: %2").arg(type, error));
        return {};
    }
    // The allowed classes do not say which one is the root: a lone string under QKMatterDragType
    // is refused here, because an array of strings is expected.
    if (!hasExpectedShape(type, value)) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Pasteboard data of type %1 holds a %2, which it cannot carry")
                                 .arg(type, value.className()));
        return {};
    }
    return value;
}

bool QKPasteboard::setFilenames(const QStringList& paths)
{
    QByteArray list;
    for (const QString& path : paths) {
        // All or nothing: one empty or relative path refuses the whole list before anything is
        // written.
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            return false;
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    return writeFormat(QString::fromLatin1(QKFilenamesPboardType), list);
}

QStringList QKPasteboard::filenames() const
{
    const QMimeData* data = readableData();
    if (!data || !data->hasUrls())
        return {};
    QStringList out;
    const QString thisHost = QSysInfo::machineHostName();
    // Taken by value because the host may be cleared below. Entries that do not qualify are
    // skipped, so the result can be shorter than the URL list.
    for (QUrl url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // A file URL naming another machine is no file here: QUrl would answer
        // "//host/path", which this system reads as a local path.
        if (const QString host = url.host(); !host.isEmpty()) {
            if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
                && host.compare(thisHost, Qt::CaseInsensitive) != 0)
                continue;
            url.setHost(QString());
        }
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QDir::isAbsolutePath(path))
            out.append(path);
    }
    return out;
}

bool QKPasteboard::setMatterIdentifies(const QStringList& identifies)
{
    return setArchivedValue_forType(platform::ArchiveValue(identifies), QString::fromLatin1(QKMatterDragType));
}

QStringList QKPasteboard::matterIdentifies() const
{
    return archivedValueForType(QString::fromLatin1(QKMatterDragType)).toStringList();
}

bool QKPasteboard::setIphotoPaths(const QStringList& paths)
{
    return setArchivedValue_forType(platform::ArchiveValue(paths), QString::fromLatin1(QKMatterIphotoDragType));
}

QStringList QKPasteboard::iphotoPaths() const
{
    return archivedValueForType(QString::fromLatin1(QKMatterIphotoDragType)).toStringList();
}

bool QKPasteboard::setDeviceImageIndexes(const platform::IndexSet& indexes)
{
    return setArchivedValue_forType(platform::ArchiveValue(indexes), QString::fromLatin1(QKDeviceAddImageData));
}

// No value means absent, unreadable or not from a drag of this process; an empty set that was
// really sent comes back as an empty set.
std::optional<platform::IndexSet> QKPasteboard::deviceImageIndexes() const
{
    const platform::ArchiveValue value = archivedValueForType(QString::fromLatin1(QKDeviceAddImageData));
    if (value.isNull())
        return std::nullopt;
    return value.toIndexSet();
}

// Stored as plain UTF-8 text, not as an archive, so reading it back involves no class or shape
// check.
bool QKPasteboard::setClipArtIdentify(const QString& identify)
{
    return setString_forType(identify, QString::fromLatin1(QKClipArtDragType));
}

QString QKPasteboard::clipArtIdentify() const
{
    return stringForType(QString::fromLatin1(QKClipArtDragType));
}

bool QKPasteboard::setFrameIdentify(const QString& identify)
{
    return setString_forType(identify, QString::fromLatin1(QKFrameDragType));
}

QString QKPasteboard::frameIdentify() const
{
    return stringForType(QString::fromLatin1(QKFrameDragType));
}

bool QKPasteboard::setCopySpaceSize(const QSizeF& size)
{
    return setArchivedValue_forType(platform::ArchiveValue::size(size), QString::fromLatin1(QK_CopySpace_Size));
}

// The optional keeps a missing size apart from a stored size of zero.
std::optional<QSizeF> QKPasteboard::copySpaceSize() const
{
    const platform::ArchiveValue value = archivedValueForType(QString::fromLatin1(QK_CopySpace_Size));
    if (value.isNull())
        return std::nullopt;
    return value.toSize();
}

QDrag* QKPasteboard::makeDrag(QObject* dragSource)
{
    // Checked before the release, so a call with a null source leaves the data in place for
    // another try.
    if (m_kind != Kind::Drag || !m_dragData || !dragSource)
        return nullptr;
    auto* drag = new QDrag(dragSource);
    // QDrag takes ownership, so the pasteboard must let go or the data would be deleted twice.
    drag->setMimeData(m_dragData.release());
    return drag;
}

// The caller owns the result. A second call answers null, as does a call after makeDrag() or on
// another kind.
QMimeData* QKPasteboard::takeMimeData()
{
    if (m_kind != Kind::Drag)
        return nullptr;
    return m_dragData.release();
}
