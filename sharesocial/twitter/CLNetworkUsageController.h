#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// Counts the requests in flight; the callback hears true when the first
// request of a busy period begins and false when the last one ends.
class CLNetworkUsageController {
public:
    using Callback = std::function<void(bool networkInUse)>;

    CLNetworkUsageController();

    static CLNetworkUsageController* sharedController();

    void beginNetworkRequest();
    void endNetworkRequest();

    Callback callback() const;
    void setCallback(Callback callback);

    // Requests begun and not yet ended.
    uint32_t count() const;

private:
    // Recursive: the callback runs while the count is held, so that a YES and
    // a NO from two threads cannot arrive in the wrong order, and it may itself
    // begin or end a request.
    mutable std::recursive_mutex m_mutex;
    uint32_t _refCount = 0;
    Callback m_callback;
};
