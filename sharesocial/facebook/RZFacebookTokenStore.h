#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the Facebook token string is kept between runs: the desktop's secret
// store, and nowhere else. Without one, storing fails and nothing is read.
class RZFacebookTokenStore {
public:
    struct Backend {
        std::function<bool(const QString& name, const QString& secret)> store;
        std::function<std::optional<QString>(const QString& name)> read;
        std::function<bool(const QString& name)> remove;
    };

    static bool storeToken(const QString& name, const QString& token);
    // Nothing when there is no such item or no secret store.
    static std::optional<QString> readToken(const QString& name);
    static bool removeToken(const QString& name);

    // Replaces the secret store (tests use an in-memory one); an empty
    // backend returns to the keychain.
    static void setBackend(Backend backend);
};
