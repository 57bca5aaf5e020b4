#pragma once

#include <QString>

#include <optional>

// Where the Facebook token string is kept between runs: the desktop's secret
// store, through the same keychain layer as the Twitter sign-in
// (platform::Keychain), and nowhere else. Without a secret store, storing
// fails and nothing is read: the user signs in again.
class RZFacebookTokenStore {
public:
    // The item's account in the keychain; its service is the item's name.
    static const QString kAccount;

    static bool storeToken(const QString& name, const QString& token);
    // Nothing when there is no such item or no secret store.
    static std::optional<QString> readToken(const QString& name);
    static bool removeToken(const QString& name);
};
