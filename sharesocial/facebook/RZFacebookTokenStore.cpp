#include "sharesocial/facebook/RZFacebookTokenStore.h"

#include <mutex>

namespace {

std::mutex g_mutex;
RZFacebookTokenStore::Backend& override()
{
    static RZFacebookTokenStore::Backend backend;
    return backend;
}

RZFacebookTokenStore::Backend current()
{
    std::lock_guard lock(g_mutex);
    return override();
}

} // namespace

bool RZFacebookTokenStore::storeToken(const QString& name, const QString& token)
{
    const Backend backend = current();
    return backend.store ? backend.store(name, token) : false;
}

std::optional<QString> RZFacebookTokenStore::readToken(const QString& name)
{
    const Backend backend = current();
    return backend.read ? backend.read(name) : std::nullopt;
}

bool RZFacebookTokenStore::removeToken(const QString& name)
{
    const Backend backend = current();
    return backend.remove ? backend.remove(name) : false;
}

void RZFacebookTokenStore::setBackend(Backend backend)
{
    std::lock_guard lock(g_mutex);
    override() = std::move(backend);
}
