/*
 * Decides which class names the root of an archive may be made of for each private type, and
 * derives from that same table whether a type carries an archive at all, so both answers stay in
 * step when an entry is added.
 */
#include "model/vocabulary/QKPasteboardTypes.h"

QStringList QKPasteboardAllowedClasses(const QString& type)
{
    // Model objects decode their own members with their own lists; these are
    // only the classes the root may be made of.
    if (type == QLatin1String(QKMatterDragType) || type == QLatin1String(QKMatterIphotoDragType))
        return {QStringLiteral("NSArray"), QStringLiteral("NSString")};
    if (type == QLatin1String(QKDeviceAddImageData))
        return {QStringLiteral("NSIndexSet")};
    if (type == QLatin1String(QKTextDragType))
        return {QStringLiteral("QKText")};
    if (type == QLatin1String(QKTemplateCopyType))
        return {QStringLiteral("QKTemplate")};
    if (type == QLatin1String(QK_Border_type))
        return {QStringLiteral("NSArray"), QStringLiteral("TSYBorderLayout")};
    if (type == QLatin1String(QK_Texture_type))
        return {QStringLiteral("NSArray"), QStringLiteral("QKText")};
    if (type == QLatin1String(QK_Calendar_type))
        return {QStringLiteral("NSArray"), QStringLiteral("QKCalendar")};
    if (type == QLatin1String(QK_CopySpace_Size))
        return {QStringLiteral("NSValue")};
    // Clip-art, frame and file-list types end here together with unknown names.
    // QKPasteboardTypeIsArchive takes the empty list to mean "not an archive".
    return {};
}

bool QKPasteboardTypeIsArchive(const QString& type)
{
    return !QKPasteboardAllowedClasses(type).isEmpty();
}
