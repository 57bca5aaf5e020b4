#pragma once

#include "app/QKDesktopBridge.h"

// The desktop bridge over QtDBus, QProcess and QDesktopServices.
class QKSessionDesktopBridge : public QKDesktopBridge {
public:
    bool callSessionBus(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QVariantList& args, QString* error) override;
    bool runProgram(const QString& program, const QStringList& args) override;
    bool startProgram(const QString& program, const QStringList& args) override;
    bool openUrl(const QUrl& url) override;
    QString currentDesktop() const override;
};
