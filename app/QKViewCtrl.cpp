/*
 * Makes a panel's view on demand and runs its image import. addResources opens a file dialog and
 * returns without waiting; when the dialog finishes, importPanelDidEnd passes each chosen URL to
 * addResource_type, which filters it and hands it to the shared catalogue. Subclasses steer this
 * through virtual methods for the type, the accessory, file acceptance and the completion hooks.
 */
#include "app/QKViewCtrl.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

#include "app/QKBackGroundView.h"
#include "app/QKFileDialogFit.h"
#include "model/QKResourceMgr.h"

QKViewCtrl::QKViewCtrl(const QString& nibName, QObject* parent) : QObject(parent), m_nibName(nibName) {}

QKViewCtrl::~QKViewCtrl()
{
    // The view may already have gone with the window it was put into.
    delete m_view.data();
}

QWidget* QKViewCtrl::view()
{
    // The guarded pointer turns null if a parent window destroys the view, so the next call builds
    // a fresh one.
    if (!m_view)
        m_view = loadView();
    return m_view.data();
}

QWidget* QKViewCtrl::loadView()
{
    auto* view = new QKBackGroundView;
    view->setObjectName(m_nibName);
    return view;
}

void QKViewCtrl::addResources()
{
    // Checked first so that starting an import does not itself create the view.
    QWidget* window = isViewLoaded() ? m_view->window() : nullptr;
    auto* panel = new QFileDialog(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The accessory goes into the dialog's own layout, which only the
    // non-native dialog has.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);

    QStringList patterns;
    // Each extension is listed in both cases: png gives *.png and *.PNG. With no extensions, no
    // filter is set.
    for (const QString& extension : QKResourceMgr::supportFormat(resourceType()))
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    if (!patterns.isEmpty())
        panel->setNameFilter(tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));

    QPointer<QWidget> accessory = accessoryView();
    if (accessory) {
        // Row numbers start at 0, so rowCount() is the first free row below the dialog's own
        // widgets.
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        accessory->show();
    }
    // Room for its columns, sidebar and filter, as the other open panels have.
    fitFileDialog(panel);

    QPointer<QKViewCtrl> self(this);
    connect(panel, &QFileDialog::finished, this, [self, panel, accessory](int result) {
        // The accessory belongs to the panel controller, not to the dialog
        // that is about to go.
        if (accessory) {
            // Hidden before it loses its parent, since a widget without one is a window of its
            // own.
            accessory->hide();
            accessory->setParent(nullptr);
        }
        if (self)
            self->importPanelDidEnd(result == QDialog::Accepted, panel->selectedUrls());
    });
    if (window)
        panel->setWindowModality(Qt::WindowModal);
    else
        panel->setWindowModality(Qt::ApplicationModal);
    panel->open();
}

void QKViewCtrl::importPanelDidEnd(bool accepted, const QList<QUrl>& urls)
{
    if (!accepted) {
        resourceAddCancel();
        return;
    }
    const std::int32_t type = resourceType();
    // Results are ignored, so one skipped file does not stop the rest, and the completion hook
    // runs even if nothing was added.
    for (const QUrl& url : urls)
        addResource_type(url, type);
    resourceAddComplated();
}

bool QKViewCtrl::addResource_type(const QUrl& url, std::int32_t type)
{
    if (url.isEmpty())
        return false;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Only the part after the last dot counts, in lower case: "a.b.PNG" is looked up as "png".
    if (!QKResourceMgr::supportFormat(type).contains(info.suffix().toLower()))
        return true;
    if (!acceptsResourceFile(path))
        return true;
    QKResourceMgr::shareResourceMgr()->addResource_resourceType_userDefined(path, type, bUserDefine());
    singleResourceAddComplated();
    return true;
}
