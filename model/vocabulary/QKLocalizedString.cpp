#include "model/vocabulary/QKLocalizedString.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <mutex>

#include "platform/Paths.h"

namespace {

// The strings table is compiled from resources/translations into the library's
// resources, and installed beside the sample library; it is installed on the
// application once, on the first lookup, so that start-up costs nothing when
// no alert is ever shown.
void installStringsTable()
{
    static std::mutex mutex;
    static bool tried = false;
    const std::lock_guard lock(mutex);
    auto* app = QCoreApplication::instance();
    if (tried || !app)
        return;
    tried = true;
    auto* translator = new QTranslator(app);
    for (const QString& folder : QKStringsTableFolders()) {
        if (translator->load(QLocale(), QStringLiteral("tessaly"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    if (translator->load(QStringLiteral("tessaly_en"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QStringList QKStringsTableFolders()
{
    QStringList folders;
    const QString resources = platform::bundleResourcesPath();
    if (!resources.isEmpty())
        folders.append(QDir::cleanPath(resources + QStringLiteral("/../translations")));
    folders.append(QStringLiteral(":/i18n"));
    return folders;
}

QString QKLocalizedString(const char* key)
{
    if (!key || !*key)
        return {};
    installStringsTable();
    // qtTrId answers the id itself for a key the table lacks.
    const QString text = qtTrId(key);
    if (text == QLatin1String(key))
        return {};
    return text;
}

QString QKLocalizedString(const QString& key)
{
    return QKLocalizedString(key.toUtf8().constData());
}
