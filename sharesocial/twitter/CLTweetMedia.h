#pragma once

#include <QJsonValue>
#include <QString>

#include <memory>

// The entities the service attaches to a tweet or a direct message (hashtags,
// links, user mentions) with the text they belong to.
class CLTweetMedia {
public:
    CLTweetMedia(const QString& text, const QJsonValue& entities);

    static std::shared_ptr<CLTweetMedia> initWithParentText_mediaData(const QString& text,
                                                                      const QJsonValue& entities);

    // As stored under "hashtags", "urls", "user_mentions"; undefined when absent.
    QJsonValue hashTags() const;
    QJsonValue urls() const;
    bool hasUrls() const;
    QJsonValue mentions() const;

    // The text with every short link ("url") replaced by its display form
    // ("display_url"), link by link in list order, each over the whole text
    // as the previous links left it.
    QString textWithURLsExpanded() const;

private:
    QJsonValue valueForKey(const QString& key) const;

    QJsonValue _dictionary;
    QString _text;
};
