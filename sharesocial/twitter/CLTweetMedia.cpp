/*
 * Keeps the entities of a text and can swap the text's short links for their display forms.
 * Lookups share one reader that answers undefined for anything but an object, so absent entities
 * behave like empty ones. Expansion works on a copy, and the stored text stays unchanged.
 */
#include "sharesocial/twitter/CLTweetMedia.h"

#include <QJsonArray>
#include <QJsonObject>

CLTweetMedia::CLTweetMedia(const QString& text, const QJsonValue& entities)
    : _dictionary(entities), _text(text)
{
}

std::shared_ptr<CLTweetMedia> CLTweetMedia::initWithParentText_mediaData(const QString& text,
                                                                         const QJsonValue& entities)
{
    return std::make_shared<CLTweetMedia>(text, entities);
}

QJsonValue CLTweetMedia::valueForKey(const QString& key) const
{
    if (!_dictionary.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return _dictionary.toObject().value(key);
}

QJsonValue CLTweetMedia::hashTags() const { return valueForKey(QStringLiteral("hashtags")); }

QJsonValue CLTweetMedia::urls() const { return valueForKey(QStringLiteral("urls")); }

bool CLTweetMedia::hasUrls() const
{
    const QJsonValue links = urls();
    return links.isArray() && !links.toArray().isEmpty();
}

QJsonValue CLTweetMedia::mentions() const { return valueForKey(QStringLiteral("user_mentions")); }

QString CLTweetMedia::textWithURLsExpanded() const
{
    // A null text is returned as null, so callers can still tell it from an empty one.
    if (!hasUrls() || _text.isNull())
        return _text;
    QString text = _text;
    for (const QJsonValue& link : urls().toArray()) {
        const QJsonValue shortForm = link.toObject().value(QStringLiteral("url"));
        const QJsonValue displayForm = link.toObject().value(QStringLiteral("display_url"));
        // A list element that is no object yields undefined for both and is skipped here.
        if (!shortForm.isString() || !displayForm.isString())
            continue;
        // An empty needle would insert the display form between every character.
        if (shortForm.toString().isEmpty())
            continue;
        // Replaces every occurrence: "see S, S" with url "S" and display form "D" becomes "see D,
        // D".
        text.replace(shortForm.toString(), displayForm.toString(), Qt::CaseSensitive);
    }
    return text;
}
