#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>

class AppDelegate;

// The base of every side panel: what the tab control asks of a panel (its
// identify, title, whether its view may be resized, the header images), the
// resource type the panel edits, and the import of image files into the
// resource catalogue through an open panel, with hooks a panel overrides to
// refresh its browser.
//
// A panel is a controller, not a widget: it makes its view on the first call
// of view() (loadView(), built from the panel's interface file) and keeps it.
// The view is reparented into a tab control; whichever of the two goes first,
// the other copes.
//
// Panels are made by the main controller with `new Panel(nibName)` (the
// interface file's name, as initWithNibName:bundle: takes it), so every panel
// class offers that constructor:
//     explicit QKSomePanel(const QString& nibName, QObject* parent = nullptr);
// and sets its identify, item name and canResize there.
//
// Main thread only.
class QKViewCtrl : public QObject {
    Q_OBJECT

public:
    // The resource type of a panel that edits none.
    static constexpr std::int32_t kNoResourceType = 12;

    explicit QKViewCtrl(const QString& nibName = QString(), QObject* parent = nullptr);
    ~QKViewCtrl() override;

    // The name of the interface file the view is made from.
    QString nibName() const { return m_nibName; }
    // The panel's view, made by loadView() on the first call.
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    // The panel's identify in its tab control, and the title of its header
    // (the same string for every panel).
    QString identify() const { return m_identify; }
    void setIdentify(const QString& identify) { m_identify = identify; }
    QString itemName() const { return m_itemName; }
    void setItemName(const QString& itemName) { m_itemName = itemName; }
    // Whether the tab control may size the view to its content area.
    bool canResize() const { return m_canResize; }
    void setCanResize(bool canResize) { m_canResize = canResize; }

    // The resource type the panel adds and edits; 12 (none) here.
    virtual std::int32_t resourceType() const { return kNoResourceType; }
    // Items added by this panel are the user's own (true) or system items.
    virtual bool bUserDefine() const { return false; }
    // Shown below the file list of the import panel; null for none. The panel
    // keeps owning it: the import panel hands it back when it closes.
    virtual QWidget* accessoryView() { return nullptr; }

    // The tab header's images; null images here.
    virtual QImage foregroundImage() { return {}; }
    virtual QImage backgroundImage() { return {}; }
    virtual QImage pressBtnImage() { return {}; }
    virtual QImage selectedTabModifyImage() { return {}; }

    // Import hooks: once after an import ended with OK, when the import panel
    // was cancelled, and after each file that was added.
    virtual void resourceAddComplated() {}
    virtual void resourceAddCancel() {}
    virtual void singleResourceAddComplated() {}
    // Asked before a file of a taken extension is added; a panel refuses
    // files it knows would make an item that shows nothing.
    virtual bool acceptsResourceFile(const QString& path)
    {
        (void)path;
        return true;
    }
    // A right-hand panel's browser is about to be shown: refresh it.
    virtual void reloadIkImageViewData() {}

    // The main controller made this panel and is its delegate: a panel with
    // a delegate protocol installs its adapter to the controller here. Called
    // once, right after construction, before the view is asked for.
    virtual void setMainController(AppDelegate* controller) { (void)controller; }

    // Opens the import panel as a sheet on the window of the panel's view
    // (application-modal without a window). Several files may be chosen; the
    // files are added in order when it ends with OK.
    void addResources();
    // Adds one file of `type` to the catalogue. False only for an empty URL;
    // a folder, a file of an extension the type does not take or a file the
    // panel does not accept is skipped with true. The catalogue's own answer
    // is not looked at.
    bool addResource_type(const QUrl& url, std::int32_t type);

    // The end of the import panel: OK (`accepted`) adds `urls`, in order,
    // then calls resourceAddComplated; anything else calls resourceAddCancel.
    void importPanelDidEnd(bool accepted, const QList<QUrl>& urls);

protected:
    // Builds the view from the interface file; the base makes a plain light
    // panel background.
    virtual QWidget* loadView();

private:
    QString m_nibName;
    QPointer<QWidget> m_view;
    QString m_identify;
    QString m_itemName;
    bool m_canResize = false;
};
