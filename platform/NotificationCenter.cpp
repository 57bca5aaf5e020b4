/*
 * Delivers named notifications to registered callbacks, synchronously and on the posting thread.
 * Each name maps to an Entry that holds its observers and, once fixed, the one payload type it
 * accepts; a declaration, a typed observer or a post with a payload can fix that type, and later
 * mismatches are refused with a warning. Tokens carry an observer's id, which m_tokenNames maps
 * back to the name for removal. m_mutex guards both maps, but callbacks run after it is released.
 */
#include "platform/NotificationCenter.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/Log.h"

namespace platform {

struct NotificationCenter::Observer {
    quint64 id = 0;
    std::function<void(const Notification&)> fn;
    const void* sender = nullptr;
    // Atomic because a post reads it without m_mutex while removeObserver may set it on another
    // thread.
    std::atomic<bool> removed{false};
};

struct NotificationCenter::Entry {
    // Until declared, any payload type may fix the name's type.
    bool declared = false;
    // Invalid for a name that carries no payload.
    QMetaType type;
    // A plain vector: a post copies it under the lock (QList's shared copy
    // would be detached later without ordering against the poster's reads).
    std::vector<std::shared_ptr<Observer>> observers;
};

namespace {

QString typeName(QMetaType type)
{
    return type.isValid() ? QString::fromLatin1(type.name()) : QStringLiteral("no payload");
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never deleted, so code that runs during static destruction can still reach the center.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

bool NotificationCenter::declareNotification(const QString& name)
{
    // The invalid type counts as a declared type too: a later post of an int under this name is
    // refused.
    return declare(name, QMetaType());
}

// The first declaration fixes the type and repeating it is harmless. Declaring int, then int, then
// QString returns true, true, false.
bool NotificationCenter::declare(const QString& name, QMetaType type)
{
    QMutexLocker lock(&m_mutex);
    auto& entry = m_entries[name];
    if (!entry)
        entry = std::make_shared<Entry>();
    if (!entry->declared) {
        entry->declared = true;
        entry->type = type;
        return true;
    }
    if (entry->type == type)
        return true;
    lock.unlock();
    logWarning(lcPlatform(), QStringLiteral("Notification %1 carries %2; refused to declare it with %3")
                                 .arg(name, typeName(entry->type), typeName(type)));
    return false;
}

QMetaType NotificationCenter::declaredType(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(name);
    // An undeclared name and one declared without a payload both give an invalid type here;
    // isDeclared() tells them apart.
    return it != m_entries.constEnd() && (*it)->declared ? (*it)->type : QMetaType();
}

bool NotificationCenter::isDeclared(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(name);
    return it != m_entries.constEnd() && (*it)->declared;
}

ObserverToken NotificationCenter::addObserver(const QString& name, std::function<void()> fn,
                                              const void* sender)
{
    if (!fn)
        return {};
    // Passing false for typed means this observer neither fixes nor checks the name's payload
    // type, so it can be added before or after any declaration. The wrapper drops the notification
    // argument.
    return add(name, QMetaType(), false, [fn = std::move(fn)](const Notification&) { fn(); }, sender);
}

ObserverToken NotificationCenter::addNotificationObserver(const QString& name,
                                                          std::function<void(const Notification&)> fn,
                                                          const void* sender)
{
    if (!fn)
        return {};
    return add(name, QMetaType(), false, std::move(fn), sender);
}

ObserverToken NotificationCenter::add(const QString& name, QMetaType type, bool typed,
                                      std::function<void(const Notification&)> fn, const void* sender)
{
    QMutexLocker lock(&m_mutex);
    auto& entry = m_entries[name];
    if (!entry)
        entry = std::make_shared<Entry>();
    if (typed) {
        if (!entry->declared) {
            entry->declared = true;
            entry->type = type;
        } else if (entry->type != type) {
            const QString declared = typeName(entry->type);
            // The type name is copied first, then the lock is released, so the message handler
            // that receives the warning does not run under m_mutex.
            lock.unlock();
            logWarning(lcPlatform(), QStringLiteral("Notification %1 carries %2; refused an observer for %3")
                                         .arg(name, declared, typeName(type)));
            return {};
        }
    }
    auto observer = std::make_shared<Observer>();
    observer->id = m_nextId++;
    observer->fn = std::move(fn);
    observer->sender = sender;
    entry->observers.push_back(observer);
    // Lets removeObserver find the entry from the token alone, without searching every name.
    m_tokenNames.insert(observer->id, name);
    return ObserverToken{observer->id};
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    if (!token.isValid())
        return;
    QMutexLocker lock(&m_mutex);
    const auto nameIt = m_tokenNames.find(token.id);
    if (nameIt == m_tokenNames.end())
        return;
    const auto entryIt = m_entries.find(*nameIt);
    // Erasing the id makes a second removal with the same token do nothing. The Entry itself stays
    // when its last observer goes, so the name keeps its type.
    m_tokenNames.erase(nameIt);
    if (entryIt == m_entries.end())
        return;
    auto& observers = (*entryIt)->observers;
    const auto found = std::find_if(observers.begin(), observers.end(),
                                    [&](const auto& o) { return o->id == token.id; });
    if (found != observers.end()) {
        // A post in progress holds its own copy of the list; the flag keeps
        // it from calling this observer from now on.
        (*found)->removed = true;
        // The shared pointer in a running post's copy keeps the observer alive after this erase.
        // Removal does not wait for a callback that has already begun.
        observers.erase(found);
    }
}

bool NotificationCenter::post(const QString& name, const void* sender)
{
    return postVariant(name, QVariant(), sender);
}

// Returns false only when the payload's type is refused; a name with no observers still gives
// true. An invalid payload skips the type check and creates no entry.
bool NotificationCenter::postVariant(const QString& name, const QVariant& payload, const void* sender)
{
    std::vector<std::shared_ptr<Observer>> observers;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_entries.find(name);
        if (payload.isValid()) {
            if (it == m_entries.end())
                it = m_entries.insert(name, std::make_shared<Entry>());
            Entry& entry = **it;
            if (!entry.declared) {
                entry.declared = true;
                entry.type = payload.metaType();
            } else if (entry.type != payload.metaType()) {
                const QString declared = typeName(entry.type);
                lock.unlock();
                logWarning(lcPlatform(), QStringLiteral("Notification %1 carries %2; refused a post of %3")
                                             .arg(name, declared, typeName(payload.metaType())));
                return false;
            }
        }
        if (it == m_entries.end())
            return true;
        // Copying the list lets callbacks add or remove observers, or post again, without deadlock
        // or invalid iterators. An observer added during this post is first called by the next
        // one.
        observers = (*it)->observers;
    }
    const Notification notification{name, payload, sender};
    for (const auto& observer : observers) {
        if (observer->removed)
            continue;
        // A null observer sender accepts every post. An observer registered for A skips posts from
        // B and posts with a null sender.
        if (observer->sender && observer->sender != sender)
            continue;
        observer->fn(notification);
    }
    return true;
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(name);
    // Counts observers whatever sender they filter on, so a given post may call fewer.
    return it == m_entries.constEnd() ? 0 : static_cast<int>((*it)->observers.size());
}

} // namespace platform
