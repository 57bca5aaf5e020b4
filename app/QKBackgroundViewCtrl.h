#pragma once

#include <QComboBox>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QToolButton>
#include <QUrl>

#include <cstdint>
#include <memory>

#include "app/QKImageBrowserViewDelegate.h"
#include "app/QKViewCtrl.h"
#include "platform/NotificationCenter.h"

class QKBackgroundDelegate;
class QKOpenPanelInterface;
class QKResource;
class QKResourceBrowserModel;
class QKTemplate;
class QMimeData;

// The "Background" panel: the library's background pictures and repeating
// patterns in two browsers, the choice of picture, pattern or none for the
// open collage with the picture's expand mode, and the user's own pictures
// and patterns, added from an open panel or by dropping files and deleted
// again. Choices are posted for the main controller; the panel lists only
// catalogue indexes and never touches the document.
//
// Main thread only.
class QKBackgroundViewCtrl : public QKViewCtrl, public QKImageBrowserViewDelegate {
    Q_OBJECT

public:
    // Radio tags.
    static constexpr int kPictureTag = 0;
    static constexpr int kPatternTag = 1;
    static constexpr int kNoneTag = 3;

    explicit QKBackgroundViewCtrl(const QString& nibName = QStringLiteral("QKBackgroundView"),
                                  QObject* parent = nullptr);
    ~QKBackgroundViewCtrl() override;

    // Panel hooks.
    std::int32_t resourceType() const override;
    bool bUserDefine() const override { return true; }
    void resourceAddComplated() override;
    void singleResourceAddComplated() override;
    void reloadIkImageViewData() override;
    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    void setMainController(AppDelegate* controller) override;

    // Not owned; null for none.
    void setBackGroundDelegate(QKBackgroundDelegate* delegate) { _backGroundDelegate = delegate; }
    // The open panel of the Add buttons; a QFileDialog unless set.
    void setOpenPanel(std::shared_ptr<QKOpenPanelInterface> panel);

    // Observer of the template choice.
    void templateThemesCategoryChanged(const QString& identify);

    // Data source of both browsers.
    qint64 numberOfItemsInImageBrowser(const QListView* browser) const;
    std::shared_ptr<QKResource> imageBrowser_itemAtIndex(const QListView* browser, qint64 index) const;
    void imageBrowserSelectionDidChange(QListView* browser);

    // Commands.
    void bgStyleChanged(int tag);
    void bgExpandTypeChanged();
    void addBackground();
    void addTextTure();
    void deleteBackground();
    void deleteTextTure();
    void removeItems_imageBrowserView(const QList<qint64>& indexes, QListView* browser);
    // The browsers' Delete key and a drag out of the window.
    void removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView* browser) override;
    // A drag out of a browser carries nothing; answers how many items it
    // stands for (none for no selection).
    qint64 imageBrowser_writeItemsAtIndexes_toPasteboard(const QListView* browser, const QList<qint64>& indexes,
                                                         QMimeData* pasteboard) const;

    // Drops of files: what the drag may do over the panel, and the drop
    // itself at `globalPos`. A drag from the panel's own browsers is refused.
    Qt::DropAction draggingUpdated(const QMimeData* data, const QObject* source) const;
    bool performDragOperation(const QMimeData* data, const QPoint& globalPos);
    bool isDragDestinationAtBgView(const QPoint& globalPos) const;

    // Lists.
    void setBgIndexsArr();
    void setThemesArr();
    void setTextureArr();
    void setMatrixByTemplate(const std::shared_ptr<QKTemplate>& templ);
    void setSelectedItem_bgID(int kind, const QString& identify);
    void setMatrixStateByBgType(int kind);
    void checkButtonState();
    void deleteBackgroundAtIndex(qint64 position);
    void deleteTextureAtIndex(qint64 position);
    // Expand code of the pop-up: position 0 fit (1), 1 stretch (2), 2 cut to
    // fill (0), none selected pattern (3).
    int expandType() const;

    // Identify of the template the open collage is made from (the one the
    // last choice named when the panel has no delegate).
    QString templateIdentify() const;

    const QList<qint64>& themesBgIndexArr() const { return _themesBgIndexArr; }
    const QList<qint64>& textureIndexsArr() const { return _textureIndexsArr; }
    bool bBGImage() const { return m_bBGImage; }
    void setBBGImage(bool on) { m_bBGImage = on; }

    // The controls, made with the view.
    QListView* bgImageIkView() const { return _bgImageIkView; }
    QListView* patternIkView() const { return _patternIkView; }
    QRadioButton* picMatrix() const { return _picMatrix; }
    QRadioButton* textureMatrix() const { return _textureMatrix; }
    QRadioButton* noneMatrix() const { return _noneMatrix; }
    QComboBox* stylePopupBtn() const { return _stylePopupBtn; }
    QToolButton* bgAddBtn() const { return _bgAddBtn; }
    QToolButton* bgDeleteBtn() const { return _bgDeleteBtn; }
    QToolButton* ttAddBtn() const { return _ttAddBtn; }
    QToolButton* ttDeleteBtn() const { return _ttDeleteBtn; }
    QKResourceBrowserModel* browserModel(const QListView* browser) const;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void post(const QVariantList& choice);
    // Adds one file after checking that it is a picture we can read; the
    // unreadable ones are collected in m_unreadable.
    void addCheckedResource(const QUrl& url, std::int32_t type);
    void importDidEnd(bool accepted, const QList<QUrl>& urls);
    void reportUnreadable();
    QList<qint64> selection(const QListView* browser) const;
    void selectPosition(QListView* browser, qint64 position);
    void clearSelection(QListView* browser);
    QString templateCategoryWord() const;

    QPointer<QListView> _bgImageIkView;
    QPointer<QListView> _patternIkView;
    QPointer<QRadioButton> _picMatrix;
    QPointer<QRadioButton> _textureMatrix;
    QPointer<QRadioButton> _noneMatrix;
    QPointer<QComboBox> _stylePopupBtn;
    QPointer<QToolButton> _bgAddBtn;
    QPointer<QToolButton> _bgDeleteBtn;
    QPointer<QToolButton> _ttAddBtn;
    QPointer<QToolButton> _ttDeleteBtn;
    QKResourceBrowserModel* m_bgModel = nullptr;
    QKResourceBrowserModel* m_patternModel = nullptr;

    QList<qint64> _themesBgIndexArr;
    QList<qint64> _textureIndexsArr;
    QString _templateCategory;
    bool m_bBGImage = true;
    bool _bNeedSeledBgNoftion = true;
    QKBackgroundDelegate* _backGroundDelegate = nullptr;

    std::unique_ptr<QKBackgroundDelegate> m_appDelegate;
    std::shared_ptr<QKOpenPanelInterface> m_openPanel;
    // The catalogue's count of the kind before an add: an add that the
    // catalogue refused leaves it unchanged, and then nothing is tagged.
    int m_countBeforeAdd = -1;
    QStringList m_unreadable;
    QList<platform::ObserverToken> m_observers;
};
