/*
 * Answers what a defaults key reads as when nothing is stored, and maps a resource type to the key
 * of its list by array index. The boolean reader hands that fallback to the store, so archive keys
 * and unknown keys fall back to false.
 */
#include "model/vocabulary/QKDefaultsKeys.h"

#include "platform/Defaults.h"

#include <iterator>

const char* QKUserResourceKeyForType(int resourceType)
{
    // The table has ten entries: 9 answers kQKUserResourceTemplateInfo, while -1 and 10 answer
    // null.
    if (resourceType < 0 || resourceType >= int(std::size(QKUserResourceKeys)))
        return nullptr;
    return QKUserResourceKeys[resourceType];
}

QVariant QKDefaultValueForKey(const QString& key)
{
    if (key == QLatin1String(kQKTipsViewHint) || key == QLatin1String(kQKBPopTips))
        return true;
    if (key == QLatin1String(QK_User_category_key) || key == QLatin1String(QK_matter_category_key))
        return QByteArray();
    for (const char* listKey : QKUserResourceKeys) {
        if (key == QLatin1String(listKey))
            return QByteArray();
    }
    return {};
}

bool QKDefaultsBool(const QString& key)
{
    return QKDefaultsBool(platform::Defaults::standardUserDefaults(), key);
}

bool QKDefaultsBool(const platform::Defaults& defaults, const QString& key)
{
    return defaults.boolForKey(key, QKDefaultValueForKey(key).toBool());
}
