#pragma once

#include <QString>
#include <QStringList>

// Credentials and hosts of the social services. They are deployment settings,
// read from the user defaults at start; no secret is compiled in, so a build
// without them configured signs in nowhere (the services answer as for an
// empty key).
struct RZShareSocialSettings {
    // Facebook application identifier (15 decimal digits).
    QString facebookAppID;
    QString facebookWebHost = QStringLiteral("www.facebook.com");
    QString facebookGraphHost = QStringLiteral("graph.facebook.com");

    QString twitterConsumerKey;
    QString twitterConsumerSecret;
    // The REST API host, which also serves the OAuth endpoints ("name" or "name:port").
    QString twitterRestAPIHost = QStringLiteral("api.twitter.com");
    // Never contacted: the sign-in window stops at an address on this host.
    // ".invalid" never resolves, so a missed interception cannot leak the
    // verifier to anyone.
    QString twitterCallbackHost = QStringLiteral("oauth-callback.invalid");

    QString flickrAPIKey;
    QString flickrSharedSecret;

    // Keys in the user defaults, one per field.
    static const char* const kFacebookAppIDKey;
    static const char* const kFacebookWebHostKey;
    static const char* const kFacebookGraphHostKey;
    static const char* const kTwitterConsumerKeyKey;
    static const char* const kTwitterConsumerSecretKey;
    static const char* const kTwitterRestAPIHostKey;
    static const char* const kTwitterCallbackHostKey;
    static const char* const kFlickrAPIKeyKey;
    static const char* const kFlickrSharedSecretKey;

    // The user-defaults keys of a service's credentials that are empty here:
    // the service cannot sign in until they are set. socialType: an
    // RZSocialType; any other gives nothing.
    QStringList missingCredentialKeys(int socialType) const;

    // The values in the standard user defaults, each field's default where
    // the key is absent or empty.
    static RZShareSocialSettings load();
    // The settings of this process: load() on first use, or what a test set.
    static RZShareSocialSettings current();
    static void setCurrent(const RZShareSocialSettings& settings);
};
