/*
 * Maps class names to decoders and to the superclass names that go with them. Two sources feed the
 * lookups: a mutex-guarded table filled by registration, and a fixed table of built-in names that
 * is read without the lock. The ancestor query asks the fixed table first, so registering a
 * built-in name does not change the ancestors it answers, while the decoder lookup sees registered
 * entries alone.
 */
#include "platform/KeyedArchive.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace platform {

namespace {

struct Entry {
    QStringList superclasses;
    KeyedArchiveRegistry::Decoder decoder;
};

struct Registry {
    std::mutex mutex;
    QHash<QString, Entry> classes;
};

Registry& registry()
{
    static Registry* r = new Registry; // never freed: decoders may run during exit
    return *r;
}

// The Foundation classes the unarchiver knows by itself, with the ancestors an
// allow-list may name instead of them.
std::optional<QStringList> builtInAncestors(const QString& name)
{
    static const QHash<QString, QStringList> table = {
        {u"NSString"_qs, {}},
        {u"NSMutableString"_qs, {u"NSString"_qs}},
        {u"NSNumber"_qs, {u"NSValue"_qs}},
        {u"NSData"_qs, {}},
        {u"NSMutableData"_qs, {u"NSData"_qs}},
        {u"NSArray"_qs, {}},
        {u"NSMutableArray"_qs, {u"NSArray"_qs}},
        {u"NSDictionary"_qs, {}},
        {u"NSMutableDictionary"_qs, {u"NSDictionary"_qs}},
        {u"NSValue"_qs, {}},
        {u"NSColor"_qs, {}},
        {u"NSFont"_qs, {}},
        {u"NSIndexSet"_qs, {}},
        {u"NSMutableIndexSet"_qs, {u"NSIndexSet"_qs}},
        {u"NSAttributedString"_qs, {}},
        {u"NSMutableAttributedString"_qs, {u"NSAttributedString"_qs}},
    };
    auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

void KeyedArchiveRegistry::registerClass(const QString& name, Decoder initWithCoder)
{
    registerClass(name, {}, std::move(initWithCoder));
}

void KeyedArchiveRegistry::registerClass(const QString& name, const QStringList& superclasses,
                                         Decoder initWithCoder)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // QHash::insert replaces an existing entry, so the last registration of a name decides both
    // its superclasses and its decoder.
    r.classes.insert(name, Entry{superclasses, std::move(initWithCoder)});
}

bool KeyedArchiveRegistry::isRegistered(const QString& name)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.classes.contains(name);
}

// The name itself comes first in the result; a name found in neither table gives an empty list,
// not a list of one.
QStringList KeyedArchiveRegistry::classAndAncestors(const QString& name)
{
    if (const auto builtIn = builtInAncestors(name))
        return QStringList{name} + *builtIn;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    QStringList out{name};
    auto it = r.classes.constFind(name);
    if (it == r.classes.constEnd())
        return {};
    // A registered superclass brings its own registered ancestors along.
    QStringList pending = it->superclasses;
    // Depth first: with A having superclasses B and C, and B having D, the result is A, B, D, C.
    // The contains() test ends cycles, and the size limit stops the walk at 64 names.
    while (!pending.isEmpty() && out.size() < 64) {
        const QString next = pending.takeFirst();
        if (out.contains(next))
            continue;
        out.append(next);
        auto sup = r.classes.constFind(next);
        if (sup != r.classes.constEnd())
            pending = sup->superclasses + pending;
    }
    return out;
}

namespace keyedarchive {

// Used by the unarchiver; answers an empty decoder for unknown classes.
KeyedArchiveRegistry::Decoder decoderFor(const QString& name)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.constFind(name);
    // The decoder is copied out under the lock and runs after its release, so it may call the
    // registry itself without deadlocking.
    return it == r.classes.constEnd() ? KeyedArchiveRegistry::Decoder() : it->decoder;
}

bool isBuiltInClass(const QString& name)
{
    return builtInAncestors(name).has_value();
}

} // namespace keyedarchive
} // namespace platform
