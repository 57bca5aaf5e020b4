/*
 * Checks request signing stage by stage against fixed vectors: the OAuth parameters are merged
 * with those of the query and form body into a base string, that string is hashed with the two
 * secrets, and the result goes into the Authorization header. Nonce and timestamp are passed in,
 * which makes the output repeatable. Further tests cover when authorizeRequest leaves a request
 * unsigned and how single bytes are percent-encoded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/net/OAuth1Signer.h"

using platform::HttpRequest;
using platform::OAuth1Signer;

namespace {

// The worked example of the service's developer documentation.
HttpRequest twitterExampleRequest()
{
    // The query is left out of the base string's URL part and joins the sorted parameters instead,
    // where include_entities comes before the oauth_ names.
    HttpRequest request(QUrl(QStringLiteral("https://api.twitter.com/1.1/statuses/update.json?include_entities=true")));
    request.setHTTPMethod("POST");
    request.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    // The lower-case %2b comes out as %252B in the base string: values are decoded, encoded again
    // with upper-case hex, then encoded once more as part of the whole.
    request.setHTTPBody("status=Hello%20Ladies%20%2b%20Gentlemen%2c%20a%20signed%20OAuth%20request%21");
    return request;
}

std::unique_ptr<OAuth1Signer> twitterExampleSigner()
{
    auto signer = std::make_unique<OAuth1Signer>(QStringLiteral("HMAC-SHA1"), QStringLiteral("xvz1evFS4wEEPTGEFPHBog"),
                                                 QStringLiteral("kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"));
    // Setting the token is enough for oauth_token to appear among the parameters, but
    // authorizeRequest also waits for setHasAccessToken, which is left to the tests.
    signer->setToken(QStringLiteral("379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd"),
                    QStringLiteral("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE"));
    return signer;
}

// Both values are part of the signed text, so changing either one invalidates the expected
// signature below.
const QByteArray kNonce = "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg";
const QByteArray kTimestamp = "1318622958";

} // namespace

TEST(OAuth1Signer, TwitterDocumentationVector)
{
    const auto signer = twitterExampleSigner();
    const HttpRequest request = twitterExampleRequest();
    const QByteArray base = OAuth1Signer::signatureBaseString(request, signer->oauthParameters(kNonce, kTimestamp, {}));
    EXPECT_EQ(base,
              "POST&https%3A%2F%2Fapi.twitter.com%2F1.1%2Fstatuses%2Fupdate.json&include_entities%3Dtrue%26"
              "oauth_consumer_key%3Dxvz1evFS4wEEPTGEFPHBog%26oauth_nonce%3DkYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg%26"
              "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1318622958%26"
              "oauth_token%3D379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd%26oauth_version%3D1.0%26"
              "status%3DHello%2520Ladies%2520%252B%2520Gentlemen%252C%2520a%2520signed%2520OAuth%2520request%2521");
    EXPECT_EQ(OAuth1Signer::hmacSha1(base, QStringLiteral("kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"),
                                     QStringLiteral("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE")),
              "hCtSmYh+iHYCEqBWrE7C7hYmtUk=");
    const QByteArray header = signer->authorizationHeader(request, kNonce, kTimestamp);
    EXPECT_TRUE(header.startsWith("OAuth "));
    // The Base64 signature is percent-encoded inside the header, so its + becomes %2B and its
    // closing = becomes %3D.
    EXPECT_TRUE(header.contains("oauth_signature=\"hCtSmYh%2BiHYCEqBWrE7C7hYmtUk%3D\"")) << header.constData();
}

// RFC 5849, 3.4.1: repeated names, an empty value, a value without "=", "+"
// in a form body, encoded characters in names, a default port.
TEST(OAuth1Signer, RfcBaseStringVector)
{
    // The consumer secret never enters the base string, so a dummy value does here.
    OAuth1Signer signer(QStringLiteral("HMAC-SHA1"), QStringLiteral("9djdj82h48djs9d2"), QStringLiteral("x"));
    signer.setToken(QStringLiteral("kkk9d7dh3k39sjv7"), QString());
    // The host is expected in lower case and without port 80. The value of b5 decodes to =%3D, is
    // encoded back to %3D%253D, and stands in the base string as %253D%25253D.
    HttpRequest request(QUrl::fromEncoded("http://EXAMPLE.com:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"));
    request.setHTTPMethod("post");
    request.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    // c2 has no equals sign and counts as an empty value. The + means a space, and the two a3
    // entries are ordered by value, so "2 q" comes before the query's "a".
    request.setHTTPBody("c2&a3=2+q");
    OAuth1Signer::Parameters oauth = signer.oauthParameters("7d8f3e4a", "137131201", {});
    // The expected string has no oauth_version, which oauthParameters adds by itself.
    oauth.removeIf([](const auto& p) { return p.first == "oauth_version"; });
    EXPECT_EQ(OAuth1Signer::signatureBaseString(request, oauth),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26"
              "c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26"
              "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

TEST(OAuth1Signer, BodyIsSignedOnlyWhenItIsAForm)
{
    const auto signer = twitterExampleSigner();
    HttpRequest request = twitterExampleRequest();
    // The body stays the same, so the content type alone must keep it out of the signature.
    request.setValue_forHTTPHeaderField("multipart/form-data; boundary=x", "Content-Type");
    const QByteArray base = OAuth1Signer::signatureBaseString(request, signer->oauthParameters(kNonce, kTimestamp, {}));
    EXPECT_FALSE(base.contains("status%3DHello"));
}

TEST(OAuth1Signer, SignsOnlyHttpsAndOnlyWithAnAccessToken)
{
    const auto signer = twitterExampleSigner();
    HttpRequest request = twitterExampleRequest();
    signer->authorizeRequest(request);
    EXPECT_FALSE(request.hasHTTPHeaderField("Authorization")) << "no access token yet";

    signer->setHasAccessToken(true);
    HttpRequest plain(QUrl(QStringLiteral("http://api.twitter.com/1.1/statuses/update.json")));
    signer->authorizeRequest(plain);
    EXPECT_FALSE(plain.hasHTTPHeaderField("Authorization"));

    // This is the same request that was refused above, so the access token flag alone made the
    // difference.
    signer->authorizeRequest(request);
    const QByteArray header = request.valueForHTTPHeaderField("Authorization");
    EXPECT_TRUE(header.contains("oauth_token=\"379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd\""));
    EXPECT_TRUE(header.contains("oauth_signature=\""));

    // The flag is set and the URL is https, so neither of the earlier grounds for refusing
    // applies; the signature method is what is tested.
    OAuth1Signer plaintext(QStringLiteral("PLAINTEXT"), QStringLiteral("k"), QStringLiteral("s"));
    plaintext.setHasAccessToken(true);
    HttpRequest other = twitterExampleRequest();
    plaintext.authorizeRequest(other);
    EXPECT_FALSE(other.hasHTTPHeaderField("Authorization"));
}

TEST(OAuth1Signer, PercentEncodingKeepsOnlyUnreserved)
{
    // The last two input bytes are one UTF-8 character and are encoded byte by byte, and a space
    // becomes %20, not +.
    EXPECT_EQ(OAuth1Signer::percentEncode("Az09-._~ !*'()+/=&\xc3\xa9"), "Az09-._~%20%21%2A%27%28%29%2B%2F%3D%26%C3%A9");
}
