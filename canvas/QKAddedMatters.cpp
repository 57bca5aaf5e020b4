/*
 * Finds the photos a callback added by listing the catalogue's identifies before and after it runs
 * and keeping those that are new.
 */
#include "canvas/QKAddedMatters.h"

#include <QSet>

#include "model/QKMatter.h"
#include "model/QKResourceMgr.h"

namespace {

QStringList matterIdentifies()
{
    const QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const qint64 count = mgr->getMatterCount();
    QStringList identifies;
    identifies.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        if (const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(i))
            identifies.append(matter->resourceIdentify());
    return identifies;
}

} // namespace

QStringList QKIdentifiesOfMattersAddedBy(const std::function<void()>& change)
{
    const QStringList before = matterIdentifies();
    // An empty change leaves both lists equal, so nothing is answered.
    if (change)
        change();
    const QSet<QString> known(before.cbegin(), before.cend());
    const QStringList after = matterIdentifies();
    QStringList added;
    // Walking backwards gives the order: A, B before and A, B, C, D after answer D, C.
    for (auto it = after.crbegin(); it != after.crend(); ++it)
        if (!known.contains(*it))
            added.append(*it);
    return added;
}
