#pragma once

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <memory>

#include "sharesocial/twitter/CLTwitterEntity.h"

// An event of the user stream: a favourite, a follow, a block and the like.
class CLTwitterEvent : public CLTwitterEntity {
public:
    explicit CLTwitterEvent(const QJsonValue& dictionary);
    ~CLTwitterEvent() override;

    // Accepts a dictionary in which "event" is present.
    static bool isThisEntity(const QJsonValue& dictionary);
    static std::shared_ptr<CLTwitterEvent> initWithDictionary(const QJsonValue& dictionary);

    // New objects of the entity factory on every call: the object concerned
    // ("target_object", for a favourite the tweet) and the acting user
    // ("source"); null when absent or not recognised.
    std::shared_ptr<CLTwitterEntity> target() const;
    std::shared_ptr<CLTwitterEntity> source() const;
    // The code of the "event" name, compared exactly: favorite 1, unfavorite
    // -1, block 2, follow 3, retweet 4, list 5, profile 6; anything else -99.
    int32_t eventType() const;
    QString description() const;

    // The "%@" text of any entity: its own description, "(null)" for none.
    static QString descriptionOf(const std::shared_ptr<CLTwitterEntity>& entity);
};
