/*
 * Keeps one count under a lock and calls the callback only when it leaves or reaches zero: two
 * overlapping requests give one true and, after both have ended, one false.
 */
#include "sharesocial/twitter/CLNetworkUsageController.h"

CLNetworkUsageController::CLNetworkUsageController() = default;

CLNetworkUsageController* CLNetworkUsageController::sharedController()
{
    static CLNetworkUsageController* const controller = new CLNetworkUsageController;
    return controller;
}

void CLNetworkUsageController::beginNetworkRequest()
{
    std::lock_guard lock(m_mutex);
    if (_refCount == 0 && m_callback)
        m_callback(true);
    ++_refCount;
}

void CLNetworkUsageController::endNetworkRequest()
{
    std::lock_guard lock(m_mutex);
    // A surplus end is ignored, as the unsigned count would wrap round to 4294967295.
    if (_refCount == 0)
        return;
    --_refCount;
    if (_refCount == 0 && m_callback)
        m_callback(false);
}

CLNetworkUsageController::Callback CLNetworkUsageController::callback() const
{
    std::lock_guard lock(m_mutex);
    return m_callback;
}

void CLNetworkUsageController::setCallback(Callback callback)
{
    std::lock_guard lock(m_mutex);
    // A callback set during a busy period is not told of it; it first hears the closing false.
    m_callback = std::move(callback);
}

uint32_t CLNetworkUsageController::count() const
{
    std::lock_guard lock(m_mutex);
    return _refCount;
}
