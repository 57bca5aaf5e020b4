/*
 * Keeps a token string in the platform keychain as UTF-8 bytes under the pair of item name and one
 * fixed account, so the three calls reach the same item only when given the same name.
 */
#include "sharesocial/facebook/RZFacebookTokenStore.h"

#include "platform/Keychain.h"

const QString RZFacebookTokenStore::kAccount = QStringLiteral("Facebook");

bool RZFacebookTokenStore::storeToken(const QString& name, const QString& token)
{
    return platform::Keychain::shared()->writePassword(name, kAccount, token.toUtf8());
}

std::optional<QString> RZFacebookTokenStore::readToken(const QString& name)
{
    const std::optional<QByteArray> secret = platform::Keychain::shared()->readPassword(name, kAccount);
    if (!secret)
        return std::nullopt;
    return QString::fromUtf8(*secret);
}

bool RZFacebookTokenStore::removeToken(const QString& name)
{
    return platform::Keychain::shared()->deletePassword(name, kAccount);
}
