#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

// One post as an observer sees it. payload is invalid for a post without one
// (the original's nil object); sender is the poster's identity, compared by
// address only, never dereferenced here.
struct Notification {
    QString name;
    QVariant payload;
    const void* sender = nullptr;

    bool hasPayload() const { return payload.isValid(); }
    // The payload as T, or null when there is none or it is another type.
    template <typename T>
    const T* object() const
    {
        if (!payload.isValid() || payload.metaType() != QMetaType::fromType<T>())
            return nullptr;
        return static_cast<const T*>(payload.constData());
    }
};

// A registration; the default one is invalid (refused registrations answer it).
struct ObserverToken {
    quint64 id = 0;
    bool isValid() const { return id != 0; }
    friend bool operator==(const ObserverToken&, const ObserverToken&) = default;
};

// Names to observers. A post runs the matching observers synchronously on the
// poster's thread, in registration order, before it returns. An observer may
// post in turn; one added during a post is not called by that post, one removed
// during a post is not called after its removal.
//
// Every name carries one payload type (QString, int, double, bool, Color,
// Size, QVariantMap, QVariantList, QStringList, a pointer...), fixed by
// declareNotification<T>, or else by the first typed registration or post.
// A typed observer or a post of another type is refused with a log line.
// A name declared without payload (declareNotification(name)) takes none.
// Any name may be posted without payload (the original's nil object): typed
// observers then receive a default-made T; an observer that must tell nil
// from empty registers for the whole Notification.
//
// The table is guarded by a mutex that is never held while an observer runs,
// so the centre may be used from several threads.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // False (and a log line) when the name already has another type.
    template <typename T>
    bool declareNotification(const QString& name)
    {
        return declare(name, QMetaType::fromType<T>());
    }
    // A name that carries no payload.
    bool declareNotification(const QString& name);
    // The declared type; an invalid QMetaType for "no payload" or undeclared.
    QMetaType declaredType(const QString& name) const;
    bool isDeclared(const QString& name) const;

    // A typed observer. With sender set, only posts from that sender reach it.
    template <typename T>
    ObserverToken addObserver(const QString& name, std::function<void(const T&)> fn,
                              const void* sender = nullptr)
    {
        static_assert(!std::is_same_v<T, void>);
        if (!fn)
            return {};
        auto call = [fn = std::move(fn)](const Notification& n) {
            if (const T* value = n.template object<T>())
                fn(*value);
            else
                fn(T{});
        };
        return add(name, QMetaType::fromType<T>(), true, std::move(call), sender);
    }
    // An observer that ignores the payload; accepted for any name.
    ObserverToken addObserver(const QString& name, std::function<void()> fn,
                              const void* sender = nullptr);
    // An observer that sees the whole post (payload as QVariant); accepted
    // for any name.
    ObserverToken addNotificationObserver(const QString& name,
                                          std::function<void(const Notification&)> fn,
                                          const void* sender = nullptr);
    // Safe at any time, also from inside an observer; unknown tokens are ignored.
    void removeObserver(ObserverToken token);

    // A post without payload.
    bool post(const QString& name, const void* sender = nullptr);
    // A typed post. A pointer payload goes through postPayload(): a bare
    // pointer as second argument is the sender of a post without payload.
    template <typename T>
        requires(!std::is_pointer_v<std::decay_t<T>> && !std::is_null_pointer_v<std::decay_t<T>>)
    bool post(const QString& name, const T& payload, const void* sender = nullptr)
    {
        return postVariant(name, QVariant::fromValue(payload), sender);
    }
    // A string literal would otherwise be taken as the sender.
    bool post(const QString& name, const char* text, const void* sender = nullptr) = delete;
    // Any payload, pointers included.
    template <typename T>
    bool postPayload(const QString& name, const T& payload, const void* sender = nullptr)
    {
        return postVariant(name, QVariant::fromValue(payload), sender);
    }
    // An invalid payload is a post without payload. False (nothing runs) when
    // the payload has the wrong type for the name.
    bool postVariant(const QString& name, const QVariant& payload, const void* sender = nullptr);

    // Number of observers of a name (tests, diagnostics).
    int observerCount(const QString& name) const;

private:
    struct Observer;
    struct Entry;

    bool declare(const QString& name, QMetaType type);
    ObserverToken add(const QString& name, QMetaType type, bool typed,
                      std::function<void(const Notification&)> fn, const void* sender);

    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    QHash<quint64, QString> m_tokenNames;
    quint64 m_nextId = 1;
};

} // namespace platform
