/*
 * Keeps a fixed table of class descriptions, so that code holding an unknown JSON value can look
 * for the entity class that recognises it and build the object. Lookups go by protocol name or by
 * class name and return pointers into that table, which stay valid because it is static and
 * constant.
 */
#include "sharesocial/twitter/CLReflection.h"

#include "sharesocial/twitter/CLDirectMessage.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEvent.h"
#include "sharesocial/twitter/CLTwitterUser.h"
#include "sharesocial/twitter/CLTwitterEntity.h"

const QString CLReflection::kCLTwitterEntityProtocol = QStringLiteral("CLTwitterEntity");

namespace {

// T needs a static isThisEntity() and initWithDictionary(). The lambda is there to convert the
// returned pointer to the base type.
template <class T>
CLClass entityClass(const QString& name)
{
    return CLClass{
        name,
        {CLReflection::kCLTwitterEntityProtocol},
        &T::isThisEntity,
        [](const QJsonValue& dictionary) -> std::shared_ptr<CLTwitterEntity> {
            return T::initWithDictionary(dictionary);
        },
    };
}

} // namespace

const QList<CLClass>& CLReflection::registeredClasses()
{
    // Queries by protocol keep this order, so actions run in it too.
    static const QList<CLClass> table = {
        entityClass<CLTweet>(QStringLiteral("CLTweet")),
        entityClass<CLTwitterUser>(QStringLiteral("CLTwitterUser")),
        entityClass<CLDirectMessage>(QStringLiteral("CLDirectMessage")),
        entityClass<CLTwitterEvent>(QStringLiteral("CLTwitterEvent")),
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
    // The name has to match exactly, case included.
    for (const CLClass& aClass : registeredClasses()) {
        if (aClass.name == name)
            return &aClass;
    }
    return nullptr;
}
