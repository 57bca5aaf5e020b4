#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CLTwitterEntity;

// One class of the client as the class table lists it.
struct CLClass {
    QString name;
    // The protocols the class itself declares that it adopts.
    QStringList protocols;
    // Whether a JSON dictionary is this class's kind of object.
    std::function<bool(const QJsonValue& dictionary)> isThisEntity;
    // Wraps a dictionary in a new object of the class.
    std::function<std::shared_ptr<CLTwitterEntity>(const QJsonValue& dictionary)> initWithDictionary;
};

// Lists the client's classes by the protocols they adopt. The listing comes
// from a fixed class table, in the table's order, which is the order in which
// the entity factory tries the kinds.
class CLReflection {
public:
    static const QString kCLTwitterEntityProtocol;

    static QList<const CLClass*> classesWhichConformToProtocol(const QString& protocol);
    static void forClassesConformingToProtocol_performAction(
        const QString& protocol, const std::function<void(const CLClass& aClass)>& action);

    // The table entry of a class, or null.
    static const CLClass* classNamed(const QString& name);

    static const QList<CLClass>& registeredClasses();
};
