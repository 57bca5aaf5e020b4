#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "app/QKElementImport.h"
#include "app/QKImageBrowserViewDelegate.h"
#include "app/QKViewCtrl.h"
#include <QPushButton>
#include "app/QKButtonBackground.h"
#include "app/QKImageBrowserView.h"

class QKElementBrowserModel;
class QKResource;
class QMimeData;

// The "ClipArt" panel: the clip art of the open themes template's theme in a
// browser to drag onto the canvas, and the user's own clip art added from an
// open panel or by dropping files on the browser, and deleted again. System
// clip art is listed first and is never deleted.
class QKClipArtCtrl : public QKViewCtrl, public QKImageBrowserViewDelegate {
    Q_OBJECT

public:
    explicit QKClipArtCtrl(const QString& nibName, QObject* parent = nullptr);
    ~QKClipArtCtrl() override;

    std::int32_t resourceType() const override { return 6; }
    bool bUserDefine() const override { return true; }
    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    void resourceAddComplated() override;
    void singleResourceAddComplated() override;
    void reloadIkImageViewData() override;
    void setMainController(AppDelegate* controller) override;

    // The main controller is opening the themes template `identify`.
    void addClipArtCtrl(const QString& identify);
    // Rebuilds the list for the open template.
    void setClipArtArr();
    void checkButtonState();

    // Browser data source.
    qint64 numberOfItemsInImageBrowser(QKImageBrowserView* browser) const;
    std::shared_ptr<QKResource> imageBrowser_itemAtIndex(QKImageBrowserView* browser, qint64 index) const;
    void imageBrowserSelectionDidChange(QKImageBrowserView* browser);
    // Drag data for the dragged positions; answers how many were dragged.
    qint64 imageBrowser_writeItemsAtIndexes_toPasteboard(QKImageBrowserView* browser, const QList<qint64>& positions,
                                                          QMimeData* pasteboard);

    // Commands.
    void addClipArt();
    void deleteClipArt();
    void removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView* browser) override;

    // Files dropped on the browser. `fromOwnBrowser`: the drag started in
    // this panel's browser.
    Qt::DropAction draggingEntered(const QMimeData* data) const;
    Qt::DropAction draggingUpdated(const QMimeData* data, bool fromOwnBrowser) const;
    bool performDragOperation(const QMimeData* data);

    // The end of the open panel: the chosen files are added, in order.
    void importFiles(bool accepted, const QList<QUrl>& urls);

    void setOpenPanel(QKElementImport::OpenPanel panel) { m_openPanel = std::move(panel); }
    void setUnreadableReporter(QKElementImport::ReportUnreadable report) { m_reportUnreadable = std::move(report); }

    // Outlets (made with the view).
    QKImageBrowserView* clipArtIKView() const { return _clipArtIKView; }
    QPushButton* btnAddClipArt() const { return _btnAddClipArt; }
    QPushButton* btnDeleteClipArt() const { return _btnDeleteClipArt; }
    const QList<qint64>& clipArtIndexsArr() const { return _clipArtIndexsArr; }
    // Identify of the template the open collage is made from (the one last
    // handed in when the panel has no controller).
    QString templateIdentify() const;
    qint64 intSelectIndex() const { return _intSelectIndex; }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void checkScrollViewFrame();
    // The list for the template `identify`: its theme's clip art for a themes
    // template, all clip art for any other.
    void setClipArtArrFor(const QString& identify);
    void deleteClipArtAtIndex(qint64 position);
    // Catalogue index of list entry `position`; -1 outside the list.
    qint64 catalogueIndexAt(qint64 position) const;
    QList<qint64> selectedPositions() const;
    void addFiles(const QList<QUrl>& urls);
    void reloadBrowser();

    QPointer<QKImageBrowserView> _clipArtIKView;
    QPointer<QWidget> _svClipArt;
    QPointer<QPushButton> _btnAddClipArt;
    QPointer<QPushButton> _btnDeleteClipArt;
    QPointer<QKButtonBackground> _btnBackgroundView;
    QKElementBrowserModel* m_model = nullptr;

    QPointer<AppDelegate> m_controller;
    QList<qint64> _clipArtIndexsArr;
    QString _templateCategory;
    qint64 _intSelectIndex = 0;

    // The catalogue's last clip art before the file being added: an add that
    // leaves it last added nothing.
    std::shared_ptr<QKResource> m_lastBeforeAdd;
    bool m_adding = false;
    QKElementImport::OpenPanel m_openPanel;
    QKElementImport::ReportUnreadable m_reportUnreadable;
};
