/*
 * Takes the title from the path: "/a/b/" gives "b", and "/" stays "/".
 */
#include "app/QKIphotoImageItem.h"

QString QKIphotoImageItem::imageTitle() const
{
    QString path = m_path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}
