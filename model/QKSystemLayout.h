/*
 * A QKLayout without fields of its own, told apart by the class name it archives under and by
 * isSystemResource returning true.
 */
#pragma once

#include "model/QKLayout.h"

// A layout shipped with the application.
class QKSystemLayout : public QKLayout {
public:
    QKSystemLayout();

    static std::shared_ptr<QKSystemLayout> initWithFilename_resourceType(const QString& path, std::int32_t type);

    static void registerArchiveClass();
    static std::shared_ptr<QKSystemLayout> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;

    bool isSystemResource() const override;
};
