/*
 * Hands finished files to the desktop through the bridge, with a second way for each handoff that
 * can fail for want of a service. The desktop picture and the new mail go to a portal first, as
 * open file descriptors, and their outcome arrives later through `done`. Only then is the fallback
 * chosen: gsettings for the picture, xdg-email for the mail. Revealing a file and opening a
 * document answer at once with a bool. The callbacks hold the bridge and copies of the paths, not
 * the handoff object, so they stay valid when it is gone.
 */
#include "app/QKDesktopHandoff.h"

#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUrl>
#include <QVariantMap>

#include "app/QKDesktopBridge.h"
#include "platform/Log.h"

const QString QKDesktopHandoff::kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString QKDesktopHandoff::kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

// Which settings key holds the picture, for the desktops that keep it in
// gsettings; the first name of XDG_CURRENT_DESKTOP that is known decides.
struct GSettingsPicture {
    QString schema;
    QString key;
    // True when the key takes a file URL, false when it takes a plain path.
    bool asUri;
};

// Leaves `out` untouched when it returns false. Matching ignores case and goes name by name from
// the left: "ubuntu:GNOME" is split into "ubuntu" and "gnome", and "ubuntu" already decides.
bool gsettingsPictureFor(const QString& currentDesktop, GSettingsPicture* out)
{
    for (const QString& name : currentDesktop.toLower().split(u':', Qt::SkipEmptyParts)) {
        if (name == u"gnome" || name == u"unity" || name == u"budgie" || name == u"pantheon" || name == u"ubuntu") {
            *out = {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), true};
            return true;
        }
        if (name == u"x-cinnamon" || name == u"cinnamon") {
            *out = {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), true};
            return true;
        }
        if (name == u"mate") {
            *out = {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), false};
            return true;
        }
    }
    return false;
}

// The desktop's own setting, for when there is no portal to ask; an empty
// answer when it took the picture.
QString setWithDesktopSetting(QKDesktopBridge& bridge, const QString& path, const QString& portalError)
{
    GSettingsPicture setting;
    if (gsettingsPictureFor(bridge.currentDesktop(), &setting)) {
        const QString value = setting.asUri ? QUrl::fromLocalFile(path).toString() : path;
        const QStringList args{QStringLiteral("set"), setting.schema, setting.key, value};
        // Only this call decides success; the result of the dark-style call below is ignored. When
        // it fails, control falls through to the same message an unknown desktop gets.
        if (bridge.runProgram(QStringLiteral("gsettings"), args)) {
            // GNOME 42 and later keep a second picture for the dark style;
            // older versions lack the key, which is no failure.
            if (setting.schema == u"org.gnome.desktop.background")
                bridge.runProgram(QStringLiteral("gsettings"),
                                  {QStringLiteral("set"), setting.schema, QStringLiteral("picture-uri-dark"), value});
            return {};
        }
    }
    // The bus's own error names the missing service in its terms; the user
    // only needs to know that nothing here could do it.
    platform::logWarning(platform::lcApp(), QStringLiteral("No desktop picture service: %1").arg(portalError));
    return QStringLiteral("No desktop service could set the desktop picture: this desktop offers no way for "
                          "applications to change it.");
}

} // namespace

// Each path through here ends in one call of `done`, either at once for an unreadable file or from
// the portal's answer. An unreadable file ends the attempt before any service is asked, so the
// gsettings fallback is not tried with it either.
void QKDesktopHandoff::setDesktopPicture(const QString& path, Done done)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        done(QStringLiteral("The picture %1 cannot be read.").arg(path));
        return;
    }
    // The portal takes the file itself, so that a sandboxed desktop can read
    // it; the screen's own settings (placement, colour) stay as they are.
    const QVariantMap options{{QStringLiteral("show-preview"), false},
                              {QStringLiteral("set-on"), QStringLiteral("background")}};
    // QDBusUnixFileDescriptor duplicates the descriptor, so the arguments stay usable after `file`
    // closes it at the end of this function. The empty first argument is the parent window, here
    // none.
    const QVariantList args{QString(), QVariant::fromValue(QDBusUnixFileDescriptor(file.handle())), options};
    m_bridge->requestPortal(
        QStringLiteral("org.freedesktop.portal.Wallpaper"), QStringLiteral("SetWallpaperFile"), args,
        [bridge = m_bridge, path, done](const QKPortalAnswer& answer) {
            // `reached` must be tested first: an answer that never reached a portal still carries
            // the default response 2 and would otherwise read as a refusal, skipping the fallback.
            if (!answer.reached)
                done(setWithDesktopSetting(*bridge, path, answer.error));
            else if (answer.response == 0)
                done({});
            else if (answer.response == 1)
                done(QStringLiteral("The desktop picture was not changed: the request was cancelled."));
            else
                done(QStringLiteral("The desktop refused to change the desktop picture."));
        });
}

// Differs from the desktop picture in when it falls back: besides a missing portal, a portal that
// ends with response 2 also leads to xdg-email. Only success and the user's cancel are final.
void QKDesktopHandoff::composeMail(const QString& attachmentPath, Done done)
{
    // QtDBus can only marshal a list of descriptors inside a variant once its type is registered.
    // The static initialiser does this on the first call alone, before the options are sent.
    static const int registered = [] {
        qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
        return 0;
    }();
    (void)registered;

    // Used both at once and from the portal's later answer, so it captures everything by value. It
    // ends in exactly one call of `done`.
    auto byProgram = [bridge = m_bridge, attachmentPath, done] {
        if (bridge->startProgram(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), attachmentPath}))
            done({});
        else
            done(QStringLiteral("No mail program was found; the picture is at %1.").arg(attachmentPath));
    };
    QFile file(attachmentPath);
    // No descriptor can be passed for a file that does not open, so the program gets the path
    // instead.
    if (!file.open(QIODevice::ReadOnly)) {
        byProgram();
        return;
    }
    const QList<QDBusUnixFileDescriptor> fds{QDBusUnixFileDescriptor(file.handle())};
    const QVariantMap options{{QStringLiteral("attachment_fds"), QVariant::fromValue(fds)}};
    m_bridge->requestPortal(QStringLiteral("org.freedesktop.portal.Email"), QStringLiteral("ComposeEmail"),
                            {QString(), options}, [byProgram, done](const QKPortalAnswer& answer) {
                                if (answer.reached && answer.response == 0)
                                    done({});
                                else if (answer.reached && answer.response == 1)
                                    done(QStringLiteral("The new message was cancelled."));
                                else
                                    byProgram();
                            });
}

// The file manager's ShowItems takes a list of URLs and a startup id, left empty here. When the
// call fails, the error text is dropped and the containing folder is opened: for /tmp/a.png that
// is /tmp, with nothing selected.
bool QKDesktopHandoff::revealFile(const QString& path)
{
    QString error;
    const QVariantList args{QStringList{QUrl::fromLocalFile(path).toString()}, QString()};
    if (m_bridge->callSessionBus(QStringLiteral("org.freedesktop.FileManager1"),
                                QStringLiteral("/org/freedesktop/FileManager1"),
                                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"), args,
                                &error))
        return true;
    return m_bridge->openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool QKDesktopHandoff::openDocument(const QString& path)
{
    return m_bridge->openUrl(QUrl::fromLocalFile(path));
}
