/*
 * Reads the services' credentials and hosts from the user defaults and keeps one copy for the
 * process. The first current() call loads it unless setCurrent() has already stored one, and both
 * work under one mutex. Callers receive copies, so a later change does not reach values they
 * already hold.
 */
#include "sharesocial/RZShareSocialSettings.h"

#include <QMutex>
#include <QMutexLocker>

#include <optional>

#include "platform/Defaults.h"
#include "sharesocial/RZShareSocial.h"

const char* const RZShareSocialSettings::kFacebookAppIDKey = "RZShareSocialFacebookAppID";
const char* const RZShareSocialSettings::kFacebookWebHostKey = "RZShareSocialFacebookWebHost";
const char* const RZShareSocialSettings::kFacebookGraphHostKey = "RZShareSocialFacebookGraphHost";
const char* const RZShareSocialSettings::kTwitterConsumerKeyKey = "RZShareSocialTwitterConsumerKey";
const char* const RZShareSocialSettings::kTwitterConsumerSecretKey = "RZShareSocialTwitterConsumerSecret";
const char* const RZShareSocialSettings::kTwitterRestAPIHostKey = "RZShareSocialTwitterRestAPIHost";
const char* const RZShareSocialSettings::kTwitterCallbackHostKey = "RZShareSocialTwitterCallbackHost";
const char* const RZShareSocialSettings::kFlickrAPIKeyKey = "RZShareSocialFlickrAPIKey";
const char* const RZShareSocialSettings::kFlickrSharedSecretKey = "RZShareSocialFlickrSharedSecret";

namespace {

QMutex s_mutex;
// Empty until the first load or setCurrent(); s_mutex guards it.
std::optional<RZShareSocialSettings> s_current;

// Leaves the field alone when the value is absent or blank: a host entry of spaces only keeps the
// default host, and a credential stays empty.
void read(const platform::Defaults& defaults, const char* key, QString& field)
{
    const QString value = defaults.stringForKey(QString::fromLatin1(key)).trimmed();
    if (!value.isEmpty())
        field = value;
}

} // namespace

// Looks at this object, not at the process-wide settings. With a Twitter key set but no secret,
// the list holds just kTwitterConsumerSecretKey.
QStringList RZShareSocialSettings::missingCredentialKeys(int socialType) const
{
    QStringList missing;
    const auto check = [&missing](const QString& value, const char* key) {
        if (value.isEmpty())
            missing.append(QString::fromLatin1(key));
    };
    switch (socialType) {
    case RZSocialTypeFacebook:
        check(facebookAppID, kFacebookAppIDKey);
        break;
    case RZSocialTypeTwitter:
        check(twitterConsumerKey, kTwitterConsumerKeyKey);
        check(twitterConsumerSecret, kTwitterConsumerSecretKey);
        break;
    case RZSocialTypeFlickr:
        check(flickrAPIKey, kFlickrAPIKeyKey);
        check(flickrSharedSecret, kFlickrSharedSecretKey);
        break;
    default:
        break;
    }
    return missing;
}

// Reads afresh on each call and does not touch the stored copy.
RZShareSocialSettings RZShareSocialSettings::load()
{
    const platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    RZShareSocialSettings s;
    read(defaults, kFacebookAppIDKey, s.facebookAppID);
    read(defaults, kFacebookWebHostKey, s.facebookWebHost);
    read(defaults, kFacebookGraphHostKey, s.facebookGraphHost);
    read(defaults, kTwitterConsumerKeyKey, s.twitterConsumerKey);
    read(defaults, kTwitterConsumerSecretKey, s.twitterConsumerSecret);
    read(defaults, kTwitterRestAPIHostKey, s.twitterRestAPIHost);
    read(defaults, kTwitterCallbackHostKey, s.twitterCallbackHost);
    read(defaults, kFlickrAPIKeyKey, s.flickrAPIKey);
    read(defaults, kFlickrSharedSecretKey, s.flickrSharedSecret);
    return s;
}

RZShareSocialSettings RZShareSocialSettings::current()
{
    // Held during the load as well, so that racing first callers read the defaults once. The
    // returned copy is made before the lock is released.
    QMutexLocker lock(&s_mutex);
    if (!s_current)
        s_current = load();
    return *s_current;
}

// Objects that have already read a value, such as the Twitter engine's REST host, keep it.
void RZShareSocialSettings::setCurrent(const RZShareSocialSettings& settings)
{
    QMutexLocker lock(&s_mutex);
    s_current = settings;
}
