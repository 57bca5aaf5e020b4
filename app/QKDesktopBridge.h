#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

// The ways the output commands reach the running desktop: a method call on
// the session bus, an outside program (always with an argument list), and
// the desktop's opener for addresses and files. Tests record the calls with
// a fake; QKSessionDesktopBridge makes them.
class QKDesktopBridge {
public:
    virtual ~QKDesktopBridge() = default;

    // Calls a method and waits for its reply; false with the bus's error text
    // when the service is missing or answers with an error.
    virtual bool callSessionBus(const QString& service, const QString& path, const QString& interface,
                                const QString& method, const QVariantList& args, QString* error) = 0;
    // Runs a short program to its end; true when it exited with status 0.
    virtual bool runProgram(const QString& program, const QStringList& args) = 0;
    // Starts a program that lives on by itself (a mail client); true when it started.
    virtual bool startProgram(const QString& program, const QStringList& args) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // XDG_CURRENT_DESKTOP: desktop names separated by ':'.
    virtual QString currentDesktop() const = 0;
};
