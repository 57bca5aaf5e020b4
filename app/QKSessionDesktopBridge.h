#pragma once

#include <QDBusConnection>

#include "app/QKDesktopBridge.h"

// The desktop bridge over QtDBus, QProcess and QDesktopServices.
class QKSessionDesktopBridge : public QKDesktopBridge {
public:
    // Bus calls go to `bus`: the session bus, or a test's own.
    explicit QKSessionDesktopBridge(QDBusConnection bus = QDBusConnection::sessionBus()) : m_bus(std::move(bus)) {}

    bool callSessionBus(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QVariantList& args, QString* error) override;
    void requestPortal(const QString& interface, const QString& method, const QVariantList& args,
                       std::function<void(const QKPortalAnswer&)> answered) override;
    bool runProgram(const QString& program, const QStringList& args) override;
    bool startProgram(const QString& program, const QStringList& args) override;
    bool openUrl(const QUrl& url) override;
    QString currentDesktop() const override;

private:
    QDBusConnection m_bus;
};
