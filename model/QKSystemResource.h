#pragma once

#include "model/QKResource.h"

// A library item shipped with the application: its image is an entry of the
// type's store among the application resources. It has no archive keys of
// its own; its class name is what tells it from a user item.
class QKSystemResource : public QKResource {
public:
    QKSystemResource();

    static std::shared_ptr<QKSystemResource> initWithFilename_resourceType(const QString& path, std::int32_t type);

    static void registerArchiveClass();
    static std::shared_ptr<QKSystemResource> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;

    bool isSystemResource() const override;
};
