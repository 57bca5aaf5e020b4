#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// How a request to the desktop portal ended.
struct QKPortalAnswer {
    // False when no portal took the request (no portal, or none of that
    // kind); `error` then says why.
    bool reached = false;
    // The portal's own answer: 0 done, 1 cancelled by the user, 2 ended
    // otherwise (refused, or failed).
    uint response = 2;
    QVariantMap results;
    QString error;
};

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
    // Asks the desktop portal: calls `method` of `interface` with `args`,
    // whose last one is the options map. A portal answers a call at once with
    // a request, and its outcome only later; `answered` is called once, on
    // the main thread, with that outcome (or with the call's failure).
    virtual void requestPortal(const QString& interface, const QString& method, const QVariantList& args,
                               std::function<void(const QKPortalAnswer&)> answered) = 0;
    // Runs a short program to its end; true when it exited with status 0.
    virtual bool runProgram(const QString& program, const QStringList& args) = 0;
    // Starts a program that lives on by itself (a mail client); true when it started.
    virtual bool startProgram(const QString& program, const QStringList& args) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // XDG_CURRENT_DESKTOP: desktop names separated by ':'.
    virtual QString currentDesktop() const = 0;
};
