#include "sharesocial/twitter/CLReflection.h"

#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEntity.h"

const QString CLReflection::kCLTwitterEntityProtocol = QStringLiteral("CLTwitterEntity");

namespace {

// A kind whose class is not in the library yet: recognised by its key and made
// as a plain entity that carries the class name.
CLClass plainEntityClass(const QString& name, const QString& key)
{
    return CLClass{
        name,
        {CLReflection::kCLTwitterEntityProtocol},
        [key](const QJsonValue& dictionary) { return CLTwitterEntity::hasKey(dictionary, key); },
        [name](const QJsonValue& dictionary) {
            return std::make_shared<CLTwitterEntity>(name, dictionary);
        },
    };
}

} // namespace

const QList<CLClass>& CLReflection::registeredClasses()
{
    static const QList<CLClass> table = {
        CLClass{
            QStringLiteral("CLTweet"),
            {kCLTwitterEntityProtocol},
            &CLTweet::isThisEntity,
            [](const QJsonValue& dictionary) -> std::shared_ptr<CLTwitterEntity> {
                return CLTweet::initWithDictionary(dictionary);
            },
        },
        plainEntityClass(QStringLiteral("CLTwitterUser"), QStringLiteral("followers_count")),
        plainEntityClass(QStringLiteral("CLDirectMessage"), QStringLiteral("direct_message")),
        plainEntityClass(QStringLiteral("CLTwitterEvent"), QStringLiteral("event")),
        // Not an entity: wraps a tweet's entities, made only by its tweet.
        CLClass{QStringLiteral("CLTweetMedia"), {}, {}, {}},
    };
    return table;
}

QList<const CLClass*> CLReflection::classesWhichConformToProtocol(const QString& protocol)
{
    QList<const CLClass*> classes;
    for (const CLClass& aClass : registeredClasses()) {
        if (aClass.protocols.contains(protocol))
            classes.append(&aClass);
    }
    return classes;
}

void CLReflection::forClassesConformingToProtocol_performAction(
    const QString& protocol, const std::function<void(const CLClass& aClass)>& action)
{
    for (const CLClass* aClass : classesWhichConformToProtocol(protocol))
        action(*aClass);
}

const CLClass* CLReflection::classNamed(const QString& name)
{
    for (const CLClass& aClass : registeredClasses()) {
        if (aClass.name == name)
            return &aClass;
    }
    return nullptr;
}
