/*
 * Tests how a second program start hands a callback address to the running instance over a local
 * socket. The fixture's relay listens on a path in a fresh directory and logs what it announces,
 * while a sender on another thread or a raw socket plays the other side. The relay must be
 * listening before anything is sent, and the test's thread must keep its event loop turning to
 * answer.
 */
#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include <future>

#include "sharesocial/flickr/URLEventRelay.h"
#include "tests/platform/net/LoopbackHttpsServer.h"
#include "tests/support/TestSupport.h"

using platform::URLEventRelay;
using tessaly::test::freshDir;
using tessaly::test::spinUntil;

namespace {

struct RelayFixture : ::testing::Test {
    RelayFixture()
    {
        relay.setAcceptedSchemes({QStringLiteral("oatransquv")});
        QObject::connect(&relay, &URLEventRelay::getURLEvent, [this](const QString& url) { heard.append(url); });
    }

    // The second start runs on a thread of its own: it blocks, and the first
    // instance answers from this thread's event loop.
    bool sendFromSecondStart(const QString& url)
    {
        // The async policy is needed: a deferred call would never become ready and would then run
        // inside get(), blocking the loop that has to answer it.
        auto sent = std::async(std::launch::async,
                               [&] { return URLEventRelay::sendURL(url, name, 3000); });
        spinUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    QString name = freshDir(QStringLiteral("relay")) + QStringLiteral("/tessaly.urls");
    URLEventRelay relay;
    QStringList heard;
};

} // namespace

TEST_F(RelayFixture, SecondStartHandsItsAddressToTheRunningInstance)
{
    ASSERT_TRUE(relay.listen(name));
    const QString url = QStringLiteral("oatransquv://callback?oauth_token=t&oauth_verifier=v");
    EXPECT_TRUE(sendFromSecondStart(url));
    EXPECT_EQ(heard, QStringList{url});
}

TEST_F(RelayFixture, RefusesAddressesThatAreNotOurs)
{
    ASSERT_TRUE(relay.listen(name));
    // Refused in turn: a foreign scheme, no scheme, plain text, and an accepted scheme whose
    // address is over 9000 characters long. The sender is told of each refusal by a false result.
    for (const QString& url : {QStringLiteral("https://example.org/callback"),
                               QStringLiteral("callback?oauth_token=t"), QStringLiteral("not a url at all"),
                               QStringLiteral("oatransquv://callback/") + QString(9000, QLatin1Char('a'))}) {
        EXPECT_FALSE(sendFromSecondStart(url)) << url.left(60).toStdString();
    }
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(RelayFixture, HostilePeersAreDroppedWithoutAnnouncement)
{
    ASSERT_TRUE(relay.listen(name));
    // A long stream without a line end, and raw bytes that are no UTF-8.
    QLocalSocket flood;
    flood.connectToServer(name);
    ASSERT_TRUE(flood.waitForConnected(1000));
    flood.write(QByteArray(64 * 1024, 'x'));
    QLocalSocket junk;
    junk.connectToServer(name);
    ASSERT_TRUE(junk.waitForConnected(1000));
    // The length is given because the zero byte would otherwise end the string after two bytes;
    // all 18, line end included, must be sent.
    junk.write(QByteArray("\xff\xfe\x00oatransquv://\x80\n", 18));
    EXPECT_TRUE(spinUntil([&] {
        return flood.state() == QLocalSocket::UnconnectedState &&
               junk.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(RelayFixture, OnlyOneInstanceListensAndACrashedOnesSocketIsReplaced)
{
    ASSERT_TRUE(relay.listen(name));
    URLEventRelay second;
    EXPECT_FALSE(second.listen(name));
    // The name has to be free before the leftover file can be put in its place.
    relay.close();

    // A socket file with nobody behind it, as a crash leaves it.
    tessaly::test::writeFile(name, "");
    EXPECT_TRUE(second.listen(name));
}

TEST(URLEventRelay, SendingWithNobodyListeningFails)
{
    const QString name = freshDir(QStringLiteral("nobody")) + QStringLiteral("/none.urls");
    EXPECT_FALSE(URLEventRelay::sendURL(QStringLiteral("oatransquv://callback"), name, 500));
}
