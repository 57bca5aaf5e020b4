#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {
class Defaults;
}

// Keys of the application's own values in the standard user defaults. No
// defaults are registered: a missing key reads as the default given here.

// BOOL, YES when absent: show the tips overlay at start.
inline constexpr char kQKTipsViewHint[] = "kQKTipsViewHint";
// BOOL, YES when absent: warn before leaving a template with unsaved edits.
inline constexpr char kQKBPopTips[] = "QKBPopTips";
// Keyed archive of the template category tree without its system nodes;
// absent reads as an empty tree.
inline constexpr char QK_User_category_key[] = "QK_User_category_key";
// Keyed archive of the photo category tree; absent means a new tree is made
// and saved at once.
inline constexpr char QK_matter_category_key[] = "QK_matter_category_key";

// Keyed archives of the user's library lists, one per resource type; absent
// reads as an empty list.
inline constexpr char kQKUserResourceMatter[] = "kQKUserResourceMatter";
inline constexpr char kQKUserResourceBackground[] = "kQKUserResourceBackground";
inline constexpr char kQKUserResourcePattern[] = "kQKUserResourcePattern";
inline constexpr char kQKUserResourceFrame[] = "kQKUserResourceFrame";
inline constexpr char kQKUserResourceFillPix[] = "kQKUserResourceFillPix";
inline constexpr char kQKUserResourceTemplateThumbnail[] = "kQKUserResourceTemplateThumbnail";
inline constexpr char kQKUserResourceClipArt[] = "kQKUserResourceClipArt";
inline constexpr char kQKUserResourceTextThumnail[] = "kQKUserResourceTextThumnail";
inline constexpr char kQKUserResourceThemesLayout[] = "kQKUserResourceThemesLayout";
inline constexpr char kQKUserResourceTemplateInfo[] = "kQKUserResourceTemplateInfo";

// The user-list key of resource types 0 (photo) to 9 (template), by type.
inline constexpr const char* QKUserResourceKeys[] = {
    kQKUserResourceMatter, kQKUserResourceBackground, kQKUserResourcePattern,
    kQKUserResourceFrame, kQKUserResourceFillPix, kQKUserResourceTemplateThumbnail,
    kQKUserResourceClipArt, kQKUserResourceTextThumnail, kQKUserResourceThemesLayout,
    kQKUserResourceTemplateInfo,
};

// The user-list key of a resource type; null for a type without a user list.
const char* QKUserResourceKeyForType(int resourceType);

// The value a missing key reads as: true for the two switches, empty data for
// the archive keys, an invalid QVariant for a key that is not the application's.
QVariant QKDefaultValueForKey(const QString& key);

// The switch stored under key, or its default when absent or unreadable.
bool QKDefaultsBool(const QString& key);
bool QKDefaultsBool(const platform::Defaults& defaults, const QString& key);
