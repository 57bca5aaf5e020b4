/*
 * A QKText without fields of its own. It differs in its archive class name, in counting as
 * shipped, and in the class of the blank it makes of itself.
 */
#pragma once

#include "model/QKText.h"

// A text style shipped with the application.
class QKSystemText : public QKText {
public:
    QKSystemText();

    static std::shared_ptr<QKSystemText> initWithFilename_resourceType(const QString& path, std::int32_t type);

    static void registerArchiveClass();
    static std::shared_ptr<QKSystemText> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;

    bool isSystemResource() const override;

protected:
    std::shared_ptr<QKText> makeEmptyOfSameClass() const override;
};
