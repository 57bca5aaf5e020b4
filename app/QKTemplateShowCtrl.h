#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/QKImageBrowserView.h"
#include "app/QKImageBrowserViewDelegate.h"
#include "app/QKOutlineView.h"
#include "app/QKOutlineViewDelegate.h"
#include "app/QKTempalteCategoryDelegate.h"
#include "app/QKViewCtrl.h"
#include "model/QKTemplateCategoryMgr.h"
#include "platform/NotificationCenter.h"

class QModelIndex;
class QPoint;
class QKNewTemplateWindowInterface;
class QKResourceMgr;
class QKTemplate;
class QKTemplateBrowserDelegate;
class QKTemplateBrowserModel;
class QKTemplateCategoryModel;
class QKTemplateDelegate;

// The "Template" panel: a category outline of the template library above a
// browser of the templates in the chosen category, with the user's commands
// on categories (new, rename, delete) and on templates (new, copy, save,
// delete, rename, new thumbnail, copy/cut/paste, jump). Choosing a template
// posts QKTemplateDidChangeSelectedNotification with its identify.
//
// The panel keeps catalogue indexes only: _templateIndexArr holds the
// catalogue indexes (system templates first) of the templates shown, in
// catalogue order. Browser positions index that list.
//
// Which template the open collage is made from is the main controller's to
// know: the panel asks its delegate each time it selects that template's
// cell, decides whether a click is a new choice, or enables Save.
//
// The category tree holds system nodes (Themes, Layout, Device, Size and
// their children, rebuilt from the catalogue and the canvas-size presets)
// and the user's nodes, which alone are stored, under "QK_User_category_key".
//
// Questions to the user (the in-use and non-empty confirmations, the
// template-change warning, the rename prompt) go through replaceable hooks
// so that the panel's logic runs in tests without a modal loop.
class QKTemplateShowCtrl : public QKViewCtrl,
                           public QKImageBrowserViewDelegate,
                           public QKOutlineViewDelegate,
                           public QKTempalteCategoryDelegate {
    Q_OBJECT

public:
    using CategoryPtr = QKTemplateCategoryMgr::CategoryPtr;
    // A warning alert: true when the user chose the default (OK) button.
    using ConfirmAlert = std::function<bool(const QString& title, const QString& message, const QString& okTitle,
                                            const QString& cancelTitle)>;
    // Shows the template-change warning (when the user has not switched it
    // off); true when it was left with Cancel.
    using ChangeWarning = std::function<bool()>;
    // Asks for a new template name; the answer arrives as
    // QKInternalObtainTemplateNameComplatedNotification.
    using NamePrompt = std::function<void(const QString& currentName)>;

    explicit QKTemplateShowCtrl(const QString& nibName = QStringLiteral("QKTemplateShowView"),
                                QObject* parent = nullptr);
    ~QKTemplateShowCtrl() override;

    // The catalogue the panel lists; the shared one unless set before the
    // view is loaded.
    void setResourceMgr(QKResourceMgr* mgr) { m_resourceMgr = mgr; }
    QKResourceMgr* resourceMgr() const;

    // ---- Panel hooks ----
    std::int32_t resourceType() const override { return 5; }
    bool bUserDefine() const override { return true; }
    QWidget* accessoryView() override { return nullptr; }
    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    void resourceAddComplated() override;
    void resourceAddCancel() override;
    bool acceptsResourceFile(const QString& path) override;
    void setMainController(AppDelegate* controller) override;

    // ---- Delegate and the main controller's requests ----
    // A null delegate is ignored.
    void setDelegate(QKTemplateDelegate* delegate);
    QKTemplateDelegate* delegate() const { return _delegate; }
    // Selects these browser positions, replacing the selection.
    void setSelectedIndex(const QList<qint64>& positions);
    QKImageBrowserView* ikViewTemplate() const { return _ikViewTemplate; }
    QKOutlineView* tpltCategoryView() const { return _tpltCategoryView; }
    double IKViewZoomValue() const { return _zoomValue; }
    // Only the field; the browser keeps its zoom.
    void setIKViewZoomValue(double value) { _zoomValue = value; }
    void ikViewZoomValueUpdate(double value);

    // ---- Browser data ----
    int numberOfItemsInImageBrowser() const { return int(_templateIndexArr.size()); }
    std::shared_ptr<QKTemplate> imageBrowser_itemAtIndex(qint64 position) const;
    // The browser's selected positions, ascending.
    QList<qint64> selectionIndexes() const;
    const QList<qint64>& templateIndexArr() const { return _templateIndexArr; }
    // Catalogue index of the template the open collage is made from; -1 when
    // none is open or it has left the catalogue.
    qint64 oldSelIndex() const;
    // Choosing a template: the selection S of the browser.
    void imageBrowserSelectionDidChange(const QList<qint64>& selection);
    bool isSelectChanged(const QList<qint64>& selection) const;
    bool isAllSysTemplateAtIndexs(const QList<qint64>& positions) const;
    void checkButtonState();

    // ---- Category tree ----
    std::shared_ptr<QKTemplateCategoryMgr> templateCategoryMgr() const { return _templateCategoryMgr; }
    void loadUserCategory();
    void loadSysCategory();
    void addCategoryWithStringArrs_parent_isSys(const QStringList& names, const QString& parent, bool isSys);
    bool hasTemplateInCategory(const CategoryPtr& node) const;
    void filterThemesCategory(const CategoryPtr& node);
    void updateIKView();
    void updataUserCategoryInfo();
    // The outline's selected node; null when none.
    CategoryPtr selectedCategory() const;
    void selectCategory(const CategoryPtr& node);
    void outlineViewSelectionDidChange();
    // The top-level node, or the child of `parentName`, named `name`.
    CategoryPtr categoryNamed(const QString& name, const QString& parentName = QString()) const;

    // Category commands on a node (null: the empty area of the outline).
    struct MenuState {
        bool newEnabled = false;
        bool deleteEnabled = false;
        bool renameEnabled = false;
    };
    MenuState checkMenuItemState(const CategoryPtr& clicked) const;
    void newCategory(const CategoryPtr& clicked);
    // Starts editing the node's name in the outline.
    void rename(const CategoryPtr& clicked);
    // The end of a name edit: rejected silently unless it is a valid change.
    void outlineView_setObjectValue_byItem(const QString& value, const CategoryPtr& node);
    // The context menu's Delete: filters for the node first.
    void deleteCategory(const CategoryPtr& clicked);
    // The Delete key: the node at `row` among the outline's visible rows;
    // only from this panel's own outline.
    void outlineView_removeItem(QKOutlineView* outline, qint64 row) override;
    bool shouldPerformRightMouseDown() override { return true; }

    // Category lists for the new-template window.
    QStringList QK_TemplateMainCategory() override;
    QStringList QK_TemplateSubCategory(const QString& mainCategory) override;

    // ---- Template commands ----
    void setNewTemplateWindow(QKNewTemplateWindowInterface* window) { _newTemplateCtrl = window; }
    QKNewTemplateWindowInterface* newTemplateCtrl() const { return _newTemplateCtrl; }
    bool isNewTemplate() const { return _isNewTemplate; }
    void newTemplate(QObject* sender = nullptr);
    void addTemplate();
    void copyTemplate(QObject* sender = nullptr);
    void saveTemplate(QObject* sender = nullptr);
    // Browser positions; the browser argument may be null (menu commands).
    void removeItems_imageBrowserView(const QList<qint64>& positions, QKImageBrowserView* browser) override;
    void imageViewCopy(QKImageBrowserView* browser) override;
    void imageViewCut(QKImageBrowserView* browser) override;
    void imageViewPaste(QKImageBrowserView* browser) override;
    bool imageViewCanCopy(QKImageBrowserView* browser) override;
    bool imageViewCanCut(QKImageBrowserView* browser) override;
    bool imageViewCanPaste(QKImageBrowserView* browser) override;
    // Save: the open collage is made from a user template (the browser may
    // show a category without it). Delete and cut: the browser's selection
    // holds a user template.
    bool canSaveTemplate() const;
    bool canDeleteTemplate() const;
    // The template context menu's commands.
    void modifyNameMenu(QObject* sender = nullptr);
    void modifyThumbnailMenu(QObject* sender = nullptr);
    // Renames the user template the name window was last opened for, when
    // it is still in the catalogue; a null name (the notification's nil)
    // renames nothing.
    void templateNameChanged(const QString& name);
    void imageViewJumpToIndex(qint64 position);
    // The category string of the outline's selected user node; null otherwise.
    QString getCurrentCategoryString() const;
    // `candidate`, suffixed "_1", "_2", ... in turn while the catalogue has a
    // template of that identify. With `ownIsTaken` the first suffix is
    // always added (the candidate is the template's own identify).
    QString uniqueIdentify(const QString& candidate, bool ownIsTaken = false) const;

    // ---- Hooks for the questions to the user ----
    void setConfirmAlert(ConfirmAlert alert) { m_confirmAlert = std::move(alert); }
    void setChangeWarning(ChangeWarning warning) { m_changeWarning = std::move(warning); }
    void setNamePrompt(NamePrompt prompt) { m_namePrompt = std::move(prompt); }
    // Tells the user why a command did nothing.
    using Notice = std::function<void(const QString& message)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    // The browser model (tests and grabs wait on its thumbnails).
    QKTemplateBrowserModel* browserModel() const { return m_browserModel; }

protected:
    QWidget* loadView() override;

private:
    void awakeFromNib();
    void reloadOutline(const CategoryPtr& selected = nullptr);
    void reloadBrowser();
    bool isTopLevel(const CategoryPtr& node) const;
    bool sizeMatchesAny(const QList<QSizeF>& presets) const;
    bool templateHasSize(const std::shared_ptr<QKTemplate>& templ, const QList<QSizeF>& presets) const;
    bool canRemoveTemplate(const QString& identify);
    bool canDeleteCategory();
    void deleteCategoryNode(const CategoryPtr& node);
    void deleteTemplateInIndexArrs();
    void deleteTemplateAtIndex(qint64 position);
    void updataTemplateCategory(const CategoryPtr& node, const QString& name);
    void initTemplateCtrl();
    void initNewTemplate(const CategoryPtr& node);
    std::shared_ptr<QKTemplate> selectedTemplate() const;
    // The template a template command acts on: the cell whose context menu
    // is open, otherwise the selection's.
    std::shared_ptr<QKTemplate> commandTemplate() const;
    std::shared_ptr<QKTemplate> userTemplateByIdentify(const QString& identify) const;
    // The delegate's answer; null without a delegate.
    QString presentTemplateIdentify() const;
    // Selects the open template's cell when the list holds it, nothing
    // otherwise; posts nothing.
    void selectPresentTemplate();
    bool confirm(const char* messageKey);
    void showOutlineMenu(const QPoint& pos);
    void showTemplateMenu(const QPoint& pos);
    void postCataDidChanged();

    QKResourceMgr* m_resourceMgr = nullptr;

    QPointer<QKOutlineView> _tpltCategoryView;
    QPointer<QKImageBrowserView> _ikViewTemplate;
    QPointer<QSplitter> _splitView;
    QPointer<QToolButton> _newTemplateBtn;
    QPointer<QToolButton> _copyTemplateBtn;
    QPointer<QToolButton> _saveTemplateBtn;
    QPointer<QMenu> _outlineMenu;
    QPointer<QAction> _menuNewCategory;
    QPointer<QAction> _menuDeleteCategory;
    QPointer<QAction> _menuRenameCategory;
    QPointer<QMenu> _modifyMenu;
    QKTemplateCategoryModel* m_categoryModel = nullptr;
    QKTemplateBrowserModel* m_browserModel = nullptr;
    QKTemplateBrowserDelegate* m_browserDelegate = nullptr;

    std::shared_ptr<QKTemplateCategoryMgr> _templateCategoryMgr;
    QList<qint64> _templateIndexArr;
    double _zoomValue = 1.0;
    bool _isNewTemplate = false;
    QKTemplateDelegate* _delegate = nullptr;
    std::unique_ptr<QKTemplateDelegate> m_controllerDelegate;
    QKNewTemplateWindowInterface* _newTemplateCtrl = nullptr;
    // The node the outline's context menu was opened on.
    CategoryPtr m_clickedCategory;
    // The cell whose context menu is open.
    std::weak_ptr<QKTemplate> m_menuTemplate;
    // The template the name window was opened for, and the one a thumbnail
    // change runs for; null outside those.
    QString m_renameIdentify;
    QString m_thumbnailTarget;
    // Set while the panel itself changes the browser selection.
    bool m_settingSelection = false;

    ConfirmAlert m_confirmAlert;
    ChangeWarning m_changeWarning;
    NamePrompt m_namePrompt;
    Notice m_notice;
    // Thumbnail count when a thumbnail change began; -1 outside one.
    int m_thumbnailCountBefore = -1;
    QList<platform::ObserverToken> m_observers;
};
