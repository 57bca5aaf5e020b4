// The canvas clipboard's and the drops' pasteboard payloads on outside bytes:
// a drop or paste carrying any mix of the application's formats is read the
// way the canvas and the panels read it, elements and their places included.
#include <QMimeData>

#include "fuzz/FuzzSupport.h"
#include "fuzz/PasteboardPayload.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKModelClasses.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"

namespace {

// Reads a format that holds a list of elements, each taken as a T, and asks every one for its
// place. The caller pairs T with the format; nothing here checks that they belong together.
template <class T>
void readElements(const QKPasteboard& pasteboard, const char* type)
{
    for (const auto& element : pasteboard.archivedValueForType(QString::fromLatin1(type)).objectsAs<T>())
        (void)element->resourcePos();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tessaly::fuzz::startApplication(argc, argv);
    QKRegisterModelClasses();
    return 0;
}

// An input too short for a single chunk leaves the pasteboard without formats, and the readers
// below then run on an empty one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared before the pasteboard made from its address, so it is destroyed after it. When a
    // format occurs in several chunks, setData() replaces the earlier bytes and the last chunk
    // counts.
    QMimeData mime;
    for (const auto& [format, bytes] : tessaly::fuzz::splitPayload(tessaly::fuzz::bytesOf(data, size)))
        mime.setData(format, bytes);
    const QKPasteboard pasteboard = QKPasteboard::pasteboardWithMimeData(&mime);
    // Each format present is read as a string as well, even those that normally carry an archive.
    for (const QString& type : pasteboard.types()) {
        (void)pasteboard.hasType(type);
        (void)pasteboard.stringForType(type);
    }
    (void)pasteboard.availableTypeFromArray(
        {QString::fromLatin1(QK_Border_type), QString::fromLatin1(QK_Calendar_type), QString::fromLatin1(QK_Texture_type)});
    readElements<TSYBorderLayout>(pasteboard, QK_Border_type);
    // Copied texts travel under the texture type, as lists; the text drag type below carries a
    // single text.
    readElements<QKText>(pasteboard, QK_Texture_type);
    readElements<QKCalendar>(pasteboard, QK_Calendar_type);
    // These two formats hold one object rather than a list, so they are read with objectAs(),
    // which may answer nothing.
    if (const auto text = pasteboard.archivedValueForType(QString::fromLatin1(QKTextDragType)).objectAs<QKText>())
        (void)text->resourcePos();
    if (const auto templ = pasteboard.archivedValueForType(QString::fromLatin1(QKTemplateCopyType)).objectAs<QKTemplate>())
        (void)templ->resourceIdentify();
    (void)pasteboard.copySpaceSize();
    (void)pasteboard.filenames();
    (void)pasteboard.matterIdentifies();
    (void)pasteboard.iphotoPaths();
    (void)pasteboard.deviceImageIndexes();
    (void)pasteboard.clipArtIdentify();
    (void)pasteboard.frameIdentify();
    return 0;
}
