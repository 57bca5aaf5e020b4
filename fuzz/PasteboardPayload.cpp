/*
 * Turns one flat byte string into a list of pasteboard formats and back. Both directions number
 * formats by their place in one fixed list, so a payload joined here splits into the same pairs.
 * Reordering that list changes what existing inputs mean.
 */
#include "fuzz/PasteboardPayload.h"

#include "model/vocabulary/QKPasteboardTypes.h"

namespace tessaly::fuzz {

const QList<QString>& pasteboardFormats()
{
    static const QList<QString> formats = [] {
        QList<QString> out;
        for (const char* type : {QKMatterDragType, QKMatterIphotoDragType, QKDeviceAddImageData, QKClipArtDragType,
                                 QKFrameDragType, QKTextDragType, QKTemplateCopyType, QKFilenamesPboardType,
                                 QK_Border_type, QK_Texture_type, QK_Calendar_type, QK_CopySpace_Size})
            out.append(QString::fromLatin1(type));
        return out;
    }();
    return formats;
}

QList<std::pair<QString, QByteArray>> splitPayload(const QByteArray& input)
{
    QList<std::pair<QString, QByteArray>> out;
    qsizetype at = 0;
    while (at + 3 <= input.size()) {
        // With twelve formats, a leading byte of 14 selects entry 2, so no byte value is refused.
        const QString& format = pasteboardFormats()[qsizetype(quint8(input[at])) % pasteboardFormats().size()];
        // Length bytes 0x2C 0x01 give 44 + 256 = 300.
        const qsizetype length = qsizetype(quint8(input[at + 1])) | (qsizetype(quint8(input[at + 2])) << 8);
        out.append({format, input.mid(at + 3, length)});
        at += 3 + length;
    }
    return out;
}

QByteArray joinPayload(const QList<std::pair<QString, QByteArray>>& formats)
{
    QByteArray out;
    for (const auto& [format, bytes] : formats) {
        const qsizetype index = pasteboardFormats().indexOf(format);
        // A format outside the list has no number, and 65535 bytes is the most the length field
        // can state.
        if (index < 0 || bytes.size() > 0xffff)
            continue;
        out.append(char(index));
        out.append(char(bytes.size() & 0xff));
        out.append(char(bytes.size() >> 8));
        out.append(bytes);
    }
    return out;
}

} // namespace tessaly::fuzz
