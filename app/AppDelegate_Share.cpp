// Share: the finished collage published to Facebook or Twitter through the
// sharing library, with an overlay over the window while it connects and
// uploads.

#include "canvas/AppDelegate.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QCoreApplication>
#include <QDir>
#include <QRegion>
#include <QUrl>

#include "app/MainWindow.h"
#include "app/QKConnView.h"
#include "app/QKOutputSide.h"
#include "app/QKProgressIndicator.h"
#include "app/QKShareSocialDelegateAdapter.h"
#include "app/QKShareSocialFacade.h"
#include "app/QKWindowContentView.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZShareSocialSettings.h"

namespace {

bool resultIsValid(const QVariantMap& result)
{
    return result.value(kRZAccessTokenValid()).toBool();
}

QString serviceName(qint64 socialType)
{
    switch (socialType) {
    case RZSocialTypeFacebook:
        return QStringLiteral("Facebook");
    case RZSocialTypeTwitter:
        return QStringLiteral("Twitter");
    case RZSocialTypeFlickr:
        return QStringLiteral("Flickr");
    default:
        return QString::number(socialType);
    }
}

} // namespace

void AppDelegate::installShareSocialDelegate()
{
    if (!_shareDelegate)
        _shareDelegate = std::make_shared<QKShareSocialDelegateAdapter>(this);
    shareFacade().setDelegate(_shareDelegate.get());
}

void AppDelegate::shareImageToSocial(QObject* sender)
{
    // Told before any sign-in, which would be for nothing.
    if (!collageCanBeDrawn(QStringLiteral("The collage could not be shared.")))
        return;
    if (!m_connView && _window) {
        auto* overlay = new QKConnView(_window->contentView());
        m_connView = overlay;
        m_connInfoFiled = overlay->infoField();
        m_proIndicator = overlay->progressIndicator();
    }
    if (m_proIndicator)
        m_proIndicator->startAnimation();
    if (m_connView) {
        m_connView->raise();
        m_connView->show();
    }
    if (m_connInfoFiled)
        m_connInfoFiled->setText(QKLocalizedString("QV_SHARE_CONNECTING"));
    enableMainMenu(false);

    const QVariant tag = sender ? sender->property("tag") : QVariant();
    if (tag.isValid() && tag.toLongLong() == 0) {
        m_socialType = 0;
        platform::logMessage(platform::lcApp(), QStringLiteral("facebook"));
    } else if (tag.isValid() && tag.toLongLong() == 1) {
        m_socialType = 1;
        platform::logMessage(platform::lcApp(), QStringLiteral("twitter"));
    }
    if (m_socialType == -2) {
        progressStopAnimation();
        enableMainMenu(true);
        return;
    }
    const QVariantMap parameters{
        {kRZAccessTokenParameterSocialType(), static_cast<int>(m_socialType)},
        {kRZAccessTokenParameterAppID(), vRZAccessTokenDefaultAppID()},
        {kRZAccessTokenParameterScape(), vRZAccessTokenScapePublishStream()},
    };
    // A no that brought no callback and leaves no sign-in under way will
    // never be followed by one: without this the overlay and the dark menu
    // bar would stay for good.
    const int callbacksBefore = _shareDelegate ? _shareDelegate->callbacks() : 0;
    const qint64 type = m_socialType;
    if (shareFacade().getAccessTokenWithParameter(parameters))
        return;
    const bool heard = _shareDelegate && _shareDelegate->callbacks() != callbacksBefore;
    if (!heard && !shareFacade().isSignInUnderWay(static_cast<int>(type)))
        shareCouldNotStart(type);
}

void AppDelegate::shareCouldNotStart(qint64 socialType)
{
    progressStopAnimation();
    const QString service = serviceName(socialType);
    const QStringList missing = RZShareSocialSettings::current().missingCredentialKeys(static_cast<int>(socialType));
    QString message = missing.isEmpty()
        ? QKLocalizedString("QV_SHARE_NOT_STARTED").arg(service)
        : QKLocalizedString("QV_SHARE_NOT_CONFIGURED")
              .arg(service, missing.join(QStringLiteral(" and ")),
                   QDir::toNativeSeparators(platform::Defaults::standardUserDefaults().fileName()));
    if (const QString refusal = shareFacade().signInWindowRefusal(); missing.isEmpty() && !refusal.isEmpty())
        message += u'\n' + refusal;
    outputSide().alert(m_mainWindow, QKLocalizedString("QV_C_WARNING"), message, QKLocalizedString("QV_C_OK"));
    enableMainMenu(true);
}

void AppDelegate::shareSocialGetAccessTokenComplete_withResult(RZShareSocial*, const QVariantMap& result)
{
    if (!resultIsValid(result))
        return;
    if (m_connInfoFiled)
        m_connInfoFiled->setText(QStringLiteral("Sharing..."));
    if (m_connView)
        m_connView->show();
    sharePhotoToInternet(m_socialType);
}

void AppDelegate::shareSocialWillShowAuthenticationWnd(RZShareSocial*)
{
    progressStopAnimation();
}

void AppDelegate::shareSocialAuthenticationComplete_withResult(RZShareSocial* shareSocial, const QVariantMap& result)
{
    if (resultIsValid(result)) {
        shareSocialGetAccessTokenComplete_withResult(shareSocial, result);
        return;
    }
    const QString description = result.value(kRZShareSocialErrorDescription()).toString();
    progressStopAnimation();
    const bool quiet = RZShareSocial::isMessage(description, vRZShareSocialErrorUnknown()) ||
                       description == u"Login cancelled." || description == vRZShareSocialErrorCancelled();
    if (result.value(kRZShareSocialSignInDeclined()).toBool()) {
        // The service was reached and said no: a connection alert would send
        // the user looking for a fault that is not there.
        QString message = QKLocalizedString("QV_SHARE_DECLINED").arg(serviceName(m_socialType));
        const QString reason =
            QUrl::fromPercentEncoding(QString(description).replace(u'+', u' ').toUtf8()).trimmed();
        if (!reason.isEmpty())
            message += u'\n' + reason;
        outputSide().alert(m_mainWindow, QKLocalizedString("QV_C_WARNING"), message, QKLocalizedString("QV_C_OK"));
    } else if (!quiet) {
        outputSide().alert(m_mainWindow, QKLocalizedString("QV_C_WARNING"), QKLocalizedString("QV_ALTER_INTERNET_ERR"),
                           QKLocalizedString("QV_C_OK"));
    }
    enableMainMenu(true);
}

void AppDelegate::sharePhotoToInternet(qint64 socialType)
{
    // The collage is rendered here, on the main thread: the catalogue and
    // the image store it draws from are not safe to use from another
    // thread. Only the blocking upload runs on the worker.
    const QImage image = drawCollageFor(QStringLiteral("The collage could not be shared."));
    if (image.isNull()) {
        progressStopAnimation();
        enableMainMenu(true);
        return;
    }
    QKShareSocialFacade* facade = &shareFacade();
    std::shared_ptr<QKShareSocialFacade> keep = _shareFacade;
    QPointer<AppDelegate> self(this);

    QThread* worker = QThread::create([self, facade, keep, image, socialType] {
        bool succeeded = false;
        if (socialType == 0 || socialType == 1) {
            const QString answer = facade->uploadNSImage_toSocial(image, static_cast<int>(socialType));
            succeeded = socialType == 0 ? answer.isNull() : RZShareSocial::isMessage(answer, vRZShareSocialErrorSucceed());
        }
        // The outcome is shown on the main thread; the worker ends here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, succeeded] {
                if (!self)
                    return;
                self->outputSide().alert(self->m_mainWindow, QKLocalizedString("QV_C_WARNING"),
                                         QKLocalizedString(succeeded ? "QV_SHARE_SUCCESS" : "QV_SHARE_FAIL"),
                                         QKLocalizedString("QV_C_OK"));
                self->progressStopAnimation();
                self->enableMainMenu(true);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void AppDelegate::progressStopAnimation()
{
    if (m_connView)
        m_connView->hide();
    if (m_proIndicator)
        m_proIndicator->stopAnimation();
}

void AppDelegate::connViewRefrech()
{
    if (!m_connView)
        return;
    // The indicator itself is left out of the redraw: it posts the notice
    // that brings us here after each of its own redraws.
    QRegion region(m_connView->rect());
    if (m_proIndicator)
        region -= QRect(m_proIndicator->mapTo(m_connView, QPoint(0, 0)), m_proIndicator->size());
    m_connView->update(region);
}
