#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "app/QKElementImport.h"
#include "app/QKViewCtrl.h"
#include <QPushButton>
#include <QSlider>
#include "app/QKColorWell.h"
#include "app/QKImageBrowserView.h"
#include "platform/NotificationCenter.h"

class QKElementBrowserModel;
class QKResource;
class QMimeData;

// The "Border" panel: by the kind of the chosen template, the library's
// layouts to apply to the open collage with the border controls of the
// selected photo slot (layout templates), the frames of the template's theme
// to drag onto the canvas (themes templates), or both. Also the authoring
// commands that add and delete shipped frames and layouts.
class QKLayoutViewCtrl : public QKViewCtrl {
    Q_OBJECT

public:
    explicit QKLayoutViewCtrl(const QString& nibName, QObject* parent = nullptr);
    ~QKLayoutViewCtrl() override;

    std::int32_t resourceType() const override { return _bAddFrame ? 3 : 8; }
    QWidget* accessoryView() override;
    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    void resourceAddComplated() override;
    void singleResourceAddComplated() override;
    void reloadIkImageViewData() override;
    void setMainController(AppDelegate* controller) override;

    void setOpenPanel(QKElementImport::OpenPanel panel) { m_openPanel = std::move(panel); }
    void setUnreadableReporter(QKElementImport::ReportUnreadable report) { m_reportUnreadable = std::move(report); }

    // Theme words of a template identify: the frame word ("Themes_Baby_x"
    // gives "Baby", null for other identifies) and the layout word.
    static QString frameWord(const QString& identify);
    static QString getTemplateCategory(const QString& identify);

    // Observers.
    void templateCategoryChanged(const QString& identify);
    void viewResize();
    // The selected slot's border (null: nothing or no slot selected).
    void frameChanged(const std::optional<QVariantMap>& info);
    void layoutMulSelected();

    void updateBgLayoutByTemplateCategory(std::int32_t kind);
    void setFrameArr();
    void setLayoutArr();
    void setBorderEnable(bool enable);

    // Browser data source; `browser` tells the two apart.
    qint64 numberOfItemsInImageBrowser(QKImageBrowserView* browser) const;
    std::shared_ptr<QKResource> imageBrowser_itemAtIndex(QKImageBrowserView* browser, qint64 index) const;
    void imageBrowserSelectionDidChange(QKImageBrowserView* browser);
    qint64 imageBrowser_writeItemsAtIndexes_toPasteboard(QKImageBrowserView* browser, const QList<qint64>& positions,
                                                          QMimeData* pasteboard);

    // Commands. `sender` is the control that sent them.
    void changeColor(QObject* sender = nullptr);
    void sldBorderChange(QObject* sender);
    void applyToAll(QObject* sender = nullptr);
    void clickBoderColorWell(QObject* sender = nullptr) { (void)sender; }
    void addFrameBorder(QObject* sender = nullptr);
    void addFrame(QObject* sender = nullptr);
    void deleteFrame(QObject* sender = nullptr);
    void saveLayout(QObject* sender = nullptr);
    void deleteLayout(QObject* sender = nullptr);
    void setLayoutData();

    // The end of the open panel: the chosen files are added, in order.
    void importFiles(bool accepted, const QList<QUrl>& urls);

    // Outlets (made with the view).
    QKImageBrowserView* layoutIKView() const { return _layoutIKView; }
    QKImageBrowserView* frameIKView() const { return _frameIKView; }
    QWidget* layoutScrollView() const { return _layoutScrollView; }
    QWidget* frameScrollView() const { return _frameScrollView; }
    QWidget* borderView() const { return _borderView; }
    QWidget* frameBox() const { return _frameBox; }
    QWidget* shadowBox() const { return _shadowBox; }
    QKColorWell* colorWellBorder() const { return _colorWellBorder; }
    QSlider* sldBorderWidth() const { return _sldBorderWidth; }
    QSlider* sldBorderCorners() const { return _sldBorderCorners; }
    QPushButton* btnApplyToAll() const { return _btnApplyToAll; }
    QPushButton* addFrameBtn() const { return _addFrameBtn; }
    QPushButton* deleteFrameBtn() const { return _deleteFrameBtn; }
    QPushButton* saveLayoutBtn() const { return _saveLayoutBtn; }
    QPushButton* deleteLayoutBtn() const { return _deleteLayoutBtn; }
    QPushButton* addFrameBorderBtn() const { return _addFrameBorderBtn; }

    const QList<qint64>& layoutIndexsArr() const { return _layoutIndexsArr; }
    const QList<qint64>& frameIndexsArr() const { return _frameIndexsArr; }
    // Identify of the template the open collage is made from (the one the
    // last choice named when the panel has no controller).
    QString templateIdentify() const;
    std::int32_t templateCatgy() const { return _templateCatgy; }
    bool bAddFrame() const { return _bAddFrame; }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void beginImport();
    void reloadBrowsers();
    // Catalogue index of the item at a browser position; -1 outside.
    qint64 layoutIndexAt(qint64 position) const;
    qint64 frameIndexAt(qint64 position) const;
    QList<qint64> selectedPositions(QKImageBrowserView* browser) const;
    QStringList tickedCategories() const;
    std::shared_ptr<QKResource> lastItem(std::int32_t type) const;

    QPointer<QKImageBrowserView> _layoutIKView;
    QPointer<QKImageBrowserView> _frameIKView;
    QPointer<QWidget> _layoutScrollView;
    QPointer<QWidget> _frameScrollView;
    QPointer<QWidget> _borderView;
    QPointer<QWidget> _frameBox;
    QPointer<QWidget> _shadowBox;
    QPointer<QKColorWell> _colorWellBorder;
    QPointer<QSlider> _sldBorderWidth;
    QPointer<QSlider> _sldBorderCorners;
    QPointer<QPushButton> _btnApplyToAll;
    QPointer<QPushButton> _addFrameBtn;
    QPointer<QPushButton> _deleteFrameBtn;
    QPointer<QPushButton> _saveLayoutBtn;
    QPointer<QPushButton> _deleteLayoutBtn;
    QPointer<QPushButton> _addFrameBorderBtn;
    QKElementBrowserModel* m_layoutModel = nullptr;
    QKElementBrowserModel* m_frameModel = nullptr;

    QPointer<AppDelegate> m_controller;
    QList<qint64> _layoutIndexsArr;
    QList<qint64> _frameIndexsArr;
    QString _templateIdentify;
    std::int32_t _templateCatgy = 2;
    bool _bAddFrame = true;
    QString _oldFrameID;

    // The catalogue's last item of the type being added, before the file
    // being added: an add that leaves it last added nothing.
    std::shared_ptr<QKResource> m_lastBeforeAdd;
    bool m_adding = false;
    // A layout was added in the running import, so the arrangement goes to it.
    bool m_layoutAdded = false;
    QKElementImport::OpenPanel m_openPanel;
    QKElementImport::ReportUnreadable m_reportUnreadable;
    QList<platform::ObserverToken> m_observers;
};
