#pragma once

#include <QStringList>

// Private drag and clipboard types. Each string is the format name on the
// clipboard and in drag data, exactly as written here.

// Keyed archive of an array of photo identifies (photo panel drag).
inline constexpr char QKMatterDragType[] = "QKMatterDragType";
// Keyed archive of an array of file paths of photo-library photos.
inline constexpr char QKMatterIphotoDragType[] = "QK_MatterIphotoDragType";
// Keyed archive of the index set of the dragged camera images. Honoured only
// from a drag that started in this process: it orders a download.
inline constexpr char QKDeviceAddImageData[] = "qk_image_indexs_data";
// Plain strings: one clip-art identify, one frame identify.
inline constexpr char QKClipArtDragType[] = "QKClipArtDragType";
inline constexpr char QKFrameDragType[] = "QKFrameDragType";
// Keyed archive of one QKText: the text the add-text command drops. The name
// is ours: that archive reaches the canvas as data rather than through a
// pasteboard, and this type gives it its allow-list.
inline constexpr char QKTextDragType[] = "QKTextDragType";
// Keyed archive of one QKTemplate, on the clipboard.
inline constexpr char QKTemplateCopyType[] = "QKTemplateCopyType";
// Files from the file manager: local file URLs only.
inline constexpr char QKFilenamesPboardType[] = "text/uri-list";

// The canvas clipboard: keyed archives of arrays of photo slots and clip-art
// pictures, of texts, of calendars, and of the source canvas size.
inline constexpr char QK_Border_type[] = "QK_Border_type";
inline constexpr char QK_Texture_type[] = "QK_Texture_type";
inline constexpr char QK_Calendar_type[] = "QK_Calendar_type";
inline constexpr char QK_CopySpace_Size[] = "QK_CopySpace_Size";
// The canvas clipboard's types in the order the controller answers them.
inline constexpr const char* QKCopyPasteSupportTypes[] = {
    QK_Border_type, QK_Calendar_type, QK_Texture_type, QK_CopySpace_Size,
};

// Class names an archive under a private type may hold, besides the plain
// values (strings, numbers, arrays, dictionaries, data, index sets, sizes).
// Element classes appear here by name before they exist: a name joins the
// allow-list only once its class is registered with the unarchiver. An
// unknown type allows nothing.
QStringList QKPasteboardAllowedClasses(const QString& type);

// Whether a type carries a keyed archive (as opposed to a plain string or files).
bool QKPasteboardTypeIsArchive(const QString& type);
