#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/QKImageBrowserView.h"
#include "app/QKImageBrowserViewDelegate.h"
#include "app/QKOutlineView.h"
#include "app/QKOutlineViewDelegate.h"
#include "app/QKViewCtrl.h"
#include "model/QKMatterCategoryMgr.h"
#include "platform/NotificationCenter.h"

class CRZIphotoReader;
class QMimeData;
class QPoint;
class QKMatterBrowserDelegate;
class QKMatterBrowserModel;
class QKMatterCategoryModel;
class QKMatterDelegate;
class QKPasteboard;
class QKResourceMgr;

// The "Photos" panel of the left tab control: an outline of photo categories
// above a browser of photos. It lists the catalogue's photos filtered by the
// user's category tree and, read only, the albums of the photo library. It
// imports photos (add button, main-menu command, files dropped on the browser
// or on the canvas), deletes photos and categories after asking, and is the
// drag source of photos for the collage.
//
// The panel keeps catalogue indexes only: _mattersArr holds the catalogue
// indexes (system photos first) of the photos shown, ascending; browser
// positions index that list. A photo's category string is "MatterCategory",
// a top-level category name, or "<top>_<sub>".
//
// Questions to the user (the in-use and non-empty confirmations), the open
// panel and the report of unreadable files go through replaceable hooks so
// that the panel's logic runs in tests without a modal loop.
class QKMatterCtrl : public QKViewCtrl, public QKImageBrowserViewDelegate, public QKOutlineViewDelegate {
    Q_OBJECT

public:
    using CategoryPtr = QKTemplateCategoryMgr::CategoryPtr;
    // A warning alert: true when the user chose the default (OK) button.
    using ConfirmAlert = std::function<bool(const QString& title, const QString& message, const QString& okTitle,
                                            const QString& cancelTitle)>;
    // The open panel: offers picture files starting in `startFolder`, several
    // at a time, and calls `done` once when it closes.
    using OpenPanel = std::function<void(QWidget* parent, const QString& startFolder, const QStringList& extensions,
                                         std::function<void(bool accepted, const QList<QUrl>& urls)> done)>;
    // Tells the user about chosen or dropped files that were not readable
    // pictures and were left out.
    using UnreadableReport = std::function<void(QWidget* parent, const QStringList& paths)>;

    explicit QKMatterCtrl(const QString& nibName, QObject* parent = nullptr);
    ~QKMatterCtrl() override;

    // ---- Panel hooks ----
    std::int32_t resourceType() const override { return 0; }
    bool bUserDefine() const override { return true; }
    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    void resourceAddComplated() override;
    void resourceAddCancel() override;
    void singleResourceAddComplated() override;
    void setMainController(AppDelegate* controller) override;

    // ---- Delegate and zoom ----
    // A null delegate is ignored.
    void setDelegate(QKMatterDelegate* delegate);
    QKMatterDelegate* delegate() const { return _delegate; }
    double IKViewZoomValue() const { return _zoomValue; }
    // Only the field; the browser keeps its zoom until the next update.
    void setIKViewZoomValue(double value) { _zoomValue = value; }
    void IKViewZoomValueUpdate(double value);
    bool bAddClick() const { return _bAddClick; }
    void setBAddClick(bool value) { _bAddClick = value; }

    // ---- Views (made with the view) ----
    QKImageBrowserView* ikMatterView() const { return _ikMatterView; }
    QKOutlineView* matterOutlineView() const { return _matterOutlineView; }
    QPushButton* deleteBtn() const { return _deleteBtn; }
    QPushButton* addBtn() const { return _addBtn; }
    QKMatterBrowserModel* browserModel() const { return m_browserModel; }
    QKMatterCategoryModel* categoryModel() const { return m_categoryModel; }

    // ---- Category tree ----
    std::shared_ptr<QKMatterCategoryMgr> matterCategoryMgr() const { return _matterCategoryMgr; }
    void loadMatterCategory();
    void loadIphotoCategory();
    // Stores the tree under "QK_matter_category_key".
    void saveMatterCategory();
    CategoryPtr selectedCategory() const;
    void selectCategory(const CategoryPtr& node);
    void outlineViewSelectionDidChange();
    // The top-level node named `name`, or its child named `child`.
    CategoryPtr categoryNamed(const QString& name, const QString& child = QString()) const;

    // ---- Browser ----
    const QList<qint64>& mattersArr() const { return _mattersArr; }
    void updateMattersArr();
    // The catalogue indexes a category lists (none for the photo library).
    QList<qint64> mattersOfCategory(const CategoryPtr& node) const;
    qint64 numberOfItemsInImageBrowser() const;
    // The browser position's file (photo library) or catalogue photo.
    QString iphotoPathAt(qint64 position) const;
    QString matterIdentifyAt(qint64 position) const;
    QList<qint64> selectionIndexes() const;
    void setSelectionIndexes(const QList<qint64>& positions);
    void imageBrowserSelectionDidChange();
    void checkDeleteButton();
    // Writes the drag of these browser positions; answers how many.
    qint64 imageBrowser_writeItemsAtIndexes_toPasteboard(const QList<qint64>& positions, QKPasteboard& pasteboard);

    // ---- Imports ----
    void addMatter(QObject* sender = nullptr);
    void addMatterFromMainMenu();
    // Files dropped on the canvas: added at the end of the photo list before
    // this returns.
    void addMatterFromDesktop(const QStringList& paths);
    // The folder the open panel starts in: the sample photos while the photo
    // list is empty and they are there, else the user's pictures.
    QString openPanelStartFolder() const;
    // Adds files in order: folders, other extensions and files that are not
    // readable pictures are left out. Answers how many photos were added.
    // A file that one of the user's photos was made from is not added again;
    // that photo's catalogue index is listed in `alreadyThere` when given.
    int importFiles(const QStringList& paths, QList<qint64>* alreadyThere = nullptr);
    // After Add Photos: the photos added from catalogue index `firstAdded` on
    // and those that were `known` already are selected in the browser, on a
    // category that lists them all, and the panel is brought into view;
    // the known ones are also named to the user.
    void showChosenPhotos(qint64 firstAdded, const QList<qint64>& known);
    // Drops on the browser.
    Qt::DropAction draggingUpdated(const QMimeData* data) const;
    bool performDragOperation(const QMimeData* data);

    // ---- Deleting photos ----
    void deleteMatter(QObject* sender = nullptr);
    void removeItems_imageBrowserView(const QList<qint64>& positions, QKImageBrowserView* browser) override;

    // ---- Category commands on a node (null: the empty area of the outline) ----
    struct MenuState {
        bool newEnabled = false;
        bool deleteEnabled = false;
        bool renameEnabled = false;
    };
    MenuState menuWillOpen(const CategoryPtr& clicked) const;
    void newClass(const CategoryPtr& clicked);
    void deleteClass(const CategoryPtr& clicked);
    void renameClass(const CategoryPtr& clicked);
    // The end of a name edit: refused silently unless it is a valid change.
    void outlineView_setObjectValue_byItem(const QString& value, const CategoryPtr& node);
    void outlineView_removeItem(QKOutlineView* outline, qint64 row) override;
    bool shouldPerformRightMouseDown() override { return true; }

    // ---- Hooks ----
    void setConfirmAlert(ConfirmAlert alert) { m_confirmAlert = std::move(alert); }
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    void setUnreadableReport(UnreadableReport report) { m_unreadableReport = std::move(report); }
    // Told of pictures that were read but could not be kept in the library.
    void setNotAddedReport(UnreadableReport report) { m_notAddedReport = std::move(report); }
    // Told of chosen pictures that were among the user's photos already.
    void setAlreadyThereReport(UnreadableReport report) { m_alreadyThereReport = std::move(report); }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void reloadOutline();
    void reloadBrowser();
    bool isTopLevel(const CategoryPtr& node) const;
    bool isIphotoNode(const CategoryPtr& node) const;
    bool isAlbumNode(const CategoryPtr& node) const;
    bool isUserNode(const CategoryPtr& node) const;
    QString iphotoPath() const;
    // Whether the collage allows these photos to go, asking when it uses some.
    bool canRemoveMatter(const QStringList& identifies);
    bool confirm(const char* messageKey);
    void showOutlineMenu(const QPoint& pos);
    void ensureSelection();
    void postRemoveNotification(const char* name);

    QList<qint64> _mattersArr;
    QPointer<QKImageBrowserView> _ikMatterView;
    QPointer<QPushButton> _deleteBtn;
    std::unique_ptr<CRZIphotoReader> _iphotoReader;
    QPointer<QKOutlineView> _matterOutlineView;
    QPointer<QMenu> _outlineMenu;
    double _zoomValue = 0.1;
    std::shared_ptr<QKMatterCategoryMgr> _matterCategoryMgr;
    QKMatterDelegate* _delegate = nullptr;
    QPointer<QAction> _menuNewCategory;
    QPointer<QAction> _menuDeleteCategory;
    QPointer<QAction> _menuRenameCategory;
    bool _bAddClick = false;
    QPointer<QSplitter> _scrollView;
    QPointer<QPushButton> _addBtn;

    QKMatterCategoryModel* m_categoryModel = nullptr;
    QKMatterBrowserModel* m_browserModel = nullptr;
    QKMatterBrowserDelegate* m_browserDelegate = nullptr;
    QString m_userPhotoFolder;
    std::unique_ptr<QKMatterDelegate> m_controllerDelegate;
    // The photo count before the file being added, so that only a photo the
    // catalogue really appended is given the selected category.
    qint64 m_countBeforeAdd = -1;
    // Unreadable files met during the current import.
    QStringList m_unreadable;
    bool m_settingSelection = false;
    // The node the outline's context menu was opened on.
    CategoryPtr m_clickedCategory;

    ConfirmAlert m_confirmAlert;
    OpenPanel m_openPanel;
    UnreadableReport m_unreadableReport;
    UnreadableReport m_notAddedReport;
    UnreadableReport m_alreadyThereReport;
    QList<platform::ObserverToken> m_observers;
};
