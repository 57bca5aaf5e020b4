/*
 * Builds the About dialog in code, shows it modally and sends its button to the product's web
 * page. The constructor creates the window without a parent, so this controller must delete it.
 * The QPointer m_window goes null if the dialog is destroyed elsewhere, and clickAbout() then does
 * nothing.
 */
#include "app/QKAboutWndCtrl.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QKNamedImage.h"
#include "platform/Defaults.h"
#include "platform/Version.h"

QKAboutWndCtrl::QKAboutWndCtrl(QObject* parent) : QObject(parent)
{
    // The interface file "QKAboutWnd", in code.
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("QKAboutWnd"));
    window->setWindowTitle(QStringLiteral("About %1").arg(platform::bundleName()));

    // The labels are children of the dialog and go with it, so the destructor deletes only the
    // window.
    _iconImage = new QLabel(window);
    _iconImage->setPixmap(QPixmap::fromImage(QKNamedImage::imageNamed(QStringLiteral("tessaly"))));
    _iconImage->setAlignment(Qt::AlignCenter);
    m_aboutProductName = new QLabel(platform::bundleName(), window);
    // The size is relative to the label's own font: 13 points become 19.
    QFont big = m_aboutProductName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_aboutProductName->setFont(big);
    m_aboutProductName->setAlignment(Qt::AlignCenter);
    m_aboutVersionNum = new QLabel(QStringLiteral("Version %1").arg(platform::bundleVersion()), window);
    m_aboutVersionNum->setAlignment(Qt::AlignCenter);
    m_aboutCopyright = new QLabel(platform::bundleCopyright(), window);
    m_aboutCopyright->setAlignment(Qt::AlignCenter);
    m_aboutCopyright->setWordWrap(true);
    auto* moreInfo = new QPushButton(QStringLiteral("More Info..."), window);
    moreInfo->setObjectName(QStringLiteral("moreInfo"));
    // With the controller as context, Qt drops the connection when the controller is destroyed.
    connect(moreInfo, &QPushButton::clicked, this, [this] { clickMoreInfo(); });

    auto* layout = new QVBoxLayout(window);
    layout->addWidget(_iconImage);
    layout->addWidget(m_aboutProductName);
    layout->addWidget(m_aboutVersionNum);
    layout->addWidget(m_aboutCopyright);
    layout->addWidget(moreInfo, 0, Qt::AlignCenter);
    window->setFixedSize(320, 300);
    m_window = window;
}

QKAboutWndCtrl::~QKAboutWndCtrl()
{
    delete m_window.data();
}

QKAboutWndCtrl* QKAboutWndCtrl::aboutWndCtrl()
{
    // There is no parent here, so nothing else deletes the controller.
    return new QKAboutWndCtrl;
}

void QKAboutWndCtrl::clickAbout()
{
    if (m_window)
        m_window->exec();
}

QUrl QKAboutWndCtrl::productPage()
{
    // An unset, malformed or differently schemed value falls through to the built-in page. QUrl
    // lower-cases the scheme, so a setting written with HTTPS passes too.
    const QUrl configured(platform::Defaults::standardUserDefaults().stringForKey(QStringLiteral("QKProductWebPage")));
    // Only a web address is opened: the value comes from a file the user may
    // not have written.
    if (configured.isValid() && (configured.scheme() == QLatin1String("https") || configured.scheme() == QLatin1String("http")))
        return configured;
    return QUrl(QStringLiteral("https://tessaly.org/"));
}

void QKAboutWndCtrl::clickMoreInfo()
{
    if (m_pageOpener)
        m_pageOpener(productPage(), m_window);
    else
        QDesktopServices::openUrl(productPage());
}
