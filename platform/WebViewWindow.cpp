/*
 * Makes web view windows through one process-wide, replaceable maker guarded by a mutex.
 */
#include "platform/WebViewWindow.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_factoryMutex;
WebViewWindow::Factory& factory()
{
    static WebViewWindow::Factory f;
    return f;
}
} // namespace

std::unique_ptr<WebViewWindow> WebViewWindow::make(const QString& interfaceName)
{
    // The maker runs from a copy, outside the lock, so it may call setFactory() itself without
    // deadlock.
    Factory f;
    {
        std::lock_guard lock(g_factoryMutex);
        f = factory();
    }
    return f ? f(interfaceName) : nullptr;
}

void WebViewWindow::setFactory(Factory f)
{
    std::lock_guard lock(g_factoryMutex);
    factory() = std::move(f);
}

} // namespace platform
