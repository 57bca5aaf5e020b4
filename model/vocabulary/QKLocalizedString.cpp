#include "model/vocabulary/QKLocalizedString.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <mutex>

namespace {

// The strings table is compiled from resources/translations into the library's
// resources; it is installed on the application once, on the first lookup, so
// that start-up costs nothing when no alert is ever shown.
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
    if (translator->load(QLocale(), QStringLiteral("tessaly"), QStringLiteral("_"),
                         QStringLiteral(":/i18n"))
        || translator->load(QStringLiteral("tessaly_en"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace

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
