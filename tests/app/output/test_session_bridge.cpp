// The session bridge against a desktop portal of the test's own on a private
// bus: the outcome of a request is the portal's Response signal, whether it
// comes before or after the reply to the call.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>

#include <optional>

#include "OutputFakes.h"
#include "app/QKDesktopHandoff.h"
#include "app/QKSessionDesktopBridge.h"
#include "tests/support/TestSupport.h"

namespace {

// A bus of this test alone: nothing on it can be started on demand, so a
// missing portal stays missing.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString config = tessaly::test::freshDir("private-bus") + "/bus.conf";
        tessaly::test::writeFile(config, R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        // The config listens on a tmpdir address, so the socket name is known only once the daemon
        // prints it. --nofork keeps the daemon a direct child, which lets the destructor end it
        // through m_daemon.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        // Two waits of up to five seconds each. If either runs out, address stays empty, and the
        // test has to check that before it connects.
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            address = QString::fromLatin1(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Waiting after the signal lets the daemon exit before QProcess is destroyed, which would
        // otherwise kill a process still running.
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QString address;

private:
    QProcess m_daemon;
};

// The portal: every request answers with its handle, and the Response the
// test chose is sent on it, after that reply or before it.
class FakePortal : public QDBusVirtualObject {
public:
    uint response = 0;
    bool responseFirst = false;
    QList<QDBusMessage> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls.append(message);
        // A map received over D-Bus arrives wrapped in a QDBusArgument, so it takes qdbus_cast to
        // unpack it. value(1) on a call with fewer arguments yields an invalid variant and so an
        // empty map.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        // The handle follows from the caller's unique name and its token: sender ":1.5" becomes
        // "1_5", and with token "t" the path ends in /request/1_5/t. A caller can thus work out
        // the path before the reply arrives.
        const QString sender = message.service().mid(1).replace(u'.', u'_');
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusObjectPath(handle)));
        QDBusMessage signal = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << response << QVariantMap{{QStringLiteral("uri"), QStringLiteral("mailto:")}};
        QDBusConnection bus = connection;
        // Messages sent on one connection reach a given receiver in the order sent, so this flag
        // alone decides which of the two the app sees first.
        if (responseFirst)
            bus.send(signal);
        bus.send(reply);
        if (!responseFirst)
            bus.send(signal);
        return true;
    }
};

} // namespace

TEST(SessionBridge, APortalRequestEndsWithThePortalsResponse)
{
    PrivateBus privateBus;
    ASSERT_FALSE(privateBus.address.isEmpty()) << "dbus-daemon did not start";
    // Two separate connections give the portal and the app unique names of their own, so the calls
    // pass through the daemon as between two processes.
    QDBusConnection portalBus = QDBusConnection::connectToBus(privateBus.address, QStringLiteral("portal"));
    QDBusConnection appBus = QDBusConnection::connectToBus(privateBus.address, QStringLiteral("app"));
    ASSERT_TRUE(portalBus.isConnected() && appBus.isConnected());
    FakePortal portal;
    ASSERT_TRUE(portalBus.registerVirtualObject(QKDesktopHandoff::kPortalPath, &portal));
    QKSessionDesktopBridge bridge(appBus);

    const struct {
        const char* name;
        bool portalThere;
        uint response;
        bool responseFirst;
    } cases[] = {
        {"done", true, 0, false},
        {"cancelled", true, 1, false},
        {"refused", true, 2, false},
        {"answered before the call's reply", true, 1, true},
        {"no portal", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The object stays registered throughout; only the service name comes and goes.
        // Registering a name this connection already owns succeeds, so the cases after the first
        // pass here too. The case without a portal comes last and gives the name up.
        if (c.portalThere)
            ASSERT_TRUE(portalBus.registerService(QKDesktopHandoff::kPortalService));
        else
            portalBus.unregisterService(QKDesktopHandoff::kPortalService);
        portal.calls.clear();
        portal.response = c.response;
        portal.responseFirst = c.responseFirst;

        int answers = 0;
        QKPortalAnswer got;
        bridge.requestPortal(QStringLiteral("org.freedesktop.portal.Email"), QStringLiteral("ComposeEmail"),
                             {QString(), QVariantMap{{QStringLiteral("subject"), QStringLiteral("Collage")}}},
                             [&](const QKPortalAnswer& answer) {
                                 ++answers;
                                 got = answer;
                             });
        ASSERT_TRUE(waitUntil([&] { return answers > 0; }));
        // Once only, however long one waits.
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(answers, 1);
        // Being reached is not the same as success: cancelled and refused requests also count as
        // reached.
        EXPECT_EQ(got.reached, c.portalThere);
        if (!c.portalThere) {
            EXPECT_FALSE(got.error.isEmpty());
            continue;
        }
        EXPECT_EQ(got.response, c.response);
        // This value is sent only in the signal, so finding it shows that the results came from
        // there and not from the reply.
        EXPECT_EQ(got.results.value(QStringLiteral("uri")).toString(), QStringLiteral("mailto:"));
        // The caller's options reach the portal, with the token that names
        // the request.
        ASSERT_EQ(portal.calls.size(), 1);
        EXPECT_EQ(portal.calls[0].interface(), QStringLiteral("org.freedesktop.portal.Email"));
        const QVariantMap options = qdbus_cast<QVariantMap>(portal.calls[0].arguments().value(1));
        EXPECT_EQ(options.value(QStringLiteral("subject")).toString(), QStringLiteral("Collage"));
        EXPECT_FALSE(options.value(QStringLiteral("handle_token")).toString().isEmpty());
    }
    // The connection holds a plain pointer to portal, so it is unregistered while portal still
    // exists. Qt keeps named connections until they are disconnected by name, even after the local
    // handles are gone.
    portalBus.unregisterObject(QKDesktopHandoff::kPortalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}
